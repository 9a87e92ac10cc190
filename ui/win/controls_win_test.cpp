// Controls under wine: events through their fields, radio groups, and the
// layout of aligned and anchored children when the parent resizes.
#include <gtest/gtest.h>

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

class ControlsFixture : public harness::HostPanelFixture {
protected:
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
    EXPECT_EQ(changes, 3);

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
    radios[1]->SetChecked(true);
    EXPECT_FALSE(radios[2]->Checked());
}

TEST_F(ControlsFixture, AlignedAndAnchoredChildrenFollowTheParent) {
    Panel::CreateArgs left;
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
    e.anchors = {true, true, true, false};
    Edit& stretched = client.Add<Edit>(e);
    Button::CreateArgs b;
    b.bounds = {100, 60, 75, 23};
    b.anchors = {false, false, true, true};
    Button& corner = client.Add<Button>(b);

    EXPECT_EQ(memo.Bounds(), (Rect{0, 126, 300, 74}));
    EXPECT_EQ(leftPanel.Bounds(), (Rect{0, 0, 118, 126}));
    EXPECT_EQ(client.Bounds(), (Rect{118, 0, 182, 126}));

    form_->SetClientSize({400, 300});
    PumpUntilIdle();
    EXPECT_EQ(memo.Bounds(), (Rect{0, 226, 400, 74}));
    EXPECT_EQ(client.Bounds(), (Rect{118, 0, 282, 226}));
    EXPECT_EQ(stretched.Bounds(), (Rect{11, 30, 200, 21}));
    EXPECT_EQ(corner.Bounds(), (Rect{200, 160, 75, 23}));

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
    EXPECT_EQ(memo.Text(), "first\r\nsecond");

    Label::CreateArgs l;
    l.bounds = {10, 120, 0, 0};
    l.text = "x";
    Label& label = Make<Label>(l);
    const int narrow = label.Bounds().width;
    label.SetCaption("a much longer caption");
    EXPECT_GT(label.Bounds().width, narrow * 5);
    EXPECT_GT(label.Bounds().height, 0);
}

TEST(TimerWin, TicksWhileEnabled) {
    Timer timer({.intervalMs = 10});
    int ticks = 0;
    timer.onTimer = [&] {
        if (++ticks == 3) timer.SetEnabled(false);
    };
    EXPECT_TRUE(harness::PumpUntil([&] { return !timer.Enabled(); }));
    PumpUntilIdle(100);
    EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(CommonDialogs, FilterAndMultipleSelectionTexts) {
    EXPECT_EQ(SystemFilter("Scripts|*.pq;*.pqi|All files|*.*"),
              std::string("Scripts\0*.pq;*.pqi\0All files\0*.*\0\0", 34));
    const char one[] = "c:\\s\\a.pq\0";
    EXPECT_EQ(SplitSelection(one), (std::vector<std::string>{"c:\\s\\a.pq"}));
    const char many[] = "c:\\s\0a.pq\0b.pq\0";
    EXPECT_EQ(SplitSelection(many), (std::vector<std::string>{"c:\\s\\a.pq", "c:\\s\\b.pq"}));
    const char root[] = "c:\\\0a.pq\0b.pq\0";
    EXPECT_EQ(SplitSelection(root), (std::vector<std::string>{"c:\\a.pq", "c:\\b.pq"}));
}

TEST_F(ControlsFixture, TheSkinHookColoursTheFormAndKeepsTheAccent) {
    form_->ApplySkin({static_cast<int32_t>(Rgb(10, 20, 30)), static_cast<int32_t>(Rgb(200, 0, 0))});
    EXPECT_EQ(form_->GetColor(), Rgb(10, 20, 30));
    EXPECT_EQ(form_->Skin().accent, static_cast<int32_t>(Rgb(200, 0, 0)));
    form_->ApplySkin({-1, form_->Skin().accent});  // no skin: the system's colour
    EXPECT_FALSE(form_->GetColor().has_value());
    EXPECT_EQ(form_->Skin().accent, static_cast<int32_t>(Rgb(200, 0, 0)));
}

}  // namespace
}  // namespace ui
