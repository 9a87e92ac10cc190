/*
 * Checks the key bindings in two halves: key and modifiers to command, then command to its effect
 * on a real EditModel over a Document. No window or message is involved. The second test is one
 * running story, in which each step starts from the text, caret and undo state the step before
 * left behind, so its order matters.
 */
#include "ui/textedit/key_commands.h"

#include <gtest/gtest.h>

#include "ui/model/shortcut.h"

namespace textedit {
namespace {

namespace vk = ui::vk;

TEST(KeyCommands, KeysMapToTheirCommands) {
    struct Case {
        uint16_t key;
        bool shift, ctrl, alt;
        KeyCommand want;
    };
    // The default KeyCommand, written {}, stands for no command and no extension. The comparison
    // covers both fields, so a wrong extend flag fails a case too.
    const Case cases[] = {
        {vk::kLeft, false, false, false, {EditorCommand::kLeft, false}},
        {vk::kLeft, true, true, false, {EditorCommand::kWordLeft, true}},
        {vk::kEnd, true, false, false, {EditorCommand::kLineEnd, true}},
        {vk::kHome, false, true, false, {EditorCommand::kDocumentStart, false}},
        {vk::kNext, false, false, false, {EditorCommand::kPageDown, false}},
        {vk::kBack, false, false, false, {EditorCommand::kBackspace}},
        {vk::kBack, false, true, false, {EditorCommand::kDeletePreviousWord}},
        {vk::kReturn, false, false, false, {EditorCommand::kNewLine}},
        {vk::kTab, false, false, false, {EditorCommand::kTab}},
        {vk::kInsert, false, false, false, {EditorCommand::kToggleOverwrite}},
        {'Z', false, true, false, {EditorCommand::kUndo}},
        {'Z', true, true, false, {EditorCommand::kRedo}},
        {'V', false, true, false, {EditorCommand::kPaste}},
        // Left to the page's own key hook: Ctrl+Insert, Shift+Insert,
        // Shift+Delete, Shift+Tab and anything with Alt.
        {vk::kInsert, false, true, false, {}},
        {vk::kInsert, true, false, false, {}},
        {vk::kDelete, true, false, false, {}},
        {vk::kTab, true, false, false, {}},
        {vk::kLeft, false, false, true, {}},
        {'Q', false, true, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandForKey(c.key, c.shift, c.ctrl, c.alt), c.want) << "key " << c.key;
}

TEST(KeyCommands, CommandsActOnTheEditModel) {
    Document doc;
    doc.SetText("one two\r\nthree\r\nfour\r\nfive");
    EditModel edit(doc);
    // Column 7 is the end of "one two", so deleting the previous word leaves "one " and the caret
    // at column 4.
    edit.MoveTo({0, 7});
    EXPECT_TRUE(RunCommand(edit, {EditorCommand::kDeletePreviousWord}, 2));
    EXPECT_EQ(doc.Line(0), "one ");
    EXPECT_TRUE(RunCommand(edit, {EditorCommand::kPageDown, true}, 2));
    EXPECT_EQ(edit.Caret().line, 2);
    EXPECT_EQ(edit.Anchor(), (Position{0, 4}));
    // The caret move in between does not stop undo from bringing the deleted word back.
    EXPECT_TRUE(RunCommand(edit, {EditorCommand::kUndo}, 2));
    EXPECT_EQ(doc.Line(0), "one two");
    EXPECT_FALSE(RunCommand(edit, {EditorCommand::kPaste}, 2));  // the view's business
    EXPECT_TRUE(RunCommand(edit, {EditorCommand::kToggleOverwrite}, 2));
    EXPECT_TRUE(edit.options.overwrite);
}

}  // namespace
}  // namespace textedit
