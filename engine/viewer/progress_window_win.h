// The progress window: a frameless pop-up of 300 x 50 pixels centred on the
// screen, showing the engine library's picture (bitmap resource 3) with a
// bar for the percentage. It can be dragged anywhere; closing it ends the
// program at the next pump.
#ifndef ORBELIN_ENGINE_VIEWER_PROGRESS_WINDOW_WIN_H
#define ORBELIN_ENGINE_VIEWER_PROGRESS_WINDOW_WIN_H

#include <windows.h>

#include "engine/viewer/progress.h"

namespace viewer {

inline constexpr char kProgressClassName[] = "OrbelinViewerProgressBar";
inline constexpr int kProgressWidth = 300;
inline constexpr int kProgressHeight = 50;
inline constexpr COLORREF kProgressBarColour = 0xAF6131;

// The bar for percent: from (16, 31) to (16 + percent * 268 / 100, 43).
RECT ProgressBarRect(int percent);

class ProgressWindow final : public Progress {
public:
    ProgressWindow();
    ~ProgressWindow() override;
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void Set(int32_t percent) override;
    void Pump() override;

    // Null when the window could not be made; Set and Pump then do nothing
    // visible.
    HWND Handle() const { return hwnd_; }
    int32_t Percent() const { return percent_; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();

    HWND hwnd_ = nullptr;
    HBITMAP picture_ = nullptr;
    int32_t percent_ = 0;
};

}  // namespace viewer

#endif
