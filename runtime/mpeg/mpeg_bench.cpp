// Decoding speed of the library: whole videos made by the test encoder
// (I, P and B pictures) decoded picture by picture on one core, converted
// to 32-bit pixels as a preview shows them.
#include <benchmark/benchmark.h>

#include <vector>

#include "mpeg/color.h"
#include "mpeg/system_stream.h"
#include "mpeg/testing/test_encoder.h"
#include "mpeg/video_decoder.h"

namespace {

const std::vector<uint8_t>& Video(int width, int height) {
    static std::vector<uint8_t> cif;
    static std::vector<uint8_t> vga;
    std::vector<uint8_t>& video = width == 352 ? cif : vga;
    if (video.empty()) {
        video = pqmpeg::testing::Encode(pqmpeg::testing::MakeTestPictures(width, height, 24), width, height,
                                        {.groupPattern = "IBBPBBPBBPBB", .quantScale = 5, .searchRange = 3})
                    .bytes;
    }
    return video;
}

void DecodePictures(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::vector<uint8_t>& video = Video(width, height);
    const pqmpeg::StreamIndex index = *pqmpeg::IndexStream(video);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    int64_t pictures = 0;
    for (auto _ : state) {
        pqmpeg::VideoDecoder decoder(video, index);
        while (std::optional<pqmpeg::DecodedPicture> picture = decoder.Next(0)) {
            pqmpeg::ConvertFrame(*picture->frame, width, height, pixels.data(), width * 4, pqmpeg::kPixel32);
            ++pictures;
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate);
}
BENCHMARK(DecodePictures)->Args({352, 288})->Args({640, 480})->Unit(benchmark::kMillisecond);

}  // namespace
