// A download view that keeps what the module showed, from any thread.
#ifndef ORBELIN_BOOTSTRAP_TESTING_RECORDING_VIEW_H
#define ORBELIN_BOOTSTRAP_TESTING_RECORDING_VIEW_H

#include <mutex>
#include <string>
#include <vector>

#include "bootstrap/common/download_module.h"

namespace bootstrap::testing {

class RecordingView final : public DownloadView {
public:
    void ShowStatus(std::string_view text) override {
        const std::lock_guard lock(mutex_);
        // Stored as a string of its own, since the view may not outlive the call.
        texts_.emplace_back(text);
    }
    void SetProgress(int percent) override {
        const std::lock_guard lock(mutex_);
        percents_.push_back(percent);
    }
    bool PumpMessages() override { return true; }

    // Hands out a copy made under the lock, so a test can walk through it while another thread is
    // still adding texts.
    std::vector<std::string> Texts() {
        const std::lock_guard lock(mutex_);
        return texts_;
    }
    std::vector<int> Percents() {
        const std::lock_guard lock(mutex_);
        return percents_;
    }

private:
    // Guards both lists. Each keeps the order of its own calls, but not how texts and percentages
    // interleaved.
    std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<int> percents_;
};

}  // namespace bootstrap::testing

#endif
