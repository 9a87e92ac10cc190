// The launcher under wine: a button gives its number and the box's tick is
// read back; "CLOSE" and Escape give none.
#include <gtest/gtest.h>

#include <string>

#include "editor/shell/launcher_win.h"
#include "ui/harness/harness_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

// Runs a fresh form for each case, so neither a choice nor a tick carries over. The button texts
// are the English ones, which the form uses by default.
TEST(TNewPanelForm, GivesThePressedButtonAndTheBox) {
    struct Case {
        const char* button;  // nullptr: Escape
        uint8_t want;
    };
    const Case cases[] = {
        {"New script", kLauncherNewScript},
        {"Open example", kLauncherOpenExample},
        {"Editor configuration", kLauncherConfiguration},
        {"CLOSE", kLauncherNone},
        {nullptr, kLauncherNone},
    };
    // The first case alone saves the screenshot and clicks the box; the later ones leave the box
    // as it was set.
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button != nullptr ? c.button : "Escape");
        TNewPanelForm form;
        form.SetOpenOnStartup(true);
        std::string caption;
        // The callback must be set up before Execute, because the modal loop then holds this
        // thread until the dialog closes.
        harness::WhenWindowShown(std::string(kLauncherFormClass), [&](HWND window) {
            // Kept for a check after the dialog has closed; it also shows that the callback really
            // ran, since caption starts empty.
            caption = harness::WindowText(window);
            if (first) {
                EXPECT_TRUE(harness::SaveScreenshot(
                    window, std::string(ORBELIN_SCREENSHOT_DIR).append("/launcher.png")));
                harness::Click(harness::FindChildWindow(window, "Button", "Open on startup"));
            }
            if (c.button != nullptr) {
                harness::Click(harness::FindChildWindow(window, "Button", c.button));
            } else {
                // The key goes to the control with the focus, as real typing would.
                harness::PressKey(GetFocus(), VK_ESCAPE);
            }
        });
        EXPECT_EQ(form.Execute(), c.want);
        EXPECT_EQ(caption, "Wizard");
        // The box starts ticked, so the first case's click leaves it unticked and the expected
        // value is false; the others expect true.
        EXPECT_EQ(form.OpenOnStartup(), !first);
        first = false;
    }
}

}  // namespace
}  // namespace shell
