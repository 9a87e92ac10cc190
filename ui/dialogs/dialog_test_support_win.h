// What the dialog tests read off a window that is showing.
#ifndef ORBELIN_UI_DIALOGS_DIALOG_TEST_SUPPORT_WIN_H
#define ORBELIN_UI_DIALOGS_DIALOG_TEST_SUPPORT_WIN_H

#include <windows.h>

#include <string>
#include <vector>

#include "ui/harness/harness_win.h"

namespace dialogs::testing_support {

// The texts of the window's buttons in creation order.
inline std::vector<std::string> ButtonTexts(HWND window) {
    std::vector<std::string> texts;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            if (ui::harness::ClassNameOf(child) == "Button") {
                reinterpret_cast<std::vector<std::string>*>(data)->push_back(ui::harness::WindowText(child));
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

inline POINT Centre(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace dialogs::testing_support

#endif
