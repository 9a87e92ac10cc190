// Answers the editor's message boxes in window tests.
#ifndef ORBELIN_EDITOR_SHELL_TESTING_ANSWER_BOXES_WIN_H
#define ORBELIN_EDITOR_SHELL_TESTING_ANSWER_BOXES_WIN_H

#include <windows.h>

#include <string>
#include <vector>

#include "ui/harness/harness_win.h"

namespace shell::testing {

// Answers the next message boxes with the buttons given, in order, and
// keeps their texts (each control's text followed by "|").
inline void Answer(std::vector<std::string> buttons, std::vector<std::string>& texts) {
    namespace harness = ui::harness;
    if (buttons.empty()) return;
    harness::WhenWindowShown("TMessageForm", [buttons, &texts](HWND box) mutable {
        std::string text;
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            text += harness::WindowText(child) + "|";
        texts.push_back(text);
        const std::string button = buttons.front();
        buttons.erase(buttons.begin());
        Answer(buttons, texts);
        harness::Click(harness::FindChildWindow(box, "Button", button));
    });
}

}  // namespace shell::testing

#endif  // ORBELIN_EDITOR_SHELL_TESTING_ANSWER_BOXES_WIN_H
