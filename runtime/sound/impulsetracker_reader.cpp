// "Impulse Tracker" modules: a header with per-channel panning, offsets of
// the instruments, samples and patterns, patterns packed with per-channel
// masks, and samples plain or compressed (the 8- and 16-bit bit-width
// schemes, with one or two delta stages).
#include <algorithm>

#include "sound/byte_reader.h"
#include "sound/module_reader.h"
#include "sound/tracker_effects.h"

namespace sound {
namespace {

// The width of a row while patterns are read: a cell's index is row * 64 + channel. ReadPattern's
// mask of 63 and the 64 panning bytes of the header depend on the same number.
constexpr int kMaxChannels = 64;

// One byte holds both the command and its parameter, told apart by range. Bytes in no range, 125
// to 127 and 213 up, leave the cell as it was. The tests run in rising order, so each one needs
// only its upper end until the gap at 125.
void SetVolumeColumn(Cell& cell, uint8_t v) {
    auto set = [&cell](VolumeCommand command, int param) {
        cell.volumeCommand = command;
        cell.volumeParam = static_cast<uint8_t>(param);
    };
    // The column has only ten tone portamento steps, and their speeds rise unevenly: byte 197
    // picks entry 4, a speed of 16.
    static constexpr uint8_t kTonePortaSpeeds[10] = {0, 1, 4, 8, 16, 32, 64, 96, 128, 255};
    if (v <= 64) return set(VolumeCommand::kSetVolume, v);
    if (v <= 74) return set(VolumeCommand::kFineUp, v - 65);
    if (v <= 84) return set(VolumeCommand::kFineDown, v - 75);
    if (v <= 94) return set(VolumeCommand::kSlideUp, v - 85);
    if (v <= 104) return set(VolumeCommand::kSlideDown, v - 95);
    if (v <= 114) return set(VolumeCommand::kPortaDown, (v - 105) * 4);
    if (v <= 124) return set(VolumeCommand::kPortaUp, (v - 115) * 4);
    // Panning 64 would scale to 256, which does not fit the byte it is stored in, so it stops at
    // 255.
    if (v >= 128 && v <= 192) return set(VolumeCommand::kSetPan, std::min((v - 128) * 4, 255));
    if (v >= 193 && v <= 202) return set(VolumeCommand::kTonePorta, kTonePortaSpeeds[v - 193]);
    if (v >= 203 && v <= 212) return set(VolumeCommand::kVibratoDepth, v - 203);
}

// Unpacks one pattern into a full grid of cells. Data that ends between two events leaves the
// remaining rows empty and is accepted; data that ends inside an event fails the pattern.
bool ReadPattern(ByteReader& reader, Pattern& pattern) {
    const uint16_t packedLength = reader.U16();
    pattern.rows = reader.U16();
    reader.Skip(4);
    const std::span<const uint8_t> packed = reader.Bytes(packedLength);
    // The row count is checked before it sizes the grid, which keeps a pattern to 200 * 64 = 12800
    // cells.
    if (!reader.Ok() || pattern.rows < 1 || pattern.rows > 200) return false;
    pattern.cells.assign(static_cast<size_t>(pattern.rows * kMaxChannels), Cell{});
    ByteReader data(packed);
    // What each channel last used, so that an event can repeat it without storing it again. This
    // memory starts empty in every pattern, so patterns can be read in any order.
    uint8_t lastMask[kMaxChannels] = {};
    Cell last[kMaxChannels] = {};
    uint8_t lastVolume[kMaxChannels] = {};
    uint8_t lastCommand[kMaxChannels] = {}, lastParam[kMaxChannels] = {};
    // Only a zero byte moves on to the next row; any number of events may come before it, and a
    // later event for the same channel writes to the same cell.
    for (int row = 0; row < pattern.rows && data.Left() > 0;) {
        const uint8_t what = data.U8();
        if (what == 0) {
            ++row;
            continue;
        }
        // Channels count from 1 in the low seven bits. The mask drops the flag in bit 7 and keeps
        // the index within the arrays: both 1 and 129 give channel 0.
        const int channel = (what - 1) & 63;
        uint8_t mask = lastMask[channel];
        // Without the top bit no mask byte follows and the channel's previous mask applies again.
        // It is 0 before the first one, and then the event changes nothing.
        if (what & 128) mask = lastMask[channel] = data.U8();
        Cell& cell = pattern.cells[static_cast<size_t>(row * kMaxChannels + channel)];
        Cell& memory = last[channel];
        if (mask & 1) {
            const uint8_t note = data.U8();
            // Notes are stored one higher than in the file, so 60 becomes 61. 255 and 254 are note
            // off and cut, and 120 to 253 all count as a fade.
            memory.note = note < 120 ? static_cast<uint8_t>(note + 1) : note == 255 ? kNoteOff : note == 254 ? kNoteCut : kNoteFade;
        }
        if (mask & 2) memory.instrument = data.U8();
        if (mask & 4) lastVolume[channel] = data.U8();
        if (mask & 8) {
            lastCommand[channel] = data.U8();
            lastParam[channel] = data.U8();
        }
        // The low four mask bits bring new values, read above; the high four repeat remembered
        // ones without reading any bytes. Both take the value from the memory, so the memory has
        // to be updated first.
        if (mask & (1 | 16)) cell.note = memory.note;
        if (mask & (2 | 32)) cell.instrument = memory.instrument;
        if (mask & (4 | 64)) SetVolumeColumn(cell, lastVolume[channel]);
        if (mask & (8 | 128)) SetScreamTrackerEffect(cell, lastCommand[channel], lastParam[channel], false);
        // One check covers all the reads of this event. The cell may already be filled by then,
        // but the caller drops the whole song on failure.
        if (!data.Ok()) return false;
    }
    return true;
}

// Bits read from the low end of each byte up, as the compressed samples
// store them.
class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    // Puts the first bit read into bit 0 of the value. When the bytes run out it returns false
    // with the value only partly filled, so callers must not use it then.
    bool Read(int count, uint32_t& value) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (bit_ >= bytes_.size() * 8) return false;
            value |= static_cast<uint32_t>(bytes_[bit_ / 8] >> (bit_ % 8) & 1) << i;
            ++bit_;
        }
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t bit_ = 0;
};

// Blocks of at most 0x8000 (8-bit) or 0x4000 (16-bit) frames, each behind
// its compressed length. The width of the next value changes in-band in
// three ways, by the width in force.
bool DecompressSample(ByteReader& reader, uint32_t count, bool sixteenBit, bool twoStages, SampleData& sample) {
    // One bit more than a sample has; at this width the extra bit tells a width change from a
    // delta.
    const int topWidth = sixteenBit ? 17 : 9;
    const uint32_t blockFrames = sixteenBit ? 0x4000 : 0x8000;
    sample.frames.clear();
    while (sample.frames.size() < count) {
        const uint16_t blockBytes = reader.U16();
        BitReader bits(reader.Bytes(blockBytes));
        if (!reader.Ok()) return false;
        // The last block holds only what is left: 40000 frames of 8 bits come as 32768 and then
        // 7232.
        const uint32_t frames = std::min<uint32_t>(blockFrames, count - static_cast<uint32_t>(sample.frames.size()));
        // Width and both sums start afresh in each block, so nothing carries over from the block
        // before.
        int width = topWidth;
        int32_t first = 0, second = 0;
        for (uint32_t done = 0; done < frames;) {
            uint32_t value = 0;
            // A width change can ask for a width of 0 or far above the top one; it is caught here
            // on the next pass, before the shifts below rely on it. Running out of bits also ends
            // the sample, so the loop cannot spin on width changes alone.
            if (width < 1 || width > topWidth || !bits.Read(width, value)) return false;
            if (width < 7) {
                // In widths 1 to 6, the value with only its top bit set is no delta but announces
                // a new width in the next 3 or 4 bits.
                if (value == 1u << (width - 1)) {
                    uint32_t next = 0;
                    if (!bits.Read(sixteenBit ? 4 : 3, next)) return false;
                    const int newWidth = static_cast<int>(next) + 1;
                    // A change to the width in force would be pointless, so the code skips that
                    // number and those from it on move up by one: at width 6, a 5 read here makes
                    // 6 and then 7.
                    width = newWidth < width ? newWidth : newWidth + 1;
                    continue;
                }
            } else if (width < topWidth) {
                // Here a band of 8 or 16 values in the middle of the range stands for new widths.
                // For 8 bits at width 7 the border is 63 - 4 = 59, so 60 to 67 change the width:
                // 62 gives width 3, and 66 gives 7, moved up to 8.
                const uint32_t border = ((sixteenBit ? 0xFFFFu : 0xFFu) >> (topWidth - width)) - (sixteenBit ? 8u : 4u);
                if (value > border && value <= border + (sixteenBit ? 16u : 8u)) {
                    const int newWidth = static_cast<int>(value - border);
                    width = newWidth < width ? newWidth : newWidth + 1;
                    continue;
                }
            } else {
                if (value & (1u << (topWidth - 1))) {
                    // With the extra bit set, the low byte plus one is the new width: 0x104 gives
                    // 5.
                    width = static_cast<int>((value + 1) & 0xFF);
                    continue;
                }
            }
            // At the top width the extra bit is known to be clear here, so the delta takes only
            // the bits below it.
            const int valueBits = std::min(width, topWidth - 1);
            const int shift = 32 - valueBits;
            // Moves the delta's top bit up to bit 31 and back down to extend its sign: 61 at width
            // 6 is shifted by 26 and becomes -3.
            const int32_t delta = static_cast<int32_t>(value << shift) >> shift;
            // The sums wrap at the sample's own width, as the deltas count on: for 8 bits, 120 +
            // 10 becomes -126. The second sum adds up the first, and is used only for samples with
            // two delta stages.
            first = sixteenBit ? static_cast<int16_t>(first + delta) : static_cast<int8_t>(first + delta);
            second = sixteenBit ? static_cast<int16_t>(second + first) : static_cast<int8_t>(second + first);
            const int32_t out = twoStages ? second : first;
            // Frames are kept as 16 bits whatever the source, so an 8-bit -126 becomes -32256.
            sample.frames.push_back(static_cast<int16_t>(sixteenBit ? out : out * 256));
            ++done;
        }
    }
    return true;
}

// Reads a header at the given offset, then the frames from a second offset stored in it. The
// fields are read in file order, so a skip or read changed here shifts all that follow. A sample
// without data is accepted and keeps its header values.
bool ReadSample(std::span<const uint8_t> bytes, uint32_t offset, uint16_t trackerVersion, SampleData& sample,
                std::string& error) {
    ByteReader reader(bytes);
    reader.Seek(offset);
    const bool isSample = reader.Text(4) == "IMPS";
    reader.Skip(13);
    sample.globalVolume = reader.U8();
    const uint8_t flags = reader.U8();
    sample.volume = reader.U8();
    reader.Skip(26);
    const uint8_t conversion = reader.U8();
    const uint8_t pan = reader.U8();
    const uint32_t length = reader.U32();
    sample.loopStart = reader.U32();
    sample.loopEnd = reader.U32();
    sample.middleCRate = reader.U32();
    sample.sustainStart = reader.U32();
    sample.sustainEnd = reader.U32();
    const uint32_t dataOffset = reader.U32();
    sample.vibrato.speed = reader.U8();
    sample.vibrato.depth = std::min<int>(reader.U8(), 64);
    // The depth grows by rate/256 of a unit a tick, and never at rate 0.
    const uint8_t rate = reader.U8();
    // The ticks until the full depth is reached: depth 32 at rate 64 takes 128 ticks.
    sample.vibrato.sweepTicks = rate == 0 ? 0 : sample.vibrato.depth * 256 / rate;
    if (rate == 0) sample.vibrato.depth = 0;
    static constexpr Waveform kWaves[4] = {Waveform::kSine, Waveform::kRampDown, Waveform::kSquare, Waveform::kRandom};
    sample.vibrato.waveform = kWaves[reader.U8() & 3];
    if (!reader.Ok() || !isSample) {
        error = "a sample header is damaged";
        return false;
    }
    // The top bit says that the sample has a panning of its own; otherwise the default stays. 32
    // becomes 128, and 64 stops at 255.
    if (pan & 0x80) sample.pan = std::min((pan & 0x7F) * 4, 255);
    if (flags & 16) sample.loop = (flags & 64) ? LoopMode::kPingPong : LoopMode::kForward;
    if (flags & 32) sample.sustainLoop = (flags & 128) ? LoopMode::kPingPong : LoopMode::kForward;
    if ((flags & 1) && length > 0) {
        // A second reader, since the frames lie elsewhere in the file than the header.
        ByteReader data(bytes);
        data.Seek(dataOffset);
        const bool sixteenBit = (flags & 2) != 0;
        bool ok = data.Ok();
        if (ok && (flags & 8)) {
            // The length comes from the file, so it is capped at 67108864 frames before unpacking
            // begins. Two delta stages are used if the sample asks for them or the tracker version
            // is 0x215 or later.
            ok = length <= (64u << 20) && DecompressSample(data, length, sixteenBit, (conversion & 4) != 0 || trackerVersion >= 0x215, sample);
        } else if (ok) {
            ok = ReadSampleFrames(data, length, {sixteenBit, (conversion & 1) != 0, false, (flags & 4) != 0}, sample);
        }
        if (!ok) {
            error = "the sample data is damaged";
            return false;
        }
    }
    FinishSample(sample);
    return true;
}

// Keeps the envelope's loops to its points, and switches it on only when it
// has some.
void CheckEnvelope(Envelope& envelope, uint8_t flags) {
    // This is -1 without points, and then no loop end, read from a byte and so at least 0, can
    // pass the tests below. A loop that starts and ends on the same point is allowed.
    const int last = static_cast<int>(envelope.points.size()) - 1;
    envelope.enabled = (flags & 1) && last >= 0;
    envelope.loop = (flags & 2) && envelope.loopStart <= envelope.loopEnd && envelope.loopEnd <= last;
    envelope.sustain = (flags & 4) && envelope.sustainStart <= envelope.sustainEnd && envelope.sustainEnd <= last;
}

// Returns the envelope's flags.
uint8_t ReadEnvelope(ByteReader& reader, int low, Envelope& envelope) {
    // Takes 82 bytes whatever the point count: 6 of settings, 75 of nodes and 1 skipped.
    // ReadInstrument relies on this to read three envelopes in a row.
    const uint8_t flags = reader.U8();
    // The nodes have room for 25 entries of 3 bytes, so a higher count would index past them.
    const int count = std::min<int>(reader.U8(), 25);
    envelope.loopStart = reader.U8();
    envelope.loopEnd = reader.U8();
    envelope.sustainStart = reader.U8();
    envelope.sustainEnd = reader.U8();
    const std::span<const uint8_t> nodes = reader.Bytes(75);
    reader.Skip(1);
    // The flags are withheld on a short read; the caller finds the failure through the same
    // reader.
    if (!reader.Ok()) return 0;
    for (int i = 0; i < count; ++i) {
        const int32_t value = static_cast<int8_t>(nodes[static_cast<size_t>(i * 3)]);
        // The tick is two bytes, low one first: 0x2C and 0x01 make 300.
        const int32_t tick = nodes[static_cast<size_t>(i * 3 + 1)] | nodes[static_cast<size_t>(i * 3 + 2)] << 8;
        // Points must rise strictly in time. The first that does not ends the list, and
        // CheckEnvelope then judges the loops by the points that were kept.
        if (!envelope.points.empty() && tick <= envelope.points.back().tick) break;
        // The range is 64 wide from the given low end: 0 to 64 for volume, -32 to 32 for panning
        // and pitch.
        envelope.points.push_back({tick, std::clamp(value, low, low + 64)});
    }
    CheckEnvelope(envelope, flags);
    return flags;
}

// Each note has two bytes: the note to play and the sample to play it with. Both callers pass 240
// bytes, so kNoteCount must not exceed 120.
void ReadKeyboard(std::span<const uint8_t> keyboard, size_t sampleCount, Instrument& instrument) {
    for (size_t note = 0; note < kNoteCount; ++note) {
        const uint8_t plays = keyboard[note * 2], which = keyboard[note * 2 + 1];
        instrument.noteForNote[note] = plays < kNoteCount ? plays : static_cast<uint8_t>(note);
        // Sample numbers count from 1 and 0 is none, so a number equal to the count is still
        // valid; a higher one becomes none.
        instrument.sampleForNote[note] = which <= sampleCount ? which : 0;
    }
}

NewNoteAction NewNoteActionOf(uint8_t value) {
    return value <= 3 ? static_cast<NewNoteAction>(value) : NewNoteAction::kCut;
}

// Has the same parameters as ReadOldInstrument, because ReadImpulseTracker picks one of the two
// through a function pointer.
bool ReadInstrument(std::span<const uint8_t> bytes, uint32_t offset, size_t sampleCount, Instrument& instrument,
                    std::string& error) {
    ByteReader reader(bytes);
    reader.Seek(offset);
    const bool isInstrument = reader.Text(4) == "IMPI";
    reader.Skip(13);
    instrument.newNoteAction = NewNoteActionOf(reader.U8());
    reader.Skip(2);  // duplicate check
    // A count of 1024 falls by this much a tick.
    instrument.fadeOut = reader.U16() * 64;
    reader.Skip(2);
    instrument.globalVolume = std::min<int>(reader.U8(), 128);
    const uint8_t pan = reader.U8();
    // The top bit works the other way round from a sample's: set, it means that the instrument has
    // no panning of its own.
    if (!(pan & 0x80)) instrument.pan = std::min(pan * 4, 255);
    reader.Seek(offset + 64);
    const std::span<const uint8_t> keyboard = reader.Bytes(240);
    ReadEnvelope(reader, 0, instrument.volume);
    ReadEnvelope(reader, -32, instrument.panning);
    // The third envelope drives a resonant filter instead of the pitch when
    // its top flag is set; the mixer has no filter, so it is left unplayed.
    if (ReadEnvelope(reader, -32, instrument.pitch) & 0x80) instrument.pitch.enabled = false;
    // This has to come before ReadKeyboard, which indexes the whole keyboard without checking its
    // length.
    if (!reader.Ok() || !isInstrument) {
        error = "an instrument is damaged";
        return false;
    }
    ReadKeyboard(keyboard, sampleCount, instrument);
    return true;
}

// The instruments of files saved by the trackers before the format's
// version 2: one volume envelope of up to 25 nodes, a fade count of 512.
bool ReadOldInstrument(std::span<const uint8_t> bytes, uint32_t offset, size_t sampleCount, Instrument& instrument,
                       std::string& error) {
    ByteReader reader(bytes);
    reader.Seek(offset);
    const bool isInstrument = reader.Text(4) == "IMPI";
    reader.Skip(13);
    const uint8_t flags = reader.U8();
    Envelope& envelope = instrument.volume;
    envelope.loopStart = reader.U8();
    envelope.loopEnd = reader.U8();
    envelope.sustainStart = reader.U8();
    envelope.sustainEnd = reader.U8();
    reader.Skip(2);
    // The count of 512 here and 1024 in the newer kind both scale to 65536, so fades of either
    // kind run at comparable speed.
    instrument.fadeOut = reader.U16() * 128;
    instrument.newNoteAction = NewNoteActionOf(reader.U8());
    reader.Seek(offset + 64);
    const std::span<const uint8_t> keyboard = reader.Bytes(240);
    reader.Skip(200);  // the envelope drawn tick by tick, for the tracker's display
    const std::span<const uint8_t> nodes = reader.Bytes(50);
    if (!reader.Ok() || !isInstrument) {
        error = "an instrument is damaged";
        return false;
    }
    // Nodes are pairs of tick and value, ended by a tick of 0xFF or by the 25 there is room for.
    for (size_t i = 0; i < 25 && nodes[i * 2] != 0xFF; ++i) {
        const int32_t tick = nodes[i * 2];
        if (!envelope.points.empty() && tick <= envelope.points.back().tick) break;
        envelope.points.push_back({tick, std::min<int32_t>(nodes[i * 2 + 1], 64)});
    }
    CheckEnvelope(envelope, flags);
    ReadKeyboard(keyboard, sampleCount, instrument);
    return true;
}

}  // namespace

// Builds the whole song or returns null with the error set; one damaged part refuses the file. The
// four bytes before the name are skipped without a check, so choosing this reader is up to the
// caller.
std::unique_ptr<Song> ReadImpulseTracker(std::span<const uint8_t> bytes, std::string& error) {
    ByteReader reader(bytes);
    auto song = std::make_unique<Song>();
    song->type = ModuleType::kImpulseTracker;
    song->screamTrackerEffects = true;
    reader.Seek(4);
    song->name = reader.Text(26);
    reader.Seek(32);
    const uint16_t orderCount = reader.U16();
    const uint16_t instrumentCount = reader.U16();
    const uint16_t sampleCount = reader.U16();
    const uint16_t patternCount = reader.U16();
    const uint16_t trackerVersion = reader.U16();
    const uint16_t formatVersion = reader.U16();
    const uint16_t flags = reader.U16();
    reader.Skip(2);
    song->globalVolume = std::min<int>(reader.U8(), 128);
    reader.Skip(1);
    song->initialSpeed = reader.U8();
    song->initialTempo = reader.U8();
    reader.Seek(64);
    const std::span<const uint8_t> channelPan = reader.Bytes(64);
    reader.Seek(192);
    const std::span<const uint8_t> orders = reader.Bytes(orderCount);
    // These limits also bound the lists sized from the counts below.
    if (!reader.Ok() || orderCount > 256 || instrumentCount > 99 || sampleCount > 99 || patternCount > 200) {
        error = "the header is damaged";
        return nullptr;
    }
    std::vector<uint32_t> instrumentOffsets(instrumentCount), sampleOffsets(sampleCount), patternOffsets(patternCount);
    // The three lists follow the orders without gaps, so the instrument offsets are read even when
    // the song does not use instruments.
    for (uint32_t& o : instrumentOffsets) o = reader.U32();
    for (uint32_t& o : sampleOffsets) o = reader.U32();
    for (uint32_t& o : patternOffsets) o = reader.U32();
    if (!reader.Ok()) {
        error = "the header is damaged";
        return nullptr;
    }
    song->linearSlides = (flags & 8) != 0;
    if (song->initialSpeed == 0) song->initialSpeed = 6;
    if (song->initialTempo < 32) song->initialTempo = 125;
    for (const uint8_t order : orders) {
        // 255 ends the list early and what follows is ignored; 254 is kept as a marker to skip.
        if (order == 255) break;
        song->orders.push_back(order == 254 ? kOrderSkip : order);
    }

    song->samples.resize(sampleCount);
    for (size_t i = 0; i < sampleCount; ++i) {
        if (!ReadSample(bytes, sampleOffsets[i], trackerVersion, song->samples[i], error)) return nullptr;
    }
    // Without this flag the instrument list stays empty, even if the file holds some.
    if (flags & 4) {
        const auto read = formatVersion < 0x200 ? ReadOldInstrument : ReadInstrument;
        song->instruments.resize(instrumentCount);
        for (size_t i = 0; i < instrumentCount; ++i) {
            if (!read(bytes, instrumentOffsets[i], sampleCount, song->instruments[i], error)) return nullptr;
        }
    }

    song->patterns.resize(patternCount);
    int usedChannels = 1;
    for (size_t i = 0; i < patternCount; ++i) {
        Pattern& pattern = song->patterns[i];
        // Offset 0 means an empty pattern with nothing stored. Its row count stays at the default,
        // which must not exceed 64 or the copy further down would run past these cells.
        if (patternOffsets[i] == 0) {
            pattern.cells.assign(static_cast<size_t>(64 * kMaxChannels), Cell{});
            continue;
        }
        reader.Seek(patternOffsets[i]);
        if (!reader.Ok() || !ReadPattern(reader, pattern)) {
            error = "a pattern is damaged";
            return nullptr;
        }
        for (size_t c = 0; c < pattern.cells.size(); ++c) {
            const Cell& cell = pattern.cells[c];
            // A cell with only an instrument number does not count as use. Cell 135 lies in
            // channel 135 % 64 = 7, so it makes at least 8 channels.
            if (cell.note != kNoNote || cell.effect != Effect::kNone || cell.volumeCommand != VolumeCommand::kNone) {
                usedChannels = std::max(usedChannels, static_cast<int>(c % kMaxChannels) + 1);
            }
        }
    }
    // Mixing 64 channels where the song uses 8 would cost for nothing.
    song->channels = usedChannels;
    // Packs each grid from 64 cells a row down to the channels in use: with 8 of them, row 2 moves
    // from index 128 to 16. This needs the final channel count, so it waits until all patterns are
    // read.
    for (Pattern& pattern : song->patterns) {
        std::vector<Cell> cells(static_cast<size_t>(pattern.rows * usedChannels));
        for (int row = 0; row < pattern.rows; ++row) {
            std::copy_n(pattern.cells.begin() + row * kMaxChannels, usedChannels, cells.begin() + row * usedChannels);
        }
        pattern.cells = std::move(cells);
    }
    for (int ch = 0; ch < usedChannels; ++ch) {
        // The top bit is dropped before scaling. Values above 64 are no position and become the
        // centre, 128.
        const uint8_t pan = channelPan[static_cast<size_t>(ch)] & 0x7F;
        song->channelPan.push_back(pan <= 64 ? std::min(pan * 4, 255) : 128);
    }
    return song;
}

}  // namespace sound
