/*
 * Tests ReadWav on small WAV files assembled in memory: sample conversion, loop points, refusals
 * with their exact messages, and truncated input. Most files are built by wrapping chunk bodies,
 * including a generated format chunk, in a RIFF header. The truncation test instead takes a whole
 * file from the shared builder and tries each shorter prefix.
 */
#include <gtest/gtest.h>

#include "sound/pcm_clip.h"
#include "sound/testing/module_builder.h"

namespace sound {
namespace {

// Takes ints so that byte values above 127 can be listed without casts.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (const int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

// A WAV file of one chunk list, the RIFF size left as the writer wants it.
std::vector<uint8_t> Riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
    // The four size bytes stay zero, which works because ReadWav skips them.
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const auto& [id, body] : chunks) {
        out.insert(out.end(), id.begin(), id.end());
        const auto size = static_cast<uint32_t>(body.size());
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
        out.insert(out.end(), body.begin(), body.end());
        // The padding byte is not counted in the chunk's size, matching what the reader skips.
        if (body.size() % 2) out.push_back(0);
    }
    return out;
}

// Builds the 16-byte format body. The byte rate stays zero because the reader skips it along with
// the block alignment.
std::vector<uint8_t> Format(int tag, int channels, int rate, int bits) {
    const int align = channels * bits / 8;
    return Bytes({tag & 255, tag >> 8, channels, 0, rate & 255, rate >> 8 & 255, rate >> 16, 0, 0, 0, 0, 0, align, 0,
                  bits, 0});
}

TEST(ReadWav, ReadsEachSampleWidthToSixteenBits) {
    struct Case { int channels, bits; std::vector<uint8_t> data; std::vector<int16_t> want; };
    // The values are chosen to show the scaling and the sign: 8-bit 0x80 is silence and 0x00 the
    // lowest value, while 24-bit 0xC00000 is negative and keeps its top 16 bits as -16384.
    const Case cases[] = {
        {1, 8, Bytes({0x80, 0xFF, 0x00}), {0, 127 * 256, -128 * 256}},
        {1, 16, Bytes({0x34, 0x12, 0x00, 0x80}), {0x1234, -32768}},
        {2, 24, Bytes({0x99, 0x34, 0x12, 0x00, 0x00, 0xC0}), {0x1234, -16384}},
        {1, 32, Bytes({0, 0, 0xFF, 0x7F}), {32767}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const auto read = ReadWav(Riff({{"fmt ", Format(1, c.channels, 22050, c.bits)}, {"data", c.data}}));
        ASSERT_TRUE(read) << read.Message();
        const std::unique_ptr<PcmClip>& clip = *read;
        EXPECT_EQ(clip->rateHz, 22050);
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->length, c.want.size() / static_cast<size_t>(c.channels));
        // Compares just the expected samples, since the clip's frames also hold the guard frame
        // behind them.
        EXPECT_EQ(std::vector<int16_t>(clip->frames.begin(), clip->frames.begin() + static_cast<long>(c.want.size())), c.want);
    }
}

TEST(ReadWav, TakesTheLoopOfItsSampleChunk) {
    // A 36-byte header followed by one 24-byte loop record. The loop type stays 0, which means
    // forward.
    std::vector<uint8_t> smpl(36 + 24, 0);
    smpl[28] = 1;                 // one loop
    smpl[36 + 8] = 10;            // start
    smpl[36 + 12] = 19;           // last frame
    // The loop chunk comes before the data on purpose, so the loop is read before the length is
    // known. The 40 frames of silence are long enough for it to be kept.
    const auto read = ReadWav(Riff({{"fmt ", Format(1, 1, 8000, 8)}, {"smpl", smpl}, {"data", std::vector<uint8_t>(40, 0x80)}}));
    ASSERT_TRUE(read) << read.Message();
    const std::unique_ptr<PcmClip>& clip = *read;
    EXPECT_EQ(clip->loop, LoopMode::kForward);
    EXPECT_EQ(clip->loopStart, 10u);
    // The file names frame 19 as the last one, while the clip stores one past it.
    EXPECT_EQ(clip->loopEnd, 20u);
}

TEST(ReadWav, RefusesWhatItCannotPlay) {
    struct Case { std::vector<uint8_t> file; std::string error; };
    // Each file is wrong in one respect, so the message shows which check refused it. Empty data
    // chunks are enough for the format errors, which are reported before any sample is decoded.
    const Case cases[] = {
        {Bytes({'R', 'I', 'F', 'X'}), "not a WAV file"},
        {Riff({{"fmt ", Format(85, 2, 44100, 16)}, {"data", {}}}), "the WAV file holds compressed sound, which is not supported"},
        {Riff({{"fmt ", Format(1, 6, 44100, 16)}, {"data", {}}}), "the WAV file's format is not supported"},
        {Riff({{"fmt ", Format(1, 1, 44100, 12)}, {"data", {}}}), "the WAV file's format is not supported"},
        {Riff({{"fmt ", Format(1, 1, 44100, 16)}}), "the WAV file has no sound data"},
        {Riff({{"data", Bytes({1, 2})}}), "the WAV file has no format chunk"},
    };
    for (const Case& c : cases) {
        const auto read = ReadWav(c.file);
        EXPECT_FALSE(read);
        EXPECT_EQ(read.Message(), c.error);
    }
}

TEST(ReadWav, RefusesEveryCutOfAFile) {
    const std::vector<int16_t> frames(50, 1234);
    const std::vector<uint8_t> wav = testing::WriteWav(44100, 1, 16, frames);
    // A cut inside a chunk body is reported as cut short. A cut inside a chunk header leaves fewer
    // than 8 bytes, which ends the chunk loop, and the missing chunk is then the reason to refuse.
    for (size_t length = 0; length < wav.size(); ++length) {
        EXPECT_FALSE(ReadWav(std::span<const uint8_t>(wav).first(length))) << length;
    }
}

}  // namespace
}  // namespace sound
