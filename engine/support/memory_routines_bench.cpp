// Each copy and fill loop beside memcpy and memset, over sizes on both sides
// of every threshold where the fast copy changes its way of working, with the
// destination aligned (/0) and misaligned (/3).
//
// The copies run twice: "Warm" copies the same buffers again and again, so
// everything below the cache size is read from and written to the cache;
// "Cold" walks a ring of buffers far larger than the last-level cache, so
// every copy starts from memory. Streaming stores only pay when the data is
// not in the cache; the warm runs show what they cost when it is, so the
// loops are judged on both.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/support/copy_variants.h"
#include "engine/support/support.h"

namespace support {
namespace {

using Byte = unsigned char;

void SystemCopy(Byte* destination, const Byte* source, std::int32_t count) {
    std::memcpy(destination, source, static_cast<std::size_t>(count));
}

void SystemFill(Byte* destination, Byte value, std::int32_t count) {
    std::memset(destination, value, static_cast<std::size_t>(count));
}

std::size_t ToAligned(const Byte* start) {
    return (64 - reinterpret_cast<std::uintptr_t>(start) % 64) % 64;
}

template <void (*kCopy)(Byte*, const Byte*, std::int32_t)>
void BM_CopyWarm(benchmark::State& state) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    std::vector<Byte> sourceStore(static_cast<std::size_t>(count) + 128, 0x3C);
    std::vector<Byte> destinationStore(static_cast<std::size_t>(count) + 128);
    const Byte* source = sourceStore.data() + ToAligned(sourceStore.data());
    Byte* destination = destinationStore.data() + ToAligned(destinationStore.data()) +
                        static_cast<std::size_t>(state.range(1));
    for (auto _ : state) {
        kCopy(destination, source, count);
        benchmark::DoNotOptimize(destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * count);
}

// Four times a 32 MB last-level cache on each side; allocated once, touched
// once, shared by every cold run.
constexpr std::size_t kColdRingBytes = std::size_t{128} << 20;
std::vector<Byte>& ColdSource() {
    static std::vector<Byte> ring(kColdRingBytes, 0x3C);
    return ring;
}
std::vector<Byte>& ColdDestination() {
    static std::vector<Byte> ring(kColdRingBytes, 0xC3);
    return ring;
}

template <void (*kCopy)(Byte*, const Byte*, std::int32_t)>
void BM_CopyCold(benchmark::State& state) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    const std::size_t stride = static_cast<std::size_t>(count) + 128;
    const std::size_t slots = kColdRingBytes / stride - 1;
    Byte* source = ColdSource().data() + ToAligned(ColdSource().data());
    Byte* destination = ColdDestination().data() + ToAligned(ColdDestination().data()) +
                        static_cast<std::size_t>(state.range(1));
    std::size_t slot = 0;
    for (auto _ : state) {
        kCopy(destination + slot * stride, source + slot * stride, count);
        benchmark::ClobberMemory();
        slot = slot + 1 == slots ? 0 : slot + 1;
    }
    state.SetBytesProcessed(state.iterations() * count);
}

template <void (*kFill)(Byte*, Byte, std::int32_t)>
void BM_Fill(benchmark::State& state) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    std::vector<Byte> store(static_cast<std::size_t>(count) + 128);
    Byte* destination = store.data() + ToAligned(store.data()) + static_cast<std::size_t>(state.range(1));
    for (auto _ : state) {
        kFill(destination, 0xA7, count);
        benchmark::DoNotOptimize(destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * count);
}

void CopySizes(benchmark::internal::Benchmark* b) {
    constexpr std::int64_t kBlock = kCopyBlockBytes;
    const std::int64_t sizes[] = {
        16,
        63,
        64,
        65,
        256,
        4096,
        kBlockCopyMinBytes - 1,
        kBlockCopyMinBytes,
        49152,  // no alignment of the destination between 32 and 64 KB
        kStreamingMinBlocks * kBlock - 1,
        kStreamingMinBlocks * kBlock + 64,
        kStreamingMinBlocks * kBlock * 2,
        (kChunkedMinBlocks - 1) * kBlock,
        kChunkedMinBlocks * kBlock + 64,
        1 << 20,
        4 << 20,
        16 << 20,
    };
    for (std::int64_t size : sizes) {
        for (std::int64_t offset : {0, 3}) b->Args({size, offset});
    }
}

void FillSizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t size : {16, 64, 1000, 4096, 65536, 1 << 20, 16 << 20}) {
        for (std::int64_t offset : {0, 3}) b->Args({size, offset});
    }
}

BENCHMARK_TEMPLATE(BM_CopyWarm, SystemCopy)->Apply(CopySizes);
BENCHMARK_TEMPLATE(BM_CopyWarm, PlainCopy)->Apply(CopySizes);
BENCHMARK_TEMPLATE(BM_CopyWarm, BlockCopy)->Apply(CopySizes);
BENCHMARK_TEMPLATE(BM_CopyWarm, FastCopy)->Apply(CopySizes);
BENCHMARK_TEMPLATE(BM_CopyCold, SystemCopy)->Apply(CopySizes);
BENCHMARK_TEMPLATE(BM_CopyCold, PlainCopy)->Apply(CopySizes);
BENCHMARK_TEMPLATE(BM_CopyCold, BlockCopy)->Apply(CopySizes);
BENCHMARK_TEMPLATE(BM_CopyCold, FastCopy)->Apply(CopySizes);
BENCHMARK_TEMPLATE(BM_Fill, SystemFill)->Apply(FillSizes);
BENCHMARK_TEMPLATE(BM_Fill, PlainFill)->Apply(FillSizes);
BENCHMARK_TEMPLATE(BM_Fill, WideFill)->Apply(FillSizes);

}  // namespace
}  // namespace support
