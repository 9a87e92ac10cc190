// Playback state and timing of an open video.
#include "mpeg/movie.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "mpeg/color.h"
#include "mpeg/system_stream.h"

namespace pqmpeg {

namespace {

constexpr int64_t kMicrosecondsPerSecond = 1'000'000;

// Only differences between two readings mean anything, since the steady clock's starting point is
// unspecified; it never runs backwards.
class MachineClock final : public Clock {
public:
    int64_t NowMicroseconds() override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace

// Built on the first call and kept until the program ends, so a movie may hold a reference to it.
Clock& SteadyClock() {
    static MachineClock clock;
    return clock;
}

// Gives null at the first step that fails, before a movie exists.
std::unique_ptr<Movie> Movie::Open(std::vector<uint8_t> file, Clock& clock) {
    std::optional<std::vector<uint8_t>> stream = VideoStreamOf(std::move(file));
    if (!stream) return nullptr;
    std::optional<StreamIndex> index = IndexStream(*stream);
    if (!index) return nullptr;
    return std::unique_ptr<Movie>(new Movie(std::move(*stream), std::move(*index), clock));
}

// Members are initialised in the order of their declaration, and later ones read earlier ones:
// info_ needs index_, the duration needs info_, and the decoder is given the members because the
// parameters have been moved from. Ten pictures at 25025 give 10 x 1001 x 1000000 / 25025 = 400000
// microseconds.
Movie::Movie(std::vector<uint8_t> stream, StreamIndex index, Clock& clock)
    : stream_(std::move(stream)),
      index_(std::move(index)),
      clock_(clock),
      info_{index_.sequence.width, index_.sequence.height, RateNumerator(index_.sequence.rateCode),
            index_.pictureCount, 0.0},
      durationMicroseconds_(index_.pictureCount * 1001 * kMicrosecondsPerSecond / info_.rateNumerator),
      decoder_(stream_, index_) {
    info_.durationSeconds = static_cast<double>(index_.pictureCount) * 1001.0 / info_.rateNumerator;
}

// The clock counts only while playing, and clamping makes the time stand at the duration once the
// video has run out.
int64_t Movie::MediaMicroseconds() {
    int64_t time = positionMicroseconds_;
    if (state_ == State::kPlaying) time += clock_.NowMicroseconds() - anchorMicroseconds_;
    return std::clamp<int64_t>(time, 0, durationMicroseconds_);
}

int64_t Movie::DueNumber() {
    // Rounds down, so a picture is not due early: at rate 25025, 39 ms gives 0.975, picture 0, and
    // 41 ms gives 1.025, picture 1.
    const int64_t due = MediaMicroseconds() * info_.rateNumerator / (1001 * kMicrosecondsPerSecond);
    // At the full duration the division can reach pictureCount, one past the last picture.
    return std::min(due, info_.pictureCount - 1);
}

// Leaving the stopped state keeps positionMicroseconds_, so a time set while stopped is where
// playing begins.
void Movie::Play() {
    if (state_ == State::kStopped) {
        state_ = State::kPlaying;
        anchorMicroseconds_ = clock_.NowMicroseconds();
    } else if (MediaMicroseconds() >= durationMicroseconds_) {
        positionMicroseconds_ = 0;
        anchorMicroseconds_ = clock_.NowMicroseconds();
        state_ = State::kPlaying;
    }
}

void Movie::Pause() {
    if (state_ != State::kPlaying) return;
    // Must come before the state changes, as MediaMicroseconds adds the time since the anchor only
    // while playing.
    positionMicroseconds_ = MediaMicroseconds();
    state_ = State::kPaused;
}

void Movie::Resume() {
    if (state_ != State::kPaused) return;
    // A fresh anchor leaves the length of the pause out of the media time.
    anchorMicroseconds_ = clock_.NowMicroseconds();
    state_ = State::kPlaying;
}

void Movie::Stop() {
    state_ = State::kStopped;
    positionMicroseconds_ = 0;
    // Makes picture 0 count as new after the next Play.
    shownNumber_ = -1;
}

void Movie::SetTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    // Clamped while still a double, because converting a value out of range to an integer is
    // undefined.
    const double micros =
        std::clamp(seconds * kMicrosecondsPerSecond, 0.0, static_cast<double>(durationMicroseconds_));
    positionMicroseconds_ = static_cast<int64_t>(micros);
    // Without a new anchor, a playing movie would add the time already run to the new position.
    anchorMicroseconds_ = clock_.NowMicroseconds();
}

double Movie::Time() {
    return static_cast<double>(MediaMicroseconds()) / kMicrosecondsPerSecond;
}

// Needs groups sorted by firstNumber. With groups starting at 0, 12 and 24, number 12 finds 24 as
// the first later start and so gives index 1; a number before the first group gives 0.
size_t Movie::GroupOf(int64_t number) const {
    const auto after = std::upper_bound(index_.groups.begin(), index_.groups.end(), number,
                                        [](int64_t n, const GroupEntry& g) { return n < g.firstNumber; });
    return after == index_.groups.begin() ? 0 : static_cast<size_t>(after - index_.groups.begin() - 1);
}

const Frame* Movie::PictureAt(int64_t number) {
    // Decoding goes on from where it stands unless the picture lies behind
    // it, or in a later group, which is reached faster from that group's
    // start. A group that is not closed starts from the one before, whose
    // last reference picture its leading B pictures need.
    const size_t group = GroupOf(number);
    const GroupEntry& entry = index_.groups[group];
    const bool behind = number < decoder_.NextNumber();
    // Both number and offset must lie ahead, so a decoder already past the group's first byte is
    // not sent back to it.
    const bool laterGroup = entry.firstNumber > decoder_.NextNumber() && entry.offset > decoder_.Position();
    if (behind || laterGroup) {
        const GroupEntry& start = (!entry.closed && group > 0) ? index_.groups[group - 1] : entry;
        decoder_.Restart(start.offset, start.firstNumber);
    }
    for (;;) {
        const std::optional<DecodedPicture> picture = decoder_.Next(number);
        if (!picture) return nullptr;  // pictures were lost to damage; the last one shown stays
        // Accepts a later number too, so a missing picture is replaced by the next one decoded.
        if (picture->number >= number) return picture->frame;
    }
}

bool Movie::NextPicture(void* pixels, int32_t pitchBytes, int32_t kind) {
    if (state_ == State::kStopped || pixels == nullptr) return false;
    const int bytes = BytesPerPixel(kind);
    // Widened to 64 bits so that the row size cannot overflow; a negative pitch fails the
    // comparison as well.
    if (bytes == 0 || pitchBytes < static_cast<int64_t>(info_.width) * bytes) return false;
    const int64_t due = DueNumber();
    if (due == shownNumber_) return false;
    const Frame* frame = PictureAt(due);
    // shownNumber_ stays as it was, so the next poll tries again.
    if (frame == nullptr) return false;
    ConvertFrame(*frame, info_.width, info_.height, pixels, pitchBytes, kind);
    shownNumber_ = due;
    return true;
}

}  // namespace pqmpeg
