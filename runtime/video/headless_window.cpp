// The headless back-end: a window without a screen. It is open until it is
// closed, keeps a client size as a real window would, and hands posted test
// events to the player when it is pumped, in the order they were posted.
#include <chrono>
#include <deque>
#include <thread>

#include "video/player.h"

namespace pqvid {
namespace {

// The monitor a headless window covers in full screen.
constexpr Size kHeadlessScreen{1024, 768};
// A test posting more than this without pumping has gone wrong.
constexpr size_t kMaxQueuedEvents = 4096;

class HeadlessWindow final : public PlayerWindow {
public:
    explicit HeadlessWindow(Player& player) : player_(player) {}

    bool Open(void* /*parent*/) override {
        open_ = true;
        client_ = {kDefaultClientWidth, kDefaultClientHeight};
        player_.OnClientResized(client_);
        return true;
    }

    void Close() override {
        if (!open_) return;
        open_ = false;
        events_.clear();
        player_.OnWindowGone();
    }

    void Pump(int32_t waitMs) override {
        if (events_.empty()) {
            if (open_) player_.OnQueueQuiet(true);
            if (waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
            return;
        }
        while (open_ && !events_.empty()) {
            const InputEvent event = events_.front();
            events_.pop_front();
            if (event.kind == kVideoTestClose) {
                Close();
            } else {
                player_.Deliver(event);
            }
        }
        // A delivery may have closed this window and opened another, whose
        // queue is not ours to report.
        if (open_) player_.OnQueueQuiet(events_.empty());
    }

    void* Handle() const override { return nullptr; }

    bool SetFullScreen(bool fullScreen) override {
        if (fullScreen) {
            windowedClient_ = client_;
            Resize(kHeadlessScreen);
        } else {
            Resize(windowedClient_);
        }
        return true;
    }

    void Redraw() override {
        if (const auto wanted = player_.WantedClientSize()) Resize(*wanted);
    }

    bool ShowIcon(int32_t /*iconId*/, int32_t /*sizes*/) override { return open_; }

    bool Post(const InputEvent& event) override {
        if (!open_ || events_.size() >= kMaxQueuedEvents) return false;
        events_.push_back(event);
        player_.OnQueueQuiet(false);
        return true;
    }

private:
    void Resize(Size client) {
        client_ = client;
        player_.OnClientResized(client);
    }

    Player& player_;
    bool open_ = false;
    Size client_;
    Size windowedClient_;
    std::deque<InputEvent> events_;
};

}  // namespace

std::unique_ptr<PlayerWindow> MakeHeadlessWindow(Player& player) {
    return std::make_unique<HeadlessWindow>(player);
}

}  // namespace pqvid
