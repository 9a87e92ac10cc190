// Tooltips and the hint window under wine: the texts of controls and
// rectangles, a tooltip that shows when the mouse rests, and a hint shown
// at a point without taking the focus.
#include "ui/win/tooltip_win.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/harness/harness_win.h"
#include "ui/harness/host_panel_fixture_win.h"
#include "ui/win/button_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/static_win.h"

namespace ui {
namespace {

using harness::PumpUntilIdle;

// The tests drive real windows on one form that the suite opens once, with fresh controls for each
// test. A test sets up a tooltip or a hint, then reads the outcome back from the window: its text,
// its rectangle, whether it is visible. Texts can be asked for by point at once, but a tooltip
// that shows by itself needs the message loop to run first.
class ToolTipFixture : public harness::HostPanelFixture {
protected:
    static void SetUpTestSuite() { OpenForm("TOrbelinTestToolTips", {300, 200}); }
};

TEST_F(ToolTipFixture, ControlsAndRectanglesHaveTheirTexts) {
    Button::CreateArgs b;
    b.text = "OK";
    b.bounds = {10, 10, 75, 23};
    Button& button = Make<Button>(b);
    Panel::CreateArgs p;
    p.bounds = {10, 50, 200, 100};
    Panel& picture = Make<Panel>(p);
    ToolTip& tips = Make<ToolTip>({});
    tips.AddTool(button, "Closes the box");
    // The rectangle is left, top, width, height, so it covers x 44 to 143 and y 41 to 80 of the
    // panel: (50, 50) hits it and (10, 10) misses.
    tips.AddRect(picture, 1, {44, 41, 100, 40}, "Go to the Orbelin homepage");
    EXPECT_EQ(tips.ToolCount(), 2);

    const struct {
        Control* control;
        Point at;
        const char* text;
    } cases[] = {
        {&button, {5, 5}, "Closes the box"},
        {&picture, {50, 50}, "Go to the Orbelin homepage"},
        {&picture, {10, 10}, ""},  // outside the rectangle
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tips.TextAt(*c.control, c.at), c.text);
    }

    // The id must be given here: without it the call would address a tool covering the whole
    // panel, and none was added.
    tips.SetToolText(picture, "Zur Homepage", 1);
    EXPECT_EQ(tips.TextAt(picture, {50, 50}), "Zur Homepage");
    tips.RemoveTool(button);
    EXPECT_EQ(tips.ToolCount(), 1);
    EXPECT_EQ(tips.TextAt(button, {5, 5}), "");
}

TEST_F(ToolTipFixture, TheTextShowsWhenTheMouseRestsOnTheControl) {
    Button::CreateArgs b;
    b.text = "Run";
    b.bounds = {10, 10, 75, 23};
    Button& button = Make<Button>(b);
    ToolTip& tips = Make<ToolTip>({});
    tips.SetInitialDelayMs(1);
    tips.AddTool(button, "Runs the script");
    PumpUntilIdle();
    POINT centre{37, 21};
    ClientToScreen(button.Handle(), &centre);
    SetCursorPos(centre.x, centre.y);
    // The tooltip starts its delay from a mouse message, so one is posted for the same client
    // point that the cursor was moved to.
    PostMessageA(button.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(37, 21));
    // A timer brings the text up, so an idle queue proves nothing yet; the wait pumps for up to
    // 3000 ms.
    EXPECT_TRUE(harness::PumpUntil([&] { return IsWindowVisible(tips.Handle()) != FALSE; }, 3000));
    EXPECT_EQ(harness::WindowText(tips.Handle()), "Runs the script");
    EXPECT_TRUE(harness::SaveScreenshot(tips.Handle(), std::string(ORBELIN_SCREENSHOT_DIR) + "/tooltip.png"));
    SetCursorPos(0, 0);
}

TEST_F(ToolTipFixture, AHintShowsAtAPointAndTheFocusStaysWhereItWas) {
    Memo::CreateArgs m;
    m.bounds = {10, 10, 280, 100};
    m.text = "mesh.position.set(";
    Memo& editor = Make<Memo>(m);
    HintWindow& hint = Make<HintWindow>({});
    editor.SetFocus();
    PumpUntilIdle();

    // ShowAt takes screen coordinates, hence the conversion from the editor's client area.
    POINT under{10, 30};  // below the first line
    ClientToScreen(editor.Handle(), &under);
    hint.ShowAt({under.x, under.y}, "set(x, y, z)");
    PumpUntilIdle();
    EXPECT_TRUE(hint.Showing());
    EXPECT_TRUE(IsWindowVisible(hint.Handle()));
    RECT r{};
    GetWindowRect(hint.Handle(), &r);
    // The system may put the hint's border just outside the point.
    EXPECT_NEAR(r.left, under.x, 1);
    EXPECT_NEAR(r.top, under.y, 1);
    EXPECT_EQ(GetFocus(), editor.Handle());
    EXPECT_TRUE(harness::SaveScreenshot(form_->Handle(), std::string(ORBELIN_SCREENSHOT_DIR) + "/hint_form.png"));
    EXPECT_TRUE(harness::SaveScreenshot(hint.Handle(), std::string(ORBELIN_SCREENSHOT_DIR) + "/hint.png"));

    // The hint is still showing here, so this checks that a second ShowAt moves it without a Hide
    // in between.
    hint.ShowAt({under.x + 40, under.y}, "set(x, y, z, w)");  // a new text and place
    PumpUntilIdle();
    GetWindowRect(hint.Handle(), &r);
    EXPECT_NEAR(r.left, under.x + 40, 1);
    hint.Hide();
    PumpUntilIdle();
    EXPECT_FALSE(hint.Showing());
    EXPECT_FALSE(IsWindowVisible(hint.Handle()));
}

}  // namespace
}  // namespace ui
