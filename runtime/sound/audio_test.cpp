// The C functions of the shipped library, playing in real time: through the
// machine's output where there is one (waveOut under Windows), otherwise
// silently with the clock running, so songs and row callbacks go on.
#include "sound/audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/testing/scratch_folder.h"
#include "sound/testing/module_builder.h"

namespace sound {
namespace {

std::atomic<int> gRows{0};
void SOUND_CALL CountRow(SoundModule*, int32_t) { ++gRows; }

std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Waits, a bounded time, until done() holds.
template <typename Done>
bool WaitFor(Done&& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(SoundLibrary, PlaysAModuleAndAWavInRealTime) {
    base::testing::ScratchFolder folder;
    testing::ModuleSpec spec;
    spec.name = "real time";
    spec.speed = 1;
    spec.sample = testing::SquareWave(64, 8000, 16);
    spec.orders = {0};
    testing::PatternSpec pattern;
    pattern.cells = {{0, 0, 60, 1, testing::Fx::kNone, 0}};
    spec.patterns = {pattern};
    const std::string song = folder.Write("song.xm", AsText(testing::WriteModule(ModuleType::kFastTracker2, spec)));
    const std::vector<int16_t> frames(4410, 3000);
    const std::string wav = folder.Write("tone.wav", AsText(testing::WriteWav(44100, 1, 16, frames)));

    ASSERT_GE(FSOUND_GetVersion(), 3.6f - 0.00001f);
    ASSERT_EQ(FSOUND_Init(44100, 32, 0), 1);
    FSOUND_SetSFXMasterVolume(255);

    SoundModule* module = FMUSIC_LoadSong(song.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_STREQ(FMUSIC_GetName(module), "real time");
    EXPECT_EQ(FMUSIC_GetType(module), 3);
    EXPECT_EQ(FMUSIC_SetMasterVolume(module, 255), 1);
    EXPECT_EQ(FMUSIC_SetRowCallback(module, CountRow, 1), 1);
    EXPECT_EQ(FMUSIC_PlaySong(module), 1);

    SoundSample* sample = FSOUND_Sample_Load(1, wav.c_str(), 8192, 0);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(FSOUND_PlaySound(1, sample), 1);
    EXPECT_EQ(FSOUND_SetVolume(1, 255), 1);
    EXPECT_EQ(FSOUND_SetPan(1, SOUND_PAN_FULL_STEREO), 1);

    // Rows of 20 ms: three of them take about 60 ms of the clock.
    EXPECT_TRUE(WaitFor([] { return gRows >= 3; }));
    EXPECT_GE(FMUSIC_GetTime(module), 40u);
    EXPECT_EQ(FMUSIC_GetSpeed(module), 1);
    EXPECT_EQ(FMUSIC_GetBPM(module), 125);
    EXPECT_EQ(FMUSIC_GetNumOrders(module), 1);
    EXPECT_EQ(FMUSIC_GetPatternLength(module, 0), 64);
    EXPECT_EQ(FMUSIC_StopSong(module), 1);
    const int rowsWhenStopped = gRows;
    EXPECT_EQ(FMUSIC_SetPaused(module, 1), 1);
    EXPECT_EQ(FSOUND_SetPaused(1, 1), 1);
    EXPECT_EQ(FSOUND_StopSound(1), 1);
    FSOUND_Sample_Free(sample);
    EXPECT_EQ(FMUSIC_FreeSong(module), 1);
    EXPECT_EQ(gRows, rowsWhenStopped);
    FSOUND_Close();

    // Freed handles and files that are not there are refused.
    EXPECT_EQ(FMUSIC_PlaySong(module), 0);
    EXPECT_EQ(FMUSIC_LoadSong(folder.File("missing.mod").c_str()), nullptr);
    EXPECT_EQ(FSOUND_Stream_OpenFile(song.c_str(), 306, 0), nullptr);
    EXPECT_EQ(FSOUND_Sample_Load(1, wav.c_str(), 8192, 16), nullptr);
}

#if defined(_WIN32)
TEST(SoundLibrary, DecodesMpegAudioThroughTheWindowsCodecs) {
    // Twenty silent MPEG-1 layer 3 frames, mono, 128 kbit/s at 44.1 kHz: a
    // header and zeros, which decode to silence.
    std::string mp3;
    for (int frame = 0; frame < 20; ++frame) {
        std::string bytes(417, '\0');
        bytes[0] = '\xFF', bytes[1] = '\xFB', bytes[2] = '\x90', bytes[3] = '\xC0';
        mp3 += bytes;
    }
    base::testing::ScratchFolder folder;
    const std::string path = folder.Write("quiet.mp3", mp3);
    ASSERT_EQ(FSOUND_Init(44100, 32, 0), 1);
    SoundStream* stream = FSOUND_Stream_OpenFile(path.c_str(), 306, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(FSOUND_Stream_Play(1, stream), 1);
    EXPECT_EQ(FSOUND_Stream_Stop(stream), 1);
    EXPECT_EQ(FSOUND_Stream_Close(stream), 1);
    FSOUND_Close();
}
#endif

}  // namespace
}  // namespace sound
