/*
 * Plays nothing: each Write counts the block's frames and sleeps until the time at which that
 * block would start playing, so the caller keeps real-time pace without hardware.
 */
#include <chrono>
#include <thread>

#include "sound/audio_device.h"

namespace sound {
namespace {

class SilentDevice final : public AudioDevice {
public:
    explicit SilentDevice(int mixRateHz) : rate_(mixRateHz) {}

    void Write(std::span<const int16_t> stereoFrames) override {
        using Clock = std::chrono::steady_clock;
        // The clock starts with the first block, which returns at once. At 44100 Hz in 1024-frame
        // blocks, the second waits until 23219 microseconds after that start.
        if (frames_ == 0) start_ = Clock::now();
        frames_ += stereoFrames.size() / 2;
        // Runs at most one block ahead of the clock, as a device's queue would.
        const auto due = start_ + std::chrono::microseconds(static_cast<int64_t>((frames_ - stereoFrames.size() / 2) *
                                                                                 1000000 / static_cast<uint64_t>(rate_)));
        std::this_thread::sleep_until(due);
    }

private:
    int rate_;
    uint64_t frames_ = 0;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSilentDevice(int mixRateHz) { return std::make_unique<SilentDevice>(mixRateHz); }

}  // namespace sound
