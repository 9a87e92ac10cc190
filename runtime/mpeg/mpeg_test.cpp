// The library's exports, as the preview calls them.
#include "mpeg/mpeg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/testing/scratch_folder.h"
#include "mpeg/testing/test_encoder.h"

namespace {

// Copies by length, so zero bytes in the video do not cut the text short.
std::string AsText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(MpegApi, OpensAVideoAndGivesItsFirstPicture) {
    base::testing::ScratchFolder folder;
    const pqmpeg::testing::EncodedVideo video =
        pqmpeg::testing::Encode(pqmpeg::testing::MakeTestPictures(48, 32, 4), 48, 32,
                                {.rateCode = 4, .groupPattern = "IBP", .systemLayer = true});
    const std::string path = folder.Write("clip.mpg", AsText(video.bytes));

    MpegVideo* handle = MpegApiOpen(path.c_str());
    ASSERT_NE(handle, nullptr);
    const MpegInfo info = MpegApiGetInfo(handle);
    EXPECT_EQ(info.width, 48);
    EXPECT_EQ(info.height, 32);
    EXPECT_EQ(info.rate, 30000);
    // About 0.1335 seconds, so the 0.1 set further down lies inside the video and is not clamped.
    EXPECT_NEAR(info.duration, 4 * 1001 / 30000.0, 1e-9);

    std::vector<uint16_t> pixels(48 * 32, 0);
    // 96 is the smallest pitch that fits: 48 pixels of two bytes.
    EXPECT_EQ(MpegApiGetNextPicture(handle, pixels.data(), 96, MPEG_PIXEL_16), 0) << "not playing yet";
    MpegApiPlay(handle);
    EXPECT_EQ(MpegApiGetNextPicture(handle, pixels.data(), 96, MPEG_PIXEL_16), 1);
    // The buffer began as zeros, so this shows that the call wrote to it.
    EXPECT_NE(pixels[0], 0);
    MpegApiStop(handle);
    EXPECT_EQ(MpegApiGetTime(handle), 0.0f);
    // A stopped movie accepts a new time, and as its clock does not run, the time reads back as
    // set.
    MpegApiSetTime(handle, 0.1f);
    EXPECT_NEAR(MpegApiGetTime(handle), 0.1f, 1e-6);
    MpegApiDelete(handle);
}

TEST(MpegApi, RefusesWhatItCannotPlayAndIgnoresANullHandle) {
    base::testing::ScratchFolder folder;
    // A file that cannot be loaded and, below, one that loads but holds no video must both end in
    // a null handle.
    EXPECT_EQ(MpegApiOpen(folder.File("missing.mpg").c_str()), nullptr);
    EXPECT_EQ(MpegApiOpen(folder.Write("text.mpg", "not a video").c_str()), nullptr);
    EXPECT_EQ(MpegApiOpen(nullptr), nullptr);

    const MpegInfo info = MpegApiGetInfo(nullptr);
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(info.rate, 0);
    EXPECT_EQ(info.duration, 0.0);
    // These calls have no result to check; the test is that they return.
    MpegApiPlay(nullptr);
    MpegApiPause(nullptr);
    MpegApiResume(nullptr);
    MpegApiStop(nullptr);
    MpegApiSetTime(nullptr, 3.0f);
    EXPECT_EQ(MpegApiGetTime(nullptr), 0.0f);
    // Buffer, pitch and kind would all be valid, so only the null handle can be the reason for the
    // 0.
    uint32_t pixel = 0;
    EXPECT_EQ(MpegApiGetNextPicture(nullptr, &pixel, 4, MPEG_PIXEL_32), 0);
    MpegApiDelete(nullptr);
}

}  // namespace
