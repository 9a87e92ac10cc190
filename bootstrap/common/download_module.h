// The bootstraps' download module: one network session, two download slots,
// a worker thread per download that reads the body into memory while the
// user-interface thread takes it out in chunks (ReadDownload) and keeps its
// dialog alive. The status line and the progress bar are reached through
// DownloadView; the network through HttpTransport; time through Clock.
#ifndef ORBELIN_BOOTSTRAP_COMMON_DOWNLOAD_MODULE_H
#define ORBELIN_BOOTSTRAP_COMMON_DOWNLOAD_MODULE_H

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "bootstrap/common/http_transport.h"

namespace bootstrap {

// The most a download may hold: the body lives in memory.
inline constexpr uint64_t kMaxDownloadBytes = uint64_t{1} << 30;

// The dialog as the module sees it. ShowStatus and SetProgress come from the
// worker thread too; PumpMessages only from the user-interface thread, and
// false from it means the user has asked to quit.
class DownloadView {
public:
    virtual ~DownloadView() = default;
    virtual void ShowStatus(std::string_view text) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual bool PumpMessages() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};

// The steady clock and a real sleep.
Clock& SystemClock();

struct DownloadOptions {
    // Runs first on each worker thread: the bootstraps set its priority here.
    std::function<void()> onWorkerStart;
};

class DownloadSlot;

class Downloads {
public:
    Downloads(HttpTransport& transport, DownloadView& view, Clock& clock, DownloadOptions options = {});
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;
    ~Downloads();

    // Starts fetching url on a worker thread; nullptr for a local path.
    DownloadSlot* StartDownload(std::string_view url);
    // Copies the next bytes of the body into buffer, waiting for them while
    // the view's messages are pumped; fewer than buffer.size() means the end,
    // or that the user asked to quit while it waited.
    size_t ReadDownload(DownloadSlot* slot, std::span<std::byte> buffer);
    // Marks the slot done with by its consumer; false for a slot not ours.
    bool CloseDownload(DownloadSlot* slot);
    // Stops and frees both slots and closes the session.
    void CloseDownloads();

    // Set by a failed download, cleared by StartDownload.
    bool ErrorFlag() const { return errorFlag_.load(); }
    // The text most recently put into the status line.
    std::string LastStatusText() const;

private:
    friend class DownloadSlot;
    void Show(std::string_view text);
    void ReportError(std::string_view text);
    void ResetSlot(DownloadSlot& slot);

    HttpTransport& transport_;
    DownloadView& view_;
    Clock& clock_;
    DownloadOptions options_;
    std::array<std::unique_ptr<DownloadSlot>, 2> slots_;
    std::atomic<bool> errorFlag_{false};
    mutable std::mutex textMutex_;
    std::string lastStatusText_;
};

}  // namespace bootstrap

#endif
