/*
 * Exercises the options pages without a window, through the same calls the dialog makes. The
 * highlighting tests change a working ParserStyle, send it through the settings string and run the
 * preview sample through the lexer. The template tests check the refusals of TemplateProblem, then
 * add, update and delete on a TemplatesEdit while following its selection. Two of the tests are
 * round trips: what a page accepted is written out, read back and has to compare equal.
 */
#include "ui/textedit/editor_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/textedit/lexer.h"

namespace textedit {
namespace {

// Tests name a class by its index, while SelectRow takes a row, and the two differ from index 10
// on. An index not in the list gives -1, which SelectRow would clamp to row 0.
int RowOf(int classIndex) {
    const auto classes = HighlightClasses();
    for (size_t row = 0; row < classes.size(); ++row)
        if (classes[row].index == classIndex) return static_cast<int>(row);
    return -1;
}

TEST(HighlightingEdit, AChangeTouchesTheChosenClassOnlyAndTravelsInTheSettingsString) {
    ParserStyle start = BuiltInPreset(4);
    start.classes[21] = {};  // "Special" not defined: drawn like class 0
    HighlightingEdit edit(start);
    edit.SelectRow(RowOf(21));
    EXPECT_EQ(edit.Look(), start.classes[0]);
    // The first change defines class 21 as a copy of class 0 and then sets bold; the colour change
    // after it works on the class as now defined.
    edit.SetBold(true);
    edit.SetTextColour(0x0000FF);

    TokenStyle want = start.classes[0];
    want.bold = true;
    want.text = 0x0000FF;
    EXPECT_EQ(edit.Style().classes[21], want);
    // With class 21 cleared again, the whole style has to equal the starting one, which shows that
    // no other class and no font field moved.
    ParserStyle others = edit.Style();
    others.classes[21] = {};
    EXPECT_EQ(others, start);

    edit.SelectRow(RowOf(4));
    edit.SetItalic(false);
    edit.SetUnderline(true);
    edit.SetBackground(0x101010);
    // Size 0 is refused, so the font that travels below comes from the second call.
    EXPECT_FALSE(edit.SetFont("Courier New", 0, 0));
    EXPECT_TRUE(edit.SetFont("Courier New", 12, 0));

    // Reading starts from a different preset, so a field the string failed to carry would keep
    // that preset's value and could break the equality.
    ParserStyle read = BuiltInPreset(1);
    std::string error;
    ASSERT_TRUE(ApplySettingsString(ToSettingsString(edit.Style()), read, error)) << error;
    EXPECT_EQ(read, edit.Style());
    EXPECT_EQ(read.fontName, "Courier New");
    EXPECT_EQ(read.fontSize, 12);
    EXPECT_EQ(read.classes[4].background, 0x101010u);
    EXPECT_TRUE(read.classes[4].underline);
    EXPECT_FALSE(read.classes[4].italic);
}

TEST(HighlightingEdit, TheSampleShowsEveryClassTheScriptLexerMakes) {
    // The table supplies the words that the lexer is to report as instruction, object and
    // property; the sample uses these four.
    KeywordTable words;
    words.Add("procedure", TokenClass::kInstruction);
    words.Add("endprocedure", TokenClass::kInstruction);
    words.Add("terminal", TokenClass::kObject);
    words.Add("print", TokenClass::kProperty);
    Document document;
    document.SetText(HighlightSample());
    Lexer lexer(document, words);
    // One flag for each token class value, set by any run of that class on any line of the sample.
    std::vector<bool> seen(256, false);
    for (int line = 0; line < document.LineCount(); ++line)
        for (const StyleRun& run : lexer.RunsOf(line)) seen[static_cast<size_t>(run.tokenClass)] = true;
    for (TokenClass c :
         {TokenClass::kLineCommentSlashes, TokenClass::kLineCommentSemicolon, TokenClass::kBlockComment,
          TokenClass::kString, TokenClass::kNumber, TokenClass::kDirective, TokenClass::kInstruction,
          TokenClass::kObject, TokenClass::kProperty, TokenClass::kVariableInteger,
          TokenClass::kVariableFloat, TokenClass::kVariableString, TokenClass::kVariableHandle}) {
        // The number printed on failure tells which class the sample lacks.
        EXPECT_TRUE(seen[static_cast<size_t>(c)]) << static_cast<int>(c);
    }
}

TEST(TemplatesEdit, RefusesWhatTheTemplateListCannotCarry) {
    // A single existing template at place 0 is enough for both name cases: "ABS" collides as a new
    // entry and passes as a replacement of itself.
    const std::vector<CodeTemplate> list = {{"abs", "absolute value", "abs (|)"}};
    struct Case {
        CodeTemplate entry;
        int self;
        std::string problem;
    };
    // The last case marks the limits of the rules: "|" is allowed in a description, and "[" is
    // allowed in a body line when something stands before it, even a blank.
    const Case cases[] = {
        {{"", "x", "y"}, -1, "A template needs a name"},
        {{"a|b", "", ""}, -1, "A template name cannot hold \"|\", \"]\" or a line break"},
        {{"a]", "", ""}, -1, "A template name cannot hold \"|\", \"]\" or a line break"},
        {{"ab", "one]two", ""}, -1, "A template description cannot hold \"]\" or a line break"},
        {{"ab", "one\r\ntwo", ""}, -1, "A template description cannot hold \"]\" or a line break"},
        {{"ab", "", "x\r\n[y]"}, -1, "A line of a template cannot begin with \"[\""},
        {{"ab", "", "[y]"}, -1, "A line of a template cannot begin with \"[\""},
        {{"ABS", "", ""}, -1, "A template named \"abs\" exists already"},
        {{"ABS", "", ""}, 0, ""},  // the template itself, renamed in case only
        {{"ab", "with | bar", "x [y]\r\n  [z]"}, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.name + "/" + c.entry.description + "/" + c.entry.body);
        EXPECT_EQ(TemplateProblem(list, c.entry, c.self), c.problem);
    }
}

TEST(TemplatesEdit, WhatThePageAcceptsComesBackFromTheTemplateListUnchanged) {
    TemplateStore store;
    store.Load({"[abs | absolute value]", "abs (|)", "[if | ]", "if |", "endif"});
    TemplatesEdit edit = EditTemplates(store);
    ASSERT_EQ(edit.selected, 0);
    // Name and description lose their outer blanks and the tab. The body keeps its indent, its
    // empty line and its final line break, all of which the round trip at the end has to preserve.
    EXPECT_EQ(AddTemplate(edit, {"  loop ", " a loop\t", "repeat\r\n  |\r\n\r\nuntil x [y]\r\n"}), "");
    EXPECT_EQ(edit.selected, 1);  // after the selected one
    EXPECT_EQ(edit.templates[1].name, "loop");
    EXPECT_EQ(edit.templates[1].description, "a loop");
    // The list is now abs, loop, if, so this picks "if".
    edit.selected = 2;
    EXPECT_EQ(UpdateTemplate(edit, {"iff", "with | a bar", ""}), "");
    // Row 0 already has this name. The refused update leaves row 2 as the previous call made it.
    EXPECT_EQ(UpdateTemplate(edit, {"abs", "", ""}), "A template named \"abs\" exists already");
    EXPECT_EQ(edit.templates[2].name, "iff");

    TemplateStore again;
    // Saves the edited list as lines and loads them into a fresh store; comparing all entries also
    // checks their order.
    again.Load(StoreOf(edit).SaveLines());
    EXPECT_EQ(again.All(), edit.templates);
}

TEST(TemplatesEdit, AddDeleteAndTheSelection) {
    // A fresh edit has an empty list and selected at -1, so the update has nothing to replace and
    // the first add goes to the end.
    TemplatesEdit edit;
    EXPECT_EQ(UpdateTemplate(edit, {"a", "", ""}), "Choose the template to change first");
    EXPECT_EQ(AddTemplate(edit, {"a", "", ""}), "");
    EXPECT_EQ(AddTemplate(edit, {"b", "", ""}), "");
    // The two adds left row 1 selected; clearing it by hand sends "c" down the path for no
    // selection.
    edit.selected = -1;
    EXPECT_EQ(AddTemplate(edit, {"c", "", ""}), "");  // none selected: at the end
    EXPECT_EQ(edit.selected, 2);
    EXPECT_EQ(AddTemplate(edit, {"", "", ""}), "A template needs a name");
    EXPECT_EQ(edit.templates.size(), 3u);

    // The list is a, b, c with row 2 selected.
    DeleteTemplate(edit);  // the last: the new last is selected
    EXPECT_EQ(edit.selected, 1);
    edit.selected = 0;
    DeleteTemplate(edit);  // the same place stays selected
    EXPECT_EQ(edit.selected, 0);
    ASSERT_EQ(edit.templates.size(), 1u);
    EXPECT_EQ(edit.templates[0].name, "b");
    // Removing the only entry leaves no row to select, hence -1.
    DeleteTemplate(edit);
    EXPECT_EQ(edit.selected, -1);
    DeleteTemplate(edit);  // nothing left: nothing happens
    EXPECT_TRUE(edit.templates.empty());
}

}  // namespace
}  // namespace textedit
