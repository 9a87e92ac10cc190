// Feeds any bytes to the open and plays whatever opens through every
// picture, with a seek back, as the preview would.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "mpeg/movie.h"

namespace {

class StepClock final : public pqmpeg::Clock {
public:
    int64_t NowMicroseconds() override { return now_ += 15'000; }

private:
    int64_t now_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StepClock clock;
    std::unique_ptr<pqmpeg::Movie> movie =
        pqmpeg::Movie::Open(std::vector<uint8_t>(data, data + size), clock);
    if (movie == nullptr) return 0;
    const pqmpeg::MovieInfo& info = movie->Info();
    // Large pictures cost time, not coverage.
    if (static_cast<int64_t>(info.width) * info.height > 256 * 256) return 0;
    std::vector<uint32_t> pixels(static_cast<size_t>(info.width) * static_cast<size_t>(info.height));
    movie->Play();
    for (int tick = 0; tick < 64 && movie->Time() < info.durationSeconds; ++tick)
        movie->NextPicture(pixels.data(), info.width * 4, 8);
    movie->SetTime(0.02);
    movie->NextPicture(pixels.data(), info.width * 2, 4);
    return 0;
}
