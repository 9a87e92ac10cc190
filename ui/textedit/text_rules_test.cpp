#include "ui/textedit/text_rules.h"

#include <gtest/gtest.h>

#include <string_view>

#include "ui/textedit/document.h"
#include "ui/textedit/edit_model.h"
#include "ui/textedit/print_layout.h"

namespace textedit {
namespace {

TEST(TextRules, TabsShowUpToTheNextStopAndClicksFindTheirColumn) {
    const std::string_view line = "a\tbc";  // shows as "a   bc" with stops of 4
    EXPECT_EQ(DisplayColumn(line, 1, 4), 1);
    EXPECT_EQ(DisplayColumn(line, 2, 4), 4);
    EXPECT_EQ(DisplayColumn(line, 4, 4), 6);
    EXPECT_EQ(DisplayColumn(line, 6, 4), 8);  // past the end, one each
    EXPECT_EQ(ColumnAtDisplay(line, 0.4, 4), 0);
    EXPECT_EQ(ColumnAtDisplay(line, 0.6, 4), 1);
    EXPECT_EQ(ColumnAtDisplay(line, 2.0, 4), 1);  // left half of the tab
    EXPECT_EQ(ColumnAtDisplay(line, 3.0, 4), 2);  // right half: behind it
    EXPECT_EQ(ColumnAtDisplay(line, 8.2, 4), 6);
    EXPECT_EQ(ColumnAtDisplay(line, -3, 4), 0);
}

// A damaged setting may hold a tab width of 0 or less: every rule then
// steps one column, as with a width of 1, instead of dividing by zero.
TEST(TextRules, TabWidthsBelowOneStepOneColumn) {
    struct Case {
        int tabWidth;
        int from;
        int stop;
    };
    const Case cases[] = {{4, 0, 4}, {4, 3, 4}, {4, 4, 8}, {2, 5, 6}, {1, 7, 8}, {0, 7, 8}, {-3, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.tabWidth << " from " << c.from);
        EXPECT_EQ(NextTabStop(c.from, c.tabWidth), c.stop);
    }
    EXPECT_EQ(DisplayColumn("\t\tx", 3, 0), 3);
    EXPECT_EQ(ColumnAtDisplay("\t\tx", 2.2, 0), 2);
    EXPECT_EQ(ExpandTabs("a\tb", 0), "a b");

    Document doc;
    doc.SetText("ab");
    EditModel edit(doc);
    edit.options.tabWidth = 0;
    edit.MoveTo({0, 1});
    edit.Tab();
    EXPECT_EQ(doc.Line(0), "a b");

    PrintOptions print;
    print.tabWidth = 0;
    doc.SetText("\tx");
    const auto pages = LayOutPages(doc, {}, {}, print);
    ASSERT_FALSE(pages.empty());
    ASSERT_FALSE(pages[0].lines.empty());
    EXPECT_EQ(pages[0].lines[0].text, " x");
}

TEST(TextRules, ExpandingShowsTabsAndBlanksAsSignsOnRequest) {
    struct Case {
        std::string_view line;
        int from, to, startDisplay, tabWidth;
        bool showAll;
        std::string_view shown;
    };
    const Case cases[] = {
        {"a\tb", 0, 3, 0, 4, false, "a   b"},
        {"a\tb", 1, 3, 1, 4, false, "   b"},   // a piece that starts on the tab
        {"\t\t", 0, 2, 0, 2, false, "    "},
        {"a\tb c", 0, 5, 0, 4, true, "a\xBB  b\xB7" "c"},
        {"ab", 0, 9, 0, 4, false, "ab"},  // past the end stops at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ExpandTabs(c.line, c.from, c.to, c.startDisplay, c.tabWidth, c.showAll), c.shown);
    }
}

TEST(TextRules, WordsAreLettersDigitsAndUnderscoresAndNamesStartWithoutADigit) {
    for (char c : std::string_view("azAZ09_")) EXPECT_TRUE(IsWordCharacter(c)) << c;
    for (char c : std::string_view(" .(%$!@-\t\xE9")) EXPECT_FALSE(IsWordCharacter(c)) << c;
    EXPECT_TRUE(IsNameStart('_'));
    EXPECT_TRUE(IsNameStart('q'));
    EXPECT_FALSE(IsNameStart('7'));
}

}  // namespace
}  // namespace textedit
