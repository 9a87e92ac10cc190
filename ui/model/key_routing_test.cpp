/*
 * Runs DialogKeyFor over a table of key presses, each with the focused control's wants and the
 * form's buttons, and compares the action returned.
 */
#include "ui/model/key_routing.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(DialogKeyFor, TabEnterAndEscapeUnlessTheControlKeepsThem) {
    struct Case {
        // Shown by SCOPED_TRACE when a row fails, since the loop reports the same source line for
        // all rows.
        const char* what;
        uint16_t key;
        ShiftState shift;
        FocusWants wants;
        bool hasDefault;
        bool hasCancel;
        DialogKey want;
    };
    // Rows that expect None often set hasDefault or hasCancel, so that the rule under test, not a
    // missing button, gives the result. Alt+Enter, for example, has both buttons and still yields
    // None, and the focused-button row has a default that must lose.
    const Case cases[] = {
        {"tab", vk::kTab, {}, {}, false, false, DialogKey::NextControl},
        {"shift tab", vk::kTab, {.shift = true}, {}, false, false, DialogKey::PreviousControl},
        {"tab kept by a memo", vk::kTab, {}, {.tab = true}, false, false, DialogKey::None},
        {"ctrl tab goes to the control", vk::kTab, {.ctrl = true}, {}, false, false, DialogKey::None},
        {"enter presses the default", vk::kReturn, {}, {}, true, false, DialogKey::PressDefault},
        {"enter without a default", vk::kReturn, {}, {}, false, false, DialogKey::None},
        {"enter on a focused button",
         vk::kReturn,
         {},
         {.isButton = true},
         true,
         false,
         DialogKey::PressFocused},
        {"enter kept by a memo", vk::kReturn, {}, {.enter = true}, true, false, DialogKey::None},
        {"escape presses cancel", vk::kEscape, {}, {}, false, true, DialogKey::PressCancel},
        {"escape without cancel", vk::kEscape, {}, {}, true, false, DialogKey::None},
        {"alt keys are menu keys", vk::kReturn, {.alt = true}, {}, true, true, DialogKey::None},
        {"other keys", 'A', {}, {}, true, true, DialogKey::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DialogKeyFor(c.key, c.shift, c.wants, c.hasDefault, c.hasCancel), c.want);
    }
}

}  // namespace
}  // namespace ui
