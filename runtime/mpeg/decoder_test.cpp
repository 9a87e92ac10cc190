/*
 * Tests decoding from whole streams to finished pictures. The streams come from the test encoder
 * or from files in the tree; IndexStream scans the bytes first, and VideoDecoder is then built
 * from the bytes and that index. Its pictures are compared with the encoder's own reconstruction
 * or with the stored output of another decoder. The later tests go through Movie, which has to
 * refuse what is not MPEG-1 video and get through cut or altered streams without a crash; for
 * those streams a clock that advances on each reading stands in for real time.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "mpeg/movie.h"
#include "mpeg/system_stream.h"
#include "mpeg/testing/test_encoder.h"
#include "mpeg/video_decoder.h"

namespace pqmpeg {
namespace {

using testing::EncodedVideo;
using testing::EncoderOptions;

// Every picture of the stream in display order.
std::vector<Frame> DecodeAll(const std::vector<uint8_t>& file) {
    // A stream that cannot be unpacked or indexed gives an empty list, which the callers notice
    // when they compare the number of pictures.
    std::optional<std::vector<uint8_t>> stream = VideoStreamOf(file);
    if (!stream) return {};
    std::optional<StreamIndex> index = IndexStream(*stream);
    if (!index) return {};
    VideoDecoder decoder(*stream, *index);
    std::vector<Frame> pictures;
    // Asking for picture 0 onwards leaves nothing to pass over, so the numbers must run from 0
    // without a gap. The loop ends when the decoder has no more pictures.
    while (std::optional<DecodedPicture> picture = decoder.Next(0)) {
        EXPECT_EQ(picture->number, static_cast<int64_t>(pictures.size()));
        // The frame itself is copied, so the list stays valid after the local decoder is gone.
        pictures.push_back(*picture->frame);
    }
    EXPECT_EQ(static_cast<int64_t>(pictures.size()), index->pictureCount);
    return pictures;
}

struct RoundTrip {
    const char* name;
    int width, height, count;
    EncoderOptions options;
    double minimumPsnr;  // of the decoded pictures against the pictures encoded
};

// The decoder shows exactly what the encoder reconstructed (both use the
// same transform), and that stays close to the pictures encoded.
TEST(VideoDecoder, ShowsWhatTheEncoderReconstructed) {
    // The sizes and patterns are chosen together. 14 pictures fill the seven-picture pattern
    // twice, so a second group follows the first. At width 80 a row has 5 macroblocks, so slices
    // of 7 run over its end. 37 x 21 is no multiple of 16 and needs planes of 48 x 32.
    const RoundTrip trips[] = {
        {"I only", 48, 32, 3, {.groupPattern = "I", .quantScale = 4}, 32},
        {"I and P", 64, 48, 6, {.groupPattern = "IPPP", .quantScale = 4}, 30},
        {"I, P and B in open groups", 64, 48, 14, {.groupPattern = "IBBPBBP", .quantScale = 5}, 30},
        {"wide vectors, changing quantiser, slices across rows",
         80,
         48,
         9,
         {.groupPattern = "IBPBP",
          .quantScale = 3,
          .varyQuant = true,
          .macroblocksPerSlice = 7,
          .searchRange = 12},
         30},
        {"loaded matrices in a system stream",
         48,
         48,
         7,
         {.groupPattern = "IBBP", .quantScale = 4, .loadMatrices = true, .systemLayer = true},
         30},
        {"a size of odd samples", 37, 21, 5, {.groupPattern = "IBP", .quantScale = 4}, 29},
    };
    for (const RoundTrip& trip : trips) {
        SCOPED_TRACE(trip.name);
        const std::vector<Frame> pictures = testing::MakeTestPictures(trip.width, trip.height, trip.count);
        const EncodedVideo video = testing::Encode(pictures, trip.width, trip.height, trip.options);
        const std::vector<Frame> decoded = DecodeAll(video.bytes);
        ASSERT_EQ(decoded.size(), pictures.size());
        for (size_t i = 0; i < decoded.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "picture " << i);
            EXPECT_TRUE(testing::SamePicture(decoded[i], video.reconstructed[i], trip.width, trip.height));
            EXPECT_GE(testing::Psnr(decoded[i], pictures[i], trip.width, trip.height), trip.minimumPsnr);
        }
    }
}

std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(ORBELIN_MPEG_TESTDATA) + "/" + name, std::ios::binary);
    // A file that cannot be opened reads as empty; the size checks in the test below then fail
    // instead of comparing nothing.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The streams in the tree, decoded by an independent decoder when they were
// made: its inverse transform differs from ours in the last bit now and
// then, nothing more.
TEST(VideoDecoder, AgreesWithAnotherDecoderOnTheStreamsInTheTree) {
    struct Fixture {
        const char* name;
        int width, height, count;
    };
    const Fixture fixtures[] = {{"intra", 32, 32, 2}, {"ipb", 48, 32, 8}, {"system", 32, 32, 5}};
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const std::vector<Frame> decoded = DecodeAll(ReadFixture(std::string("streams/") + f.name + ".mpg"));
        const std::vector<uint8_t> reference = ReadFixture(std::string("reference/") + f.name + ".yuv");
        const size_t lumaBytes = static_cast<size_t>(f.width * f.height);
        // Each colour plane has a quarter of the luminance samples. A 32 x 32 picture takes 1024 +
        // 256 + 256 = 1536 bytes, with Cb starting at 1024 and Cr at 1280, which is 5/4 of the
        // luminance.
        const size_t pictureBytes = lumaBytes * 3 / 2;
        ASSERT_EQ(decoded.size(), static_cast<size_t>(f.count));
        ASSERT_EQ(reference.size(), pictureBytes * decoded.size());
        for (size_t i = 0; i < decoded.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "picture " << i);
            Frame want;
            // The macroblock counts are rounded up, as in the decoder's frames. Plane rows lie the
            // aligned width apart while the file's rows are packed, so the copying goes row by
            // row.
            want.Allocate((f.width + 15) / 16, (f.height + 15) / 16);
            const uint8_t* bytes = reference.data() + i * pictureBytes;
            for (int y = 0; y < f.height; ++y)
                std::memcpy(want.y.Row(y), bytes + y * f.width, static_cast<size_t>(f.width));
            for (int y = 0; y < f.height / 2; ++y) {
                std::memcpy(want.cb.Row(y), bytes + lumaBytes + static_cast<size_t>(y * f.width / 2),
                            static_cast<size_t>(f.width / 2));
                std::memcpy(want.cr.Row(y), bytes + lumaBytes * 5 / 4 + static_cast<size_t>(y * f.width / 2),
                            static_cast<size_t>(f.width / 2));
            }
            // By the usual formula with a peak of 255, 60 dB is a mean squared error of about
            // 0.065: roughly one sample in 15 may be off by one.
            EXPECT_GE(testing::Psnr(decoded[i], want, f.width, f.height), 60.0);
        }
    }
}

TEST(VideoDecoder, PassesOverBPicturesBeforeTheOneWanted) {
    const std::vector<Frame> pictures = testing::MakeTestPictures(32, 32, 10);
    const EncodedVideo video = testing::Encode(pictures, 32, 32, {.groupPattern = "IBBPBBPBBP"});
    std::optional<StreamIndex> index = IndexStream(video.bytes);
    ASSERT_TRUE(index);
    VideoDecoder decoder(video.bytes, *index);
    std::vector<int64_t> numbers;
    // In display order the pictures are I0 B1 B2 P3 B4 B5 P6 B7 B8 P9. Picture 5 is predicted from
    // 3 and 6, and 3 from 0, so 0 and 3 have to be decoded although they lie before the number
    // asked for.
    while (std::optional<DecodedPicture> picture = decoder.Next(5)) {
        numbers.push_back(picture->number);
        // Pictures 0 and 3 are returned on the way; for them only the number is checked.
        if (picture->number >= 5) {
            EXPECT_TRUE(testing::SamePicture(
                *picture->frame, video.reconstructed[static_cast<size_t>(picture->number)], 32, 32));
        }
    }
    // The references come anyway; B pictures 1, 2 and 4 are never decoded.
    EXPECT_EQ(numbers, (std::vector<int64_t>{0, 3, 5, 6, 7, 8, 9}));
}

TEST(StreamIndex, CountsPicturesAndGroups) {
    const std::vector<Frame> pictures = testing::MakeTestPictures(32, 16, 12);
    const EncodedVideo video = testing::Encode(pictures, 32, 16, {.rateCode = 4, .groupPattern = "IBBPBB"});
    const std::optional<StreamIndex> index = IndexStream(video.bytes);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->sequence.width, 32);
    EXPECT_EQ(index->sequence.height, 16);
    // Rate code 4 is 30000/1001 pictures a second, so the numerator is 30000 and not 30.
    EXPECT_EQ(RateNumerator(index->sequence.rateCode), 30000);
    EXPECT_EQ(index->pictureCount, 12);
    ASSERT_EQ(index->groups.size(), 2u);
    EXPECT_EQ(index->groups[0].firstNumber, 0);
    EXPECT_TRUE(index->groups[0].closed);
    // The second group leads with the two B pictures of the first.
    EXPECT_EQ(index->groups[1].firstNumber, 4);
    EXPECT_FALSE(index->groups[1].closed);
}

// Builds a 12-byte sequence header. Width and height are 12 bits each and share the sixth byte: 16
// x 16 becomes 01 00 10. The rate code fills the low half of the eighth byte. The last two bits
// are 0, meaning that no matrices follow, so the header ends there.
std::vector<uint8_t> SequenceHeaderBytes(int width, int height, int rateCode) {
    return {0,
            0,
            1,
            0xB3,
            static_cast<uint8_t>(width >> 4),
            static_cast<uint8_t>((width & 15) << 4 | height >> 8),
            static_cast<uint8_t>(height),
            static_cast<uint8_t>(0x10 | rateCode),
            0xFF,
            0xFF,
            0xE0,
            0xA0};
}

TEST(Movie, RefusesWhatIsNoMpeg1Video) {
    const EncodedVideo good = testing::Encode(testing::MakeTestPictures(16, 16, 1), 16, 16, {});
    auto withHeader = [&](std::vector<uint8_t> header) {
        // The good stream's pictures behind another sequence header.
        std::vector<uint8_t> bytes = std::move(header);
        // Skipping 12 bytes relies on the good stream starting with a header of that length, one
        // without loaded matrices.
        bytes.insert(bytes.end(), good.bytes.begin() + 12, good.bytes.end());
        return bytes;
    };
    std::vector<uint8_t> mpeg2 = good.bytes;
    const uint8_t extension[] = {0, 0, 1, 0xB5, 0x14, 0x8A, 0x00, 0x01, 0x00, 0x00};
    // A sequence extension directly behind the sequence header is what sets an MPEG-2 stream apart
    // from MPEG-1.
    mpeg2.insert(mpeg2.begin() + 12, std::begin(extension), std::end(extension));
    std::vector<uint8_t> headerOnly(good.bytes.begin(), good.bytes.begin() + 12);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Rate codes 1 to 8 are defined, so 0 and 9 are the nearest values outside. The two packs
    // differ in the byte after the start code: it begins with the bits 01 in MPEG-2 and 0010 in
    // MPEG-1.
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"a picture before any sequence header", std::vector<uint8_t>{0, 0, 1, 0x00, 0, 0x0F, 0xFF, 0xF8}},
        {"no picture", headerOnly},
        {"width 0", withHeader(SequenceHeaderBytes(0, 16, 3))},
        {"picture rate 0", withHeader(SequenceHeaderBytes(16, 16, 0))},
        {"picture rate 9", withHeader(SequenceHeaderBytes(16, 16, 9))},
        {"MPEG-2", mpeg2},
        {"a pack of MPEG-2", std::vector<uint8_t>{0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8}},
        {"a pack without video",
         std::vector<uint8_t>{0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0, 3, 0, 0, 1, 0xB9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Movie::Open(c.bytes, SteadyClock()), nullptr);
    }
    EXPECT_NE(Movie::Open(good.bytes, SteadyClock()), nullptr);
    // The same splice with valid values opens, so the refusals above are due to the altered field
    // and not to the replaced header.
    EXPECT_NE(Movie::Open(withHeader(SequenceHeaderBytes(16, 16, 3)), SteadyClock()), nullptr);
}

// Plays a damaged stream to its end, taking every picture as 32-bit pixels.
void PlayThrough(const std::vector<uint8_t>& bytes) {
    class StepClock final : public Clock {
    public:
        // Each reading moves the time on by 20 ms, so playback advances without waiting and runs
        // the same way every time.
        int64_t NowMicroseconds() override { return now_ += 20'000; }

    private:
        int64_t now_ = 0;
    } clock;
    std::unique_ptr<Movie> movie = Movie::Open(bytes, clock);
    // Refusing a damaged stream is a valid outcome. Nothing in this function is asserted; the test
    // passes if it returns.
    if (movie == nullptr) return;
    const MovieInfo& info = movie->Info();
    // The buffer holds exactly one picture with rows of width x 4 bytes, so a write past the last
    // pixel leaves the allocation, where a sanitizer sees it.
    std::vector<uint32_t> pixels(static_cast<size_t>(info.width) * static_cast<size_t>(info.height));
    movie->Play();
    // The limit of 200 ticks ends the loop even if the time never reaches the duration.
    for (int tick = 0; tick < 200 && movie->Time() < info.durationSeconds; ++tick)
        movie->NextPicture(pixels.data(), info.width * 4, 8);
    // Going back after playing makes the movie find an earlier place in the same damaged data.
    movie->SetTime(0.05f);
    movie->NextPicture(pixels.data(), info.width * 4, 8);
}

// Cut anywhere, the stream is refused or plays what it holds; the
// sanitizers watch every read.
TEST(Movie, PlaysOrRefusesEveryTruncation) {
    for (bool system : {false, true}) {
        const EncodedVideo video = testing::Encode(testing::MakeTestPictures(32, 32, 5), 32, 32,
                                                   {.groupPattern = "IBP", .systemLayer = system});
        // Lengths 0 to 15 are all tried; from 16 on the step grows with the length, to 2 at 16 and
        // 3 at 32, which keeps the number of runs small for long streams.
        for (size_t length = 0; length < video.bytes.size(); length += 1 + length / 16)
            PlayThrough(
                std::vector<uint8_t>(video.bytes.begin(), video.bytes.begin() + static_cast<long>(length)));
    }
}

TEST(Movie, SurvivesDamagedBytes) {
    const EncodedVideo video = testing::Encode(testing::MakeTestPictures(32, 32, 6), 32, 32,
                                               {.groupPattern = "IBBP", .searchRange = 12});
    // A fixed start value makes every run damage the same bytes, so a failure can be repeated.
    uint32_t random = 99;
    for (int round = 0; round < 150; ++round) {
        std::vector<uint8_t> bytes = video.bytes;
        // One to four bytes are hit per round. Every third round writes 0xFF over them and the
        // others flip a single bit: round 5 flips bits in two places, round 6 overwrites three.
        for (int hit = 0; hit < 1 + round % 4; ++hit) {
            random = random * 1664525u + 1013904223u;
            const size_t at = (random >> 8) % bytes.size();
            bytes[at] = static_cast<uint8_t>(round % 3 == 0 ? 0xFF : (bytes[at] ^ (1u << (random % 8))));
        }
        PlayThrough(bytes);
    }
}

}  // namespace
}  // namespace pqmpeg
