// The script header dialog under wine: OK takes what was typed into the
// editable values, CANCEL and Escape change nothing, and OK without a change
// reports none, so the page stays unmodified.
#include <gtest/gtest.h>

#include <string>

#include "editor/shell/header_dialog_win.h"
#include "ui/harness/harness_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

std::string Screenshot(const char* name) { return std::string(ORBELIN_SCREENSHOT_DIR) + "/" + name; }

// The upper-case "X" in the resolution lets the test tell a value kept as written from one that
// was rebuilt, which gets a small "x". Parent is left empty on purpose of showing that an empty
// value passes through too.
HeaderValues Sample() {
    HeaderValues values;
    values[kHeaderScriptVersion - 1] = "4.50";
    values[kHeaderEditorVersion - 1] = "1.30";
    values[kHeaderAuthor - 1] = "Ann Author";
    values[kHeaderAuthorKey - 1] = "KEY-1";
    values[kHeaderProductionDate - 1] = "12.17.2026";
    values[kHeaderLastUpdate - 1] = "12.17.2026";
    values[kHeaderScriptName - 1] = "demo";
    values[kHeaderScriptClass - 1] = "show";
    values[kHeaderParent - 1] = "";
    values[kHeaderDirectory - 1] = "c:\\shows\\";
    values[kHeaderResolution - 1] = "640X480";
    values[kHeaderShortComment - 1] = "a short demo";
    return values;
}

HWND EditOf(HWND dialog, int editNo) {
    // The edits are made in value order: 1 to 10, width, height, comment.
    HWND found = nullptr;
    int seen = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // Labels and buttons are children as well, so only windows of class "Edit" count. With
        // fewer edits than editNo the result is null.
        if (harness::ClassNameOf(child) != "Edit") continue;
        if (++seen == editNo) found = child;
    }
    return found;
}

TEST(TScriptHeaderForm, OkTakesTypedValuesAndCancelNone) {
    struct Case {
        const char* name;
        bool type;
        uint16_t key;
        bool changed;
    };
    // The cases cover typing with OK, typing with Escape, and OK alone. Only the first may report
    // a change.
    const Case cases[] = {
        {"typed, OK", true, VK_RETURN, true},
        {"typed, Escape", true, VK_ESCAPE, false},
        {"untouched, OK", false, VK_RETURN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderValues values = Sample();
        std::string shownWidth, shownHeight;
        bool authorKeyReadOnly = false;
        // The callback has to be set up before EditScriptHeader, which does not return until the
        // dialog closes. It writes to the locals above by reference, so they are checked after the
        // call.
        harness::WhenWindowShown(std::string(kScriptHeaderFormClass), [&](HWND dialog) {
            shownWidth = harness::WindowText(EditOf(dialog, 11));
            shownHeight = harness::WindowText(EditOf(dialog, 12));
            // Edit 4 is the author key, one of the three edits that cannot be changed.
            authorKeyReadOnly = (GetWindowLongA(EditOf(dialog, 4), GWL_STYLE) & ES_READONLY) != 0;
            if (c.type) {
                // One plain value and one half of the resolution are changed, so both ways of
                // joining are tested.
                SetWindowTextA(EditOf(dialog, 3), "Bea Writer");
                SetWindowTextA(EditOf(dialog, 12), "600");
            }
            if (std::string(c.name) == "typed, OK") {
                EXPECT_TRUE(harness::SaveScreenshot(dialog, Screenshot("header_dialog.png")));
            }
            // The key goes to the last edit rather than to a button, so the dialog itself must
            // turn Enter into OK and Escape into CANCEL.
            harness::PressKey(EditOf(dialog, 13), c.key);
        });
        EXPECT_EQ(EditScriptHeader(values, "English"), c.changed);
        EXPECT_EQ(shownWidth, "640");
        EXPECT_EQ(shownHeight, "480");
        EXPECT_TRUE(authorKeyReadOnly);
        if (c.changed) {
            EXPECT_EQ(values[kHeaderAuthor - 1], "Bea Writer");
            // The untouched width 640 is joined with the typed height, and the rebuilt value has a
            // small "x".
            EXPECT_EQ(values[kHeaderResolution - 1], "640x600");
            EXPECT_EQ(values[kHeaderAuthorKey - 1], "KEY-1");
        } else {
            // Comparing the whole record also catches a resolution rewritten from "640X480" to
            // "640x480".
            EXPECT_EQ(values, Sample());
        }
    }
}

}  // namespace
}  // namespace shell
