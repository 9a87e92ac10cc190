// The input box under wine: its layout, and the text it gives back for each
// way of closing it.
#include "ui/dialogs/input_dialog_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/dialogs/input_box.h"
#include "ui/harness/harness_win.h"
#include "ui/win/control_win.h"

namespace dialogs {
namespace {

namespace harness = ui::harness;

// Gives the child's place relative to the form's client area, so the expected numbers hold
// wherever the box is centred on the screen.
RECT ChildRect(HWND form, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    // MapWindowPoints takes an array of points; a RECT is laid out as two of them, top left then
    // bottom right, hence the cast and the count of 2.
    MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST(CustomInputBox, KeepsTheEditedTextOnlyWhenAccepted) {
    enum class Act { kEnterInEdit, kEnterOnForm, kClickOk, kEscape, kClickCancel, kCloseButton };
    struct Case {
        const char* why;
        Act act;
        const char* want;
    };
    const Case cases[] = {
        {"Enter in the edit accepts", Act::kEnterInEdit, "1942"},
        {"Enter anywhere accepts", Act::kEnterOnForm, "1942"},
        {"OK accepts", Act::kClickOk, "1942"},
        {"Escape gives back the default after editing", Act::kEscape, "12"},
        {"Cancel gives back the default", Act::kClickCancel, "12"},
        {"the close button gives back the default", Act::kCloseButton, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string shownText;
        std::string caption;
        // Registered before CustomInputBox is called, because that call blocks in the box's modal
        // loop until the box closes. The callback runs inside the call, so the strings it captures
        // by reference are still alive.
        harness::WhenWindowShown(std::string(kInputFormClass), [&](HWND form) {
            caption = harness::WindowText(form);
            const HWND edit = harness::FindChildWindow(form, "Edit");
            shownText = harness::WindowText(edit);
            // Emptied first so that the typed digits replace the default; otherwise the result
            // could depend on where the caret stands and what is selected.
            SetWindowTextA(edit, "");
            harness::TypeText(edit, "1942");
            // The keys and clicks go after the typing in the queue.
            switch (c.act) {
                case Act::kEnterInEdit:
                    harness::PressKey(edit, VK_RETURN);
                    break;
                case Act::kEnterOnForm:
                    harness::PressKey(form, VK_RETURN);
                    break;
                case Act::kClickOk:
                    harness::Click(harness::FindChildWindow(form, "Button", "OK"));
                    break;
                case Act::kEscape:
                    harness::PressKey(edit, VK_ESCAPE);
                    break;
                case Act::kClickCancel:
                    harness::Click(harness::FindChildWindow(form, "Button", "Cancel"));
                    break;
                case Act::kCloseButton:
                    // Posted, not sent: a sent message would overtake the typed characters still
                    // in the queue and close the box before they reach the edit.
                    PostMessageA(form, WM_SYSCOMMAND, SC_CLOSE, 0);
                    break;
            }
        });
        // The default and the typed text differ, so the result alone tells acceptance from
        // dismissal. An edit that leaked through on Escape would give "1942" instead of "12".
        EXPECT_EQ(CustomInputBox("Goto line", "Line number", "12"), c.want);
        EXPECT_EQ(caption, "Goto line");
        // Read before the edit was cleared, so it shows that the box opens with the default in
        // place. If the callback had never run, both strings would be empty and fail here.
        EXPECT_EQ(shownText, "12");
    }
}

TEST(CustomInputBox, LaysOutItsControls) {
    RECT client{};
    RECT edit{};
    RECT ok{};
    RECT cancel{};
    RECT label{};
    std::string prompt;
    harness::WhenWindowShown(std::string(kInputFormClass), [&](HWND form) {
        GetClientRect(form, &client);
        const HWND editWindow = harness::FindChildWindow(form, "Edit");
        edit = ChildRect(form, editWindow);
        ok = ChildRect(form, harness::FindChildWindow(form, "Button", "OK"));
        cancel = ChildRect(form, harness::FindChildWindow(form, "Button", "Cancel"));
        const HWND labelWindow = harness::FindChildWindow(form, "Static");
        label = ChildRect(form, labelWindow);
        prompt = harness::WindowText(labelWindow);
        // Comes after the measuring, since the windows are gone once the box closes, and has to be
        // there at all, since nothing else ends the modal loop.
        harness::PressKey(editWindow, VK_ESCAPE);
    });
    EXPECT_EQ(CustomInputBox("Column marker", "column", "80"), "80");
    EXPECT_EQ(prompt, "column");
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    EXPECT_EQ(client.right, InputBoxLayout::kClientWidth);
    EXPECT_EQ(client.bottom, InputBoxLayout::kClientHeight);
    EXPECT_EQ(label.left, 11);
    EXPECT_EQ(label.top, 12);
    EXPECT_EQ(edit.left, 11);
    EXPECT_EQ(edit.top, 30);
    EXPECT_EQ(edit.right - edit.left, 246);
    EXPECT_EQ(ok.left, 56);
    EXPECT_EQ(ok.right - ok.left, 73);
    // OK runs from 56 to 56 + 73 = 129, which leaves 7 pixels between the two buttons.
    EXPECT_EQ(cancel.left, 136);
    EXPECT_EQ(cancel.bottom - cancel.top, 22);
}

}  // namespace
}  // namespace dialogs
