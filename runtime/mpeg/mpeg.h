/* The Mpeg library: plays MPEG-1 videos (a system stream or a bare video
 * stream) for previews.
 *
 * A video is opened whole; it keeps a media time that runs with the
 * machine's clock while it plays. MpegApiGetNextPicture is polled, from a
 * timer say, and writes a picture only when a new one is due, so the
 * caller draws exactly when the video moves on. A handle of 0 is accepted
 * everywhere and does nothing (or gives 0). The functions take the C
 * calling convention and are for one thread at a time.
 */
#ifndef ORBELIN_RUNTIME_MPEG_MPEG_H
#define ORBELIN_RUNTIME_MPEG_MPEG_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(ORBELIN_MPEG_BUILD)
#define PQMPEG_API __declspec(dllexport)
#else
#define PQMPEG_API __declspec(dllimport)
#endif
#else
#define PQMPEG_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MpegVideo MpegVideo; /* an open video */

typedef struct MpegInfo {
    int32_t width; /* pixels */
    int32_t height;
    int32_t rate;    /* frames per 1001 seconds: 30000 for 29.97 frames per second, 25025 for 25 */
    double duration; /* seconds */
} MpegInfo;

/* The layouts MpegApiGetNextPicture writes. */
enum {
    MPEG_PIXEL_15 = 2, /* 16-bit words, x555 RGB */
    MPEG_PIXEL_16 = 4, /* 16-bit words, 565 RGB */
    MPEG_PIXEL_32 = 8  /* 32-bit words, x888 RGB (blue in the low byte) */
};

/* The video in the file (natively "\" is accepted as a folder separator),
 * stopped at time 0; 0 when the file cannot be read or holds no MPEG-1
 * video we can show (MPEG-2 among them). */
PQMPEG_API MpegVideo* MpegApiOpen(const char* path);

/* Size, rate and duration; all zero for a null handle. */
PQMPEG_API MpegInfo MpegApiGetInfo(MpegVideo* video);

/* Starts playing from the current time (from the start when the time
 * stands at the end); nothing while playing or paused. */
PQMPEG_API void MpegApiPlay(MpegVideo* video);
/* While playing: the time stands still. */
PQMPEG_API void MpegApiPause(MpegVideo* video);
/* While paused: the time runs on. */
PQMPEG_API void MpegApiResume(MpegVideo* video);
/* Back to time 0; no picture is due until the next MpegApiPlay. */
PQMPEG_API void MpegApiStop(MpegVideo* video);
/* Closes the video. */
PQMPEG_API void MpegApiDelete(MpegVideo* video);

/* Moves the time to seconds, clamped to the video; the picture there is
 * due next, also while paused. */
PQMPEG_API void MpegApiSetTime(MpegVideo* video, float seconds);
/* The media time in seconds. */
PQMPEG_API float MpegApiGetTime(MpegVideo* video);

/* Writes the picture due now into pixels (width x height pixels of the
 * kind, rows pitch bytes apart, top row first) and returns 1; returns 0,
 * writing nothing, when no new picture is due (also when stopped or after
 * the end), for another kind, a null block or a pitch below a row. */
PQMPEG_API int32_t MpegApiGetNextPicture(MpegVideo* video, void* pixels, int32_t pitch, int32_t kind);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
