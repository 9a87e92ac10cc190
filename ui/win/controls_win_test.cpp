// Controls under wine: events through their fields, radio groups, and the
// layout of aligned and anchored children when the parent resizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/harness/harness_win.h"
#include "ui/harness/host_panel_fixture_win.h"
#include "ui/win/button_win.h"
#include "ui/win/common_dialogs_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/form_win.h"
#include "ui/win/static_win.h"
#include "ui/win/timer_win.h"

namespace ui {
namespace {

using harness::PumpUntilIdle;

// Builds real windows on one shared form, sends them clicks, typing or a new size, pumps the
// message queue and then checks what the handlers counted and what the windows report. Tests that
// need a parent window use the fixture, whose form is opened once for the suite. The font, timer
// and file-dialog text tests stand outside it and need no form. Handlers capture the counters of
// their test by reference, so those locals have to outlive the pumping.
class ControlsFixture : public harness::HostPanelFixture {
protected:
    // The layout test takes its expected rectangles from this size: a client area 300 wide and 200
    // high before it resizes the form.
    static void SetUpTestSuite() { OpenForm("TOrbelinTestControls", {300, 200}); }
};

TEST_F(ControlsFixture, ButtonsCheckBoxesAndEditsReportThroughTheirFields) {
    int clicks = 0, checks = 0, changes = 0;
    Button::CreateArgs b;
    b.text = "Go";
    b.bounds = {10, 10, 75, 23};
    Button& button = Make<Button>(b);
    button.onClick = [&] { ++clicks; };
    CheckBox::CreateArgs c;
    c.text = "Tick";
    c.bounds = {10, 40, 100, 20};
    CheckBox& check = Make<CheckBox>(c);
    check.onClick = [&] { ++checks; };
    Edit::CreateArgs e;
    e.bounds = {10, 70, 100, 21};
    Edit& edit = Make<Edit>(e);
    edit.onChange = [&] { ++changes; };

    harness::Click(button.Handle());
    harness::Click(check.Handle());
    // Whatever the clicks left in the queue has to run before the counters are read.
    PumpUntilIdle();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(check.Checked());
    check.SetChecked(false);  // the program's own change is no click
    EXPECT_EQ(checks, 1);

    edit.SetFocus();
    harness::TypeText(edit.Handle(), "abc");
    PumpUntilIdle();
    EXPECT_EQ(edit.Text(), "abc");
    // The control reports each inserted character on its own, so three letters make three changes,
    // not one.
    EXPECT_EQ(changes, 3);

    // Click on a disabled button must not reach onClick; the count stays at the 1 from the earlier
    // click.
    button.SetEnabled(false);
    button.Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsFixture, RadioButtonsOfOneParentFormAGroup) {
    std::vector<RadioButton*> radios;
    for (int i = 0; i < 3; ++i) {
        RadioButton::CreateArgs r;
        r.text = "Choice " + std::to_string(i);
        r.bounds = {10, 10 + 25 * i, 100, 20};
        // The first button starts checked, so the click on the third has to clear one that is
        // really set.
        r.checked = i == 0;
        radios.push_back(&Make<RadioButton>(r));
    }
    int clicked = 0;
    radios[2]->onClick = [&] { ++clicked; };
    harness::Click(radios[2]->Handle());
    PumpUntilIdle();
    EXPECT_FALSE(radios[0]->Checked());
    EXPECT_FALSE(radios[1]->Checked());
    EXPECT_TRUE(radios[2]->Checked());
    EXPECT_EQ(clicked, 1);
    // Checking from code has to clear the sibling as a click does, so exclusion cannot hang on
    // onClick alone.
    radios[1]->SetChecked(true);
    EXPECT_FALSE(radios[2]->Checked());
}

TEST_F(ControlsFixture, AlignedAndAnchoredChildrenFollowTheParent) {
    Panel::CreateArgs left;
    // Only the width of 118 counts here; the alignment supplies the height, which is why 0 will
    // do.
    left.bounds = {0, 0, 118, 0};
    left.align = Align::Left;
    Panel& leftPanel = Make<Panel>(left);
    Memo::CreateArgs m;
    m.bounds = {0, 0, 0, 74};
    m.align = Align::Bottom;
    Memo& memo = Make<Memo>(m);
    Panel::CreateArgs rest;
    rest.align = Align::Client;
    Panel& client = Make<Panel>(rest);
    Edit::CreateArgs e;
    e.bounds = {11, 30, 100, 21};
    // The flags run left, top, right, bottom. Held on the left and the right, the edit stretches
    // with its parent; held at the top alone, it keeps its height and position.
    e.anchors = {true, true, true, false};
    Edit& stretched = client.Add<Edit>(e);
    Button::CreateArgs b;
    b.bounds = {100, 60, 75, 23};
    // Held on the right and at the bottom only, the button keeps its size and moves with that
    // corner.
    b.anchors = {false, false, true, true};
    Button& corner = client.Add<Button>(b);

    // The bottom memo takes the full width although the left panel was added first: its top is 200
    // - 74 = 126. The left panel then gets the 126 above it, and the client panel what remains,
    // 300 - 118 = 182 wide.
    EXPECT_EQ(memo.Bounds(), (Rect{0, 126, 300, 74}));
    EXPECT_EQ(leftPanel.Bounds(), (Rect{0, 0, 118, 126}));
    EXPECT_EQ(client.Bounds(), (Rect{118, 0, 182, 126}));

    // Both directions grow by 100, and so does the client panel: the edit goes from 100 to 200
    // wide, the button from (100, 60) to (200, 160).
    form_->SetClientSize({400, 300});
    PumpUntilIdle();
    EXPECT_EQ(memo.Bounds(), (Rect{0, 226, 400, 74}));
    EXPECT_EQ(client.Bounds(), (Rect{118, 0, 282, 226}));
    EXPECT_EQ(stretched.Bounds(), (Rect{11, 30, 200, 21}));
    EXPECT_EQ(corner.Bounds(), (Rect{200, 160, 75, 23}));

    // A hidden child gives up its strip at once, without pumping: the client panel grows from 226
    // to 226 + 74 = 300 high.
    memo.SetVisible(false);
    EXPECT_EQ(client.Bounds(), (Rect{118, 0, 282, 300}));
}

TEST_F(ControlsFixture, MemoLinesAndLabelsThatFitTheirText) {
    Memo::CreateArgs m;
    m.bounds = {10, 10, 200, 100};
    Memo& memo = Make<Memo>(m);
    memo.AppendLine("first");
    memo.AppendLine("second");
    EXPECT_EQ(memo.LineCount(), 2);
    EXPECT_EQ(memo.Line(1), "second");
    // The line break goes in front of the second line, not after each one, so the text has no
    // trailing break.
    EXPECT_EQ(memo.Text(), "first\r\nsecond");

    Label::CreateArgs l;
    l.bounds = {10, 120, 0, 0};
    l.text = "x";
    Label& label = Make<Label>(l);
    // The label was created with a size of 0 by 0, so this width comes from measuring its
    // one-letter text.
    const int narrow = label.Bounds().width;
    label.SetCaption("a much longer caption");
    EXPECT_GT(label.Bounds().width, narrow * 5);
    EXPECT_GT(label.Bounds().height, 0);
}

TEST_F(ControlsFixture, MemoAppendsRawChunksAndKeepsTheCaretAtTheEnd) {
    Memo::CreateArgs m;
    // So low a memo cannot show all the output, which makes the check of the first visible line
    // below meaningful.
    m.bounds = {10, 10, 200, 30};
    m.readOnly = true;
    m.wordWrap = false;
    m.scrollBars = ScrollBars::Vertical;
    Memo& memo = Make<Memo>(m);
    // Output arrives 64 bytes at a time, cut anywhere: inside a line and
    // between the two bytes of a line break.
    const std::string output = "Loading\r\nline 2 of the output\r\n**Error** demo.pq(20) Unknown\r\n";
    // Both line breaks are split: "\r" is at 7 and "\n" at 8, then 29 and 30. The cuts at 8 and 30
    // end a chunk on "\r", and those at 9 and 31 make "\n" a chunk of its own.
    const size_t cuts[] = {3, 8, 9, 30, 31};
    size_t from = 0;
    for (const size_t cut : cuts) {
        memo.AppendText(output.substr(from, cut - from));
        from = cut;
    }
    // The explicit length of 8 keeps the leading NUL in the string; AppendText must drop it and
    // all that follows.
    memo.AppendText(output.substr(from) + std::string("\0ignored", 8));
    EXPECT_EQ(memo.Text(), output);
    // Three line breaks make four lines, the last one empty because the output ends in a break.
    EXPECT_EQ(memo.LineCount(), 4);
    EXPECT_EQ(memo.Line(2), "**Error** demo.pq(20) Unknown");
    EXPECT_EQ(memo.SelStart(), static_cast<int>(output.size()));
    EXPECT_EQ(memo.SelLength(), 0);
    // The last line is in view.
    EXPECT_GT(SendMessageA(memo.Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    // Past the 32 KB a memo holds by default.
    const std::string block(40'000, 'x');
    memo.AppendText(block);
    EXPECT_EQ(memo.Text(), output + block);
}

TEST(FontWin, PitchWeightAndWidthAreAskedForAndKeptApart) {
    HDC dc = GetDC(nullptr);
    // The previous font is selected back after each measurement, so the shared screen DC is
    // released as it was obtained.
    auto measure = [&](const Font& font, const char* text) {
        HGDIOBJ old = SelectObject(dc, FontHandle(font));
        SIZE size{};
        GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
        SelectObject(dc, old);
        return size.cx;
    };
    auto metrics = [&](const Font& font) {
        HGDIOBJ old = SelectObject(dc, FontHandle(font));
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        return tm;
    };
    // The editor's face may be missing; a fixed pitch still gives a font
    // whose characters all have one width.
    for (const char* face : {"Courier New", "No Such Face"}) {
        SCOPED_TRACE(face);
        const Font fixed{.name = face, .height = 15, .pitch = FontPitch::kFixed};
        EXPECT_EQ(measure(fixed, "iiii"), measure(fixed, "WWWW"));
        EXPECT_EQ(metrics(fixed).tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the flag means variable";
        const Font variable{.name = face, .height = 15, .pitch = FontPitch::kVariable};
        EXPECT_LT(measure(variable, "iiii"), measure(variable, "WWWW"));
        // Face and height are equal, so distinct handles show that the pitch is part of what tells
        // two cached fonts apart.
        EXPECT_NE(FontHandle(fixed), FontHandle(variable));
    }

    const Font normal{.name = "MS Sans Serif", .height = 14};
    Font semiBold = normal;
    // A weight other than 0 overrides the bold flag, which is still false here.
    semiBold.weight = FW_SEMIBOLD;
    EXPECT_NE(FontHandle(semiBold), FontHandle(normal));
    EXPECT_GT(metrics(semiBold).tmWeight, metrics(normal).tmWeight);
    Font bold = normal;
    bold.bold = true;
    EXPECT_EQ(metrics(bold).tmWeight, FW_BOLD);

    Font narrow = normal;
    narrow.width = 4;
    Font wide = normal;
    wide.width = 9;
    EXPECT_LT(metrics(narrow).tmAveCharWidth, metrics(wide).tmAveCharWidth);
    EXPECT_LT(measure(narrow, "abcdef"), measure(wide, "abcdef"));
    ReleaseDC(nullptr, dc);
}

TEST(TimerWin, TicksWhileEnabled) {
    Timer timer({.intervalMs = 10});
    int ticks = 0;
    timer.onTimer = [&] {
        if (++ticks == 3) timer.SetEnabled(false);
    };
    EXPECT_TRUE(harness::PumpUntil([&] { return !timer.Enabled(); }));
    // Pumping on after the third tick gives a late tick the chance to show up and break the count.
    PumpUntilIdle(100);
    EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(CommonDialogs, FilterAndMultipleSelectionTexts) {
    // Each bar becomes a NUL and one more NUL ends the list. The length of 34 is spelled out
    // because the string would otherwise stop at its first NUL.
    EXPECT_EQ(SystemFilter("Scripts|*.pq;*.pqi|All files|*.*"),
              std::string("Scripts\0*.pq;*.pqi\0All files\0*.*\0\0", 34));
    // The written NUL and the one the compiler adds form the double NUL that ends a selection
    // list. A single file comes as one full path, several as the folder followed by bare names.
    const char one[] = "c:\\s\\a.pq\0";
    EXPECT_EQ(SplitSelection(one), (std::vector<std::string>{"c:\\s\\a.pq"}));
    const char many[] = "c:\\s\0a.pq\0b.pq\0";
    EXPECT_EQ(SplitSelection(many), (std::vector<std::string>{"c:\\s\\a.pq", "c:\\s\\b.pq"}));
    // A root folder already ends in a backslash, so joining must not add a second one.
    const char root[] = "c:\\\0a.pq\0b.pq\0";
    EXPECT_EQ(SplitSelection(root), (std::vector<std::string>{"c:\\a.pq", "c:\\b.pq"}));
}

TEST_F(ControlsFixture, TheSkinHookColoursTheFormAndKeepsTheAccent) {
    form_->ApplySkin({static_cast<int32_t>(Rgb(10, 20, 30)), static_cast<int32_t>(Rgb(200, 0, 0))});
    EXPECT_EQ(form_->GetColor(), Rgb(10, 20, 30));
    EXPECT_EQ(form_->Skin().accent, static_cast<int32_t>(Rgb(200, 0, 0)));
    // ApplySkin replaces the whole colour set, so the accent has to be passed in again to survive.
    form_->ApplySkin({-1, form_->Skin().accent});  // no skin: the system's colour
    EXPECT_FALSE(form_->GetColor().has_value());
    EXPECT_EQ(form_->Skin().accent, static_cast<int32_t>(Rgb(200, 0, 0)));
}

}  // namespace
}  // namespace ui
