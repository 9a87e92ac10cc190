// How many times faster than real time the sound library mixes a
// four-channel and a 32-channel module on one core, beside Debian's module
// player library (libxmp, when installed) rendering the same files. The
// "x_real_time" counter is seconds of sound made per second of processor.
#include <benchmark/benchmark.h>

#include <vector>

#include "sound/library.h"
#include "sound/testing/module_builder.h"

#if defined(ORBELIN_HAVE_LIBXMP)
#include <xmp.h>
#endif

namespace {

using sound::testing::Fx;

constexpr int kRate = 44100;
constexpr size_t kBlockFrames = 1024;

// Every channel strikes a note on every other row, with a vibrato or a
// volume slide between, over four patterns: a busy song of its kind.
std::vector<uint8_t> BusySong(sound::ModuleType type, int channels) {
    sound::testing::ModuleSpec spec;
    spec.channels = channels;
    spec.sample = sound::testing::SquareWave(2048, 12000, 37);
    spec.orders = {0, 1, 2, 3};
    for (int p = 0; p < 4; ++p) {
        sound::testing::PatternSpec pattern;
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < channels; ++ch) {
                const bool strike = (row + ch) % 2 == 0;
                pattern.cells.push_back({row, ch, strike ? 36 + (row * 7 + ch * 5 + p) % 48 : -1, strike ? 1 : 0,
                                         strike ? Fx::kVibrato : Fx::kVolSlide, strike ? 0x34 : 0x01});
            }
        }
        spec.patterns.push_back(pattern);
    }
    return sound::testing::WriteModule(type, spec);
}

void SetRealTimeCounter(benchmark::State& state, size_t framesPerIteration) {
    state.counters["x_real_time"] = benchmark::Counter(
        static_cast<double>(state.iterations() * framesPerIteration) / kRate, benchmark::Counter::kIsRate);
}

void Ours(benchmark::State& state, sound::ModuleType type, int channels) {
    const std::vector<uint8_t> file = BusySong(type, channels);
    sound::Library library(sound::Output::kBuffer);
    library.Init(kRate, 32);
    const base::Result<SoundModule*> song = library.LoadSong(file);
    if (!song) return state.SkipWithError(song.Message().c_str());
    library.PlaySong(*song);
    std::vector<int16_t> block(kBlockFrames * 2);
    for (auto _ : state) {
        library.Render(block);
        benchmark::DoNotOptimize(block.data());
    }
    SetRealTimeCounter(state, kBlockFrames);
}

#if defined(ORBELIN_HAVE_LIBXMP)
void Libxmp(benchmark::State& state, sound::ModuleType type, int channels) {
    std::vector<uint8_t> file = BusySong(type, channels);
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, file.data(), static_cast<long>(file.size())) != 0) {
        xmp_free_context(context);
        return state.SkipWithError("libxmp refused the module");
    }
    xmp_start_player(context, kRate, 0);
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    std::vector<int16_t> block(kBlockFrames * 2);
    for (auto _ : state) {
        xmp_play_buffer(context, block.data(), static_cast<int>(block.size() * sizeof(int16_t)), 0);
        benchmark::DoNotOptimize(block.data());
    }
    SetRealTimeCounter(state, kBlockFrames);
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
}
#endif

}  // namespace

BENCHMARK_CAPTURE(Ours, Protracker_4_channels, sound::ModuleType::kProtracker, 4);
BENCHMARK_CAPTURE(Ours, FastTracker2_32_channels, sound::ModuleType::kFastTracker2, 32);
BENCHMARK_CAPTURE(Ours, ImpulseTracker_32_channels, sound::ModuleType::kImpulseTracker, 32);
#if defined(ORBELIN_HAVE_LIBXMP)
BENCHMARK_CAPTURE(Libxmp, Protracker_4_channels, sound::ModuleType::kProtracker, 4);
BENCHMARK_CAPTURE(Libxmp, FastTracker2_32_channels, sound::ModuleType::kFastTracker2, 32);
BENCHMARK_CAPTURE(Libxmp, ImpulseTracker_32_channels, sound::ModuleType::kImpulseTracker, 32);
#endif
