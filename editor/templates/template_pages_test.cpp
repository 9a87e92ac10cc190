/*
 * Checks the wizard's page logic against fixed numbers, with no window. Most tests write a
 * template header as text, let Items parse it into the item table, and then either lay a page out
 * with FixedMetrics or ask for the next page or the first failing answer. The expected rectangles
 * therefore depend on the parser, on the fixed metric and on a page width of 609 together, so a
 * change to any one of them shifts them. The tests of list keys, window size, buttons and history
 * need no template and call their functions directly.
 */
#include "editor/templates/template_pages.h"

#include <gtest/gtest.h>

namespace templates {
namespace {

// Every character the same width (6 pixels unless told), every line 13 high.
class FixedMetrics : public PageMetrics {
public:
    explicit FixedMetrics(int charWidth = 6) : charWidth_(charWidth) {}
    // Empty text still measures one line, 0 wide and 13 high. "Two\r\nlines" gives 30 by 26: the
    // longer line has five characters of 6 pixels, and two lines make 26.
    PageRect TextSize(std::string_view text, const std::optional<TTemplateFont>&) override {
        int lines = 1;
        size_t longest = 0, current = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            // substr shortens at the end of the text, so looking two characters ahead needs no
            // bounds test. A lone CR or LF is counted as a character.
            if (text.substr(i, 2) == "\r\n") {
                ++lines;
                longest = std::max(longest, current);
                current = 0;
                ++i;
            } else {
                ++current;
            }
        }
        // The last line has no CR LF after it, so it is compared here, outside the loop.
        longest = std::max(longest, current);
        return {0, 0, static_cast<int>(longest) * charWidth_, lines * 13};
    }
    std::optional<PageRect> PictureSize(const std::string& file) override {
        // An empty name stands for a picture that cannot be shown. Names from a template carry the
        // folder that Items passes in, so p.bmp arrives here non-empty and measures 80 by 60.
        if (file.empty()) return std::nullopt;
        return PageRect{0, 0, 80, 60};
    }
    int EditHeight() override { return 21; }
    int ComboHeight() override { return 21; }
    int ListBoxHeight() override { return 95; }
    int CheckBoxSize() override { return 13; }
    int EditChrome() override { return 8; }

private:
    int charWidth_;
};

// Appends SCRIPT and one line after it, because ParseTemplate refuses a header without a script
// part. EXPECT is used rather than ASSERT, since ASSERT can only return from a void function; a
// failed parse is reported with its message and gives an empty table.
std::vector<TCommand> Items(std::string_view header) {
    base::Result<ParsedTemplate> parsed =
        ParseTemplate({SplitTemplateLines(std::string(header) + "\r\nSCRIPT\r\nx"), "c:\\t\\", 0, ""});
    EXPECT_TRUE(parsed.IsOk()) << parsed.Message();
    return parsed ? parsed->items : std::vector<TCommand>{};
}

// Takes the items by reference because LayoutPage writes their controlSlots, which the caller may
// test afterwards. 609 is the default clientWidth of WizardGeometry.
std::vector<PlannedControl> Layout(std::vector<TCommand>& items, int32_t page = 0) {
    FixedMetrics metrics;
    return LayoutPage(items, page, 609, metrics);
}

using Rects = std::vector<PageRect>;
Rects BoundsOf(const std::vector<PlannedControl>& controls) {
    Rects rects;
    for (const PlannedControl& c : controls) rects.push_back(c.bounds);
    return rects;
}

// Each case lists the rectangles in creation order. Neighbours in a row are 8 apart: for Name the
// label spans 12 to 36, the edit starts at 44 and ends at 244, and the hint starts at 252. The
// memo 600 wide would reach 626 from left 26, past the page's 609, so it drops to top 29, which is
// 4 below the label's bottom at 25. The picture at 50% shrinks from 80 by 60 to 40 by 30.
TEST(LayoutPage, PlacesTheControlsOfEveryKind) {
    struct Case {
        std::string_view header;
        Rects want;
    };
    const Case cases[] = {
        // description label, edit beside it, hint at the default width
        {"DIALOG=0\r\nTYPE=STRING\r\nREFNAME=A\r\nDESCRIPTION=Name\r\nBOUNDARIES=2..10",
         {{12, 12, 24, 13}, {44, 9, 200, 21}, {252, 12, 100, 13}}},
        {"DIALOG=0\r\nTYPE=INTEGER\r\nREFNAME=A\r\nDESCRIPTION=N\r\nSIZE=120,0",
         {{12, 12, 6, 13}, {26, 9, 120, 21}, {104, 12, 100, 13}}},
        {"DIALOG=0\r\nTYPE=TEXT\r\nREFNAME=A\r\nDESCRIPTION=T", {{12, 12, 6, 13}, {26, 9, 300, 120}}},
        // a memo too wide for the row goes below the label
        {"DIALOG=0\r\nTYPE=TEXT\r\nREFNAME=A\r\nDESCRIPTION=T\r\nSIZE=600,50", {{12, 12, 6, 13}, {12, 29, 600, 50}}},
        {"DIALOG=0\r\nTYPE=BOOLEAN\r\nREFNAME=A\r\nDESCRIPTION=Yes", {{12, 12, 18, 13}, {38, 10, 13, 13}}},
        {"DIALOG=0\r\nTYPE=FILE\r\nREFNAME=A\r\nDESCRIPTION=F",
         {{12, 12, 6, 13}, {26, 9, 200, 21}, {234, 9, 20, 21}}},
        {"DIALOG=0\r\nTYPE=FONT\r\nREFNAME=A\r\nDEFAULT=Arial,9", {{4, 12, 0, 13}, {12, 9, 200, 21}, {220, 9, 20, 21}}},
        {"DIALOG=0\r\nTYPE=SELECT\r\nREFNAME=A\r\nDESCRIPTION=S\r\nVALUE=a", {{12, 12, 6, 13}, {26, 9, 200, 21}}},
        {"DIALOG=0\r\nTYPE=COLOR\r\nREFNAME=A\r\nDESCRIPTION=C",
         {{12, 12, 6, 13},
          {26, 10, 17, 17},
          {51, 12, 16, 13}, {75, 9, 30, 21},
          {113, 12, 16, 13}, {137, 9, 30, 21},
          {175, 12, 16, 13}, {199, 9, 30, 21},
          {237, 12, 24, 13}, {269, 9, 50, 21}}},
        {"DIALOG=0\r\nTYPE=FILES\r\nREFNAME=A\r\nDESCRIPTION=Fs",
         {{12, 55, 12, 13}, {32, 9, 300, 13}, {32, 26, 300, 95}, {340, 55, 20, 20}}},
        {"DIALOG=0\r\nTYPE=BOX\r\nDESCRIPTION=Box\r\nPOSITION=20,30\r\nSIZE=200,100",
         {{20, 30, 200, 100}, {28, 25, 18, 13}}},
        {"DIALOG=0\r\nTYPE=BOX\r\nDESCRIPTION=Box", {{12, 12, 300, 120}, {20, 7, 18, 13}}},
        {"DIALOG=0\r\nTYPE=LABEL\r\nDESCRIPTION=Hello\r\nSIZE=100,40", {{12, 12, 100, 40}}},
        {"DIALOG=0\r\nTYPE=PICTURE\r\nFILENAME=p.bmp\r\nSIZE=50%", {{12, 12, 40, 30}}},
        {"DIALOG=0\r\nTYPE=PICTURE\r\nFILENAME=p.bmp\r\nPOSITION=100,200", {{100, 200, 80, 60}}},
    };
    for (const Case& c : cases) {
        // Names the header in a failure message, since the cases share one expectation.
        SCOPED_TRACE(c.header);
        std::vector<TCommand> items = Items(c.header);
        EXPECT_EQ(BoundsOf(Layout(items)), c.want);
    }
}

TEST(LayoutPage, FlowsItemsDownThePageAndRecordsTheirSlots) {
    std::vector<TCommand> items = Items(
        "DIALOG=0\r\nTYPE=STRING\r\nREFNAME=A\r\nDESCRIPTION=A\r\n"
        "DIALOG=1\r\nTYPE=STRING\r\nREFNAME=B\r\n"
        "DIALOG=0\r\nTYPE=JUMP\r\nTARGET=1\r\n"
        "DIALOG=0\r\nTYPE=LABEL\r\nDESCRIPTION=Two\r\nDESCRIPTION=lines\r\n"
        "DIALOG=0\r\nTYPE=BOX\r\nPOSITION=0,0\r\nSIZE=10,10\r\n"
        "DIALOG=0\r\nTYPE=INTEGER\r\nREFNAME=C\r\nDESCRIPTION=C");
    const std::vector<PlannedControl> controls = Layout(items);
    // STRING: label 12..25, edit 9..30 -> 30 + 16 = 46; JUMP adds 16 -> 62;
    // LABEL of two lines 62..88 -> 92 + 16 = 108; a placed BOX moves nothing.
    ASSERT_EQ(controls.size(), 9u);
    // The width of 30 comes from "lines", the longer of the two lines, at 6 pixels a character.
    EXPECT_EQ(controls[3].bounds, (PageRect{12, 62, 30, 26}));
    EXPECT_EQ(controls[6].bounds.top, 108);
    // Slots are positions in controls: STRING takes 0 to 2, LABEL 3, BOX 4 and 5, INTEGER 6 to 8.
    // The JUMP creates nothing, and item 1 lies on page 1, so its slots stay at -1.
    EXPECT_EQ(items[0].controlSlots, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(items[1].controlSlots, (std::vector<int32_t>{-1, -1, -1}));
    EXPECT_EQ(items[5].controlSlots, (std::vector<int32_t>{6, 7, 8}));
    EXPECT_EQ(controls[2].text, "");  // no test, no hint
}

TEST(LayoutPage, ShowsTheAnswersAsTheControlsTakeThem) {
    // DEFAULT= has to stand before the first VALUE= of the SELECT, because the parser reads only
    // the value keys after it. Its 7 lies outside the two values, so the first one is shown, by
    // its ENTRY text.
    std::vector<TCommand> items = Items(
        "DIALOG=0\r\nTYPE=COLOR\r\nREFNAME=C\r\nDEFAULT=255,0,0\r\n"
        "DIALOG=0\r\nTYPE=FLOAT\r\nREFNAME=F\r\nBOUNDARIES=>5\r\nDEFAULT=6\r\n"
        "DIALOG=0\r\nTYPE=SELECT\r\nREFNAME=S\r\nDEFAULT=7\r\nVALUE=a\r\nENTRY=First\r\nVALUE=b\r\n"
        "DIALOG=0\r\nTYPE=FONT\r\nREFNAME=T\r\nDEFAULT=Arial,9,i");
    const std::vector<PlannedControl> controls = Layout(items);
    std::vector<std::string> texts;
    for (const PlannedControl& c : controls) texts.push_back(c.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"", "0x00FF0000", "R", "255", "G", "0", "B", "0", "RGB", "FF0000",
                                               "", "6", "(min 6)", "", "First", "", "Arial,9,I", "..."}));
}

TEST(LayoutPage, WidensTheColourEditsToTheirWidestTextInTheFont) {
    // At 6 pixels the standard widths are enough: 888 needs 18 + 8 = 26 of 30, and DDDDDD needs 36
    // + 8 = 44 of 50. At 9 they need 35 and 62, so the edits have to grow.
    for (const int charWidth : {6, 9, 12}) {
        SCOPED_TRACE(charWidth);
        std::vector<TCommand> items = Items("DIALOG=0\r\nTYPE=COLOR\r\nREFNAME=C\r\nDESCRIPTION=C");
        FixedMetrics metrics(charWidth);
        const std::vector<PlannedControl> controls = LayoutPage(items, 0, 609, metrics);
        ASSERT_EQ(controls.size(), 10u);
        // Controls 0 and 1 are the description and the swatch; from 2 on, labels and edits
        // alternate.
        for (size_t i = 2; i < controls.size(); i += 2) {
            const PlannedControl& label = controls[i];
            const PlannedControl& edit = controls[i + 1];
            const std::string widest = label.text == "RGB" ? "DDDDDD" : "888";
            EXPECT_GE(edit.bounds.width, metrics.TextSize(widest, std::nullopt).width + metrics.EditChrome())
                << label.text;
            // Each label sits after the edit before it, with room between.
            if (i > 2) {
                EXPECT_GE(label.bounds.left, controls[i - 1].bounds.left + controls[i - 1].bounds.width + 8);
            }
        }
    }
}

TEST(ListKeyTarget, MovesWithinTheList) {
    struct Case {
        ListKey key;
        int current, count;
        std::optional<int> want;
    };
    const Case cases[] = {
        {ListKey::kPageDown, 2, 20, 8}, {ListKey::kPageDown, 17, 20, 19}, {ListKey::kPageUp, 10, 20, 4},
        {ListKey::kPageUp, 3, 20, 0},   {ListKey::kEnd, 3, 20, 19},       {ListKey::kHome, 3, 20, 0},
        {ListKey::kDown, 19, 20, 19},   {ListKey::kRight, 4, 20, 5},      {ListKey::kUp, 0, 20, 0},
        {ListKey::kLeft, 4, 20, 3},     {ListKey::kDown, -1, 3, 0},       {ListKey::kEnd, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListKeyTarget(c.key, c.current, c.count), c.want)
            << static_cast<int>(c.key) << " from " << c.current << " of " << c.count;
    }
}

TEST(PlanWizard, SizesTheWindowFromTheHeader) {
    TTemplateOptions options;
    EXPECT_EQ(PlanWizard(options).caption, "Template");
    options.title = "Demo";
    // Both sizes lie below the smallest ones, so 300 by 100 becomes a page of 400 by 200.
    options.windowWidth = 300;
    options.windowHeight = 100;
    const WizardGeometry g = PlanWizard(options);
    EXPECT_EQ(g.caption, "Template - Demo");
    EXPECT_EQ(g.clientWidth, 400);
    EXPECT_EQ(g.pageHeight, 200);
    EXPECT_EQ(g.buttonTop, 207);
    // The buttons keep their distance from the right edge: 609 - 240 = 369 by default, and 400 -
    // 369 = 31. For Cancel it is 609 - 520 = 89, giving 311.
    EXPECT_EQ(g.buttonLefts[0], 31);
    EXPECT_EQ(g.buttonLefts[3], 311);
    // One size of 0 discards the other as well: the width is still 300 here, yet the default 609
    // returns.
    options.windowHeight = 0;
    EXPECT_EQ(PlanWizard(options).clientWidth, 609);
}

TEST(PageNavigation, ChoosesTheNextPageFromTheAnswers) {
    std::vector<TCommand> items = Items(
        "DIALOG=0\r\nTYPE=BOOLEAN\r\nREFNAME=B\r\nONTRUE=4\r\nONFALSE=END\r\n"
        "DIALOG=0\r\nTYPE=SELECT\r\nREFNAME=S\r\nVALUE=a\r\nVALUE=b\r\nGOTO=3\r\n"
        "DIALOG=1\r\nTYPE=BOOLEAN\r\nREFNAME=B\r\nONTRUE=4\r\n"
        "DIALOG=1\r\nTYPE=JUMP\r\nTARGET=2\r\n"
        "DIALOG=1\r\nTYPE=BOOLEAN\r\nREFNAME=C\r\nONTRUE=6\r\n"
        "DIALOG=2\r\nTYPE=STRING\r\nREFNAME=X\r\n"
        "DIALOG=5\r\nTYPE=STRING\r\nREFNAME=Y");
    items[0].value = "TRUE";
    EXPECT_EQ(NextPageNumber(items, 0), 4);
    // The answer of a SELECT is a position, so "1" picks b, whose GOTO is 3.
    items[1].value = "1";  // a later item overrides an earlier one
    EXPECT_EQ(NextPageNumber(items, 0), 3);
    // Value a has no GOTO, so the page chosen by the BOOLEAN stands again.
    items[1].value = "0";
    items[0].value = "FALSE";
    EXPECT_EQ(NextPageNumber(items, 0), kEndPage);
    items[2].value = "TRUE";
    items[4].value = "TRUE";
    // The first BOOLEAN asks for page 4, the JUMP replaces that with 2, and the 6 of the item
    // after the JUMP is not reached.
    EXPECT_EQ(NextPageNumber(items, 1), 2);  // the first JUMP ends the walk
    EXPECT_EQ(NextPageNumber(items, 2), 3);  // no choice: the page after

    EXPECT_TRUE(EndsWizard(items[0], "FALSE"));
    EXPECT_FALSE(EndsWizard(items[0], "TRUE"));
    EXPECT_FALSE(EndsWizard(items[1], "1"));
    EXPECT_EQ(SelectedValue(items[1], "9"), 0u);  // out of range: the first value
    EXPECT_EQ(SelectedValue(items[1], "-1"), 0u);
}

TEST(PageNavigation, ButtonsFollowThePageAndAJumpPastTheLastPageFinishes) {
    EXPECT_EQ(ButtonsForPage(0, 0, true), (PageButtons{false, false, true}));
    EXPECT_EQ(ButtonsForPage(0, 2, true), (PageButtons{false, true, false}));
    EXPECT_EQ(ButtonsForPage(2, 2, false), (PageButtons{true, false, true}));
    // Page 7 lies past the last page, 2, and still offers Finish rather than Next.
    EXPECT_EQ(ButtonsForPage(7, 2, false), (PageButtons{true, false, true}));
}

TEST(PageNavigation, HistoryGoesBackAlongThePathWalked) {
    PageHistory history;
    history.Add(0);
    history.Add(3);
    history.Add(5);
    EXPECT_TRUE(history.Visited(3));
    EXPECT_FALSE(history.Visited(4));
    // Back takes both 5 and 3 off the history and returns 3, leaving only page 0 until the page is
    // added again.
    EXPECT_EQ(history.Back(), 3);
    history.Add(3);  // BuildPage adds it again
    EXPECT_FALSE(history.Visited(5));
    EXPECT_EQ(history.Back(), 0);
    history.Add(0);
    EXPECT_EQ(history.Back(), std::nullopt);
    EXPECT_EQ(history.Current(), 0);
}

TEST(PageValidation, TestsCharactersOfTextsAndValuesOfNumbers) {
    std::vector<TCommand> items = Items(
        "DIALOG=0\r\nTYPE=STRING\r\nREFNAME=A\r\nBOUNDARIES=2..10\r\n"
        "DIALOG=0\r\nTYPE=FLOAT\r\nREFNAME=F\r\nBOUNDARIES=>5\r\n"
        "DIALOG=0\r\nTYPE=TEXT\r\nREFNAME=T\r\nBOUNDARIES=!=3\r\n"
        "DIALOG=0\r\nTYPE=BOOLEAN\r\nREFNAME=B\r\nBOUNDARIES=>100");
    std::vector<std::string> answers = {"ab", "5.5", "abcd", "TRUE"};
    // Captures answers by reference, so each change below is seen by the next call.
    auto answer = [&](size_t i) { return answers[i]; };
    // "ab" has exactly the 2 characters required, 5.5 is above 5, and "abcd" does not have 3
    // characters. The BOOLEAN's boundary is not tested at all.
    EXPECT_EQ(FirstFailingItem(items, 0, answer), std::nullopt);
    answers[0] = "a";
    EXPECT_EQ(FirstFailingItem(items, 0, answer), 0u);
    answers[0] = "abc";
    // The boundary is strict, so 5 itself fails. The STRING is repaired first because only the
    // first failing item is returned.
    answers[1] = "5";
    EXPECT_EQ(FirstFailingItem(items, 0, answer), 1u);
    answers[1] = "6";
    answers[2] = "abc";
    EXPECT_EQ(FirstFailingItem(items, 0, answer), 2u);
    // Page 1 has no items, so nothing can fail there.
    EXPECT_EQ(FirstFailingItem(items, 1, answer), std::nullopt);
}

}  // namespace
}  // namespace templates
