// A scripted stand-in for the network library: each address answers with
// the statuses, headers, body pieces and failures a test sets, and the fake
// records what the download module asked for.
#ifndef ORBELIN_BOOTSTRAP_TESTING_FAKE_TRANSPORT_H
#define ORBELIN_BOOTSTRAP_TESTING_FAKE_TRANSPORT_H

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bootstrap/common/http_transport.h"

namespace bootstrap::testing {

// The script for one request. Left at its defaults it opens and sends without error, answers 200,
// has no length header and ends at once with an empty body.
struct FakeAnswer {
    // One status per sending: a retry after the error dialog takes the next.
    std::vector<std::string> statuses = {"200"};
    // The error dialog's answers in turn; past the end it answers 0.
    std::vector<uint32_t> dialogAnswers;
    std::optional<std::string> contentLength;  // nullopt: no such header
    std::vector<std::string> pieces;           // the body as the network delivers it
    // With this set, OpenRequest fails and no request object is made; sendError lets the request
    // open and fails each Send instead.
    uint32_t openError = 0;
    uint32_t sendError = 0;
    uint32_t readError = 0;        // after the pieces, instead of the end
    int pendingBeforeEach = 0;     // kErrorIoPending answers before each query
    bool holdAfterPieces = false;  // waits, as a stalled server, until cancelled
    // Reported to the listener in this order on every successful sending, so a retry reports them
    // again.
    std::vector<uint32_t> phases = {20, 21, 30, 31, 40, 41};

    // Chained setters, so a table of cases reads as one line each.
    FakeAnswer& Statuses(std::vector<std::string> v) {
        statuses = std::move(v);
        return *this;
    }
    FakeAnswer& Dialog(std::vector<uint32_t> v) {
        dialogAnswers = std::move(v);
        return *this;
    }
    FakeAnswer& Length(std::string v) {
        contentLength = std::move(v);
        return *this;
    }
    FakeAnswer& Pieces(std::vector<std::string> v) {
        pieces = std::move(v);
        return *this;
    }
    FakeAnswer& OpenError(uint32_t v) {
        openError = v;
        return *this;
    }
    FakeAnswer& SendError(uint32_t v) {
        sendError = v;
        return *this;
    }
    FakeAnswer& ReadError(uint32_t v) {
        readError = v;
        return *this;
    }
    FakeAnswer& Pending(int v) {
        pendingBeforeEach = v;
        return *this;
    }
    FakeAnswer& Hold() {
        holdAfterPieces = true;
        return *this;
    }
};

// Tests script it from one thread while downloads may use it from another: the target list has a
// lock and the counters are atomic. The answers and the session error have neither, so set them
// before the download starts.
class FakeTransport final : public HttpTransport {
public:
    // Adds the answer for the next request of url; the last one added keeps
    // answering once the earlier ones are used up.
    void Answer(const std::string& url, FakeAnswer answer) { answers_[url].push_back(std::move(answer)); }
    void FailSession(uint32_t error) { sessionError_ = error; }

    std::vector<RequestTarget> Targets() {
        const std::lock_guard lock(mutex_);
        return targets_;
    }
    int SessionsOpened() const { return sessionsOpened_; }
    int DialogsShown() const { return dialogsShown_; }

    uint32_t OpenSession() override {
        if (sessionError_ != 0) return sessionError_;
        // exchange returns the earlier state, so only a change from closed to open counts: opening
        // twice in a row counts one session, opening again after CloseSession counts two.
        if (!sessionOpen_.exchange(true)) ++sessionsOpened_;
        return 0;
    }
    void CloseSession() override { sessionOpen_ = false; }

    uint32_t OpenRequest(const RequestTarget& target, PhaseListener& listener,
                         std::unique_ptr<HttpRequest>& request) override {
        {
            // Recorded before the lookup, so requests that fail to open show up in Targets as
            // well.
            const std::lock_guard lock(mutex_);
            targets_.push_back(target);
        }
        const auto found = answers_.find(target.url);
        if (found == answers_.end()) return 12007;  // as an unknown host
        FakeAnswer answer = found->second.front();
        // The last answer is never removed. With A and B added, three requests get A, B and B.
        if (found->second.size() > 1) found->second.pop_front();
        // The answer has already been taken from the queue here, so a failed opening uses it up
        // and a retry gets the next one.
        if (answer.openError != 0) return answer.openError;
        request = std::make_unique<Request>(*this, std::move(answer), listener);
        return 0;
    }

private:
    // Plays one FakeAnswer from its own copy. It refers back to the transport and the listener, so
    // both must outlive it.
    class Request final : public HttpRequest {
    public:
        Request(FakeTransport& owner, const FakeAnswer& answer, PhaseListener& listener)
            : owner_(owner),
              answer_(answer),
              listener_(listener),
              pieces_(answer_.pieces.begin(), answer_.pieces.end()),
              pendingLeft_(answer_.pendingBeforeEach) {}

        uint32_t Send() override {
            // Fails before any phase is reported and before the sending is counted, so sendings_
            // holds successful sendings only.
            if (answer_.sendError != 0) return answer_.sendError;
            for (const uint32_t phase : answer_.phases) listener_.OnPhase(phase);
            ++sendings_;
            return 0;
        }
        uint32_t QueryHeader(HttpHeader header, std::string& text) override {
            if (header == HttpHeader::kStatusCode) {
                // With statuses {"407", "200"} the first sending gives index 0, the second index
                // 1, and a third stays at 1. A successful Send must come first, since with none
                // the subtraction would wrap around.
                const size_t index = std::min(sendings_, answer_.statuses.size()) - 1;
                text = answer_.statuses[index];
                return 0;
            }
            // Whatever is not the status code is answered as the content length.
            if (!answer_.contentLength) return kErrorHeaderNotFound;
            text = *answer_.contentLength;
            return 0;
        }
        uint32_t ErrorDialog() override {
            ++owner_.dialogsShown_;
            return dialogIndex_ < answer_.dialogAnswers.size() ? answer_.dialogAnswers[dialogIndex_++] : 0;
        }
        uint32_t QueryDataAvailable(uint32_t& bytes) override {
            if (cancelled_) return kErrorOperationCancelled;
            // With pendingBeforeEach at 2, two calls answer pending and the third gives the real
            // result. The counter is then refilled, so the next result is preceded by two again.
            if (pendingLeft_ > 0) {
                --pendingLeft_;
                return kErrorIoPending;
            }
            pendingLeft_ = answer_.pendingBeforeEach;
            if (pieces_.empty()) {
                if (answer_.holdAfterPieces) {
                    std::unique_lock lock(holdMutex_);
                    // Only Cancel ends this wait, so it has to come from another thread. The
                    // condition also covers a Cancel that came before the wait began.
                    held_.wait(lock, [&] { return cancelled_.load(); });
                    return kErrorOperationCancelled;
                }
                if (answer_.readError != 0) return answer_.readError;
                // Success with zero bytes marks the end of the body. For that reason scripted
                // pieces should not be empty: one would report zero too.
                bytes = 0;
                return 0;
            }
            bytes = static_cast<uint32_t>(pieces_.front().size());
            return 0;
        }
        uint32_t Read(std::span<std::byte> into, uint32_t& gotBytes) override {
            if (cancelled_) return kErrorOperationCancelled;
            if (pieces_.empty()) {
                gotBytes = 0;
                return 0;
            }
            std::string& piece = pieces_.front();
            // A read never crosses from one piece into the next. A piece of 10 bytes read into a
            // buffer of 4 comes as 4, 4 and 2, and leaves the queue once it is used up.
            const size_t count = std::min(into.size(), piece.size());
            std::memcpy(into.data(), piece.data(), count);
            gotBytes = static_cast<uint32_t>(count);
            piece.erase(0, count);
            if (piece.empty()) pieces_.pop_front();
            return 0;
        }
        void Cancel() override {
            {
                // The lock keeps the flag from changing between the waiting thread's check and its
                // going to sleep; otherwise the notification could be missed and the wait would
                // not end.
                const std::lock_guard lock(holdMutex_);
                cancelled_ = true;
            }
            held_.notify_all();
        }

    private:
        FakeTransport& owner_;
        // Declared before pieces_ and pendingLeft_, which the constructor fills from it; members
        // are initialised in the order of declaration.
        const FakeAnswer answer_;
        PhaseListener& listener_;
        std::deque<std::string> pieces_;
        size_t sendings_ = 0;
        size_t dialogIndex_ = 0;
        int pendingLeft_ = 0;
        // Atomic because the query and read methods test it without taking holdMutex_.
        std::atomic<bool> cancelled_{false};
        std::mutex holdMutex_;
        std::condition_variable held_;
    };

    std::map<std::string, std::deque<FakeAnswer>> answers_;
    uint32_t sessionError_ = 0;
    std::atomic<bool> sessionOpen_{false};
    std::atomic<int> sessionsOpened_{0};
    std::atomic<int> dialogsShown_{0};
    std::mutex mutex_;
    std::vector<RequestTarget> targets_;
};

}  // namespace bootstrap::testing

#endif
