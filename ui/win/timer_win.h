// A timer that calls onTimer on the user-interface thread every interval
// while it is enabled. It needs no window: the thread's message loop (any
// loop, modal ones included) runs it.
#ifndef ORBELIN_UI_WIN_TIMER_WIN_H
#define ORBELIN_UI_WIN_TIMER_WIN_H

#include <windows.h>

#include <functional>

namespace ui {

class Timer {
public:
    struct CreateArgs {
        unsigned intervalMs = 1000;
        bool enabled = true;
    };

    explicit Timer(const CreateArgs& args);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    bool Enabled() const { return id_ != 0; }
    void SetEnabled(bool enabled);
    unsigned IntervalMs() const { return intervalMs_; }
    // Restarts the count when the timer is running.
    void SetIntervalMs(unsigned intervalMs);

    std::function<void()> onTimer;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);
    void Start();
    void Stop();

    unsigned intervalMs_;
    UINT_PTR id_ = 0;
};

}  // namespace ui

#endif
