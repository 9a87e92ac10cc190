// The real editor's window in the test's own process, typed into: code
// assist on a script page (the member list after "number." with the
// engine's members, the parameter hint following its call), the status
// bar's panels, the left panel's Left/Right/Hide, and an external tool
// started with the page's file.
#include "editor/shell/main_window_frame_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/settings_store_win.h"
#include "base/testing/scratch_folder.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/testing/answer_boxes_win.h"
#include "ui/harness/harness_win.h"
#include "ui/textedit/view_win.h"
#include "ui/win/bars_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/pages_win.h"
#include "ui/win/registry_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

// The folder comes from the build as a macro, so the pictures land in the same place whichever
// directory the test is started from. The result goes straight to the harness's save calls.
std::string Screenshot(std::string_view name) {
    std::string path = ORBELIN_SCREENSHOT_DIR;
    path += '/';
    path += name;
    return path;
}

// Each test gets a whole editor window of its own, with real registry settings and a scratch
// folder as the editor's folder. The tests drive it through menu clicks and key presses, pump the
// message queue until the effect has arrived, and then read the controls back.
class EditorFrameTest : public ::testing::Test {
protected:
    // The editor's key under the current user is removed before and after each test, so the window
    // starts from default preferences, such as the left panel shown on the left. Settings the same
    // user keeps under that key go with it.
    void SetUp() override {
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
        // The editor reads the dictionaries the build wrote from its folder.
        for (const char* name : {"DumpSamples.csv", "DumpSamples2.csv"}) {
            std::string from = ORBELIN_DICTIONARY_FOLDER;
            from += name;
            const base::Result<std::string> bytes = base::RealFileSystem().ReadAll(from);
            // A dictionary that cannot be read ends the set-up here, before there is a window. The
            // test body is then skipped, but TearDown still runs.
            ASSERT_TRUE(bytes) << from;
            scratch_.Write(name, *bytes);
        }
        MainWindowSetup setup;
        setup.later = &parts_;
        setup.settings = &settings_;
        setup.fs = &base::RealFileSystem();
        setup.editorFolder = scratch_.Text() + "\\";
        // The window receives pointers to the fixture's parts and settings, so both have to live
        // longer than it does.
        window_ = std::make_unique<MainWindow>(setup);
        window_->SetBounds({40, 40, 760, 520});
        window_->Show();
        harness::PumpUntilIdle();
    }
    void TearDown() override {
        // The window is missing when SetUp stopped early, and then just the registry key is left
        // to clear.
        if (window_ != nullptr) {
            // Page numbers start at 1. Marking the documents unmodified before the pages close
            // leaves no unsaved change to ask about, and a question box would hold up the test
            // run.
            for (int pageNo = 1; pageNo <= Pages().Pages().Count(); ++pageNo)
                Pages().Pages().At(pageNo).Memo->document().SetModified(false);
            Pages().ClosePages();
            window_->Close();
            harness::PumpUntilIdle();
            window_.reset();
        }
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
    }

    PageHost& Pages() { return window_->Pages(); }
    textedit::View& View() { return *Pages().CurrentView(); }
    CodeAssist& Assist() { return window_->Assist().Assist(); }
    const MainFrameSetup& Controls() { return window_->Frame().Controls(); }
    std::string CaretLine() {
        // The text is copied into a string, so a result kept by a test does not depend on the
        // document staying as it was.
        return std::string(View().document().Line(View().editor().Caret().line));
    }
    // A new script page with the caret on an empty line at its end.
    void NewScriptPage() {
        ASSERT_TRUE(window_->MainMenu().Find("Nouveau1")->Click());
        harness::PumpUntilIdle();
        ASSERT_NE(Pages().CurrentView(), nullptr);
        textedit::EditModel& editor = View().editor();
        // Lines and columns count from zero, so the last line is the count less one, and a column
        // equal to the line's length is the place behind its last character.
        const int last = View().document().LineCount() - 1;
        editor.MoveTo({last, View().document().LineLength(last)});
        // A page whose text already ends in an empty line needs no Return. The tests compare whole
        // lines, so nothing may stand before what they type.
        if (!CaretLine().empty()) harness::PressKey(View().Handle(), VK_RETURN);
        harness::PumpUntilIdle();
        ASSERT_EQ(CaretLine(), "");
        ASSERT_EQ(GetFocus(), View().Handle());
    }
    std::string Panel(int index) { return Controls().statusBar->PanelText(index); }

    base::testing::ScratchFolder scratch_;
    LaterParts parts_;
    base::RegistrySettingsStore settings_;
    // Declared last, so it is destroyed first, while the scratch folder, the parts and the
    // settings it works with still exist.
    std::unique_ptr<MainWindow> window_;
};

// Reads the texts out of the list box by message, so a test sees what the control itself holds.
std::vector<std::string> ListRows(HWND list) {
    std::vector<std::string> rows;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // The length reported leaves out the closing zero that LB_GETTEXT writes, so the buffer is
        // one character longer and is cut back afterwards. A failed call returns -1, which is
        // taken as length 0 and gives an empty row.
        const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(std::max<LRESULT>(length, 0)));
        rows.push_back(text);
    }
    return rows;
}

TEST_F(EditorFrameTest, TypedDotOffersTheEnginesMembersAndOneUndoTakesTheChoiceBack) {
    NewScriptPage();
    std::vector<std::string> rows;
    // Noted inside the callback because the list is gone again by the time the checks below run.
    bool busyWhileShown = false;
    HWND main = window_->Handle();
    // Registered before the typing, since the list opens while messages are being pumped and the
    // callback has to make the choice there. It gathers the rows, takes the pictures, selects the
    // "convert :" row and presses Return, in that order, because Return closes the list.
    harness::WhenWindowShown("TInstrSelForm", [&](HWND form) {
        const HWND list = harness::FindChildWindow(form, "");
        rows = ListRows(list);
        busyWhileShown = window_->Assist().MemberListBusy();
        harness::SaveScreenshotAsShown(main, Screenshot("editor_member_list.png"));
        harness::SaveScreenshot(form, Screenshot("editor_member_list_popup.png"));
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].starts_with("convert :")) SendMessageA(list, LB_SETCURSEL, i, 0);
        }
        harness::PressKey(list, VK_RETURN);
    });
    harness::TypeText(View().Handle(), "number.");
    // The list opens after a pause in the typing, so the line is awaited for up to five seconds
    // instead of being checked at once.
    ASSERT_TRUE(harness::PumpUntil([&] { return CaretLine() == "number.convert ("; }, 5000)) << CaretLine();
    EXPECT_TRUE(busyWhileShown);
    EXPECT_FALSE(window_->Assist().MemberListBusy());
    // The engine's members of number, objects with their "...".
    const auto has = [&](std::string_view start) {
        // Rows are compared by their start, which leaves the test independent of whatever text
        // follows a member's name and kind.
        return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.starts_with(start); });
    };
    EXPECT_TRUE(has("convert : function")) << ::testing::PrintToString(rows);
    EXPECT_TRUE(has("random..."));
    EXPECT_TRUE(has("color..."));
    // "number." and "convert" are seven characters each, and the blank and the bracket make 16, so
    // the caret stands right behind the bracket.
    EXPECT_EQ(View().editor().Caret().column, 16);

    // A single undo has to take back "convert (" as one step and leave the typed "number." alone.
    harness::PressKey(View().Handle(), 'Z', {.ctrl = true});
    harness::PumpUntilIdle();
    EXPECT_EQ(CaretLine(), "number.");
}

TEST_F(EditorFrameTest, TheParameterHintFollowsTheCallAndClosesWhenItIsLeft) {
    NewScriptPage();
    // Typed at once: the caret moves on before the member list's pause ends.
    harness::TypeText(View().Handle(), "number.color.convert(1, b(2, 3), ");
    ASSERT_TRUE(harness::PumpUntil([&] { return Assist().HintOpen(); }, 5000));
    ASSERT_NE(Assist().ParamHint(), nullptr);
    // Two commas belong to the outer call, one after 1 and one after b(2, 3), so the caret is in
    // the third parameter and the count starts at 1. Counting the inner comma as well would give
    // 4.
    EXPECT_EQ(Assist().ParamHint()->instruction, "number.color.convert");
    // Commas inside the inner call do not count.
    EXPECT_EQ(Assist().ParamHint()->Model().CurrentParameter(), 3);
    EXPECT_EQ(GetFocus(), View().Handle());
    EXPECT_TRUE(IsWindowVisible(Assist().ParamHint()->Form().Handle()));
    harness::PumpUntilIdle();
    EXPECT_TRUE(harness::SaveScreenshotAsShown(window_->Handle(), Screenshot("editor_parameter_hint.png")));
    EXPECT_TRUE(harness::SaveScreenshot(Assist().ParamHint()->Form().Handle(),
                                        Screenshot("editor_parameter_hint_popup.png")));
    // The screenshots raised the windows; the keys go to the editor again.
    SetActiveWindow(window_->Handle());
    View().SetFocus();
    harness::PumpUntilIdle();

    // The bracket ends the outer call, which leaves the caret outside it.
    harness::TypeText(View().Handle(), "4)");
    ASSERT_TRUE(harness::PumpUntil([&] { return !Assist().HintOpen(); }));
    EXPECT_EQ(CaretLine(), "number.color.convert(1, b(2, 3), 4)");
    // The hint never had the keys; closing it leaves them with the editor.
    EXPECT_EQ(GetFocus(), View().Handle());

    // Resizing the pages closes an open hint, and so does another page.
    harness::PressKey(View().Handle(), VK_BACK);
    // Backspace has removed the closing bracket, so the caret is inside the call again and the
    // comma brings the hint back.
    harness::TypeText(View().Handle(), ",");
    harness::PumpUntilIdle();
    ASSERT_TRUE(harness::PumpUntil([&] { return Assist().HintOpen(); }, 5000)) << CaretLine();
    // Hiding the output panel gives its room to the pages, which is the resize meant here.
    ASSERT_TRUE(window_->MainMenu().Find("Output1")->Click());
    harness::PumpUntilIdle();
    EXPECT_FALSE(Assist().HintOpen());
    ASSERT_TRUE(window_->MainMenu().Find("Output1")->Click());
    View().SetFocus();
    // Showing the panel again does not bring the hint back by itself. It takes another key in the
    // editor, which needs the focus first.
    harness::TypeText(View().Handle(), " ");
    ASSERT_TRUE(harness::PumpUntil([&] { return Assist().HintOpen(); }, 5000)) << CaretLine();
    ASSERT_TRUE(window_->MainMenu().Find("Nouveau1")->Click());
    harness::PumpUntilIdle();
    EXPECT_FALSE(Assist().HintOpen());
}

TEST_F(EditorFrameTest, TheStatusBarShowsTheCaretTheModifiedPageTheModeAndTheClock) {
    NewScriptPage();
    harness::TypeText(View().Handle(), "ab");
    harness::PumpUntilIdle();
    const textedit::Position caret = View().editor().Caret();
    // The caret counts from zero and the panel from one: after "ab" the column is 2 and the panel
    // says C:3.
    EXPECT_EQ(Panel(2), "L:" + std::to_string(caret.line + 1) + " C:3");
    // The expected word comes from the window's own language table, so the check holds in
    // whichever language the editor starts.
    EXPECT_EQ(Panel(1), window_->Language().Text(15));
    EXPECT_EQ(Panel(5), "INS");
    harness::PressKey(View().Handle(), VK_INSERT);
    harness::PumpUntilIdle();
    EXPECT_EQ(Panel(5), "REP");
    EXPECT_FALSE(Panel(6).empty());
    EXPECT_EQ(Panel(0), "Ready");

    // Widening the window widens only the message panel.
    const ui::StatusBar& bar = *Controls().statusBar;
    // Widths of panels 1 to 6, so entry 0 belongs to panel 1. They add up to 300, the amount the
    // message panel is short of the bar's client width.
    const std::vector<int> fixed = {60, 75, 35, 35, 35, 60};
    for (int i = 1; i < 7; ++i) EXPECT_EQ(bar.PanelWidth(i), fixed[static_cast<size_t>(i - 1)]);
    const int before = bar.PanelWidth(0);
    EXPECT_EQ(before, bar.ClientSize().width - 300);
    const ui::Rect bounds = window_->Bounds();
    window_->SetBounds({bounds.left, bounds.top, bounds.width + 100, bounds.height});
    harness::PumpUntilIdle();
    EXPECT_EQ(bar.PanelWidth(0), before + 100);
    EXPECT_EQ(bar.PanelWidth(6), 60);
    // The resize was remembered as the window's normal bounds.
    EXPECT_EQ(window_->Preferences().windowWidth, bounds.width + 100);
    EXPECT_TRUE(harness::SaveScreenshot(window_->Handle(), Screenshot("editor_status_bar.png")));

    // Saved, the page is no longer modified.
    Pages().Pages().Current()->Memo->document().SetModified(false);
    // The flag is cleared on the document directly, without a command of the window, so the panel
    // gets up to three seconds to follow.
    EXPECT_TRUE(harness::PumpUntil([&] { return Panel(1).empty(); }, 3000));
}

// The width set by dragging is the value carried through the test: each move to the other side,
// and the return from hiding, has to give the same width again.
TEST_F(EditorFrameTest, TheLeftPanelMovesLeftAndRightAndHidesKeepingItsWidth) {
    ui::PageControl& panel = *Controls().leftPanel;
    ui::Splitter& splitter = *Controls().leftSplitter;
    // Goes through the menu item by name, so the entry's tag and the handler behind it are tested
    // along with the panel.
    const auto click = [&](std::string_view name) {
        ASSERT_TRUE(window_->MainMenu().Find(name)->Click()) << name;
        harness::PumpUntilIdle();
    };
    ASSERT_TRUE(panel.Visible());
    EXPECT_EQ(panel.Bounds().left, 0);
    // The user drags the panel wider.
    splitter.MoveBy(40);
    harness::PumpUntilIdle();
    const int width = panel.Bounds().width;
    EXPECT_EQ(width, 158);

    click("Right1");
    const int clientWidth = window_->ClientSize().width;
    EXPECT_TRUE(panel.Visible());
    EXPECT_EQ(panel.Bounds().Right(), clientWidth);
    EXPECT_EQ(panel.Bounds().width, width);
    // The splitter has to change sides too and stay between the panel and the pages: at the
    // panel's left edge here, at its right edge after Left.
    EXPECT_EQ(splitter.Bounds().Right(), panel.Bounds().left);
    EXPECT_TRUE(window_->Preferences().browserRight);
    EXPECT_TRUE(window_->MainMenu().Find("Right1")->Checked());
    EXPECT_FALSE(window_->MainMenu().Find("Left1")->Checked());
    EXPECT_TRUE(harness::SaveScreenshot(window_->Handle(), Screenshot("editor_left_panel_right.png")));

    click("Left1");
    EXPECT_EQ(panel.Bounds().left, 0);
    EXPECT_EQ(panel.Bounds().width, width);
    EXPECT_EQ(splitter.Bounds().left, panel.Bounds().Right());
    EXPECT_FALSE(window_->Preferences().browserRight);

    click("Hide1");
    EXPECT_FALSE(panel.Visible());
    EXPECT_FALSE(splitter.Visible());
    EXPECT_FALSE(window_->Preferences().browserVisible);
    EXPECT_FALSE(window_->Preferences().browserRight);  // the side is kept
    EXPECT_TRUE(window_->MainMenu().Find("Hide1")->Checked());

    click("Right1");
    // Choosing a side is also the way back from Hide, so visibility and side both change with this
    // one click.
    EXPECT_TRUE(panel.Visible());
    EXPECT_EQ(panel.Bounds().Right(), window_->ClientSize().width);
    EXPECT_EQ(panel.Bounds().width, width);
    EXPECT_TRUE(window_->Preferences().browserVisible);

    // The user switches the panel's tabs: the tab entered shows its active
    // image, the tab left its own again.
    const auto clickTab = [&](int index) {
        // The tab's rectangle is asked from the control and its middle is clicked, so the switch
        // takes the same path as a user's click and does not depend on font or caption width.
        RECT tab{};
        SendMessageA(panel.Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tab));
        harness::ClickAt(panel.Handle(), (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
        harness::PumpUntilIdle();
        ASSERT_EQ(panel.ActivePageIndex(), index);
    };
    const auto imageOf = [&](int index) {
        TCITEMA item{};
        item.mask = TCIF_IMAGE;
        SendMessageA(panel.Handle(), TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return item.iImage;
    };
    // The first tab has image 21 at rest and 22 when active, the second 23 and 24. A switch
    // therefore has to change two images, that of the tab left and that of the tab entered.
    EXPECT_EQ(imageOf(0), 22);
    EXPECT_EQ(imageOf(1), 23);
    clickTab(1);
    EXPECT_EQ(imageOf(0), 21);
    EXPECT_EQ(imageOf(1), 24);
    clickTab(0);
    EXPECT_EQ(imageOf(0), 22);
    EXPECT_EQ(imageOf(1), 23);

    // The output panel switches with its menu entry.
    ASSERT_TRUE(Controls().output->Visible());
    click("Output1");
    EXPECT_FALSE(Controls().output->Visible());
    EXPECT_FALSE(window_->Preferences().outputVisible);
    EXPECT_FALSE(window_->MainMenu().Find("Output1")->Checked());
    click("Output1");
    EXPECT_TRUE(Controls().output->Visible());
    EXPECT_TRUE(window_->Preferences().outputVisible);
}

TEST_F(EditorFrameTest, AnExternalToolStartsWithThePagesFileAndAMissingOneSaysSo) {
    const std::string recorder = ORBELIN_COMMAND_RECORDER;
    const std::string log = recorder + ".log";
    // The log's appearance is the sign that the tool ran, so one left by an earlier run has to go
    // first.
    DeleteFileA(log.c_str());
    // One tool that exists and one that does not, so both outcomes go through the same menu.
    window_->Frame().UpdateExternalMenu({{"Recorder", recorder}, {"Gone", scratch_.Text() + "\\gone.exe"}});
    ui::MenuItem& tools = *window_->MainMenu().Find("ToolsMenu");
    ASSERT_EQ(tools.Count(), 3u);
    EXPECT_TRUE(tools.At(0).IsSeparator());
    EXPECT_EQ(tools.At(1).Caption(), "Recorder");
    // The separator takes the first place, so the second tool is item 2 while its tag is 1, its
    // index in the list of tools.
    EXPECT_EQ(tools.At(2).Tag(), 1);

    // The blank in the name is deliberate: without quotes the tool would receive two arguments.
    const std::string script = scratch_.Write("my page.txt", "x = 1\r\n");
    ASSERT_TRUE(parts_.LoadFile(script, ""));
    harness::PumpUntilIdle();
    ASSERT_TRUE(tools.At(1).Click());
    ASSERT_TRUE(harness::PumpUntil([&] { return GetFileAttributesA(log.c_str()) != INVALID_FILE_ATTRIBUTES; },
                                   10000));
    const base::Result<std::string> line = base::RealFileSystem().ReadAll(log);
    ASSERT_TRUE(line);
    // The program quoted, a blank, the page's file quoted: blanks in either
    // stay inside their argument.
    EXPECT_EQ(*line, "\"" + recorder + "\" \"" + script + "\"");

    std::vector<std::string> texts;
    // The answer is arranged before the click, because the error box is modal and the click does
    // not return until it is closed.
    testing::Answer({"OK"}, texts);
    ASSERT_TRUE(tools.At(2).Click());
    harness::PumpUntilIdle();
    ASSERT_EQ(texts.size(), 1u);
    // The message has to name both the menu caption and the program's file.
    EXPECT_NE(texts[0].find("Gone"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("gone.exe"), std::string::npos) << texts[0];
}

}  // namespace
}  // namespace shell
