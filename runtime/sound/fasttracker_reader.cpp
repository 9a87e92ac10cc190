// "FastTracker 2" modules: a header of stated size, packed patterns of up to
// 256 rows, and instruments holding a note-to-sample map, volume and panning
// envelopes and delta-coded samples.
#include <algorithm>
#include <cmath>

#include "sound/byte_reader.h"
#include "sound/module_reader.h"
#include "sound/tracker_effects.h"

namespace sound {
namespace {

// Where the header's size field stands. The stated size counts from this field and not from the
// start of the file, so a size of 276 puts the first pattern at 60 + 276 = 336.
constexpr size_t kHeaderSizeOffset = 60;

// Splits the volume byte into a command and its parameter. Bytes below 0x10 and from 0x51 to 0x5F
// match nothing and leave the cell as it was.
void SetVolumeColumn(Cell& cell, uint8_t v) {
    const auto x = static_cast<uint8_t>(v & 15);
    auto set = [&cell](VolumeCommand command, uint8_t param) {
        cell.volumeCommand = command;
        cell.volumeParam = param;
    };
    // The range includes 0x50, so volumes run from 0 to 64: 0x10 gives 0, 0x30 gives 32 and 0x50
    // gives 64.
    if (v >= 0x10 && v <= 0x50) return set(VolumeCommand::kSetVolume, static_cast<uint8_t>(v - 0x10));
    switch (v >> 4) {
        case 0x6: return set(VolumeCommand::kSlideDown, x);
        case 0x7: return set(VolumeCommand::kSlideUp, x);
        case 0x8: return set(VolumeCommand::kFineDown, x);
        case 0x9: return set(VolumeCommand::kFineUp, x);
        case 0xA: return set(VolumeCommand::kVibratoSpeed, x);
        case 0xB: return set(VolumeCommand::kVibratoDepth, x);
        // Times 17 spreads the 16 steps over the whole byte: 0 stays 0, 8 becomes 136 and 15
        // becomes 255.
        case 0xC: return set(VolumeCommand::kSetPan, static_cast<uint8_t>(x * 17));
        case 0xD: return set(VolumeCommand::kPanSlideLeft, x);
        case 0xE: return set(VolumeCommand::kPanSlideRight, x);
        case 0xF: return set(VolumeCommand::kTonePorta, static_cast<uint8_t>(x * 16));
        default: return;
    }
}

// Unpacks one pattern and leaves reader just past its packed block, where the next pattern or the
// first instrument begins. The caller must have limited channels already, because it sizes the
// allocation.
bool ReadPattern(ByteReader& reader, int channels, Pattern& pattern) {
    const size_t start = reader.Position();
    const uint32_t headerLength = reader.U32();
    reader.Skip(1);  // packing type
    pattern.rows = reader.U16();
    const uint16_t packedSize = reader.U16();
    // The stated length counts from the header's own first byte, so a header with extra fields is
    // stepped over correctly.
    reader.Seek(start + headerLength);
    const std::span<const uint8_t> packed = reader.Bytes(packedSize);
    // One check covers all the reads above. It must precede the allocation, which then holds at
    // most 256 rows of 64 channels, or 16384 cells.
    if (!reader.Ok() || pattern.rows < 1 || pattern.rows > 256) return false;
    pattern.cells.assign(static_cast<size_t>(pattern.rows * channels), Cell{});
    // A reader of its own keeps a damaged cell from running on into the bytes of the next pattern.
    ByteReader data(packed);
    for (Cell& cell : pattern.cells) {
        // A pattern without packed data is valid and empty: its cells keep their defaults. Without
        // this test the first read would fail and refuse the module.
        if (packedSize == 0) break;
        uint8_t what = data.U8();
        uint8_t note = 0;
        // With the high bit set, the low five bits tell which fields follow. Otherwise this byte
        // is the note itself, and 0x1E says that the other four follow. The bytes 0x83 0x31 0x01
        // thus give note 49 and instrument 1, with no volume or effect.
        if (what & 0x80) {
            if (what & 1) note = data.U8();
        } else {
            note = what;
            what = 0x1E;
        }
        // Notes 1 to 96 are stored an octave higher, as 13 to 108, and ReadInstrument allows for
        // the same 12 in its key map. A 0 or a number above 97 sets no note.
        if (note >= 1 && note <= 96) cell.note = static_cast<uint8_t>(note + 12);
        if (note == 97) cell.note = kNoteOff;
        if (what & 2) cell.instrument = data.U8();
        if (what & 4) SetVolumeColumn(cell, data.U8());
        const uint8_t command = (what & 8) ? data.U8() : 0;
        const uint8_t param = (what & 16) ? data.U8() : 0;
        SetProtrackerEffect(cell, command, param);
        if (!data.Ok()) return false;
    }
    return true;
}

// Fills an envelope from pairs of 16-bit tick and value. The envelope must arrive without points,
// since each tick is compared with the last one stored.
void ReadEnvelope(std::span<const uint8_t> points, int count, uint8_t sustain, uint8_t loopStart, uint8_t loopEnd,
                  uint8_t type, int valueOffset, Envelope& envelope) {
    ByteReader reader(points);
    // Twelve points of four bytes fill the 48-byte block exactly, so a larger count would read
    // past it.
    count = std::clamp(count, 0, 12);
    for (int i = 0; i < count; ++i) {
        const int32_t tick = reader.U16();
        const int32_t value = reader.U16();
        // Ticks must rise strictly, and the first that does not ends the list: 0, 10, 10, 20 keeps
        // two points. The sustain and loop indexes are therefore checked against the points kept,
        // not the count in the file.
        if (!envelope.points.empty() && tick <= envelope.points.back().tick) break;
        envelope.points.push_back({tick, std::clamp(value, 0, 64) + valueOffset});
    }
    // With no points this is -1, which makes every test below fail, so an empty envelope is
    // neither enabled, sustained nor looped.
    const auto last = static_cast<int>(envelope.points.size()) - 1;
    envelope.enabled = (type & 1) && last >= 0;
    envelope.sustain = (type & 2) && sustain <= last;
    envelope.sustainStart = envelope.sustainEnd = sustain;
    envelope.loop = (type & 4) && loopStart <= loopEnd && loopEnd <= last;
    envelope.loopStart = loopStart;
    envelope.loopEnd = loopEnd;
}

// Reads one instrument in the file's order: its header, all its sample headers, then all their
// frames. On failure, samples already added stay in song, and the caller discards the whole song.
bool ReadInstrument(ByteReader& reader, Song& song, Instrument& instrument, std::string& error) {
    const size_t start = reader.Position();
    const uint32_t size = reader.U32();
    reader.Skip(22 + 1);
    const uint16_t sampleCount = reader.U16();
    // 29 is the sum of the bytes just read, 4 + 22 + 1 + 2. A smaller size would send the later
    // Seek back into them.
    if (!reader.Ok() || size < 29 || sampleCount > 256) {
        error = "an instrument is damaged";
        return false;
    }
    std::span<const uint8_t> keymap;
    AutoVibrato vibrato;
    if (sampleCount > 0) {
        reader.Skip(4);  // sample header size: always 40
        keymap = reader.Bytes(96);
        const std::span<const uint8_t> volumePoints = reader.Bytes(48);
        const std::span<const uint8_t> panPoints = reader.Bytes(48);
        // The declarations are evaluated from left to right, so the order of the names is the
        // order of the bytes in the file and must not be rearranged.
        const uint8_t volumeCount = reader.U8(), panCount = reader.U8();
        const uint8_t volumeSustain = reader.U8(), volumeLoopStart = reader.U8(), volumeLoopEnd = reader.U8();
        const uint8_t panSustain = reader.U8(), panLoopStart = reader.U8(), panLoopEnd = reader.U8();
        const uint8_t volumeType = reader.U8(), panType = reader.U8();
        static constexpr Waveform kWaves[4] = {Waveform::kSine, Waveform::kSquare, Waveform::kRampDown, Waveform::kRampUp};
        vibrato.waveform = kWaves[reader.U8() & 3];
        vibrato.sweepTicks = reader.U8();
        vibrato.depth = reader.U8() & 15;
        vibrato.speed = reader.U8();
        instrument.fadeOut = reader.U16() * 2;
        // Must come before the spans are used: past this point keymap is known to hold 96 entries,
        // which the note loop at the end indexes without a further check.
        if (!reader.Ok()) {
            error = "an instrument is damaged";
            return false;
        }
        ReadEnvelope(volumePoints, volumeCount, volumeSustain, volumeLoopStart, volumeLoopEnd, volumeType, 0,
                     instrument.volume);
        ReadEnvelope(panPoints, panCount, panSustain, panLoopStart, panLoopEnd, panType, -32, instrument.panning);
    }
    reader.Seek(start + size);

    struct Header { uint32_t lengthBytes; bool sixteenBit; };
    // The lengths and widths are kept because the frames come only after the last header, so a
    // second pass needs them.
    std::vector<Header> headers(sampleCount);
    const size_t firstSample = song.samples.size();
    for (Header& header : headers) {
        SampleData sample;
        header.lengthBytes = reader.U32();
        const uint32_t loopStart = reader.U32(), loopLength = reader.U32();
        sample.volume = reader.U8();
        const int fineTune = reader.S8();
        const uint8_t type = reader.U8();
        sample.pan = reader.U8();
        const int relativeNote = reader.S8();
        reader.Skip(1 + 22);
        header.sixteenBit = (type & 16) != 0;
        const uint32_t unit = header.sixteenBit ? 2 : 1;
        sample.loop = (type & 3) == 1 ? LoopMode::kForward : (type & 3) == 2 ? LoopMode::kPingPong : LoopMode::kNone;
        sample.loopStart = loopStart / unit;
        // Lengths are in bytes and become frames here. The sum stops at UINT32_MAX instead of
        // wrapping round to an end that lies before the start.
        sample.loopEnd = loopLength / unit > UINT32_MAX - sample.loopStart ? UINT32_MAX : sample.loopStart + loopLength / unit;
        // A semitone is 128 steps and an octave 1536, so a relative note of 12 with no fine tune
        // doubles the rate to 16726 Hz.
        sample.middleCRate = 8363.0 * std::exp2((relativeNote * 128 + fineTune) / 1536.0);
        sample.vibrato = vibrato;
        song.samples.push_back(std::move(sample));
    }
    for (size_t i = 0; i < headers.size(); ++i) {
        SampleData& sample = song.samples[firstSample + i];
        const uint32_t unit = headers[i].sixteenBit ? 2 : 1;
        const SampleEncoding encoding{headers[i].sixteenBit, true, true, false};
        if (!reader.Ok() || !ReadSampleFrames(reader, headers[i].lengthBytes / unit, encoding, sample)) {
            error = "the sample data is cut short";
            return false;
        }
        // A 16-bit sample of 7 bytes gives 3 frames and one byte over; skipping it keeps the next
        // sample aligned.
        reader.Skip(headers[i].lengthBytes % unit);
        FinishSample(sample);
    }
    for (int note = 0; note < kNoteCount; ++note) {
        instrument.noteForNote[static_cast<size_t>(note)] = static_cast<uint8_t>(note);
        const int key = note - 12;
        if (sampleCount == 0 || key < 0 || key >= 96) continue;
        const uint8_t which = keymap[static_cast<size_t>(key)];
        // Sample numbers are stored counting from 1 over the whole song: with 5 samples before
        // this instrument, key map entry 2 becomes 8. The most possible, 128 instruments of 256
        // samples, is 32768 and fits 16 bits.
        if (which < sampleCount) instrument.sampleForNote[static_cast<size_t>(note)] = static_cast<uint16_t>(firstSample + which + 1);
    }
    return true;
}

}  // namespace

std::unique_ptr<Song> ReadFastTracker2(std::span<const uint8_t> bytes, std::string& error) {
    ByteReader reader(bytes);
    auto song = std::make_unique<Song>();
    song->type = ModuleType::kFastTracker2;
    song->keyOffCutsWithoutEnvelope = true;
    reader.Seek(17);
    song->name = reader.Text(20);
    reader.Seek(kHeaderSizeOffset);
    const uint32_t headerSize = reader.U32();
    const uint16_t orderCount = reader.U16();
    song->restartOrder = reader.U16();
    song->channels = reader.U16();
    const uint16_t patternCount = reader.U16();
    const uint16_t instrumentCount = reader.U16();
    song->linearSlides = (reader.U16() & 1) != 0;
    song->initialSpeed = reader.U16();
    song->initialTempo = reader.U16();
    const std::span<const uint8_t> orders = reader.Bytes(256);
    // 20 is the size field and the eight 16-bit fields after it, and 256 the order table. These
    // limits also bound the allocations and the order copy below.
    if (!reader.Ok() || headerSize < 20 + 256 || song->channels < 1 || song->channels > 64 || orderCount > 256 ||
        patternCount > 256 || instrumentCount > 128) {
        error = "the header is damaged";
        return nullptr;
    }
    if (song->initialSpeed < 1 || song->initialSpeed > 31) song->initialSpeed = 6;
    if (song->initialTempo < 32 || song->initialTempo > 255) song->initialTempo = 125;
    song->orders.assign(orders.begin(), orders.begin() + orderCount);
    // Also covers a song without orders, where any restart order is out of range.
    if (song->restartOrder >= orderCount) song->restartOrder = 0;
    song->channelPan.assign(static_cast<size_t>(song->channels), 128);

    reader.Seek(kHeaderSizeOffset + headerSize);
    song->patterns.resize(patternCount);
    for (Pattern& pattern : song->patterns) {
        // A pattern's start is known only from the end of the one before, so they must be read in
        // order.
        if (!ReadPattern(reader, song->channels, pattern)) {
            error = "a pattern is damaged";
            return nullptr;
        }
    }
    song->instruments.resize(instrumentCount);
    for (Instrument& instrument : song->instruments) {
        if (!ReadInstrument(reader, *song, instrument, error)) return nullptr;
    }
    return song;
}

}  // namespace sound
