// The exports of the Mpeg library. The file comes in through the System
// library's FileLoad and is copied into the movie, which keeps the video
// stream only.
#include <memory>
#include <vector>

#include "base/export_guard.h"
#include "mpeg/color.h"
#include "mpeg/movie.h"
#include "mpeg/mpeg.h"
#include "system/system.h"

// The caller's kind is passed to Movie::NextPicture unconverted, so both sets of constants must
// have equal values.
static_assert(int{MPEG_PIXEL_15} == int{pqmpeg::kPixel15} && int{MPEG_PIXEL_16} == int{pqmpeg::kPixel16} &&
              int{MPEG_PIXEL_32} == int{pqmpeg::kPixel32});

// MpegApiOpen creates a handle only around a movie that exists, so the other exports test the
// handle and not the movie.
struct MpegVideo {
    std::unique_ptr<pqmpeg::Movie> movie;
};

namespace {

// Copies the loaded buffer and frees it on every path; a failed or empty load gives an empty
// vector.
std::vector<uint8_t> ReadWholeFile(const char* path) {
    const LoadedBuffer loaded = FileLoad(path);
    std::vector<uint8_t> bytes;
    if (loaded.data != nullptr && loaded.length > 0) {
        const auto* data = static_cast<const uint8_t*>(loaded.data);
        try {
            // The copy can run out of memory. The buffer has no owner that would free it during
            // unwinding, so it is freed here before the exception goes on.
            bytes.assign(data, data + loaded.length);
        } catch (...) {
            FreeMemory(loaded.data);
            throw;
        }
    }
    if (loaded.data != nullptr) FreeMemory(loaded.data);
    return bytes;
}

}  // namespace

extern "C" {

PQMPEG_API MpegVideo* MpegApiOpen(const char* path) {
    if (path == nullptr) return nullptr;
    // An exception must not pass into a C caller, so everything that may throw, reading the file
    // included, runs inside the guard.
    return base::GuardExport<MpegVideo*>(nullptr, [&]() -> MpegVideo* {
        std::unique_ptr<pqmpeg::Movie> movie =
            pqmpeg::Movie::Open(ReadWholeFile(path), pqmpeg::SteadyClock());
        if (movie == nullptr) return nullptr;
        // Ownership goes to the caller, who gives it back through MpegApiDelete.
        return std::make_unique<MpegVideo>(MpegVideo{std::move(movie)}).release();
    });
}

PQMPEG_API MpegInfo MpegApiGetInfo(MpegVideo* video) {
    if (video == nullptr) return MpegInfo{0, 0, 0, 0.0};
    const pqmpeg::MovieInfo& info = video->movie->Info();
    return MpegInfo{info.width, info.height, info.rateNumerator, info.durationSeconds};
}

PQMPEG_API void MpegApiPlay(MpegVideo* video) {
    if (video != nullptr) video->movie->Play();
}

PQMPEG_API void MpegApiPause(MpegVideo* video) {
    if (video != nullptr) video->movie->Pause();
}

PQMPEG_API void MpegApiResume(MpegVideo* video) {
    if (video != nullptr) video->movie->Resume();
}

PQMPEG_API void MpegApiStop(MpegVideo* video) {
    if (video != nullptr) video->movie->Stop();
}

PQMPEG_API void MpegApiDelete(MpegVideo* video) {
    // Deleting a null pointer does nothing, so no test is needed. The movie goes with the handle,
    // which must not be used afterwards.
    delete video;
}

PQMPEG_API void MpegApiSetTime(MpegVideo* video, float seconds) {
    if (video != nullptr) video->movie->SetTime(seconds);
}

PQMPEG_API float MpegApiGetTime(MpegVideo* video) {
    return video == nullptr ? 0.0f : static_cast<float>(video->movie->Time());
}

PQMPEG_API int32_t MpegApiGetNextPicture(MpegVideo* video, void* pixels, int32_t pitch, int32_t kind) {
    if (video == nullptr) return 0;
    // Decoding allocates nothing; the guard is for the unforeseen.
    return base::GuardExport<int32_t>(0,
                                      [&] { return video->movie->NextPicture(pixels, pitch, kind) ? 1 : 0; });
}

}  // extern "C"
