/*
 * Checks the box's rules without a window: accepted text wins even when empty, a refused edit
 * gives the default, and Enter, Escape and 'A' accept, cancel and do nothing.
 */
#include "ui/dialogs/input_box.h"

#include <gtest/gtest.h>

namespace {

using dialogs::InputBoxKey;
using dialogs::InputBoxKeyAction;
using dialogs::InputBoxResult;

TEST(InputBox, KeepsTheEditedTextOnlyWhenAccepted) {
    EXPECT_EQ(InputBoxResult(true, "42", "1"), "42");
    EXPECT_EQ(InputBoxResult(false, "42", "1"), "1");
    EXPECT_EQ(InputBoxResult(true, "", "1"), "");
    EXPECT_EQ(InputBoxKeyAction(0x0D), InputBoxKey::kAccept);
    EXPECT_EQ(InputBoxKeyAction(0x1B), InputBoxKey::kCancel);
    EXPECT_EQ(InputBoxKeyAction('A'), InputBoxKey::kNone);
}

}  // namespace
