// The player: everything the Video library knows about its window, and every
// decision about it. A back-end (PlayerWindow: the Win32 window, or the
// headless one) owns the real window, turns its messages into the On...
// calls below and carries out what the player asks. The C exports of video.h
// are one call each on the process's one Player.
#ifndef ORBELIN_RUNTIME_VIDEO_PLAYER_H
#define ORBELIN_RUNTIME_VIDEO_PLAYER_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "video/context_menu.h"
#include "video/keyboard_state.h"
#include "video/video.h"

namespace pqvid {

constexpr int32_t kDefaultClientWidth = 640;
constexpr int32_t kDefaultClientHeight = 480;
constexpr int32_t kMaxPictureSide = 8192;  // keeps a picture below 256 MiB
// How long the pumps of waiting instructions give up the processor when no
// message waits: short enough for timed waits, long enough not to spin.
constexpr int32_t kPumpWaitMs = 1;
// How long a window that can only tell by looking (a system call) counts its
// queue as empty after a look found nothing: a loop's pumps look at most
// once in this moment, and a message from outside waits at most this long.
constexpr std::chrono::milliseconds kQueueLookPeriod{1};

struct Size {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const Rect&) const = default;
};

// Where a picture goes in a client area: as large as fits with its
// proportions kept, centred. Empty when either has no area.
Rect FitPicture(Size client, Size picture);

// The milliseconds a pump of this mode may wait for a message.
int32_t PumpWaitMs(int32_t mode);

// The library's copy of the last picture shown, in the pixel layout of
// VideoGetPixelFormat, rows packed.
class VideoBuffer {
public:
    // false, and the old picture kept, for a null pointer, a side outside
    // 1 ... kMaxPictureSide or a pitch below width x 4.
    bool Assign(const void* pixels, int32_t width, int32_t height, int32_t pitchBytes);
    void Release();
    [[nodiscard]] bool IsEmpty() const { return pixels_.empty(); }
    [[nodiscard]] Size Dimensions() const { return size_; }
    [[nodiscard]] std::span<const uint32_t> Pixels() const { return pixels_; }

private:
    std::vector<uint32_t> pixels_;
    Size size_;
};

// An input event posted by a test (VideoTestPostEvent): kind is one of the
// kVideoTest... values.
struct InputEvent {
    int32_t kind = 0;
    int32_t a = 0;
    int32_t b = 0;
};

class Player;

// What the player needs of a window back-end. Each call happens on the
// pumping thread; the back-end reports to the player it was made for.
class PlayerWindow {
public:
    virtual ~PlayerWindow() = default;
    // Makes and shows the window, inside parent when it is not null. false
    // when no window could be made.
    virtual bool Open(void* parent) = 0;
    // Destroys the window; the back-end reports OnWindowGone.
    virtual void Close() = 0;
    // Hands every waiting message to the window; when none waited, waits up
    // to waitMs for one.
    virtual void Pump(int32_t waitMs) = 0;
    virtual void* Handle() const = 0;
    virtual bool SetFullScreen(bool fullScreen) = 0;
    // The picture, the wanted client size or the full-screen mode changed.
    virtual void Redraw() = 0;
    virtual bool ShowIcon(int32_t iconId, int32_t sizes) = 0;
    // Queues an event the player checked; false when it cannot be queued.
    virtual bool Post(const InputEvent& event) = 0;
};

using WindowFactory = std::function<std::unique_ptr<PlayerWindow>(Player&)>;

struct StatusIcon {
    int32_t iconId = 0;
    int32_t sizes = 0;
};

// CanSkipPump of the player whose state changed last, as a word (1: a pump
// of mode 0 would find nothing to do) that VideoPumpIdleWord hands out.
// The process has one player; only tests make more.
inline int32_t g_pumpIdleWord = 0;
// The word and bits VideoSetPumpWake names, raised while the idle word is 0.
inline volatile int32_t* g_pumpWakeWord = nullptr;
inline int32_t g_pumpWakeBits = 0;
inline void RaisePumpWake(bool notIdle) {
    volatile int32_t* const word = g_pumpWakeWord;
    if (notIdle && word != nullptr) __atomic_fetch_or(word, g_pumpWakeBits, __ATOMIC_SEQ_CST);
}

class Player {
public:
    explicit Player(WindowFactory makeWindow);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // ---- What the library's callers ask (video.h tells the contracts) ----
    bool Init();
    void Release();
    // false once the window is gone or when there never was one.
    bool ProcessMessages(int32_t mode);
    // A pump that would find nothing to do: mode 0, and a window that
    // reported its queue empty. Scripts pump at every loop test, so this is
    // asked before anything else. (A queue empty only for a moment is left
    // to ProcessMessages, which asks the clock.)
    [[nodiscard]] bool CanSkipPump(int32_t mode) const { return mode == 0 && pumpSkippable_; }
    // A key state set from outside the window's messages: the next pump of
    // mode 0 looks at the window again, so a caller that skips pumps while
    // the idle word is set still sees the key.
    void WakePump() {
        windowQuiet_ = false;
        quietMoment_ = false;
        UpdatePumpSkippable();
    }
    // The frame tick the pumps run (video.h tells the contract).
    void SetFrameTick(VideoFrameTick tick, float periodSeconds);
    bool SetParent(void* parent);
    [[nodiscard]] void* Parent() const { return parent_; }
    [[nodiscard]] void* Handle() const;
    bool SetFullScreen(bool fullScreen);
    bool ShowBuffer(const void* pixels, int32_t width, int32_t height, int32_t pitchBytes);
    void CloseBuffer();
    bool SetStatusIcon(int32_t slot, int32_t iconId, int32_t sizes);
    bool PostTestEvent(const InputEvent& event);
    KeyboardState& Keyboard() { return keyboard_; }
    ContextMenu& Menu() { return menu_; }
    [[nodiscard]] const VideoMouseRecord& Mouse() const { return mouse_; }

    // ---- What the window reports ----
    void OnKeyDown(int32_t scanCode, LockKeys locks) { keyboard_.OnKeyDown(scanCode, locks); }
    void OnKeyUp(int32_t scanCode, LockKeys locks) { keyboard_.OnKeyUp(scanCode, locks); }
    void OnChar(uint8_t character) { keyboard_.OnChar(character); }
    void OnFocusLost() { keyboard_.OnFocusLost(); }
    void OnMouseMove(int32_t clientX, int32_t clientY);
    void OnClientResized(Size client) { client_ = client; }
    bool OnMenuChoice(int32_t index) { return menu_.Choose(index); }
    // The thread was asked to quit: the window closes.
    void OnQuitMessage();
    void OnWindowGone() {
        open_ = false;
        UpdatePumpSkippable();
    }
    // Whether the window's queue is empty, from a window that sees every
    // event come in and so knows.
    void OnQueueQuiet(bool quiet) {
        windowQuiet_ = quiet;
        quietMoment_ = false;
        UpdatePumpSkippable();
    }
    // A look found the queue empty, in a window whose messages may also come
    // from outside: for the period, the pumps of mode 0 do not look again.
    void OnQueueQuietFor(std::chrono::steady_clock::duration period) {
        windowQuiet_ = false;
        quietMoment_ = true;
        quietUntil_ = std::chrono::steady_clock::now() + period;
        UpdatePumpSkippable();
    }
    // The headless back-end's delivery of a posted event other than a close.
    void Deliver(const InputEvent& event);

    // ---- What the window asks ----
    [[nodiscard]] bool IsOpen() const { return open_; }
    [[nodiscard]] bool IsFullScreen() const { return fullScreen_; }
    [[nodiscard]] const VideoBuffer& Buffer() const { return buffer_; }
    [[nodiscard]] const ContextMenu& Menu() const { return menu_; }
    // The client size a top-level window that is not full screen takes: the
    // picture's. None while there is no picture, in full screen or in a host
    // window.
    [[nodiscard]] std::optional<Size> WantedClientSize() const;
    // Where the picture goes in the client area.
    [[nodiscard]] Rect PicturePlace() const { return FitPicture(client_, buffer_.Dimensions()); }
    [[nodiscard]] std::optional<StatusIcon> Icon() const { return icon_; }

private:
    void CloseWindow();
    void DestroyRetiredWindows();
    void RunFrameTick();
    // Every change of the window, its open state, its quiet report, the
    // retired windows or the frame tick ends here, so CanSkipPump reads one
    // flag.
    void UpdatePumpSkippable() {
        pumpSkippable_ = windowQuiet_ && open_ && window_ != nullptr && retired_.empty() && frameTick_ == nullptr;
        g_pumpIdleWord = pumpSkippable_ ? 1 : 0;
        RaisePumpWake(!pumpSkippable_);
    }

    WindowFactory makeWindow_;
    std::unique_ptr<PlayerWindow> window_;
    // Windows closed while their own pump ran; freed once it has returned.
    std::vector<std::unique_ptr<PlayerWindow>> retired_;
    int32_t pumpDepth_ = 0;
    bool open_ = false;
    bool windowQuiet_ = false;
    bool pumpSkippable_ = false;  // windowQuiet_, open_, a window and no retired one
    bool quietMoment_ = false;
    std::chrono::steady_clock::time_point quietUntil_;
    void* parent_ = nullptr;
    bool fullScreen_ = false;
    Size client_;
    VideoBuffer buffer_;
    VideoMouseRecord mouse_{};
    KeyboardState keyboard_;
    ContextMenu menu_;
    std::optional<StatusIcon> icon_;
    VideoFrameTick frameTick_ = nullptr;
    std::chrono::steady_clock::duration framePeriod_{};
    std::chrono::steady_clock::time_point lastFrame_;
    bool firstFrame_ = true;
};

// The back-end the process uses: natively the headless one; on Windows the
// Win32 window unless ORBELIN_HEADLESS is "1".
std::unique_ptr<PlayerWindow> MakeHeadlessWindow(Player& player);
#ifdef _WIN32
std::unique_ptr<PlayerWindow> MakeWin32Window(Player& player);
bool HeadlessRequested();
#endif

}  // namespace pqvid

#endif
