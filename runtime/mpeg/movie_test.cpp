/*
 * Checks which picture a movie hands out at which time, using a clock that moves only when a test
 * advances it. The fixture encodes ten flat grey pictures and opens them as a movie; Next polls
 * once and reads the picture's number back from its brightness. A poll that succeeds uses up the
 * picture due, so the order of polls, clock steps and playback calls matters within a test. The
 * last test leaves the movie aside and compares ConvertFrame's output with words packed by hand.
 */
#include "mpeg/movie.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "mpeg/color.h"
#include "mpeg/testing/test_encoder.h"

namespace pqmpeg {
namespace {

class FakeClock final : public Clock {
public:
    int64_t NowMicroseconds() override { return now; }
    void AdvanceMs(int64_t ms) { now += ms * 1000; }
    // Starts away from zero, so code that took a reading itself for elapsed time would land past
    // the end of the video.
    int64_t now = 5'000'000;
};

// A movie of ten pictures at 25 frames per second (40 ms each), I, B and
// P pictures, each picture a different flat grey so the picture shown
// tells its number.
class MovieTiming : public ::testing::Test {
protected:
    // One macroblock, which is why the frames are allocated as 1 x 1.
    static constexpr int kSide = 16;

    void SetUp() override {
        std::vector<Frame> pictures(10);
        for (size_t i = 0; i < pictures.size(); ++i) {
            pictures[i].Allocate(1, 1);
            std::fill(pictures[i].y.samples.begin(), pictures[i].y.samples.end(),
                      static_cast<uint8_t>(30 + 20 * i));
        }
        const testing::EncodedVideo video = testing::Encode(
            pictures, kSide, kSide, {.rateCode = 3, .groupPattern = "IBBPBP", .quantScale = 2});
        movie_ = Movie::Open(video.bytes, clock_);
        ASSERT_NE(movie_, nullptr);
    }

    // The number of the picture handed out now, or -1 for none.
    int Next() {
        // The marker value shows whether a refused call has touched the buffer.
        std::vector<uint32_t> pixels(kSide * kSide, 0xDEADBEEF);
        if (!movie_->NextPicture(pixels.data(), kSide * 4, kPixel32)) {
            EXPECT_EQ(pixels[0], 0xDEADBEEFu) << "written without a picture";
            return -1;
        }
        // All channels are equal in a grey, so one is enough. Picture 1 has luminance 50 and is
        // expected at 34 x 255 / 219 = 39; neighbours lie about 23 apart, so a tolerance of 3 for
        // coding loss cannot confuse them.
        const int green = static_cast<int>((pixels[0] >> 8) & 0xFF);
        // Grey 30 + 20 n in studio range comes out as (30 + 20 n - 16) x 255 / 219.
        for (int n = 0; n < 10; ++n)
            if (std::abs(green - (30 + 20 * n - 16) * 255 / 219) <= 3) return n;
        ADD_FAILURE() << "unknown picture " << green;
        // Differs from -1, so an unknown picture cannot pass for none.
        return -2;
    }

    // Declared before movie_, and so destroyed after it, because the movie keeps a reference to
    // the clock.
    FakeClock clock_;
    std::unique_ptr<Movie> movie_;
};

TEST_F(MovieTiming, HandsOutEachPictureWhenItIsDue) {
    EXPECT_EQ(movie_->Info().rateNumerator, 25025);
    EXPECT_EQ(movie_->Info().pictureCount, 10);
    EXPECT_NEAR(movie_->Info().durationSeconds, 0.4, 1e-9);
    EXPECT_EQ(Next(), -1) << "stopped";
    movie_->Play();
    EXPECT_EQ(Next(), 0);
    EXPECT_EQ(Next(), -1) << "already handed out";
    // 39 ms is still short of the 40 ms at which picture 1 is due.
    clock_.AdvanceMs(39);
    EXPECT_EQ(Next(), -1);
    clock_.AdvanceMs(2);  // 41 ms: picture 1 is due at 40 ms
    EXPECT_EQ(Next(), 1);
    clock_.AdvanceMs(40);
    EXPECT_EQ(Next(), 2);
    clock_.AdvanceMs(130);  // 211 ms: pictures 3 and 4 were missed
    EXPECT_EQ(Next(), 5);
    EXPECT_NEAR(movie_->Time(), 0.211, 1e-6);
    // 1211 ms in all is clamped to 400 ms, where the division gives 10 and the limit brings it
    // down to picture 9.
    clock_.AdvanceMs(1000);
    EXPECT_EQ(Next(), 9);
    EXPECT_EQ(Next(), -1) << "after the end";
    EXPECT_NEAR(movie_->Time(), 0.4, 1e-6) << "the time stops at the end";
    movie_->Play();  // at the end: from the start
    EXPECT_EQ(Next(), 0);
}

TEST_F(MovieTiming, PauseHoldsTheTimeAndResumeGoesOn) {
    movie_->Play();
    EXPECT_EQ(Next(), 0);
    // 50 ms lies within picture 1, which runs from 40 to 80 ms, and pausing does not withdraw it.
    clock_.AdvanceMs(50);
    movie_->Pause();
    EXPECT_EQ(Next(), 1);  // due before the pause
    clock_.AdvanceMs(500);
    EXPECT_EQ(Next(), -1);
    EXPECT_NEAR(movie_->Time(), 0.05, 1e-6);
    movie_->Play();  // does not resume
    clock_.AdvanceMs(100);
    EXPECT_EQ(Next(), -1);
    movie_->Resume();
    // 50 ms before the pause and 35 after it; the 600 ms between do not count.
    clock_.AdvanceMs(35);  // 85 ms
    EXPECT_EQ(Next(), 2);
}

TEST_F(MovieTiming, SeeksBackAndForthAlsoWhilePaused) {
    movie_->Play();
    // Paused at time 0 with nothing handed out yet, so picture 0 is still due.
    movie_->Pause();
    EXPECT_EQ(Next(), 0);
    // At 40 ms each, 250 ms falls in picture 6; the next seek, to 90 ms, goes back to picture 2
    // and makes the decoder restart.
    movie_->SetTime(0.25);
    EXPECT_EQ(Next(), 6);
    movie_->SetTime(0.09);
    EXPECT_EQ(Next(), 2);
    movie_->SetTime(0.33);
    EXPECT_EQ(Next(), 8);
    movie_->SetTime(-4);
    EXPECT_EQ(Next(), 0);
    movie_->SetTime(1e9);
    EXPECT_EQ(Next(), 9);
    EXPECT_NEAR(movie_->Time(), 0.4, 1e-6);
}

TEST_F(MovieTiming, StopGoesBackToTheStartAndHandsOutNothing) {
    movie_->Play();
    clock_.AdvanceMs(130);
    EXPECT_EQ(Next(), 3);
    movie_->Stop();
    EXPECT_EQ(movie_->Time(), 0);
    // The clock moves on, but a stopped movie does not follow it.
    clock_.AdvanceMs(100);
    EXPECT_EQ(Next(), -1);
    movie_->Play();
    EXPECT_EQ(Next(), 0);
}

TEST_F(MovieTiming, RefusesKindsAndPitchesItCannotWrite) {
    movie_->Play();
    std::vector<uint32_t> pixels(kSide * kSide);
    EXPECT_FALSE(movie_->NextPicture(pixels.data(), kSide * 4, 0));
    EXPECT_FALSE(movie_->NextPicture(pixels.data(), kSide * 4, 3));
    // One byte short of a row: 63 where 64 are needed, and below 31 where 32 are needed.
    EXPECT_FALSE(movie_->NextPicture(pixels.data(), kSide * 4 - 1, kPixel32));
    EXPECT_FALSE(movie_->NextPicture(pixels.data(), kSide * 2 - 1, kPixel16));
    EXPECT_FALSE(movie_->NextPicture(nullptr, kSide * 4, kPixel32));
    EXPECT_TRUE(movie_->NextPicture(pixels.data(), kSide * 2, kPixel16)) << "the picture is still due";
}

TEST(ConvertFrame, WritesEachPixelKind) {
    Frame frame;
    frame.Allocate(1, 1);
    // Studio white, black and a saturated red in the first three columns.
    const uint8_t luma[] = {235, 16, 81};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 3; ++x) frame.y.Row(y)[x] = luma[x];
    // A colour sample covers two columns and two rows, so column 1 here colours pixels 2 and 3.
    // The samples left alone must be 128 for pixels 0 and 1 to come out grey.
    frame.cb.Row(0)[1] = 90;
    frame.cr.Row(0)[1] = 240;
    struct Case {
        int32_t kind;
        std::vector<uint32_t> want;  // the first two pixels
    };
    // Pixels 0 and 1 share grey colour differences; 2 and 3 red's.
    const Rgb white = ToRgb(235, 128, 128);
    const Rgb red = ToRgb(81, 90, 240);
    EXPECT_EQ(white.red, 255);
    EXPECT_EQ(white.blue, 255);
    EXPECT_GE(red.red, 250);
    EXPECT_LE(red.green, 3);
    // Three words per kind, for columns 0 to 2. The red word is packed from ToRgb's result by
    // dropping low bits, so the cases check the layout and not the colour arithmetic.
    const Case cases[] = {
        {kPixel15,
         {0x7FFF, 0x0000,
          static_cast<uint32_t>((red.red >> 3) << 10 | (red.green >> 3) << 5 | red.blue >> 3)}},
        {kPixel16,
         {0xFFFF, 0x0000,
          static_cast<uint32_t>((red.red >> 3) << 11 | (red.green >> 2) << 5 | red.blue >> 3)}},
        {kPixel32, {0xFFFFFF, 0x000000, static_cast<uint32_t>(red.red << 16 | red.green << 8 | red.blue)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Two rows of 64 bytes filled with a marker, far wider than three pixels, so a write past
        // the width shows.
        std::vector<uint8_t> pixels(64 * 2, 0xAB);
        ConvertFrame(frame, 3, 2, pixels.data(), 64, c.kind);
        const int bytes = BytesPerPixel(c.kind);
        for (size_t x = 0; x < 3; ++x) {
            // Cleared first because the 16-bit kinds fill only two of its four bytes.
            uint32_t value = 0;
            std::memcpy(&value, pixels.data() + x * static_cast<size_t>(bytes), static_cast<size_t>(bytes));
            EXPECT_EQ(value, c.want[x]) << "pixel " << x;
        }
        EXPECT_EQ(pixels[static_cast<size_t>(3 * bytes)], 0xAB) << "past the width";
        EXPECT_EQ(pixels[64 + static_cast<size_t>(3 * bytes)], 0xAB);
    }
}

}  // namespace
}  // namespace pqmpeg
