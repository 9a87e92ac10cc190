// Thread timers keyed by their id.
#include "ui/win/timer_win.h"

#include <map>

#include "ui/win/application_win.h"

namespace ui {
namespace {

std::map<UINT_PTR, Timer*>& Running() {
    static std::map<UINT_PTR, Timer*> timers;
    return timers;
}

}  // namespace

Timer::Timer(const CreateArgs& args) : intervalMs_(args.intervalMs) {
    if (args.enabled) Start();
}

Timer::~Timer() {
    Stop();
}

void Timer::SetEnabled(bool enabled) {
    if (enabled == Enabled()) return;
    if (enabled) {
        Start();
    } else {
        Stop();
    }
}

void Timer::SetIntervalMs(unsigned intervalMs) {
    intervalMs_ = intervalMs;
    if (Enabled()) {
        Stop();
        Start();
    }
}

void Timer::Start() {
    // An interval of 0 would fire as fast as the loop turns; the system
    // raises it to its minimum anyway.
    id_ = SetTimer(nullptr, 0, intervalMs_ == 0 ? 1 : intervalMs_, &Timer::Tick);
    if (id_ != 0) Running()[id_] = this;
}

void Timer::Stop() {
    if (id_ == 0) return;
    KillTimer(nullptr, id_);
    Running().erase(id_);
    id_ = 0;
}

void CALLBACK Timer::Tick(HWND, UINT, UINT_PTR id, DWORD) {
    try {
        const auto it = Running().find(id);
        if (it != Running().end() && it->second->onTimer) {
            auto handler = it->second->onTimer;  // the handler may destroy the timer
            handler();
        }
    } catch (...) {
        Application::Get().ReportException();
    }
}

}  // namespace ui
