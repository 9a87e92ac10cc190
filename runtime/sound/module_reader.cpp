// Picks the reader by signature, and the sample helpers the readers share.
#include "sound/module_reader.h"

#include <algorithm>
#include <cstring>

#include "sound/byte_reader.h"

namespace sound {
namespace {

// Turns the bytes of a module into a Song that the player can rely on. ReadModule tests for
// signatures with HasAt, hands the bytes to one reader and then checks the orders, channels and
// patterns that come back, whichever reader made them. FinishSample and ReadSampleFrames serve the
// readers: the second decodes stored frames into a sample, the first then settles its length,
// loops and ranges.
bool HasAt(std::span<const uint8_t> bytes, size_t offset, const char* text) {
    const size_t length = std::strlen(text);
    return bytes.size() >= offset + length && std::memcmp(bytes.data() + offset, text, length) == 0;
}

}  // namespace

base::Result<std::unique_ptr<Song>> ReadModule(std::span<const uint8_t> bytes) {
    std::string error;
    std::unique_ptr<Song> song;
    if (HasAt(bytes, 0, "Extended Module: ")) {
        song = ReadFastTracker2(bytes, error);
    } else if (HasAt(bytes, 0, "IMPM")) {
        song = ReadImpulseTracker(bytes, error);
    } else if (HasAt(bytes, 44, "SCRM")) {
        song = ReadScreamTracker3(bytes, error);
    } else {
        // The fallback takes whatever has none of the three signatures, so this reader also has to
        // refuse bytes that are no module.
        song = ReadProtracker(bytes, error);
    }
    if (!song) return base::Status::Error(error);
    // What the player relies on, whatever the kind.
    if (std::none_of(song->orders.begin(), song->orders.end(), [](uint16_t o) { return o != kOrderSkip; })) {
        return base::Status::Error("the module has no orders to play");
    }
    if (song->channels < 1 || song->channels > 64) {
        return base::Status::Error("the module has no channels");
    }
    for (const Pattern& pattern : song->patterns) {
        // The channel count was checked first, which keeps this product small and positive.
        if (pattern.rows < 1 || pattern.cells.size() != static_cast<size_t>(pattern.rows * song->channels)) {
            return base::Status::Error("a pattern is damaged");
        }
    }
    // Channels the reader gave no pan are centred.
    song->channelPan.resize(static_cast<size_t>(song->channels), 128);
    return song;
}

void FinishSample(SampleData& sample) {
    // Taken before the guard frame is added, so a second call would count the guard as sound.
    sample.length = static_cast<uint32_t>(sample.frames.size());
    if (sample.loopEnd > sample.length) sample.loopEnd = sample.length;
    // Tested after the end is cut: with 800 frames, a loop from 900 to 1200 becomes 900 to 800 and
    // is dropped.
    if (sample.loop != LoopMode::kNone && sample.loopStart >= sample.loopEnd) sample.loop = LoopMode::kNone;
    if (sample.loop == LoopMode::kNone) {
        sample.loopStart = 0;
        sample.loopEnd = sample.length;
    }
    if (sample.sustainEnd > sample.length) sample.sustainEnd = sample.length;
    if (sample.sustainStart >= sample.sustainEnd) sample.sustainLoop = LoopMode::kNone;
    sample.frames.push_back(sample.frames.empty() ? int16_t{0} : sample.frames.back());
    sample.volume = std::clamp(sample.volume, 0, 64);
    sample.globalVolume = std::clamp(sample.globalVolume, 0, 64);
    // Written as a negation so that NaN is replaced too.
    if (!(sample.middleCRate > 0.0) || sample.middleCRate > 1.0e6) sample.middleCRate = 8363.0;
}

bool ReadSampleFrames(ByteReader& reader, uint32_t count, SampleEncoding encoding, SampleData& sample) {
    const size_t channels = encoding.stereo ? 2 : 1;
    const size_t bytesPerFrame = encoding.sixteenBit ? 2 : 1;
    // Dividing cannot overflow as a product could, and a false count is refused before memory is
    // taken for it.
    if (count > reader.Left() / bytesPerFrame / channels) return false;
    std::vector<int32_t> mixed(count, 0);
    for (size_t channel = 0; channel < channels; ++channel) {
        int32_t previous = 0;
        for (uint32_t i = 0; i < count; ++i) {
            int32_t value = encoding.sixteenBit ? reader.U16() : reader.U8();
            // Deltas wrap at the sample's width: in 8 bits, 250 + 10 gives 4.
            if (encoding.delta) value = (previous + value) & (encoding.sixteenBit ? 0xFFFF : 0xFF);
            previous = value;
            if (encoding.sixteenBit) {
                value = encoding.isSigned ? static_cast<int16_t>(value) : value - 32768;
            } else {
                value = (encoding.isSigned ? static_cast<int8_t>(value) : value - 128) * 256;
            }
            mixed[i] += value;
        }
    }
    sample.frames.resize(count);
    // The cast keeps the division signed, as sums may be negative.
    for (uint32_t i = 0; i < count; ++i) sample.frames[i] = static_cast<int16_t>(mixed[i] / static_cast<int32_t>(channels));
    return reader.Ok();
}

}  // namespace sound
