/*
 * Checks the template list format in both directions and the expansion of a word in a document.
 * The store tests use TemplateStore alone; the last test puts an EditModel on a Document, sets the
 * caret, expands and compares text and caret. Undo is checked there as well, since an expansion
 * has to be a single step.
 */
#include "ui/textedit/code_templates.h"

#include <gtest/gtest.h>

namespace textedit {
namespace {

TEST(TemplateStore, ReadsTheListFormat) {
    TemplateStore store;
    // Holds the spellings Load accepts: text before the first header, blanks or none around "|",
    // an empty line inside a body, and headers without a body or description.
    store.Load({"skipped", "[abs | absolute value]", "abs (|)", "[ if|condition ]", "if |", "", "endif",
                "[empty | ]", "[last]"});
    const std::vector<CodeTemplate> want = {
        {"abs", "absolute value", "abs (|)"},
        {"if", "condition", "if |\r\n\r\nendif"},
        {"empty", "", ""},
        {"last", "", ""},
    };
    EXPECT_EQ(store.All(), want);
}

TEST(TemplateStore, WritesWhatItReadsBack) {
    TemplateStore store;
    store.Add({"loop", "", "do\r\n  |\nloop"});
    store.Add({"x", "y", ""});
    const std::vector<std::string> lines = store.SaveLines();
    EXPECT_EQ(lines, (std::vector<std::string>{"[loop | ]", "do", "  |", "loop", "[x | y]", ""}));
    TemplateStore again;
    again.Load(lines);
    ASSERT_EQ(again.All().size(), 2u);
    // The lone LF given to Add comes back as CR LF, because Load joins body lines that way.
    EXPECT_EQ(again.All()[0].body, "do\r\n  |\r\nloop");
    EXPECT_EQ(again.All()[1], (CodeTemplate{"x", "y", ""}));
}

TEST(ExpandTemplate, ReplacesTheWordAndPlacesTheCaret) {
    TemplateStore store;
    store.Load({"[IF | ]", "if |", "endif", "[abs | ]", "abs ()"});
    Document doc;
    doc.SetText("  x\r\n  if");
    EditModel edit(doc);
    edit.MoveTo({1, 4});
    ASSERT_TRUE(ExpandTemplate(edit, store));
    EXPECT_EQ(doc.Text(), "  x\r\n  if \r\n  endif");
    EXPECT_EQ(edit.Caret(), (Position{1, 5}));
    edit.Undo();
    EXPECT_EQ(doc.Text(), "  x\r\n  if");

    edit.MoveTo({0, 3});  // "x": no such template
    EXPECT_FALSE(ExpandTemplate(edit, store));
    EXPECT_EQ(doc.Text(), "  x\r\n  if");

    doc.SetText("abs");
    edit.MoveTo({0, 3});
    ASSERT_TRUE(ExpandTemplate(edit, store));
    EXPECT_EQ(edit.Caret(), (Position{0, 6}));  // no "|": behind the body
}

}  // namespace
}  // namespace textedit
