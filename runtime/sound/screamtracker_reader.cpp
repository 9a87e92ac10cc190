// "ScreamTracker 3" modules: a header with the channel layout, paragraph
// pointers (offsets in 16-byte units) to the sample headers and packed
// patterns, and 8- or 16-bit samples, signed or unsigned by the header.
#include <algorithm>

#include "sound/byte_reader.h"
#include "sound/module_reader.h"
#include "sound/tracker_effects.h"

namespace sound {
namespace {

constexpr int kRows = 64;

// Unpacks one pattern into a grid of 64 rows by the song's channels. Each entry starts with a byte
// whose low five bits name the file's channel and whose top three say which fields follow; a zero
// byte ends the row. Data that stops between entries leaves the remaining rows empty, while an
// entry cut in the middle fails the pattern.
bool ReadPattern(ByteReader& reader, const std::vector<int>& channelOf, Song& song, Pattern& pattern) {
    const uint16_t packedLength = reader.U16();
    // The stored length counts its own two bytes, so 100 means 98 bytes of data; 0 or 1 gives none
    // instead of wrapping round.
    const std::span<const uint8_t> packed = reader.Bytes(packedLength >= 2 ? packedLength - 2u : 0u);
    if (!reader.Ok()) return false;
    ByteReader data(packed);
    pattern.rows = kRows;
    pattern.cells.assign(static_cast<size_t>(kRows * song.channels), Cell{});
    for (int row = 0; row < kRows && data.Left() > 0;) {
        const uint8_t what = data.U8();
        if (what == 0) {
            ++row;
            continue;
        }
        // Entries for unused channels are decoded into this throwaway cell, as their bytes must
        // still be consumed to reach the next entry.
        Cell scratch;
        const int channel = channelOf[what & 31];
        Cell& cell = channel >= 0 ? pattern.cells[static_cast<size_t>(row * song.channels + channel)] : scratch;
        if (what & 32) {
            const uint8_t note = data.U8();
            cell.instrument = data.U8();
            if (note == 254) {
                cell.note = kNoteCut;
            } else if (note != 255) {
                // The high four bits are the octave, the low four the semitone: 0x40 gives 4 * 12
                // + 0 + 12 = 60, the middle C, stored as 61. 0x8B gives 119, the last note kept;
                // 0x90 gives 120 and is dropped.
                const int value = (note >> 4) * 12 + (note & 15) + 12;
                if ((note & 15) < 12 && value < kNoteCount) cell.note = static_cast<uint8_t>(value + 1);
            }
        }
        if (what & 64) {
            const uint8_t volume = data.U8();
            if (volume <= 64) {
                cell.volumeCommand = VolumeCommand::kSetVolume;
                cell.volumeParam = volume;
            }
        }
        if (what & 128) {
            const uint8_t command = data.U8();
            const uint8_t param = data.U8();
            SetScreamTrackerEffect(cell, command, param, true);
            // Global volume runs 0-64 here, 0-128 in the player.
            if (cell.effect == Effect::kSetGlobalVolume) cell.param = static_cast<uint8_t>(std::min(param, uint8_t{64}) * 2);
        }
        if (!data.Ok()) return false;
    }
    return true;
}

}  // namespace

// Reads the counts first, then the tables they size, then the channel map, which must be complete
// before the patterns because it sets their width and the column of each channel. On failure it
// returns null with the reason in error.
std::unique_ptr<Song> ReadScreamTracker3(std::span<const uint8_t> bytes, std::string& error) {
    ByteReader reader(bytes);
    auto song = std::make_unique<Song>();
    song->type = ModuleType::kScreamTracker3;
    song->screamTrackerEffects = true;
    song->name = reader.Text(28);
    reader.Seek(32);
    const uint16_t orderCount = reader.U16();
    const uint16_t sampleCount = reader.U16();
    const uint16_t patternCount = reader.U16();
    reader.Skip(4);  // flags, tracker version
    const uint16_t sampleFormat = reader.U16();
    reader.Skip(4);  // "SCRM"
    // The file's 0-64 is doubled to the player's 0-128; larger values are held at 128.
    song->globalVolume = std::min(reader.U8() * 2, 128);
    song->initialSpeed = reader.U8();
    song->initialTempo = reader.U8();
    const bool stereo = (reader.U8() & 0x80) != 0;
    reader.Skip(1);
    const bool hasPanTable = reader.U8() == 252;
    reader.Seek(64);
    const std::span<const uint8_t> channelSettings = reader.Bytes(32);
    const std::span<const uint8_t> orders = reader.Bytes(orderCount);
    // A cell names its sample in one byte with 0 for none, so 255 samples are the most it can
    // reach.
    if (!reader.Ok() || sampleCount > 255 || patternCount > 256) {
        error = "the header is damaged";
        return nullptr;
    }
    std::vector<uint16_t> samplePointers(sampleCount), patternPointers(patternCount);
    for (uint16_t& p : samplePointers) p = reader.U16();
    for (uint16_t& p : patternPointers) p = reader.U16();
    const std::span<const uint8_t> panTable = hasPanTable ? reader.Bytes(32) : std::span<const uint8_t>();
    if (!reader.Ok()) {
        error = "the header is damaged";
        return nullptr;
    }
    if (song->initialSpeed == 0 || song->initialSpeed == 255) song->initialSpeed = 6;
    if (song->initialTempo < 33) song->initialTempo = 125;

    // Used channels keep their order; unused ones (255) take no place.
    std::vector<int> channelOf(32, -1);
    // Settings of 0, 255 and 8 map to 0, -1 and 1 and count as two channels; pattern cells are
    // laid out by these compact numbers.
    song->channels = 0;
    for (int ch = 0; ch < 32; ++ch) {
        const uint8_t setting = channelSettings[static_cast<size_t>(ch)];
        if (setting >= 16) continue;
        channelOf[static_cast<size_t>(ch)] = song->channels++;
        int pan = !stereo ? 128 : setting < 8 ? 48 : 208;
        // A table entry counts only with bit 0x20 set; its low four bits, 0-15, are spread over
        // 0-255 by the 17. Other channels keep the pan picked above.
        if (hasPanTable && (panTable[static_cast<size_t>(ch)] & 0x20)) pan = (panTable[static_cast<size_t>(ch)] & 15) * 17;
        song->channelPan.push_back(pan);
    }
    if (song->channels == 0) {
        error = "the module has no channels";
        return nullptr;
    }
    for (const uint8_t order : orders) {
        // 255 ends the list even if orderCount promises more entries; 254 becomes the marker to
        // pass over.
        if (order == 255) break;
        song->orders.push_back(order == 254 ? kOrderSkip : order);
    }

    song->samples.resize(sampleCount);
    for (size_t i = 0; i < sampleCount; ++i) {
        SampleData& sample = song->samples[i];
        reader.Seek(samplePointers[i] * size_t{16});
        const uint8_t kind = reader.U8();
        reader.Skip(12);
        const uint32_t dataOffset = (static_cast<uint32_t>(reader.U8()) << 16 | reader.U16()) * 16u;
        const uint32_t length = reader.U32();
        sample.loopStart = reader.U32();
        sample.loopEnd = reader.U32();
        sample.volume = reader.U8();
        reader.Skip(1);
        const uint8_t packing = reader.U8();
        const uint8_t flags = reader.U8();
        sample.middleCRate = reader.U32();
        if (!reader.Ok()) {
            error = "a sample header is cut short";
            return nullptr;
        }
        // Other kinds and empty samples keep their slot without frames, so the instrument numbers
        // in the cells still match.
        if (kind == 1 && length > 0) {
            if (packing != 0) {
                error = "a sample is stored packed, a form the format reserves but never defined";
                return nullptr;
            }
            ByteReader data(bytes);
            data.Seek(dataOffset);
            // Signedness is set once for the whole file, while 16-bit (4) and stereo (2) are flags
            // of each sample.
            const SampleEncoding encoding{(flags & 4) != 0, sampleFormat == 1, false, (flags & 2) != 0};
            if (!data.Ok() || !ReadSampleFrames(data, length, encoding, sample)) {
                error = "the sample data is cut short";
                return nullptr;
            }
            if (flags & 1) sample.loop = LoopMode::kForward;
        }
        FinishSample(sample);
    }

    song->patterns.resize(patternCount);
    for (size_t i = 0; i < patternCount; ++i) {
        Pattern& pattern = song->patterns[i];
        // A zero pointer stands for an empty pattern, not for the start of the file; rows keeps
        // its default of 64.
        if (patternPointers[i] == 0) {
            pattern.cells.assign(static_cast<size_t>(kRows * song->channels), Cell{});
            continue;
        }
        reader.Seek(patternPointers[i] * size_t{16});
        if (!reader.Ok() || !ReadPattern(reader, channelOf, *song, pattern)) {
            error = "a pattern is damaged";
            return nullptr;
        }
    }
    return song;
}

}  // namespace sound
