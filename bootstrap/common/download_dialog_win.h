// The bootstraps' download dialog (resource 101 of each program): an
// animation drawn by a timer, the progress bar 1000, the status line 1003
// and the "Automatic Installation" box 1005, shown modeless while the
// install flow runs on the same thread and pumps its messages. Also the
// flow's message boxes.
#ifndef ORBELIN_BOOTSTRAP_COMMON_DOWNLOAD_DIALOG_WIN_H
#define ORBELIN_BOOTSTRAP_COMMON_DOWNLOAD_DIALOG_WIN_H

#include <windows.h>

#include <vector>

#include "bootstrap/common/install_flow.h"

namespace bootstrap {

inline constexpr int kDialogId = 101;
inline constexpr int kIconId = 102;
inline constexpr int kProgressId = 1000;
inline constexpr int kStatusId = 1003;
inline constexpr int kAnimationId = 1004;
inline constexpr int kAutomaticId = 1005;
inline constexpr int kLogoId = 1006;

struct DialogLook {
    int frameCount;  // 4 or 6
    int frameWidth;  // pixels
    int frameHeight;
    UINT timerMs;
    bool withLogo;  // the 100 x 60 logo at the top right
};

class DownloadDialog final : public InstallerUi {
public:
    DownloadDialog(HINSTANCE instance, const DialogLook& look);
    DownloadDialog(const DownloadDialog&) = delete;
    DownloadDialog& operator=(const DownloadDialog&) = delete;
    ~DownloadDialog() override;

    HWND Window() const { return dialog_; }

    void ShowStatus(std::string_view text) override;
    void SetProgress(int percent) override;
    bool PumpMessages() override;
    bool Ask(std::string_view text, std::string_view title, Box box) override;
    void Tell(std::string_view text, std::string_view title, Box box) override;
    base::Status OpenDialog() override;
    void CloseDialog() override;
    bool AutomaticInstall() override;
    void WaitUntilClosed() override;

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void OnInit(HWND dialog);
    void DrawNextFrame();

    HINSTANCE instance_;
    DialogLook look_;
    HWND dialog_ = nullptr;
    std::vector<HBITMAP> frames_;
    HBITMAP logo_ = nullptr;
    HICON icon_ = nullptr;
    int nextFrame_ = 0;
    bool quit_ = false;
};

}  // namespace bootstrap

#endif
