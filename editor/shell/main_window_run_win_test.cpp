// The real editor's runs, structure tree and help in the test's own
// process, over the staged engine and player: a script's procedures in the
// tree, F11 with the output shown while the player runs, every line of a
// talkative script, an error line marked in its page (also in an included
// file and under a script header), kill, closing during a run, a tool
// page's run, and F1 handing the right address to the shell.
#include "editor/shell/main_window_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "base/settings_store_win.h"
#include "base/testing/scratch_folder.h"
#include "editor/shell/instruction_dictionary.h"
#include "editor/shell/script_header.h"
#include "editor/shell/testing/answer_boxes_win.h"
#include "ui/harness/harness_win.h"
#include "ui/textedit/view_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/registry_win.h"
#include "ui/win/timer_win.h"
#include "ui/win/views_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

// The path is taken by value, so the caller's string stays as it is while the copy is changed and
// returned: "a/b/c" comes back as "a\b\c".
std::string WindowsPath(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// SetUp writes this text as the viewer's InstallPath, closing backslash included.
const std::string kViewer = WindowsPath(ORBELIN_VIEWER_STAGE) + "\\";

std::string Headered(std::string_view body) {
    HeaderValues values;
    values[kHeaderScriptName - 1] = "marked";
    std::string text = HeaderText(values, LineEnd::kCrLf);
    text += body;
    return text;
}

// The player's own lines (the plug-ins it loads) left out.
std::vector<std::string> ScriptLines(const std::string& output) {
    std::vector<std::string> lines = OutputLines(output);
    // The filter goes by the four spaces and the dash alone, so a test script that printed such a
    // line itself would lose it here too.
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("    -"); });
    return lines;
}

// Joins the memo's lines with a line feed after each one, the last included, so a search in the
// result can't match across two lines.
std::string PanelText(ui::Memo& memo) {
    std::string text;
    for (int i = 0; i < memo.LineCount(); ++i) {
        text += memo.Line(i);
        text += '\n';
    }
    return text;
}

// A help page's browser that notes where it was sent.
class FakeBrowser : public HelpBrowser {
public:
    // The log is kept by reference and belongs to the fixture, so the browser must be gone before
    // the fixture's vector is; TearDown destroys the window first for that. An entry is the kind's
    // number, a space and the target, and the help page test reads the kind from its first two
    // characters.
    FakeBrowser(HelpKind kind, std::vector<std::string>& log) : kind_(kind), log_(log) {}
    void Place(HWND parent, int width, int height) override {
        placed = parent != nullptr && width > 0 && height > 0;
    }
    void Navigate(const std::string& target) override {
        log_.push_back(std::to_string(static_cast<int>(kind_)) + " " + target);
    }
    bool placed = false;

private:
    HelpKind kind_;
    std::vector<std::string>& log_;
};

// Builds a real main window over a scratch folder and the current user's real registry keys.
// Because the keys are shared, two processes running these tests for one user at the same time
// would overwrite each other's settings. The viewer's two values are read before they are replaced
// and put back in TearDown.
class EditorRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stored settings of an earlier run would change how the window starts, and a registered
        // user guide would change the address that the F1 test expects.
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kUserGuideKey);
        // A missing value is held as an empty string, and TearDown takes an empty install path to
        // mean that there was no viewer key. Both reads have to come before the writes below.
        heldViewer_ = settings_.ReadString(kViewerKey, "InstallPath").ValueOr(std::string());
        heldVersion_ = settings_.ReadString(kViewerKey, "Version").ValueOr(std::string());
        // An installed viewer, as its installer leaves it: a player of an
        // installation without its version would ask to update it.
        ASSERT_TRUE(settings_.WriteString(kViewerKey, "InstallPath", kViewer));
        ASSERT_TRUE(settings_.WriteString(kViewerKey, "Version", "1.71"));
        MainWindowSetup setup;
        // The setup carries plain pointers to fixture members, so these have to outlive the
        // window.
        setup.later = &parts_;
        setup.settings = &settings_;
        setup.fs = &base::RealFileSystem();
        setup.editorFolder = scratch_.Text() + "\\";
        // Targets are noted and reported as opened, so no real browser starts and a test can
        // compare the exact address.
        setup.shellOpen = [this](std::string_view target) {
            shellTargets_.emplace_back(target);
            return base::Status::Ok();
        };
        // Without this factory the help commands end in shellOpen, which is what the F1 test looks
        // at; with it they open help pages inside the editor.
        if (withBrowser_) {
            setup.makeHelpBrowser = [this](HelpKind kind) {
                return std::unique_ptr<HelpBrowser>(std::make_unique<FakeBrowser>(kind, browsed_));
            };
        }
        window_ = std::make_unique<MainWindow>(setup);
        window_->Show();
        harness::PumpUntilIdle();
    }
    void TearDown() override {
        // The window is null when a test has already destroyed it, or when an assertion in SetUp
        // failed before it was made; the registry still has to be restored then.
        if (window_ != nullptr) {
            // The run ends before the window closes, because closing during a run puts up a
            // message box, and here nobody would answer it.
            window_->Runs().EndRun();
            window_->Pages().ClosePages();
            window_->Close();
            harness::PumpUntilIdle();
            window_.reset();
        }
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
        // Nothing was installed before the test, so the whole key goes; otherwise the made-up
        // viewer would stay registered for this user.
        if (heldViewer_.empty()) {
            ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kViewerKey);
        } else {
            (void)settings_.WriteString(kViewerKey, "InstallPath", heldViewer_);
            (void)settings_.WriteString(kViewerKey, "Version", heldVersion_);
        }
    }

    // Calls UpdatePqnet directly after loading, so the structure tree is already filled when this
    // returns. A failed load ends only this helper: the assertion returns from here and the
    // calling test goes on.
    void Open(const std::string& path) {
        ASSERT_TRUE(window_->Pages().LoadFile(path, {})) << path;
        parts_.UpdatePqnet();
        harness::PumpUntilIdle();
    }
    // Looked up again at each call, so after a page switch it gives the new page's view. A
    // reference kept from before the switch would still mean the old page.
    textedit::View& View() { return *window_->Pages().CurrentView(); }
    // Sends the key to the current page's view and pumps messages for up to two seconds until the
    // run has begun. The outcome of the wait is dropped, so a test that needs a started run has to
    // check ScriptRunning or the output itself.
    void PressF11() {
        harness::PressKey(View().Handle(), VK_F11);
        harness::PumpUntil([&] { return window_->ScriptRunning; }, 2000);
    }
    // False means that the minute ran out with the script still running. Messages are pumped
    // meanwhile, which the run needs to fill the panel.
    bool WaitForRunEnd() { return harness::PumpUntil([&] { return !window_->ScriptRunning; }, 60000); }
    std::string Panel() { return PanelText(window_->OutputPanel()); }
    std::string Screenshot(std::string_view name) {
        std::string path = ORBELIN_SCREENSHOT_DIR;
        path += '/';
        path += name;
        return path;
    }

    // Members are destroyed from the last to the first, so the scratch folder, the parts and the
    // settings declared before the window outlive it even without TearDown. The two logs declared
    // after it don't, which is why TearDown resets the window itself.
    base::testing::ScratchFolder scratch_;
    LaterParts parts_;
    base::RegistrySettingsStore settings_;
    std::unique_ptr<MainWindow> window_;
    std::string heldViewer_;
    std::string heldVersion_;
    std::vector<std::string> shellTargets_;
    bool withBrowser_ = false;
    std::vector<std::string> browsed_;
};

class EditorHelpPageTest : public EditorRunTest {
protected:
    void SetUp() override {
        // Must be set before the base SetUp, which reads it once while it builds the window's
        // setup.
        withBrowser_ = true;
        EditorRunTest::SetUp();
    }
};

// Checks line numbers in both counts: the structure's nodes count from 1 and the caret from 0. The
// included file has a header, the main script has none, so both conversions are covered.
TEST_F(EditorRunTest, OpeningAScriptFillsProceduresAndADoubleClickGoesToTheLine) {
    scratch_.Write("tools.pqi", Headered("; tools\r\n\r\nfunction Clamp(%v, %lo, %hi):numeric\r\nendfunction\r\n"));
    const std::string path = scratch_.Write("tree.pq",
                                            "#include \"tools.pqi\"\r\n"
                                            "procedure Start()\r\n"
                                            "endprocedure\r\n"
                                            "\r\n"
                                            "function Title() : string\r\n"
                                            "endfunction\r\n");
    Open(path);
    const StructureNode& root = window_->Structure().Shown();
    EXPECT_EQ(root.caption, "Procedures");
    ASSERT_EQ(root.children.size(), 3u);
    EXPECT_EQ(root.children[0].caption, "Clamp  [tools.pqi]");
    EXPECT_EQ(root.children[0].lineNo, 18);  // the engine counts the included file's header
    EXPECT_EQ(root.children[1].caption, "Start");
    EXPECT_EQ(root.children[1].lineNo, 2);
    EXPECT_EQ(root.children[2].caption, "Title");
    EXPECT_EQ(root.children[2].lineNo, 5);

    // The tree view shows one root with the three entries.
    ui::TreeView& tree = window_->ScriptTree();
    const ui::TreeNode shownRoot = tree.FirstChild(nullptr);
    ASSERT_NE(shownRoot, nullptr);
    EXPECT_EQ(tree.NextSibling(shownRoot), nullptr);
    EXPECT_EQ(tree.NodeText(shownRoot), "Procedures");
    std::vector<std::string> captions;
    for (ui::TreeNode node = tree.FirstChild(shownRoot); node != nullptr; node = tree.NextSibling(node))
        captions.push_back(tree.NodeText(node));
    EXPECT_EQ(captions, (std::vector<std::string>{"Clamp  [tools.pqi]", "Start", "Title"}));
    // The left panel's "Script" tab shows it.
    HWND tabs = GetParent(GetParent(tree.Handle()));
    RECT tab{};
    // The second tab, counted from 0. The rectangle is in the tab control's own coordinates, so
    // its centre can be clicked without conversion. The message fills a structure through a
    // pointer, which works because the control belongs to this same process.
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab)));
    harness::ClickAt(tabs, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    harness::PumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(tree.Handle()));
    EXPECT_TRUE(harness::SaveScreenshot(window_->Handle(), Screenshot("editor_structure_tree.png")));

    // A declaration of the page itself: its line as reported.
    const ui::TreeNode start = tree.NextSibling(tree.FirstChild(shownRoot));
    tree.Select(start);
    window_->Structure().JumpToSelected();
    harness::PumpUntilIdle();
    EXPECT_EQ(View().editor().Caret().line, 1);

    // One in an included file with a header: its page opens, 15 lines up.
    tree.Select(tree.FirstChild(shownRoot));
    window_->Structure().JumpToSelected();
    harness::PumpUntilIdle();
    ASSERT_EQ(window_->PageCount, 2);
    EXPECT_EQ(window_->Pages().Pages().Current()->FileName, scratch_.File("tools.pqi"));
    EXPECT_EQ(View().editor().Caret().line, 2);
    // Switching pages refreshed the tree for the included file.
    EXPECT_EQ(window_->Structure().Shown().children.size(), 1u);
}

// The loop's condition never holds, so the script can end only by the kill command. This makes the
// checks during the run independent of the machine's speed.
TEST_F(EditorRunTest, F11ShowsTheOutputWhileTheScriptRunsAndKillEndsIt) {
    const std::string path = scratch_.Write("loop.pq",
                                            "<<\r\nstarted\r\n>>\r\n"
                                            "repeat()\r\n"
                                            "%a += 1\r\n"
                                            "until(0)\r\n");
    Open(path);
    PressF11();
    ASSERT_TRUE(window_->ScriptRunning);
    EXPECT_TRUE(window_->MainMenu().Find("KillProcess1")->Visible());
    // F11 again while it runs starts nothing more.
    const int runs = window_->RunCount;
    harness::PressKey(View().Handle(), VK_F11);
    harness::PumpUntilIdle();
    EXPECT_EQ(window_->RunCount, runs);
    // The line is in the panel while the player still runs.
    ASSERT_TRUE(harness::PumpUntil([&] { return Panel().find("started") != std::string::npos; }, 20000)) << Panel();
    EXPECT_TRUE(window_->ScriptRunning);

    ASSERT_TRUE(window_->MainMenu().Find("KillProcess1")->Click());
    // The flag and the menu item change within the click itself, while the player's process may
    // take a moment longer to go. That is why Running is waited for separately below.
    EXPECT_FALSE(window_->ScriptRunning);
    EXPECT_FALSE(window_->MainMenu().Find("KillProcess1")->Visible());
    EXPECT_TRUE(harness::PumpUntil([&] { return !window_->Runs().Running(); }, 20000));
    harness::PumpUntilIdle();
    EXPECT_NE(Panel().find("started"), std::string::npos);
    // A killed run is not a script error, so no line may be marked.
    EXPECT_EQ(window_->Runs().ErrorLine(), -1);
}

TEST_F(EditorRunTest, EveryLineOfATalkativeScriptArrivesInOrder) {
    std::string text = "for(%i = 1 TO 1000)\r\n<<\r\n";
    for (int i = 0; i < 10; ++i) text += "line " + std::to_string(i) + "\r\n";
    text += ">>\r\nnext()\r\n";
    Open(scratch_.Write("lines.pq", text));
    PressF11();
    ASSERT_TRUE(WaitForRunEnd());
    harness::PumpUntilIdle();
    std::vector<std::string> lines;
    ui::Memo& panel = window_->OutputPanel();
    for (int i = 0; i < panel.LineCount(); ++i) {
        std::string line = panel.Line(i);
        // Blank lines and the player's plug-in lines are skipped, as they would shift the indexes
        // compared below.
        if (!line.empty() && !line.starts_with("    -")) lines.push_back(std::move(line));
    }
    ASSERT_EQ(lines.size(), 10000u);
    for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], "line " + std::to_string(i % 10)) << i;
    EXPECT_EQ(window_->RunErrorCount, 0);
    EXPECT_EQ(window_->Runs().ErrorLine(), -1);
    EXPECT_TRUE(harness::SaveScreenshot(window_->Handle(), Screenshot("editor_run_output.png")));
}

TEST_F(EditorRunTest, AScriptErrorMarksItsLineUnderTheHeader) {
    // The body's fifth line is the file's twentieth.
    const std::string path =
        scratch_.Write("marked.pq", Headered("<<\r\nbefore\r\n>>\r\ndim(%b[4])\r\n%a = %b[2\r\n<<\r\nafter\r\n>>\r\n"));
    Open(path);
    ASSERT_TRUE(window_->Pages().Pages().Current()->HasHeader);
    PressF11();
    ASSERT_TRUE(WaitForRunEnd());
    harness::PumpUntilIdle();
    EXPECT_EQ(window_->RunErrorCount, 1);
    EXPECT_EQ(window_->Runs().ErrorPath(), path);
    ASSERT_EQ(window_->Runs().ErrorLine(), 4);
    EXPECT_EQ(View().editor().Caret().line, 4);
    const auto colours = View().document().LineColoursOf(4);
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->background, static_cast<uint32_t>(window_->Preferences().errorColor));
    // The panel's error line shows the page's number.
    const std::vector<std::string> lines = ScriptLines(Panel());
    ASSERT_FALSE(lines.empty());
    const auto error = FindRunError(Panel());
    ASSERT_TRUE(error) << Panel();
    EXPECT_EQ(error->lineNo, 5);
    EXPECT_TRUE(harness::SaveScreenshot(window_->Handle(), Screenshot("editor_error_line.png")));

    // A key in the editor takes the mark away.
    harness::PressKey(View().Handle(), VK_DOWN);
    harness::PumpUntilIdle();
    EXPECT_EQ(window_->Runs().ErrorLine(), -1);
    EXPECT_FALSE(View().document().LineColoursOf(4));

    // A double click on the error line in the output marks it again, at the
    // number the line shows.
    ui::Memo& panel = window_->OutputPanel();
    int errorIndex = panel.LineCount() - 1;
    while (errorIndex > 0 && panel.Line(errorIndex).find("**Err") == std::string::npos) --errorIndex;
    // Finds a point on the error line: first the index of the line's first character, then the
    // position of the third one, packed as x and y in one value. Two pixels more in height keep
    // the point inside the line.
    const LRESULT start = SendMessageA(panel.Handle(), EM_LINEINDEX, static_cast<WPARAM>(errorIndex), 0);
    const LRESULT at = SendMessageA(panel.Handle(), EM_POSFROMCHAR, static_cast<WPARAM>(start + 2), 0);
    const LPARAM point = MAKELPARAM(LOWORD(at), HIWORD(at) + 2);
    // The full message order of a real double click, with a button release after each press, so
    // the panel's mouse-up and double-click handling both run as they would for a user.
    SendMessageA(panel.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageA(panel.Handle(), WM_LBUTTONUP, 0, point);
    SendMessageA(panel.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    SendMessageA(panel.Handle(), WM_LBUTTONUP, 0, point);
    harness::PumpUntilIdle();
    EXPECT_EQ(window_->Runs().ErrorLine(), 4);
    EXPECT_TRUE(View().document().LineColoursOf(4));
}

// The included file has no header, so its fifth line is marked as 4 without any shift. The error
// has to open a second page, as only the main script was open when the run began.
TEST_F(EditorRunTest, AnErrorInAnIncludedFileIsMarkedInItsOwnPage) {
    scratch_.Write("inc.pq", "<<\r\ninside\r\n>>\r\ndim(%b[4])\r\n%a = %b[2\r\n");
    const std::string main = scratch_.Write("main.pq", "<<\r\nmain\r\n>>\r\n#include \"inc.pq\"\r\n");
    Open(main);
    PressF11();
    ASSERT_TRUE(WaitForRunEnd());
    harness::PumpUntilIdle();
    ASSERT_EQ(window_->PageCount, 2) << Panel();
    EXPECT_TRUE(SamePath(window_->Pages().Pages().Current()->FileName, scratch_.File("inc.pq")));
    EXPECT_EQ(window_->Runs().ErrorLine(), 4);
    EXPECT_TRUE(View().document().LineColoursOf(4));
    // The main page stayed as it was.
    EXPECT_FALSE(window_->Pages().ViewOf(1)->document().LineColoursOf(3));
}

TEST_F(EditorRunTest, ClosingDuringARunEndsThePlayerFirst) {
    Open(scratch_.Write("forever.pq", "<<\r\nstarted\r\n>>\r\nrepeat()\r\n%a += 1\r\nuntil(0)\r\n"));
    PressF11();
    ASSERT_TRUE(harness::PumpUntil([&] { return Panel().find("started") != std::string::npos; }, 20000));
    std::vector<std::string> texts;
    // The answer has to be arranged before Close, which shows its message box while it runs and
    // would otherwise wait for a click. The box's text lands in texts, and the single entry below
    // shows that there was one box.
    testing::Answer({"OK"}, texts);
    window_->Close();
    harness::PumpUntilIdle();
    EXPECT_FALSE(window_->ScriptRunning);
    EXPECT_FALSE(window_->EngineLoaded);
    ASSERT_EQ(texts.size(), 1u);
    // Destroyed here so that TearDown finds no window and doesn't close it a second time.
    window_.reset();
}

// No answer is arranged for a message box here: closing the page is expected to end its player
// without a question. It was the only page, so none is left.
TEST_F(EditorRunTest, ClosingThePageThatRunsEndsThePlayer) {
    Open(scratch_.Write("page.pq", "<<\r\nstarted\r\n>>\r\nrepeat()\r\n%a += 1\r\nuntil(0)\r\n"));
    PressF11();
    ASSERT_TRUE(harness::PumpUntil([&] { return Panel().find("started") != std::string::npos; }, 20000));
    ASSERT_TRUE(window_->MainMenu().Find("Fermer1")->Click());
    EXPECT_TRUE(WaitForRunEnd());
    EXPECT_EQ(window_->PageCount, 0);
}

TEST_F(EditorRunTest, AToolPageRunGivesTheOutputAndAgreesOnFailure) {
    std::vector<std::string> lines = {"<<", "tool says hi", ">>"};
    // The call returns only when the run is over, and the vector then holds the player's output in
    // place of the script.
    EXPECT_TRUE(window_->PRunScript(lines));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "tool says hi"), lines.end());
    EXPECT_FALSE(window_->ScriptRunning);

    // Without options the player shows its error in a box of its own after
    // the error line: the kill command ends it there.
    ui::Timer killer({100, true});
    // PRunScript blocks the test, so the box can only be dealt with from a timer that fires during
    // its message loop. The timer turns itself off before the click, so a later tick can't send a
    // second kill. That it is off afterwards also proves that the box really appeared.
    killer.onTimer = [&] {
        if (FindWindowA("#32770", "Orbelin Viewer") == nullptr) return;
        killer.SetEnabled(false);
        EXPECT_TRUE(window_->MainMenu().Find("KillProcess1")->Click());
    };
    std::vector<std::string> broken = {"dim(%b[4])", "%a = %b[2"};
    EXPECT_FALSE(window_->PRunScript(broken));
    EXPECT_FALSE(killer.Enabled());
    // The failed run has replaced the script in broken with the player's output. FindRunError
    // takes one text, so the lines are joined again first.
    EXPECT_TRUE(FindRunError([&] {
        std::string all;
        for (const std::string& line : broken) all += line + "\r\n";
        return all;
    }()));
    // The script was not left behind.
    EXPECT_FALSE(base::RealFileSystem().Exists(scratch_.File("tmp.pq")));
}

TEST_F(EditorRunTest, F1HandsThePageOfTheInstructionAtTheCaretToTheShell) {
    scratch_.Write("DumpSamples.csv", "0;header\r\n1;;mesh.show;() \r\n1;;mesh.position.set;(x,y,z) \r\n");
    InstructionDictionary dictionary(base::RealFileSystem());
    dictionary.SetDictionaryFile(scratch_.Text() + "\\", "DumpSamples.csv");
    // The expected page comes from a second dictionary over the same file, so the test doesn't
    // depend on how page names are formed.
    const std::string page = dictionary.GetHelpPage("mesh.position.set", 3, false);
    ASSERT_FALSE(page.empty());

    Open(scratch_.Write("help.pq", "mesh.position.set(1, 2, 3)\r\n"));
    // "mesh." takes columns 0 to 4, so column 7 lies within the second word. The page found must
    // still be that of the whole dotted name.
    View().editor().MoveTo({0, 7});  // on "position"
    harness::PressKey(View().Handle(), VK_F1);
    harness::PumpUntilIdle();
    ASSERT_EQ(shellTargets_.size(), 1u);
    // No user guide is installed: the online pages.
    EXPECT_EQ(shellTargets_[0], std::string(kOnlineDocumentationBase) + "chapter4/" + page);

    // The editor help goes to the editor folder's page, whatever the caret.
    harness::PressKey(View().Handle(), VK_F1, {.shift = true});
    harness::PumpUntilIdle();
    ASSERT_EQ(shellTargets_.size(), 2u);
    EXPECT_EQ(shellTargets_[1], scratch_.Text() + "\\help\\editor\\editor.htm");
}

// The flags add up one bit for each help kind with an open page: 1 for the language help, 3 once
// the editor help (2) is open as well, and 2 after the language page closes. Page numbers count
// from 1, so the script is page 1 and the language help page 2.
TEST_F(EditorHelpPageTest, EachHelpKindHasOnePageThatLaterCallsNavigate) {
    Open(scratch_.Write("pages.pq", "version.get()\r\n"));
    View().editor().MoveTo({0, 2});
    harness::PressKey(View().Handle(), VK_F1);
    harness::PumpUntilIdle();
    ASSERT_EQ(window_->PageCount, 2);
    EXPECT_EQ(window_->Pages().Pages().Current()->FileName, "* language - help *");
    EXPECT_EQ(harness::WindowText(window_->Handle()), "Orbelin Editor - * language - help *");
    EXPECT_FALSE(window_->MainMenu().Find("Script1")->Visible());
    EXPECT_EQ(window_->Help().HelpPageFlags(), 1);

    // F1 again, from the script page: the same help page navigates.
    window_->Pages().ActivatePage(1);
    harness::PumpUntilIdle();
    harness::PressKey(View().Handle(), VK_F1);
    harness::PumpUntilIdle();
    EXPECT_EQ(window_->PageCount, 2);
    EXPECT_EQ(window_->Pages().Pages().CurrentNo(), 2);

    // The editor help gets a page of its own; F1 then goes back to the first.
    ASSERT_TRUE(window_->MainMenu().Find("Help3")->Click());
    harness::PumpUntilIdle();
    EXPECT_EQ(window_->PageCount, 3);
    EXPECT_EQ(window_->Help().HelpPageFlags(), 3);
    ASSERT_TRUE(window_->MainMenu().Find("Help2")->Click());
    harness::PumpUntilIdle();
    EXPECT_EQ(window_->PageCount, 3);
    EXPECT_EQ(window_->Pages().Pages().CurrentNo(), 2);
    // Four help commands were given, each sending a browser to its page once: F1 twice, then Help3
    // and Help2. Only the third went to the editor help's browser.
    ASSERT_EQ(browsed_.size(), 4u);
    EXPECT_EQ(browsed_[0].substr(0, 2), "1 ");
    EXPECT_EQ(browsed_[1].substr(0, 2), "1 ");
    EXPECT_EQ(browsed_[2], "2 " + scratch_.Text() + "\\help\\editor\\editor.htm");
    EXPECT_EQ(browsed_[3].substr(0, 2), "1 ");
    EXPECT_TRUE(shellTargets_.empty());

    // Closing the language help page takes its kind away.
    ASSERT_TRUE(window_->MainMenu().Find("Fermer1")->Click());
    harness::PumpUntilIdle();
    EXPECT_EQ(window_->PageCount, 2);
    EXPECT_EQ(window_->Help().HelpPageFlags(), 2);
}

TEST_F(EditorRunTest, OpenExampleWithoutSamplesSaysTheDocumentationIsMissing) {
    std::vector<std::string> texts;
    // Arranged before the click, since the box opens inside it.
    testing::Answer({"OK"}, texts);
    ASSERT_TRUE(window_->MainMenu().Find("example1")->Click());
    harness::PumpUntilIdle();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Documentation is missing"), std::string::npos) << texts[0];
}

}  // namespace
}  // namespace shell
