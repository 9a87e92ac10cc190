// Samples, streams, channels, the users' count and the row callback's
// guarantees, through the library's buffer output.
#include "sound/library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "base/testing/memory_file_system.h"
#include "sound/pcm_clip.h"
#include "sound/testing/module_builder.h"

namespace sound {
namespace {

// Drives a library whose output moves only when a test calls Render, so the frame a sound ends on
// can be checked exactly. The fixture opens the library as its first user; a test then loads sound
// from WAV, MPEG or module bytes built in memory, starts it, renders, and reads levels and lengths
// out of the mix. The row callback tests add a global probe through which the callback and the
// test's threads signal each other, to check how stopping a song waits for a running callback.
constexpr uint32_t kMode2D = 8192;        // what the pages pass for samples
constexpr uint32_t kModeStream = 306;     // ... and for streams: looping
constexpr int kChannel = 1;

std::vector<int16_t> Constant(size_t frames, int16_t value) { return std::vector<int16_t>(frames, value); }

class LibraryTest : public ::testing::Test {
protected:
    // Each fixture test therefore starts with one user already counted, a 44100 Hz mix and
    // channels 0 to 31.
    void SetUp() override { ASSERT_TRUE(library_.Init(44100, 32)); }

    std::vector<int16_t> Render(size_t frames) {
        std::vector<int16_t> out(frames * 2);
        library_.Render(out);
        return out;
    }

    // Writes a mono 16-bit WAV and loads it. The default slot is 1 for every call, so a second
    // load replaces the first unless another slot is passed. A refusal is reported here and gives
    // null, since ASSERT cannot be used in a function that returns a value.
    SoundSample* LoadWav(int rate, std::span<const int16_t> frames, uint32_t mode = kMode2D, int slot = 1) {
        const std::vector<uint8_t> wav = testing::WriteWav(rate, 1, 16, frames);
        const base::Result<SoundSample*> sample = library_.LoadSample(slot, wav, mode);
        EXPECT_TRUE(sample) << sample.Message();
        return sample ? *sample : nullptr;
    }

    // Frames (left, right) up to the first silent one.
    static size_t SoundingFrames(const std::vector<int16_t>& out) {
        // A frame counts as sounding if either side is nonzero, so a sound panned hard to one side
        // is still measured. Sample values used with this must not be zero, or the count ends
        // early.
        size_t frames = 0;
        while (frames * 2 < out.size() && (out[frames * 2] != 0 || out[frames * 2 + 1] != 0)) ++frames;
        return frames;
    }

    Library library_{Output::kBuffer};
};

// At 22050 Hz, 1000 frames last 1000 * 44100 / 22050 = 2000 frames of the mix. Volume 51 of 255 is
// a fifth, so 10000 becomes 2000. Pan 0 leaves the right side silent, while 128 keeps both at the
// full level.
TEST_F(LibraryTest, PlaysAWavOnceAtItsLengthAndLevel) {
    struct Case { int rate; size_t frames; int volume; int pan; int16_t left, right; size_t played; };
    const Case cases[] = {
        {44100, 1000, 255, SOUND_PAN_FULL_STEREO, 10000, 10000, 1000},
        {22050, 1000, 255, 128, 10000, 10000, 2000},  // half the rate: twice the frames
        {44100, 500, 51, SOUND_PAN_FULL_STEREO, 2000, 2000, 500},
        {44100, 500, 255, 0, 10000, 0, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        SoundSample* sample = LoadWav(c.rate, Constant(c.frames, 10000));
        ASSERT_EQ(library_.PlaySound(kChannel, sample), kChannel);
        // Both settings are made in every case, so none relies on what the case before it left on
        // the channel.
        ASSERT_TRUE(library_.SetVolume(kChannel, c.volume));
        ASSERT_TRUE(library_.SetPan(kChannel, c.pan));
        // The 100 extra frames carry the mix past the sample's end, so the first silent frame can
        // be read and the channel has gone idle.
        const std::vector<int16_t> out = Render(c.played + 100);
        // Levels are exact at full volume, within the gain's 1/4096 steps below it.
        EXPECT_NEAR(out[0], c.left, 1);
        EXPECT_NEAR(out[1], c.right, 1);
        EXPECT_NEAR(out[2 * (c.played - 1)], c.left, 1);
        EXPECT_EQ(out[2 * c.played], 0);
        EXPECT_FALSE(library_.IsPlaying(kChannel));
        EXPECT_TRUE(library_.FreeSample(sample));
    }
}

TEST_F(LibraryTest, PauseStopsTheSampleAdvancing) {
    std::vector<int16_t> ramp(1000);
    // Each frame's value is its position plus one: the first output value after the pause tells
    // where playback resumed, and no frame is zero. After 300 frames the next value is 301, and
    // 700 remain.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i + 1);
    SoundSample* sample = LoadWav(44100, ramp);
    ASSERT_EQ(library_.PlaySound(kChannel, sample), kChannel);
    ASSERT_TRUE(library_.SetPan(kChannel, SOUND_PAN_FULL_STEREO));
    Render(300);
    ASSERT_TRUE(library_.SetPaused(kChannel, true));
    const std::vector<int16_t> paused = Render(500);
    EXPECT_EQ(SoundingFrames(paused), 0u);
    EXPECT_TRUE(library_.IsPlaying(kChannel));
    ASSERT_TRUE(library_.SetPaused(kChannel, false));
    const std::vector<int16_t> resumed = Render(1000);
    EXPECT_EQ(resumed[0], 301);  // where it stopped
    EXPECT_EQ(SoundingFrames(resumed), 700u);
}

TEST_F(LibraryTest, StreamsRepeatUntilStoppedAndCloseForGood) {
    // 400 stereo frames rendered for 2000 means five passes; a gap at any repeat would cut the
    // count short.
    const std::vector<uint8_t> wav = testing::WriteWav(44100, 2, 16, Constant(2 * 400, 3000));
    const base::Result<SoundStream*> opened = library_.OpenStream(wav, kModeStream);
    ASSERT_TRUE(opened) << opened.Message();
    SoundStream* stream = *opened;
    ASSERT_EQ(library_.PlayStream(kChannel, stream), kChannel);
    EXPECT_EQ(SoundingFrames(Render(2000)), 2000u);
    ASSERT_TRUE(library_.StopStream(stream));
    EXPECT_EQ(SoundingFrames(Render(100)), 0u);
    ASSERT_TRUE(library_.CloseStream(stream));
    // Closing retires the handle, so both playing it and closing it again are refused.
    EXPECT_EQ(library_.PlayStream(kChannel, stream), -1);
    EXPECT_FALSE(library_.CloseStream(stream));
}

TEST_F(LibraryTest, MpegStreamsAreRefusedWithTheReasonOffWindows) {
#if !defined(_WIN32)
    const uint8_t frame[] = {0xFF, 0xFB, 0x90, 0x00, 0, 0, 0, 0};
    const base::Result<SoundStream*> stream = library_.OpenStream(frame, kModeStream);
    EXPECT_FALSE(stream);
    EXPECT_EQ(stream.Message(), "MP3 and MP2 sound needs the Windows audio codecs, which this build does not have");
#endif
}

#if defined(_WIN32)
TEST_F(LibraryTest, MpegLayer2StreamsDecodeThroughTheWindowsCodecs) {
    const std::vector<uint8_t> mp2 = testing::WriteMpegLayer2(20);
    const base::Result<std::unique_ptr<PcmClip>> clip = DecodeMpegAudio(mp2);
    ASSERT_TRUE(clip) << clip.Message();
    EXPECT_EQ((*clip)->rateHz, 44100);
    // Twenty frames of 1152 samples make 23040 at most, and 21888 with one held back.
    EXPECT_EQ((*clip)->channels, 1);
    // The codec may hold back the last frame's worth.
    EXPECT_GE((*clip)->length, 19u * 1152);
    EXPECT_LE((*clip)->length, 20u * 1152);
    // Compares magnitudes, so a negative peak counts too; std::abs works on int here, so even
    // -32768 does not overflow.
    const auto loudest = std::max_element((*clip)->frames.begin(), (*clip)->frames.end(),
                                          [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
    EXPECT_GT(std::abs(*loudest), 100);

    const base::Result<SoundStream*> stream = library_.OpenStream(mp2, kModeStream);
    ASSERT_TRUE(stream) << stream.Message();
    ASSERT_EQ(library_.PlayStream(kChannel, *stream), kChannel);
    const std::vector<int16_t> out = Render(4096);
    // Looks for sound anywhere in the output, because decoded audio may open with silence.
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](int16_t v) { return v != 0; }));
    EXPECT_TRUE(library_.CloseStream(*stream));
}
#endif

TEST_F(LibraryTest, ASlotTakesOneSampleAtATime) {
    // The first and second loads share slot 1, while SOUND_ANY keeps the other sample out of their
    // way.
    SoundSample* first = LoadWav(44100, Constant(100, 1000));
    SoundSample* other = LoadWav(44100, Constant(100, 2000), kMode2D, SOUND_ANY);
    SoundSample* second = LoadWav(44100, Constant(100, 3000));
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(library_.FreeSample(first));  // replaced by the second
    EXPECT_EQ(library_.PlaySound(kChannel, second), kChannel);
    // Channel 1 is busy with the second sample, so the library picks the free channel 0. Channel
    // 32 is one past the last.
    EXPECT_EQ(library_.PlaySound(SOUND_ANY, other), 0);
    EXPECT_EQ(library_.PlaySound(32, second), -1);
    EXPECT_EQ(library_.PlaySound(kChannel, nullptr), -1);
}

TEST_F(LibraryTest, OneUserClosingKeepsTheOthersSound) {
    ASSERT_TRUE(library_.Init(22050, 4));  // the second user shares what the first set up
    EXPECT_EQ(library_.Users(), 2);
    EXPECT_EQ(library_.MixRate(), 44100);
    SoundSample* sample = LoadWav(44100, Constant(10000, 5000));
    ASSERT_EQ(library_.PlaySound(kChannel, sample), kChannel);
    library_.Close();
    EXPECT_EQ(library_.Users(), 1);
    EXPECT_EQ(SoundingFrames(Render(100)), 100u);
    library_.Close();
    EXPECT_EQ(library_.Users(), 0);
    EXPECT_FALSE(library_.IsPlaying(kChannel));
    EXPECT_TRUE(library_.FreeSample(sample));  // handles outlive the last close
    // A close with no users left must not take the count below zero.
    library_.Close();
    EXPECT_EQ(library_.Users(), 0);
}

TEST(LibraryFiles, LoadsThroughTheFileSystemAndNamesThePathOfARefusal) {
    // Declared before the library, which keeps a reference to it, so it is destroyed after it.
    base::testing::MemoryFileSystem fs;
    Library library(Output::kBuffer, fs);
    ASSERT_TRUE(library.Init(44100, 32));
    const std::vector<uint8_t> wav = testing::WriteWav(22050, 1, 8, Constant(100, 1000));
    fs.Put("c:\\sounds\\beep.wav", std::string(wav.begin(), wav.end()));
    fs.Put("c:\\sounds\\song.mod", "not a song");

    const base::Result<SoundSample*> sample = library.LoadSampleFile(1, "c:\\sounds\\beep.wav", kMode2D);
    ASSERT_TRUE(sample) << sample.Message();
    EXPECT_EQ(library.PlaySound(kChannel, *sample), kChannel);
    EXPECT_TRUE(library.OpenStreamFile("c:\\sounds\\beep.wav", kModeStream));

    const base::Result<SoundModule*> song = library.LoadSongFile("c:\\sounds\\song.mod");
    EXPECT_EQ(song.Message(), "c:\\sounds\\song.mod: not a module of a known kind");
    EXPECT_TRUE(library.LoadSongFile("c:\\sounds\\none.it").IsNotFound());
    // The file exists and loaded a moment ago, so this failure can come only from the read.
    fs.FailNext(base::testing::FsOp::kRead);
    const base::Result<SoundSample*> failed = library.LoadSampleFile(2, "c:\\sounds\\beep.wav", kMode2D);
    EXPECT_FALSE(failed);
    // rfind with position 0 matches only at the start, so the reason after the path is left open.
    EXPECT_EQ(failed.Message().rfind("c:\\sounds\\beep.wav", 0), 0u) << failed.Message();
}

// Row callbacks and stopping.
struct CallbackProbe {
    // The atomics are shared between the mixing thread and the test's threads. stopFromInside is
    // plain because it is set before rendering starts.
    Library* library = nullptr;
    std::atomic<int> rows{0};
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    bool stopFromInside = false;
};
// The row callback receives only the song and a number, so the probe has to be reached through a
// global.
CallbackProbe* gProbe = nullptr;

// Either stops the song from within the callback, or announces itself, holds the mixing thread
// until released, lingers, and only then marks itself finished.
void SOUND_CALL ProbeRow(SoundModule* module, int32_t) {
    ++gProbe->rows;
    if (gProbe->stopFromInside) {
        EXPECT_TRUE(gProbe->library->StopSong(module));  // must not wait for itself
        return;
    }
    gProbe->inside = true;
    while (!gProbe->release) std::this_thread::yield();
    // Long enough that a stop that did not wait would be seen returning first.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
    gProbe->finished = true;
}

class RowCallbackTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        probe_.library = &library_;
        // Set before the callback is registered, since ProbeRow uses it without a null check.
        gProbe = &probe_;
        testing::ModuleSpec spec;
        spec.sample = testing::SquareWave(64, 8000, 16);
        spec.orders = {0};
        testing::PatternSpec pattern;
        // One note on row 0, so the song would be audible from its first frame if it were not
        // stopped.
        pattern.cells = {{0, 0, 60, 1, testing::Fx::kNone, 0}};
        spec.patterns = {pattern};
        bytes_ = testing::WriteModule(ModuleType::kProtracker, spec);
        const base::Result<SoundModule*> module = library_.LoadSong(bytes_);
        ASSERT_TRUE(module) << module.Message();
        module_ = *module;
        ASSERT_TRUE(library_.SetRowCallback(module_, ProbeRow, 1));
    }
    void TearDown() override { gProbe = nullptr; }

    CallbackProbe probe_;
    std::vector<uint8_t> bytes_;
    SoundModule* module_ = nullptr;
};

// The main thread waits until the callback is inside, so the stop is certain to arrive while it
// runs. If StopSong did not wait, it would return during the 20 ms linger and find finished still
// false.
TEST_F(RowCallbackTest, StopReturnsOnlyOnceTheCallbackHasEnded) {
    ASSERT_TRUE(library_.PlaySong(module_));
    std::thread mixer([this] { Render(4410); });
    while (!probe_.inside) std::this_thread::yield();
    bool finishedWhenStopped = false;
    std::thread stopper([&] {
        // Must come before StopSong: the callback spins until released and StopSong waits for the
        // callback, so the other order would hang.
        probe_.release = true;
        EXPECT_TRUE(library_.StopSong(module_));
        // A plain bool is enough, as it is read only after the stopper has been joined.
        finishedWhenStopped = probe_.finished;
    });
    stopper.join();
    mixer.join();
    EXPECT_TRUE(finishedWhenStopped);
    EXPECT_EQ(probe_.rows, 1);  // stopped: no further rows
}

TEST_F(RowCallbackTest, ACallbackMayStopItsOwnSong) {
    probe_.stopFromInside = true;
    ASSERT_TRUE(library_.PlaySong(module_));
    // The callback runs before its row is mixed, so stopping there leaves the whole second silent,
    // first row included.
    EXPECT_EQ(SoundingFrames(Render(44100)), 0u);
    EXPECT_EQ(probe_.rows, 1);
}

TEST_F(RowCallbackTest, FreedAndForeignHandlesAreRefused) {
    // A pointer to live memory that the library never issued, which must be refused by lookup and
    // not treated as a song.
    SoundModule* bogus = reinterpret_cast<SoundModule*>(&probe_);
    EXPECT_FALSE(library_.PlaySong(bogus));
    EXPECT_FALSE(library_.Place(bogus).has_value());
    ASSERT_TRUE(library_.FreeSong(module_));
    EXPECT_FALSE(library_.PlaySong(module_));
    EXPECT_FALSE(library_.FreeSong(module_));
    EXPECT_EQ(library_.SongOf(module_), nullptr);
}

}  // namespace
}  // namespace sound
