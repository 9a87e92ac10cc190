/*
 * Checks the preview's frame interval, position text and pixel kinds as plain functions, then
 * TPqMpeg against a real short video with a fake surface and a fake timer. The fakes stand in for
 * the window side: the surface counts calls and keeps the pixels in memory, and the timer just
 * stores its settings, so a test makes time pass by calling FrameTick itself. Playback tests start
 * paused where the number of due pictures must not depend on how fast the test runs.
 */
#include "editor/tools/mpeg_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tools {
namespace {

// An off-screen picture in memory that records what the preview does with
// it, and can refuse to be made or locked.
class FakeSurface final : public VideoSurface {
public:
    void SetWindow(void* w) override { window = w; }
    bool Create(int w, int h) override {
        ++creates;
        exists = !failCreate;
        width = w;
        height = h;
        // Zeros let a test prove that the library wrote something: a first pixel other than 0 can
        // come only from a decoded picture.
        pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        return exists;
    }
    void Release() override {
        ++releases;
        exists = false;
    }
    bool Exists() const override { return exists; }
    void RestoreLost() override { ++restores; }
    std::optional<Locked> Lock() override {
        // Counted before the refusal, so locks holds attempts and not successes.
        ++locks;
        if (failLock) return std::nullopt;
        locked = true;
        // The pitch is that of 32-bit pixels whatever depth says. At 15 or 16 bits a row of 48
        // pixels fills 96 of its 192 bytes, so the buffer is large enough for each kind.
        return Locked{pixels.data(), width * 4};
    }
    void Unlock() override {
        EXPECT_TRUE(locked);
        locked = false;
    }
    int PixelDepth() override { return depth; }
    void Present(int x, int y) override {
        // Together with the check in Unlock this enforces the order lock, unlock, present within a
        // tick.
        EXPECT_FALSE(locked) << "presented while locked";
        presents.push_back({x, y});
    }

    void* window = nullptr;
    bool failCreate = false;
    bool failLock = false;
    int depth = 32;
    bool exists = false;
    bool locked = false;
    int width = 0, height = 0;
    int creates = 0, releases = 0, restores = 0, locks = 0;
    std::vector<uint32_t> pixels;
    std::vector<std::pair<int, int>> presents;
};

class FakeTimer final : public FrameTimer {
public:
    void SetIntervalMs(unsigned ms) override { intervalMs = ms; }
    void SetEnabled(bool on) override { enabled = on; }
    unsigned intervalMs = 0;
    bool enabled = false;
};

// 48 x 32, 8 pictures at 25 frames per second.
const std::string kVideo = std::string(ORBELIN_MPEG_TESTDATA) + "/streams/ipb.mpg";

TEST(FrameIntervalMs, FollowsTheRate) {
    // The division 1001000 / rate drops the fraction: 24000 gives 41.7, so 41, and 60060 gives
    // 16.67, so 16. 25025 divides evenly to 40.
    const std::pair<int32_t, unsigned> cases[] = {{30000, 33}, {25025, 40}, {24000, 41}, {60060, 16}, {0, 0}};
    for (const auto& [rate, want] : cases) EXPECT_EQ(FrameIntervalMs(rate), want) << rate;
}

TEST(PositionText, WritesWholeMinutesAndSeconds) {
    // Seconds are cut, not rounded: 59.99 stays at 59 and does not become a minute, and 125.9 is
    // 125, two minutes and 5 left.
    const std::pair<double, const char*> cases[] = {
        {65.4, "1' 05''"},  {125.9, "2' 05''"}, {61.0, "1' 01''"},    {0.0, "0' 00''"},
        {59.99, "0' 59''"}, {120.0, "2' 00''"}, {3600.5, "60' 00''"},
    };
    for (const auto& [seconds, want] : cases) EXPECT_EQ(PositionText(seconds), want) << seconds;
}

TEST(PixelKindForDepth, PassesTheDisplaysLayout) {
    const std::pair<int, int32_t> cases[] = {{15, 2}, {16, 4}, {32, MPEG_PIXEL_32}, {24, 0}, {8, 0}, {0, 0}};
    for (const auto& [depth, want] : cases) EXPECT_EQ(PixelKindForDepth(depth), want) << depth;
}

TEST(TPqMpeg, DoesNothingWithoutAVideo) {
    FakeSurface surface;
    FakeTimer timer;
    TPqMpeg preview(surface, timer);
    // The failed Open leaves the video handle null, which the calls below have to notice for
    // themselves.
    EXPECT_FALSE(preview.Open(std::string(ORBELIN_MPEG_TESTDATA) + "/missing.mpg"));
    preview.Play(false);
    preview.Control(0);
    preview.Seek(3);
    preview.FrameTick();
    // Repaint does not ask for an open video; it stops because no surface was ever created.
    preview.Repaint();
    uint32_t pixel = 0;
    EXPECT_FALSE(preview.GrabFirstPicture(&pixel, 4, MPEG_PIXEL_32));
    EXPECT_EQ(preview.Position(), 0);
    EXPECT_EQ(preview.Duration(), 0);
    EXPECT_EQ(preview.FrameNumber(), 0);
    EXPECT_EQ(preview.PositionText(), "");
    EXPECT_EQ(preview.VideoWidth(), 0);
    EXPECT_EQ(preview.VideoHeight(), 0);
    EXPECT_EQ(surface.creates, 0);
    EXPECT_EQ(surface.locks, 0);
    EXPECT_FALSE(timer.enabled);
}

TEST(TPqMpeg, PlaysTicksAndDrawsEachNewPictureOnce) {
    FakeSurface surface;
    FakeTimer timer;
    {
        // The inner scope ends the preview's life before the fakes', so the checks after it see
        // what the destructor did.
        TPqMpeg preview(surface, timer);
        ASSERT_TRUE(preview.Open(kVideo));
        EXPECT_EQ(preview.VideoWidth(), 48);
        EXPECT_EQ(preview.VideoHeight(), 32);
        EXPECT_EQ(preview.Duration(), 0);  // 0.32 s
        int window = 0;
        preview.SetWindow(&window);
        preview.SetOffset(7, 9);
        EXPECT_EQ(surface.window, &window);

        preview.Play(true);
        EXPECT_TRUE(timer.enabled);
        // 1001000 / 25025 for this video's 25 frames per second.
        EXPECT_EQ(timer.intervalMs, 40u);
        EXPECT_EQ(surface.creates, 1);
        EXPECT_EQ(surface.width, 48);
        EXPECT_EQ(surface.height, 32);

        preview.FrameTick();  // the first picture, paused or not
        ASSERT_EQ(surface.presents.size(), 1u);
        EXPECT_EQ(surface.presents[0], std::make_pair(7, 9));
        EXPECT_NE(surface.pixels[0], 0u);
        preview.FrameTick();  // paused: nothing new
        EXPECT_EQ(surface.presents.size(), 1u);
        // The paused tick still locked the surface, since whether a picture is due is known only
        // from the library's answer; with nothing written there was no present.
        EXPECT_EQ(surface.locks, 2);

        preview.Repaint();  // the same picture again, without decoding
        EXPECT_EQ(surface.presents.size(), 2u);
        // An unchanged lock count shows that Repaint went straight to Present.
        EXPECT_EQ(surface.locks, 2);

        preview.SetOffset(20, 1);  // the view moved
        preview.Seek(1);           // past the end: the last picture
        preview.FrameTick();
        ASSERT_EQ(surface.presents.size(), 3u);
        // The offset is read at each present, so a moved view needs no new surface.
        EXPECT_EQ(surface.presents[2], std::make_pair(20, 1));
        EXPECT_EQ(preview.PositionText(), "0' 00''");

        preview.Control(3);  // stop
        EXPECT_EQ(preview.Position(), 0);
        // A stopped video delivers no picture, so the tick ends without a present although the
        // timer is still enabled.
        preview.FrameTick();
        EXPECT_EQ(surface.presents.size(), 3u);
        EXPECT_TRUE(timer.enabled) << "the timer runs on until the preview goes";
    }
    EXPECT_FALSE(timer.enabled);
    EXPECT_FALSE(surface.exists);
}

TEST(TPqMpeg, ATickWithoutALockKeepsThePictureForTheNext) {
    FakeSurface surface;
    FakeTimer timer;
    TPqMpeg preview(surface, timer);
    ASSERT_TRUE(preview.Open(kVideo));
    // Paused, so the video's clock cannot move on between the refused tick and the next one.
    preview.Play(true);
    surface.failLock = true;
    preview.FrameTick();
    EXPECT_TRUE(surface.presents.empty());
    surface.failLock = false;
    preview.FrameTick();
    EXPECT_EQ(surface.presents.size(), 1u);
}

TEST(TPqMpeg, ShowsNothingWhereItCannotWriteTheLayout) {
    struct Case {
        bool failCreate;
        int depth;
        size_t presents;
    };
    // Depths 24 and 0 map to pixel kind 0, for which the library writes nothing, so the tick locks
    // and unlocks but does not present. In the last case Play goes on without a surface and
    // FrameTick returns before it tries to lock.
    const Case cases[] = {{false, 32, 1}, {false, 16, 1}, {false, 15, 1},
                          {false, 24, 0}, {false, 0, 0},  {true, 32, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "depth " << c.depth << (c.failCreate ? ", no surface" : ""));
        FakeSurface surface;
        surface.failCreate = c.failCreate;
        surface.depth = c.depth;
        FakeTimer timer;
        // Declared after the surface and the timer because it keeps references to both and its
        // destructor still calls them.
        TPqMpeg preview(surface, timer);
        ASSERT_TRUE(preview.Open(kVideo));
        preview.Play(false);
        preview.FrameTick();
        EXPECT_EQ(surface.presents.size(), c.presents);
        if (c.failCreate) {
            preview.Repaint();
            EXPECT_TRUE(surface.presents.empty());
            EXPECT_EQ(surface.locks, 0);
        }
    }
}

TEST(TPqMpeg, GrabsTheFirstPictureAndStopsAgain) {
    FakeSurface surface;
    FakeTimer timer;
    TPqMpeg preview(surface, timer);
    ASSERT_TRUE(preview.Open(kVideo));
    std::vector<uint16_t> pixels(48 * 32, 0);
    // 96 is the row length in bytes: 48 pixels of 2 bytes.
    EXPECT_TRUE(preview.GrabFirstPicture(pixels.data(), 96, MPEG_PIXEL_16));
    EXPECT_NE(pixels[0], 0);
    EXPECT_EQ(preview.Position(), 0);
    // The picture goes straight into the caller's buffer, so a static view needs neither surface
    // nor timer.
    EXPECT_EQ(surface.creates, 0);
    EXPECT_FALSE(timer.enabled);
}

}  // namespace
}  // namespace tools
