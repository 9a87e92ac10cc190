// What each module that loads pays to pick its memory loops: three feature
// questions to the System library. A player's start loads two such modules
// (the engine and the 3D plug-in).
#include <benchmark/benchmark.h>

#include "engine/support/support.h"

namespace support {
namespace {

void BM_ProbeProcessorFeatures(benchmark::State& state) {
    for (auto _ : state) {
        ProbeProcessorFeatures();
        benchmark::DoNotOptimize(processorFeatures);
    }
}
BENCHMARK(BM_ProbeProcessorFeatures);

}  // namespace
}  // namespace support
