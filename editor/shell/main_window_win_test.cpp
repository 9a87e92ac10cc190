// The main window in the test's own process: its class, menus and German
// captions, the routing of a hand-over, and what closing writes and the
// next start restores.
#include "editor/shell/main_window_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/settings_store_win.h"
#include "base/testing/scratch_folder.h"
#include "editor/shell/about_box_win.h"
#include "editor/shell/splash_win.h"
#include "editor/shell/testing/answer_boxes_win.h"
#include "ui/harness/harness_win.h"
#include "ui/win/application_win.h"
#include "ui/win/registry_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

// Watches the calls into the parts the shell does not hold; every script
// "loads".
class RecordingParts : public LaterParts {
public:
    // The extra text is kept in brackets, so a page opened without any shows as "LoadFile <path>
    // []" and an expectation can tell it from one reopened with its stored text.
    bool LoadFile(const std::string& path, const std::string& extra) override {
        calls.push_back("LoadFile " + path + " [" + extra + "]");
        return true;
    }
    void UpdatePqnet() override { calls.emplace_back("UpdatePqnet"); }
    void OpenProject(const std::string& path) override { calls.push_back("OpenProject " + path); }
    void LoadProject(const std::string& path) override { calls.push_back("LoadProject " + path); }
    std::vector<ModifiedPage> ModifiedPages() override { return modified; }
    void ActivatePage(int pageNo) override { calls.push_back("ActivatePage " + std::to_string(pageNo)); }
    // The result reads backwards: true tells the close that the save did not go through and the
    // editor must stay open, false lets the close go on.
    bool Enregistrer1Click(int pageNo) override {
        calls.push_back("Enregistrer1Click " + std::to_string(pageNo));
        return saveFails;
    }
    std::vector<std::string> calls;
    std::vector<ModifiedPage> modified;
    bool saveFails = false;
};

// A window keeps references to `parts_` and `settings_`, so each test holds its window in a local
// variable, which is destroyed before these members are.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings go to the real registry of the current user, so what an earlier test stored
        // has to go before a window reads it. Tests that expect "stats" to be absent rely on this.
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
        folder_ = scratch_.Text() + "\\";
    }
    void TearDown() override { ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey); }

    // Builds and shows a window over the recorder, the registry and the scratch folder, then
    // drains the message queue so that work posted by start-up is done before the test looks. The
    // arguments are only handed over here: their files open once the test calls Parameters.
    std::unique_ptr<MainWindow> Start(std::vector<std::string> arguments = {}) {
        MainWindowSetup setup;
        setup.later = &parts_;
        setup.settings = &settings_;
        setup.fs = &base::RealFileSystem();
        setup.arguments = std::move(arguments);
        setup.editorFolder = folder_;
        auto window = std::make_unique<MainWindow>(setup);
        window->Show();
        harness::PumpUntilIdle();
        return window;
    }

    // Asks for the close and pumps until the messages it leads to are handled. The object stays
    // alive either way, so a test can still check whether a refused close left the window visible.
    void CloseWindow(MainWindow& window) {
        window.Close();
        harness::PumpUntilIdle();
    }

    base::testing::ScratchFolder scratch_;
    std::string folder_;
    RecordingParts parts_;
    base::RegistrySettingsStore settings_;
};

// Reads the captions from the native menu bar, not from the menu model, so hidden items are left
// out and the ampersands stay in. A caption beyond 127 characters would be cut to the buffer.
std::vector<std::string> MenuBarTexts(HWND window) {
    std::vector<std::string> texts;
    HMENU bar = GetMenu(window);
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        char text[128] = {};
        GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        texts.emplace_back(text);
    }
    return texts;
}

TEST_F(MainWindowTest, HasItsClassAndShowsTheMenusThatAreNotHidden) {
    auto window = Start();
    ASSERT_TRUE(window->Started());
    EXPECT_EQ(harness::ClassNameOf(window->Handle()), "TForm_RXRA_2KY");
    EXPECT_EQ(harness::WindowText(window->Handle()), "Orbelin Editor");
    EXPECT_TRUE(window->EngineLoaded);
    EXPECT_NE(window->Engine, nullptr);
    EXPECT_EQ(MenuBarTexts(window->Handle()),
              (std::vector<std::string>{"&File", "&Project", "&Tools", "&Configuration", "&Windows", "&Help"}));
    // Start-up shows the bug report item and lists the languages.
    EXPECT_TRUE(window->MainMenu().Find("Bugreport1")->Visible());
    ui::MenuItem& languages = *window->MainMenu().Find("Language1");
    // Stops the test here on a wrong count, as the lines below index both items.
    ASSERT_EQ(languages.Count(), 2u);
    EXPECT_EQ(languages.At(0).Caption(), "Deutsch");
    EXPECT_TRUE(languages.At(1).Checked());  // English
    EXPECT_TRUE(harness::SaveScreenshot(window->Handle(), std::string(ORBELIN_SCREENSHOT_DIR) + "/editor_main.png"));
    CloseWindow(*window);
}

TEST_F(MainWindowTest, TheStoredLanguageCaptionsTheMenus) {
    // Stored before the window is made, because start-up reads the language.
    ASSERT_TRUE(settings_.WriteString(kEditorKey, "language", "Deutsch"));
    auto window = Start();
    const std::vector<std::string> bar = MenuBarTexts(window->Handle());
    ASSERT_EQ(bar.size(), 6u);
    EXPECT_EQ(bar[0], window->Language().Text(48));
    // Rules out a silent fall-back: without this, the comparison above would also pass if entry 48
    // still held the English caption.
    EXPECT_NE(bar[0], "&File");
    EXPECT_EQ(window->MainMenu().Find("Quitter1")->Caption(), "&Quit");  // no entry of the table
    EXPECT_TRUE(window->MainMenu().Find("Language1")->At(0).Checked());
    EXPECT_TRUE(harness::SaveScreenshot(window->Handle(), std::string(ORBELIN_SCREENSHOT_DIR) + "/editor_main_de.png"));
    CloseWindow(*window);

    // A language whose library has gone starts in English.
    ASSERT_TRUE(settings_.WriteString(kEditorKey, "language", "Klingon"));
    // The new window is built before the assignment destroys the old one, so the two objects
    // overlap for a while; the old one has already been closed by then.
    window = Start();
    EXPECT_EQ(MenuBarTexts(window->Handle())[0], "&File");
    CloseWindow(*window);
}

TEST_F(MainWindowTest, AHandOverOpensExistingFilesInOrderAndSkipsTheRest) {
    auto window = Start();
    const std::string script = scratch_.Write("a.pq", "x");
    const std::string project = scratch_.Write("b.pqp", "[Project]");
    // Four entries, each ended by a semicolon: a script, a missing file, a project and a folder.
    // The first goes to LoadFile and then UpdatePqnet, the third to OpenProject, and the other two
    // leave no call.
    std::string handOver = script + ";" + scratch_.File("missing.pq") + ";" + project + ";" + scratch_.Text() + ";";
    ASSERT_TRUE(settings_.WriteString(kEditorKey, "MIPARAMS", handOver));
    // SendMessage returns after the window has handled the message, so the calls can be checked
    // without pumping.
    SendMessageA(window->Handle(), kMsgOpenParams, 0, 0);
    EXPECT_EQ(parts_.calls, (std::vector<std::string>{"LoadFile " + script + " []", "UpdatePqnet",
                                                      "OpenProject " + project}));
    EXPECT_EQ(*settings_.ReadString(kEditorKey, "MIPARAMS"), handOver);  // left as it was
    CloseWindow(*window);
}

TEST_F(MainWindowTest, ClosingWritesTheSettingsAndTheNextStartRestoresThem) {
    const std::string page = scratch_.Write("page.pq", "x");
    // Entry 1 names the page and "1P" holds its text, which reaches LoadFile unchanged as the
    // extra argument. The foreign section [Other] is there to show that rewriting the ini at close
    // keeps what the editor does not own.
    scratch_.Write("orbelin-ed.ini", "[Ofiles]\r\n0=1\r\n1=" + page + "\r\n1P=3:4:1\r\n[Other]\r\nkept=1\r\n");
    auto window = Start();
    EXPECT_EQ(parts_.calls, (std::vector<std::string>{"LoadFile " + page + " [3:4:1]"}));
    window->SetBounds({40, 50, 700, 480});
    window->KeyCount = 12;
    CloseWindow(*window);

    const std::string stats = *settings_.ReadString(kEditorKey, "stats");
    EXPECT_EQ(stats.size(), 54u);
    // The last two fields are right-aligned, the key count in 12 columns and the number of uses in
    // 6: 36 + 12 + 6 gives the 54 characters checked above.
    EXPECT_EQ(stats.substr(36), "          12     1");
    EXPECT_EQ(settings_.ReadBinary(kEditorKey, "Prefs")->size(), kPrefsSize);
    EXPECT_EQ(*settings_.ReadInteger(kEditorKey, "PrefsVer"), 6);
    EXPECT_TRUE(std::filesystem::exists(scratch_.File("templates.cfg")));
    EXPECT_NE(scratch_.Read("orbelin-ed.ini").find("kept=1"), std::string::npos);

    // The recorder outlives the windows, so the first start's calls are dropped before the second
    // start is judged.
    parts_.calls.clear();
    window = Start({page});  // with a command line, no page of the last run reopens
    EXPECT_TRUE(parts_.calls.empty());
    const ui::Rect bounds = window->Bounds();
    EXPECT_EQ(bounds.left, 40);
    EXPECT_EQ(bounds.top, 50);
    EXPECT_EQ(bounds.width, 700);
    EXPECT_EQ(bounds.height, 480);
    // Opens the file named by the argument. Its extra is empty although the ini listed the same
    // page with a stored text, since that text belongs to reopening the last run's pages.
    window->Parameters();
    EXPECT_EQ(parts_.calls, (std::vector<std::string>{"LoadFile " + page + " []", "UpdatePqnet"}));
    ShowWindow(window->Handle(), SW_MAXIMIZE);
    CloseWindow(*window);
    // Column 48 starts the six-wide use count, which this second close raised from 1 to 2.
    EXPECT_EQ(settings_.ReadString(kEditorKey, "stats")->substr(48), "     2");

    window = Start();  // a maximised window comes back maximised
    EXPECT_TRUE(IsZoomed(window->Handle()));
    CloseWindow(*window);
}

using testing::Answer;

// Drives three closes over the same two modified pages: a failed save, a cancel, then saves that
// succeed. The list in `parts_.modified` is never emptied, so each close starts again at page 1.
TEST_F(MainWindowTest, ModifiedPagesAreAskedAboutInOrderAndAFailedSaveKeepsTheEditorOpen) {
    auto window = Start();
    parts_.calls.clear();
    parts_.modified = {{1, "one.pq"}, {2, "two.pq"}};
    parts_.saveFails = true;
    std::vector<std::string> texts;
    // The answers are set up before the close because the questions are modal: CloseWindow does
    // not return until they have been answered. The question texts are collected in `texts`.
    Answer({"Yes", "No"}, texts);
    CloseWindow(*window);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("Save changes to one.pq ?"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("Save changes to two.pq ?"), std::string::npos) << texts[1];
    // Each page is brought to the front before its question. The failed save of page 1 does not
    // stop the question about page 2, and the "No" there means no save is tried for it.
    EXPECT_EQ(parts_.calls, (std::vector<std::string>{"ActivatePage 1", "Enregistrer1Click 1", "ActivatePage 2"}));
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    EXPECT_FALSE(settings_.ReadString(kEditorKey, "stats").IsOk());  // nothing of the close ran

    // Cancel on the first question asks nothing more.
    parts_.calls.clear();
    texts.clear();
    Answer({"Cancel"}, texts);
    CloseWindow(*window);
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_TRUE(IsWindowVisible(window->Handle()));

    // Saved pages let it close.
    parts_.saveFails = false;
    texts.clear();
    Answer({"Yes", "Yes"}, texts);
    CloseWindow(*window);
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_EQ(settings_.ReadString(kEditorKey, "stats")->size(), 54u);
}

// Makes one of the writes at close fail and checks that the user is told which file it was, while
// the statistics and preferences are stored all the same.
TEST_F(MainWindowTest, AFailedWriteAtCloseIsReportedAndTheOthersStillHappen) {
    auto window = Start();
    // A folder where the templates file belongs cannot be replaced.
    std::filesystem::create_directories(scratch_.File("templates.cfg"));
    std::string reported;
    harness::WhenWindowShown("TMessageForm", [&](HWND box) {
        reported = harness::WindowText(harness::FindChildWindow(box, "Static"));
        // Adds the text of all direct children to that of the first static, so the check does not
        // depend on which control of the box carries the message.
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            reported += harness::WindowText(child);
        // Ends the modal box; without the click the close below would never return.
        harness::Click(harness::FindChildWindow(box, "Button", "OK"));
    });
    CloseWindow(*window);
    EXPECT_NE(reported.find("Failed to save "), std::string::npos) << reported;
    EXPECT_NE(reported.find("templates.cfg"), std::string::npos) << reported;
    EXPECT_TRUE(std::filesystem::is_directory(scratch_.File("templates.cfg")));
    EXPECT_EQ(settings_.ReadString(kEditorKey, "stats")->size(), 54u);
    EXPECT_TRUE(settings_.ReadBinary(kEditorKey, "Prefs").IsOk());
}

TEST_F(MainWindowTest, ACloseDuringARunWaitsUntilThePollLoopHasUnwound) {
    auto window = Start();
    window->ScriptRunning = true;
    window->EnterRunLoop();
    // Closing while a script runs brings up a message box, so its dismissal has to be armed before
    // Close is called.
    harness::WhenWindowShown("TMessageForm",
                             [](HWND box) { harness::Click(harness::FindChildWindow(box, "Button", "OK")); });
    window->Close();
    harness::PumpUntilIdle();
    ASSERT_TRUE(IsWindowVisible(window->Handle()));  // the loop is still on the stack
    EXPECT_FALSE(settings_.ReadString(kEditorKey, "stats").IsOk());
    // The run is marked as ended before the loop is left, because leaving lets the held close go
    // ahead. No second Close is needed: the statistics below come from the first request.
    window->ScriptRunning = false;
    window->LeaveRunLoop();
    harness::PumpUntilIdle();
    EXPECT_EQ(settings_.ReadString(kEditorKey, "stats")->size(), 54u);
}

TEST_F(MainWindowTest, TheAboutBoxSumsTheStoredStatisticsWithThisSession) {
    // The stored figures include 4 new scripts, 70 key strokes and 2 sessions. With this session's
    // 30 key strokes and its own use, the box must show 4, 100 and 3.
    ASSERT_TRUE(settings_.WriteString(kEditorKey, "stats", FormatStats({3600, 4, 5, 6, 70, 2})));
    auto window = Start();
    window->KeyCount = 30;
    std::string statistics;
    // The callback runs inside the modal loop that the menu click below starts, so `statistics` is
    // filled by the time Click returns.
    harness::WhenWindowShown("TAboutBox", [&](HWND box) {
        auto* about = dynamic_cast<AboutBox*>(ui::Control::FromHandle(box));
        ASSERT_NE(about, nullptr);
        about->ShowTab(3);
        EXPECT_EQ(about->PictureHintAt({100, 60}), "Go to the Orbelin homepage");
        EXPECT_EQ(about->PictureHintAt({10, 150}), "");
        statistics = harness::WindowText(harness::FindChildWindow(box, "Edit"));
        harness::PumpUntilIdle();
        RECT r;
        GetWindowRect(box, &r);
        EXPECT_GE(r.top, 0);  // whole on the screen
        EXPECT_TRUE(harness::SaveScreenshot(box, std::string(ORBELIN_SCREENSHOT_DIR) + "/editor_about.png"));
        harness::Click(harness::FindChildWindow(box, "Button", "OK"));
    });
    ASSERT_TRUE(window->MainMenu().Find("About1")->Click());
    EXPECT_NE(statistics.find("editing sessions: 3\r\n"), std::string::npos) << statistics;
    EXPECT_NE(statistics.find("new scripts created: 4\r\n"), std::string::npos) << statistics;
    EXPECT_NE(statistics.find("key strokes: 100\r\n"), std::string::npos) << statistics;
    CloseWindow(*window);
}

TEST(SplashWindow, ShowsItsLinesAndAdvancesItsBar) {
    SplashWindow splash;
    // The subtitle is a string_view, which cannot be joined to a string with a plus sign here,
    // hence the append after the leading line break.
    splash.SetLines(std::string("\r\n").append(kSubtitle), "version 1.30");
    splash.SetStepCount(19);
    splash.Show();
    for (int i = 0; i < 14; ++i) splash.Step();
    splash.SetStatus("loading ini\r\nbrowser status");
    harness::PumpUntilIdle();
    // 14 of the 19 steps are done, at 19 pixels a step: 14 * 19 = 266.
    EXPECT_EQ(splash.ProgressWidthPx(), 266);
    EXPECT_EQ(harness::ClassNameOf(splash.Handle()), "TSplashScreen2");
    EXPECT_TRUE(harness::SaveScreenshot(splash.Handle(), std::string(ORBELIN_SCREENSHOT_DIR) + "/editor_splash.png"));
}

}  // namespace
}  // namespace shell
