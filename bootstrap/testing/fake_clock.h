// Time for the download module's tests: NowMs gives the set times in turn
// (the last one again once they run out); a sleep only lets other threads run.
#ifndef ORBELIN_BOOTSTRAP_TESTING_FAKE_CLOCK_H
#define ORBELIN_BOOTSTRAP_TESTING_FAKE_CLOCK_H

#include <mutex>
#include <thread>
#include <vector>

#include "bootstrap/common/download_module.h"

namespace bootstrap::testing {

class FakeClock final : public Clock {
public:
    explicit FakeClock(std::vector<uint64_t> times = {0}) : times_(std::move(times)) {}
    uint64_t NowMs() override {
        const std::lock_guard lock(mutex_);
        const uint64_t now = times_[next_];
        if (next_ + 1 < times_.size()) ++next_;
        return now;
    }
    void SleepMs(uint32_t) override { std::this_thread::yield(); }

private:
    std::mutex mutex_;
    std::vector<uint64_t> times_;
    size_t next_ = 0;
};

}  // namespace bootstrap::testing

#endif
