// The check dialog's layout by its message, and the plug-in choice's answer.
#include "editor/shell/choice_dialogs.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(LayOutCheckDialog, GrowsWithTheMessage) {
    struct Case {
        const char* name;
        std::string_view message;
        CheckDialogMeasures measures;
        CheckDialogLayout want;
    };
    // Measures run one line, two lines, message, form, button. The wide message gives 500 + 25 =
    // 525, the button (525 - 75) / 2 = 225 and the check box 225 - 56 = 169. In the last case the
    // closing CR LF opens a fourth line: 3 * 10 + 120 = 150.
    const Case cases[] = {
        // Three lines: two line heights above the one-line form.
        {"three lines", "a\r\nb\r\nc", {13, 29, 100, 300, 75}, {300, 2 * 16 + 120, 112, 56}},
        {"one line", "a short note", {13, 29, 100, 300, 75}, {300, 120, 112, 56}},
        {"a wide message widens the form", "x", {13, 29, 500, 300, 75}, {525, 120, 225, 169}},
        {"LF and CR alone break lines too", "a\nb\rc\r\n", {10, 20, 10, 200, 80}, {200, 150, 60, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayOutCheckDialog(c.message, c.measures), c.want);
    }
}

TEST(PluginChoice, IsConfirmedOnlyByOk) {
    PluginChoice choice{"Open with", {"Picture tool", "Sound plug-in"}, 0, false};
    CancelPluginChoice(choice);
    EXPECT_FALSE(choice.ok);
    ConfirmPluginChoice(choice, 1);
    EXPECT_TRUE(choice.ok);
    EXPECT_EQ(choice.selectedIndex, 1);

    // Index 0 is already out of range in an empty list, so the preset 0 has to turn into -1.
    PluginChoice empty{"Open with", {}, 0, false};
    ConfirmPluginChoice(empty, 0);
    EXPECT_EQ(empty.selectedIndex, -1);
}

}  // namespace
}  // namespace shell
