/*
 * Reads short-cut texts with ParseShortcut and writes the results back with ShortcutText, so that
 * one table row checks both directions, then checks that empty text means no short-cut and
 * unreadable text is refused.
 */
#include "ui/model/shortcut.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(Shortcut, ReadsAndWritesMenuTexts) {
    struct Case {
        std::string_view text;
        Shortcut want;
        // Differs from text where the modifiers come in another order or case: "shift+ctrl+t" is
        // shown as "Shift+Ctrl+T".
        std::string_view shown;  // as a menu shows it
    };
    const Case cases[] = {
        {"Ctrl+N", {'N', {.ctrl = true}}, "Ctrl+N"},
        {"Ctrl+Shift+O", {'O', {.shift = true, .ctrl = true}}, "Shift+Ctrl+O"},
        {"shift+ctrl+t", {'T', {.shift = true, .ctrl = true}}, "Shift+Ctrl+T"},
        {"Alt+X", {'X', {.alt = true}}, "Alt+X"},
        {"F12", {vk::kF12, {}}, "F12"},
        {"Ctrl+F8", {static_cast<uint16_t>(vk::kF1 + 7), {.ctrl = true}}, "Ctrl+F8"},
        {"Shift+F1", {vk::kF1, {.shift = true}}, "Shift+F1"},
        {"Del", {vk::kDelete, {}}, "Del"},
        {"Ctrl+Ins", {vk::kInsert, {.ctrl = true}}, "Ctrl+Ins"},
        {"Enter", {vk::kReturn, {}}, "Enter"},
        {"Ctrl+5", {'5', {.ctrl = true}}, "Ctrl+5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = ParseShortcut(c.text);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.want);
        EXPECT_EQ(ShortcutText(*got), c.shown);
    }
}

TEST(Shortcut, EmptyIsNoneAndGarbageIsRefused) {
    EXPECT_EQ(ParseShortcut(""), Shortcut{});
    EXPECT_EQ(ShortcutText(Shortcut{}), "");
    // "Ctrl+Shift" fails because its last part is read as a key and "Shift" names none; "Ctrl+"
    // fails because a "+" at the end stays part of the key text.
    for (std::string_view bad : {"Ctrl+", "Hyper+A", "F13", "F0", "Ctrl+Foo", "+", "Ctrl+Shift"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseShortcut(bad).has_value());
    }
}

}  // namespace
}  // namespace ui
