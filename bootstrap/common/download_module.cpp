#include "bootstrap/common/download_module.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "bootstrap/common/download_texts.h"

namespace bootstrap {

namespace {

// A pending call of the network library is asked again this often, 3 ms apart.
constexpr int kPendingTries = 2000;
constexpr uint32_t kPendingWaitMs = 3;
constexpr uint32_t kConsumerWaitMs = 5;
// At most this many error dialogs for one answer other than 200.
constexpr int kMaxStatusRetries = 3;
constexpr uint64_t kFirstGrowthBytes = 64 * 1024;
constexpr uint64_t kReadAheadBytes = 1024 * 1024;

class SteadyClock final : public Clock {
public:
    uint64_t NowMs() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// Leading blanks, then decimal digits; nullopt without a digit or past the
// 64-bit range.
std::optional<uint64_t> ParseDecimal(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    uint64_t value = 0;
    size_t digits = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

std::string ErrorNumberText(uint32_t error, std::string_view call) {
    char text[128];
    std::snprintf(text, sizeof text, "Error %u encountered by %.*s", static_cast<unsigned>(error),
                  static_cast<int>(call.size()), call.data());
    return text;
}

// Holds the receive buffer's busy flag for a scope.
class BusyFlag {
public:
    explicit BusyFlag(std::atomic_flag& flag) : flag_(flag) {
        while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;
    ~BusyFlag() { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag& flag_;
};

// What one read asks for: at least what is waiting, and up to a block of
// kReadAheadBytes (within the announced length), as the network library
// reports a few kilobytes at a time and a read per report would cost more
// than the copy. A megabyte keeps the calls into the network library (and,
// under wine, into its server) to about one per megabyte with a length.
uint32_t ReadSize(uint32_t availableBytes, uint64_t receivedBytes, uint64_t contentBytes) {
    uint64_t size = kReadAheadBytes;
    if (contentBytes > receivedBytes) size = std::min(size, contentBytes - receivedBytes);
    size = std::min(size, kMaxDownloadBytes - std::min(receivedBytes, kMaxDownloadBytes));
    return std::max(availableBytes, static_cast<uint32_t>(size));
}

}  // namespace

Clock& SystemClock() {
    static SteadyClock clock;
    return clock;
}

// One download: its address, its worker and its receive buffer. The worker
// alone writes the buffer, its capacity and the received count; the consumer
// reads them. Both hold the busy flag while the buffer may move or a count
// changes, so the buffer never moves under a copy.
class DownloadSlot final : public PhaseListener {
public:
    explicit DownloadSlot(Downloads& module) : module_(module) {}

    void OnPhase(uint32_t internetStatus) override {
        // Once the body flows the network library reports a phase per
        // read; the status line then belongs to the progress.
        if (phasesOver_ || readingStarted_) return;
        const std::string_view text = PhaseText(internetStatus);
        if (!text.empty()) module_.Show(text);
    }

    void Run();
    bool CheckStatus(HttpRequest& request);
    void ReadBody(HttpRequest& request);
    uint32_t WhilePending(const std::function<uint32_t()>& call);
    bool Grow(uint64_t neededBytes);
    void Fail(std::string_view text);
    void FailWithInternetError(uint32_t error);

    Downloads& module_;
    std::string url_;
    SplitAddress address_;
    std::thread worker_;
    bool inUse_ = false;
    bool closedByConsumer_ = false;
    std::atomic<bool> running_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> readingStarted_{false};
    // Set before the request closes: the closing phases would otherwise
    // replace the final progress or the error the program shows.
    std::atomic<bool> phasesOver_{false};
    std::atomic<uint64_t> contentBytes_{0};  // 0: not announced

    std::mutex requestMutex_;  // the request, so the consumer can cancel it
    std::unique_ptr<HttpRequest> request_;

    std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
    std::unique_ptr<std::byte[]> buffer_;
    uint64_t capacityBytes_ = 0;
    uint64_t receivedBytes_ = 0;
    uint64_t handedOutBytes_ = 0;  // the consumer's alone
};

void DownloadSlot::Fail(std::string_view text) {
    if (!cancelled_) module_.ReportError(text);
}

void DownloadSlot::FailWithInternetError(uint32_t error) {
    Fail(InternetErrorName(error));
}

uint32_t DownloadSlot::WhilePending(const std::function<uint32_t()>& call) {
    uint32_t error = call();
    for (int tries = 1; error == kErrorIoPending && tries < kPendingTries && !cancelled_; ++tries) {
        module_.clock_.SleepMs(kPendingWaitMs);
        error = call();
    }
    return error;
}

void DownloadSlot::Run() {
    try {
        if (module_.options_.onWorkerStart) module_.options_.onWorkerStart();
        std::unique_ptr<HttpRequest> request;
        uint32_t error = module_.transport_.OpenSession();
        if (error == kErrorSuccess) {
            const RequestTarget target{url_, ServerName(address_), ObjectName(address_),
                                       UrlWithoutCredentials(url_)};
            error = module_.transport_.OpenRequest(target, *this, request);
        }
        if (error == kErrorSuccess) {
            const std::lock_guard lock(requestMutex_);
            request_ = std::move(request);
            if (cancelled_) request_->Cancel();
        }
        if (error != kErrorSuccess) {
            FailWithInternetError(error);
        } else if (const uint32_t sent = request_->Send(); sent != kErrorSuccess) {
            FailWithInternetError(sent);
        } else if (CheckStatus(*request_)) {
            readingStarted_ = true;
            ReadBody(*request_);
        }
    } catch (const std::bad_alloc&) {
        Fail("Not enough memory for the download");
    } catch (...) {
        Fail("Download failed");
    }
    phasesOver_ = true;
    {
        const std::lock_guard lock(requestMutex_);
        request_.reset();
    }
    finished_ = true;
    running_ = false;
}

bool DownloadSlot::CheckStatus(HttpRequest& request) {
    std::string text;
    uint32_t error = request.QueryHeader(HttpHeader::kStatusCode, text);
    if (error != kErrorSuccess) {
        FailWithInternetError(error);
        return false;
    }
    uint64_t status = ParseDecimal(text).value_or(0);
    bool accepted = status == 200;
    for (int retries = 0; !accepted && retries < kMaxStatusRetries; ++retries) {
        if (request.ErrorDialog() != kErrorForceRetry) {
            accepted = status < 400;
            break;
        }
        error = request.Send();
        if (error == kErrorSuccess) error = request.QueryHeader(HttpHeader::kStatusCode, text);
        if (error != kErrorSuccess) {
            FailWithInternetError(error);
            return false;
        }
        status = ParseDecimal(text).value_or(0);
        accepted = status == 200;
    }
    if (!accepted) {
        // Nothing of the answer is kept; the program offers to try again.
        char refused[64];
        std::snprintf(refused, sizeof refused, "Error HTTP status %llu",
                      static_cast<unsigned long long>(status));
        Fail(refused);
        return false;
    }

    error = request.QueryHeader(HttpHeader::kContentLength, text);
    if (error == kErrorHeaderNotFound) return true;
    if (error != kErrorSuccess) {
        FailWithInternetError(error);
        return false;
    }
    const std::optional<uint64_t> length = ParseDecimal(text);
    if (!length) return true;
    if (*length > kMaxDownloadBytes) {
        Fail("Download too large");
        return false;
    }
    contentBytes_ = *length;
    return true;
}

// Makes room for neededBytes: the announced length at once, else doubling,
// so a body of unknown length is copied a few times, not once per read.
bool DownloadSlot::Grow(uint64_t neededBytes) {
    if (neededBytes <= capacityBytes_) return true;
    if (neededBytes > kMaxDownloadBytes) return false;
    uint64_t capacity = std::max({neededBytes, capacityBytes_ * 2, kFirstGrowthBytes});
    capacity = std::min(capacity, kMaxDownloadBytes);
    auto bigger = std::make_unique_for_overwrite<std::byte[]>(static_cast<size_t>(capacity));
    const BusyFlag busy(busy_);
    if (receivedBytes_ != 0) std::memcpy(bigger.get(), buffer_.get(), static_cast<size_t>(receivedBytes_));
    buffer_ = std::move(bigger);
    capacityBytes_ = capacity;
    return true;
}

void DownloadSlot::ReadBody(HttpRequest& request) {
    Clock& clock = module_.clock_;
    DownloadView& view = module_.view_;
    const uint64_t startMs = clock.NowMs();
    const uint64_t contentBytes = contentBytes_;
    if (contentBytes != 0) Grow(contentBytes);

    for (;;) {
        uint32_t available = 0;
        uint32_t error = WhilePending([&] { return request.QueryDataAvailable(available); });
        if (cancelled_) return;
        if (error != kErrorSuccess) {
            Fail(ErrorNumberText(error, "InternetQueryDataAvailable"));
            return;
        }
        if (available != 0) {
            if (!Grow(receivedBytes_ + available)) {
                Fail("Download too large");
                return;
            }
            const uint32_t asked = ReadSize(available, receivedBytes_, contentBytes);
            if (!Grow(receivedBytes_ + asked)) {
                Fail("Download too large");
                return;
            }
            uint32_t got = 0;
            const std::span<std::byte> into(buffer_.get() + receivedBytes_, asked);
            error = WhilePending([&] { return request.Read(into, got); });
            if (cancelled_) return;
            if (error != kErrorSuccess) {
                Fail(ErrorNumberText(error, "InternetReadFile"));
                return;
            }
            if (got < available) {
                char warning[96];
                std::snprintf(warning, sizeof warning, "Warning downloaded(%u)  dwSize(%u) ",
                              static_cast<unsigned>(got), static_cast<unsigned>(available));
                module_.Show(warning);
            }
            {
                const BusyFlag busy(busy_);
                receivedBytes_ += got;
            }
            const uint64_t elapsedMs = clock.NowMs() - startMs;
            if (receivedBytes_ != 0 && elapsedMs != 0) {
                if (contentBytes != 0) view.SetProgress(ProgressPercent(receivedBytes_, contentBytes));
                module_.Show(ProgressText(receivedBytes_, contentBytes, elapsedMs));
            }
            if (got != 0) continue;
        }
        // The stream has ended: a body shorter than announced, or none at
        // all, is a failed download, never a short installer.
        if (receivedBytes_ == 0 || receivedBytes_ < contentBytes) Fail("Download incomplete");
        return;
    }
}

Downloads::Downloads(HttpTransport& transport, DownloadView& view, Clock& clock, DownloadOptions options)
    : transport_(transport), view_(view), clock_(clock), options_(std::move(options)) {
    for (auto& slot : slots_) slot = std::make_unique<DownloadSlot>(*this);
}

Downloads::~Downloads() {
    CloseDownloads();
}

std::string Downloads::LastStatusText() const {
    const std::lock_guard lock(textMutex_);
    return lastStatusText_;
}

void Downloads::Show(std::string_view text) {
    {
        const std::lock_guard lock(textMutex_);
        lastStatusText_ = text;
    }
    view_.ShowStatus(text);
}

void Downloads::ReportError(std::string_view text) {
    errorFlag_ = true;
    Show(text);
}

void Downloads::ResetSlot(DownloadSlot& slot) {
    slot.cancelled_ = true;
    {
        const std::lock_guard lock(slot.requestMutex_);
        if (slot.request_) slot.request_->Cancel();
    }
    // The worker may be showing a text that needs this thread's messages.
    while (slot.running_) {
        view_.PumpMessages();
        clock_.SleepMs(1);
    }
    if (slot.worker_.joinable()) slot.worker_.join();
    slot.buffer_.reset();
    slot.capacityBytes_ = slot.receivedBytes_ = slot.handedOutBytes_ = 0;
    slot.contentBytes_ = 0;
    slot.url_.clear();
    slot.address_ = {};
    slot.inUse_ = slot.closedByConsumer_ = false;
    slot.finished_ = slot.readingStarted_ = slot.cancelled_ = slot.phasesOver_ = false;
}

DownloadSlot* Downloads::StartDownload(std::string_view url) {
    DownloadSlot* slot = slots_[0].get();
    for (auto& candidate : slots_) {
        if (!candidate->running_) {
            slot = candidate.get();
            break;
        }
    }
    ResetSlot(*slot);
    errorFlag_ = false;
    slot->url_ = url;
    slot->inUse_ = true;
    if (IsLocalPath(url)) return nullptr;
    slot->address_ = SplitUrl(url);
    slot->running_ = true;
    try {
        slot->worker_ = std::thread([slot] { slot->Run(); });
    } catch (const std::system_error&) {
        slot->running_ = false;
        slot->finished_ = true;
        ReportError("Cannot start the download");
        return nullptr;
    }
    return slot;
}

size_t Downloads::ReadDownload(DownloadSlot* slot, std::span<std::byte> buffer) {
    if (slot == nullptr || (slot != slots_[0].get() && slot != slots_[1].get())) return 0;
    uint64_t wanted = buffer.size();
    for (;;) {
        const bool finished = slot->finished_;
        uint64_t received = 0;
        {
            const BusyFlag busy(slot->busy_);
            received = slot->receivedBytes_;
        }
        const uint64_t contentBytes = slot->readingStarted_ ? slot->contentBytes_.load() : 0;
        if (contentBytes != 0) {
            const uint64_t left =
                contentBytes > slot->handedOutBytes_ ? contentBytes - slot->handedOutBytes_ : 0;
            wanted = std::min<uint64_t>(buffer.size(), left);
            if (wanted == 0) return 0;
        }
        if (received - slot->handedOutBytes_ >= wanted || finished) break;
        if (!view_.PumpMessages()) {
            wanted = 0;
            break;
        }
        clock_.SleepMs(kConsumerWaitMs);
    }
    const BusyFlag busy(slot->busy_);
    const uint64_t count = std::min(wanted, slot->receivedBytes_ - slot->handedOutBytes_);
    if (count != 0)
        std::memcpy(buffer.data(), slot->buffer_.get() + slot->handedOutBytes_, static_cast<size_t>(count));
    slot->handedOutBytes_ += count;
    return static_cast<size_t>(count);
}

bool Downloads::CloseDownload(DownloadSlot* slot) {
    for (auto& owned : slots_) {
        if (owned.get() == slot) {
            slot->closedByConsumer_ = true;
            return true;
        }
    }
    return false;
}

void Downloads::CloseDownloads() {
    for (auto& slot : slots_) ResetSlot(*slot);
    transport_.CloseSession();
}

}  // namespace bootstrap
