// The splash window `TSplashScreen2` shown while the editor starts: a
// picture with the title, the version, a status text and the progress bar
// that start-up advances.
#ifndef ORBELIN_EDITOR_SHELL_SPLASH_WIN_H
#define ORBELIN_EDITOR_SHELL_SPLASH_WIN_H

#include <string>

#include "editor/shell/about_pages.h"
#include "editor/shell/main_window_win.h"
#include "ui/win/form_win.h"

namespace ui {
class Panel;
}

namespace shell {

constexpr std::string_view kSplashClass = "TSplashScreen2";

class SplashWindow : public ui::Form, public StartupProgress {
public:
    SplashWindow();

    void SetLines(std::string_view subtitle, std::string_view version) override;
    void SetStepCount(int steps) override;
    void Step() override;
    void SetStatus(std::string_view status) override;

    const std::string& Status() const { return status_; }
    int ProgressWidthPx() const { return progress_.WidthPx(); }

private:
    void Paint(HDC dc);
    void Repaint();

    ui::Panel* picture_ = nullptr;
    SplashProgress progress_;
    std::string title_;
    std::string version_;
    std::string status_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_SPLASH_WIN_H
