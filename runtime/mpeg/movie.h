// An open video and its clock: what the library's handle stands for.
//
// The movie keeps a media time that runs with the clock while playing and
// stands still while paused or stopped. A picture is due when the media
// time reaches its display time (number x 1001 / rate numerator seconds);
// NextPicture hands out the newest due picture once, decoding only what
// that needs, so a caller polling faster than the frame rate gets each
// picture once and one polling slower skips pictures instead of lagging.
#ifndef ORBELIN_RUNTIME_MPEG_MOVIE_H
#define ORBELIN_RUNTIME_MPEG_MOVIE_H

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "mpeg/video_decoder.h"

namespace pqmpeg {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t NowMicroseconds() = 0;  // monotonic
};

// The machine's monotonic clock.
Clock& SteadyClock();

struct MovieInfo {
    int width;
    int height;
    int32_t rateNumerator;  // frames per 1001 seconds
    int64_t pictureCount;
    double durationSeconds;
};

class Movie {
public:
    // The movie of a file's bytes (a system stream or a bare video stream),
    // stopped at time 0; nothing when they hold no MPEG-1 video we can show.
    static std::unique_ptr<Movie> Open(std::vector<uint8_t> file, Clock& clock);

    const MovieInfo& Info() const { return info_; }

    // Starts playing from the current time; from the start when stopped at
    // the end. Nothing while playing or paused.
    void Play();
    void Pause();   // while playing: the time stands still
    void Resume();  // while paused: the time runs on from where it stood
    void Stop();    // back to time 0, no picture due until Play
    // Moves the time (clamped to the video) in any state; while paused the
    // picture there becomes due.
    void SetTime(double seconds);
    double Time();

    // Writes the newest due picture not yet handed out into pixels (rows
    // pitchBytes apart, pixel kind as in color.h). False, writing nothing,
    // when none is due (stopped, or the one due was handed out already),
    // for an unknown kind, or a pitch too small for a row.
    bool NextPicture(void* pixels, int32_t pitchBytes, int32_t kind);

private:
    Movie(std::vector<uint8_t> stream, StreamIndex index, Clock& clock);

    enum class State { kStopped, kPlaying, kPaused };

    int64_t MediaMicroseconds();
    int64_t DueNumber();
    const Frame* PictureAt(int64_t number);
    size_t GroupOf(int64_t number) const;

    std::vector<uint8_t> stream_;
    StreamIndex index_;
    Clock& clock_;
    MovieInfo info_;
    int64_t durationMicroseconds_;
    VideoDecoder decoder_;

    State state_ = State::kStopped;
    int64_t positionMicroseconds_ = 0;  // the media time when the clock read anchor
    int64_t anchorMicroseconds_ = 0;
    int64_t shownNumber_ = -1;  // the last picture handed out
};

}  // namespace pqmpeg

#endif
