// Projects in the real main window: a project is made, files join it (one
// copied in from outside through the project manager dialog), it is
// written, and the next start of the editor opens it again.
#include "editor/shell/project_host_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "base/settings_store_win.h"
#include "base/testing/scratch_folder.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/page_files.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/project_dialogs_win.h"
#include "editor/shell/testing/answer_boxes_win.h"
#include "editor/shell/testing/join_text.h"
#include "ui/harness/harness_win.h"
#include "ui/win/registry_win.h"
#include "ui/win/views_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

using shell_testing::Cat;

// The tests share one shape: Start builds a window over this fixture's scratch folder, and the
// test closes it before ending. The window is given raw pointers to parts_ and settings_, so it
// must not outlive them; a local in the test body is destroyed before the fixture's members, which
// keeps that order.
class ProjectHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The key belongs to the user's registry rather than to the scratch folder, so state left
        // by a run that stopped before TearDown would reach this test. It is cleared on both sides
        // for that reason.
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
        // The folder ends in a backslash because every path below is made by plain appending:
        // "plugins" gives <scratch>\plugins.
        folder_ = Cat(scratch_.Text(), "\\");
        CreateDirectoryA(Cat(folder_, "plugins").c_str(), nullptr);
        // The plug-in has to be in place before Start creates the window; without it the plug-in
        // log checks have nothing to read, so a failed copy ends the test here.
        ASSERT_TRUE(CopyFileA(ORBELIN_TEST_EDITOR_PLUGIN, Cat(folder_, "plugins\\test_sketch.dll").c_str(), FALSE));
        SetEnvironmentVariableA("ORBELIN_TEST_PLUGIN_LOG", Cat(folder_, "plugin.log").c_str());
    }
    void TearDown() override {
        // Passing null removes the variable, which is process-wide and would otherwise point later
        // tests at a deleted folder.
        SetEnvironmentVariableA("ORBELIN_TEST_PLUGIN_LOG", nullptr);
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
    }

    // Opens the editor as a fresh run would, over the same folder and settings. Assigning parts_
    // destroys the previous EditorParts, so a second call is allowed only once the earlier window
    // is gone.
    std::unique_ptr<MainWindow> Start() {
        parts_ = std::make_unique<EditorParts>(base::RealFileSystem(), WindowsLibraryLoader());
        MainWindowSetup setup;
        setup.later = parts_.get();
        setup.settings = &settings_;
        setup.fs = &base::RealFileSystem();
        setup.editorFolder = folder_;
        auto window = std::make_unique<MainWindow>(setup);
        window->Show();
        harness::PumpUntilIdle();
        return window;
    }

    base::testing::ScratchFolder scratch_;
    std::string folder_;
    std::unique_ptr<EditorParts> parts_;
    base::RegistrySettingsStore settings_;
};

TEST_F(ProjectHostTest, AProjectIsMadeFilledWrittenAndReopenedAtTheNextStart) {
    auto window = Start();
    ASSERT_TRUE(window->Started());
    // Save1 stands for the project commands: hidden here, shown once a project is open, and hidden
    // again after Close1Click.
    EXPECT_FALSE(window->MainMenu().Find("Save1")->Visible());
    const std::string projectFolder = Cat(folder_, "Demo\\");
    ASSERT_TRUE(parts_->CreateProject("Demo", projectFolder, false));
    EXPECT_TRUE(window->MainMenu().Find("Save1")->Visible());
    EXPECT_TRUE(std::filesystem::is_directory(Cat(projectFolder, "AVO\\visual")));

    // A script opened from the project folder joins it.
    const std::string intro = WindowsPath(scratch_.Write("Demo/intro.pq", "terminal.print(\"hi\")\r\n"));
    ASSERT_TRUE(window->Pages().LoadFile(intro, ""));
    EXPECT_TRUE(parts_->CurrentProject().InProject(intro));

    // A picture from outside is offered a place in the project and copied.
    const std::string outside = WindowsPath(scratch_.Write("art/logo.bmp", "BM"));
    std::string offered;
    // The handler is registered before the call that brings up the dialog, since AddToProject
    // needs the answer to settle the path it hands back.
    harness::WhenWindowShown(std::string(kProjectFileDialogClass), [&](HWND box) {
        HWND source = FindWindowExA(box, nullptr, "Edit", nullptr);
        // The search resumes after the first Edit, so this reads the second one, which holds the
        // offered destination.
        offered = harness::WindowText(FindWindowExA(box, source, "Edit", nullptr));
        EXPECT_TRUE(harness::SaveScreenshot(box, Cat(ORBELIN_SCREENSHOT_DIR, "/project_file_dialog.png")));
        harness::Click(harness::FindChildWindow(box, "Button", "&Copy"));
    });
    // AddToProject rewrites its argument, so it gets a copy: added goes from art\logo.bmp to
    // Demo\AVO\picture\logo.bmp, while outside still names the source for the check that it was
    // copied, not moved.
    std::string added = outside;
    parts_->AddToProject(added);
    harness::PumpUntilIdle();
    EXPECT_EQ(offered, Cat(projectFolder, "AVO\\picture\\"));
    EXPECT_EQ(added, Cat(projectFolder, "AVO\\picture\\logo.bmp"));
    EXPECT_TRUE(std::filesystem::exists(added));
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_TRUE(parts_->CurrentProject().InProject(added));
    ASSERT_NE(parts_->ProjectTree(), nullptr);
    EXPECT_TRUE(harness::SaveScreenshot(window->Handle(), Cat(ORBELIN_SCREENSHOT_DIR, "/project_tree.png")));

    // A plug-in keeps its data in the project and sees its files.
    const std::string sketch = WindowsPath(scratch_.Write("Demo/drawing.skt", "lines"));
    // Either a true result or two open pages, intro.pq and drawing.skt, is accepted as proof that
    // the drawing was opened.
    ASSERT_TRUE(window->Pages().LoadFile(sketch, "") || window->Pages().Pages().Count() == 2);
    const std::string log = scratch_.Read("plugin.log");
    EXPECT_NE(log.find("project last drawing.skt\n"), std::string::npos) << log;
    // One search string spans three log lines, so their order and the absence of anything between
    // them are checked too.
    EXPECT_NE(log.find(Cat("file 2 ", projectFolder, "\n", "file 0 intro.pq\nfile 0 AVO\\picture\\logo.bmp\n")),
              std::string::npos)
        << log;
    EXPECT_TRUE(parts_->CurrentProject().InProject(sketch));
    // With the drawing's page closed before saving, [OPF] lists intro.pq alone and the next start
    // shows one page, although drawing.skt stays a project file.
    window->Pages().MenuCommand("Fermer1Click", 0);

    parts_->Save1Click();
    const std::string written = scratch_.Read("Demo/Demo.pqp");
    EXPECT_NE(written.find("[PLG]\r\n}TestSketch\r\nlast=drawing.skt\r\n"), std::string::npos) << written;
    // Paths are written relative to the project folder. The drawing stands before the logo
    // although it joined later, so the section does not follow the order of joining.
    EXPECT_NE(written.find("[SRC]\r\nintro.pq\r\n[AVO]\r\ndrawing.skt\r\nAVO\\picture\\logo.bmp\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("[OPF]\r\nintro.pq\r\n1:1:1\r\n[CUF]\r\n1\r\n"), std::string::npos) << written;
    window->Close();
    harness::PumpUntilIdle();
    // The window goes before Start replaces the EditorParts it points to.
    window.reset();

    // The next start reopens the project with its page.
    window = Start();
    ASSERT_TRUE(parts_->ProjectOpen());
    EXPECT_EQ(parts_->CurrentProject().Name(), "Demo");
    // The three are intro.pq, logo.bmp and drawing.skt; only the first still had a page when the
    // project was saved.
    EXPECT_EQ(parts_->CurrentProject().Files().size(), 3u);
    EXPECT_EQ(window->Pages().Pages().Count(), 1);
    EXPECT_TRUE(harness::SaveScreenshot(window->Handle(),
                                        Cat(ORBELIN_SCREENSHOT_DIR, "/project_tree_reopened.png")));

    // A file opened from outside and kept there shows its marker; "Move to
    // project" brings it in, and its page follows it.
    const std::string kept = WindowsPath(scratch_.Write("art/notes.txt", "notes"));
    harness::WhenWindowShown(std::string(kProjectFileDialogClass), [&](HWND box) {
        harness::Click(harness::FindChildWindow(box, "Button", "&Keep"));
    });
    ASSERT_TRUE(window->Pages().LoadFile(kept, ""));
    harness::PumpUntilIdle();
    EXPECT_TRUE(parts_->CurrentProject().InProject(kept));
    const auto& avos = parts_->CurrentProject().Group(ProjectGroup::kAvos);
    ASSERT_FALSE(avos.empty());
    EXPECT_EQ(avos.front().text, ">notes.txt");
    // Copytoproject1Click acts on the tree's selected file, so the selection has to come first.
    // Passing a target as well avoids the save dialog.
    ASSERT_TRUE(parts_->SelectFile(kept));
    const std::string movedTo = Cat(projectFolder, "notes.txt");
    parts_->Copytoproject1Click(1, movedTo);
    EXPECT_TRUE(parts_->CurrentProject().InProject(movedTo));
    EXPECT_FALSE(parts_->CurrentProject().InProject(kept));
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_TRUE(std::filesystem::exists(movedTo));
    EXPECT_EQ(window->Pages().Pages().Current()->FileName, movedTo);
    window->Pages().MenuCommand("Fermer1Click", 0);

    // "Delete file" asks first; No keeps the file and its entry.
    ASSERT_TRUE(parts_->SelectFile(movedTo));
    std::vector<std::string> asked;
    // The reply is queued before the command asks; asked collects the questions, and its size
    // shows that exactly one was put.
    testing::Answer({"No"}, asked);
    parts_->RemoveFile1Click(1);
    harness::PumpUntilIdle();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(movedTo));
    EXPECT_TRUE(parts_->CurrentProject().InProject(movedTo));

    // Closing the project closes its pages and hides its commands.
    EXPECT_TRUE(parts_->Close1Click());
    EXPECT_FALSE(parts_->ProjectOpen());
    EXPECT_EQ(window->Pages().Pages().Count(), 0);
    EXPECT_FALSE(window->MainMenu().Find("Save1")->Visible());
    window->Close();
    harness::PumpUntilIdle();
}

// The new-project dialog, as the launcher's "New project" opens it (the
// Project menu's item opens the New dialog on projects).
TEST_F(ProjectHostTest, TheNewProjectDialogMakesAProjectWithItsMainScript) {
    auto window = Start();
    harness::WhenWindowShown(std::string(kNewProjectClass), [&](HWND box) {
        SetWindowTextA(FindWindowExA(box, nullptr, "Edit", nullptr), "Game");
        EXPECT_TRUE(harness::SaveScreenshot(box, Cat(ORBELIN_SCREENSHOT_DIR, "/project_new_dialog.png")));
        harness::Click(harness::FindChildWindow(box, "Button", "OK"));
    });
    // New1Click is private, so the test goes through the menu's dispatch by handler name.
    parts_->MenuCommand("New1Click", 0);
    harness::PumpUntilIdle();
    ASSERT_TRUE(parts_->ProjectOpen());
    const std::string folder = Cat(folder_, "projects\\Game\\");
    EXPECT_EQ(parts_->CurrentProject().Folder(), folder);
    EXPECT_EQ(parts_->CurrentProject().MainFile(), Cat(folder, "Game.pq"));
    EXPECT_TRUE(std::filesystem::exists(Cat(folder, "Game.pq")));
    // The main file is recorded relative to the project folder, as Game.pq, while MainFile()
    // answers with the full path.
    EXPECT_NE(scratch_.Read("projects/Game/Game.pqp").find("[MNF]\r\nGame.pq\r\n"), std::string::npos);

    // A second project while one is open is refused with a notice.
    std::vector<std::string> told;
    testing::Answer({"OK"}, told);
    parts_->MenuCommand("New1Click", 0);
    harness::PumpUntilIdle();
    EXPECT_EQ(told.size(), 1u);
    window->Close();
    harness::PumpUntilIdle();
}

TEST_F(ProjectHostTest, CreatingAProjectOverAnExistingOneAsksFirst) {
    auto window = Start();
    const std::string projectFolder = Cat(folder_, "Old\\");
    // The old project exists only as a file on disk and is never opened, so the question must come
    // from finding that file.
    scratch_.Write("Old/Old.pqp", "[SRC]\r\nkeep.pq\r\n");
    std::string question;
    harness::WhenWindowShown("TMessageForm", [&](HWND box) {
        // Walks the box's direct children and gathers their texts, so the test need not know which
        // child shows the question. The bar keeps neighbouring texts from running together.
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            question.append(harness::WindowText(child)).append("|");
        harness::Click(harness::FindChildWindow(box, "Button", "No"));
    });
    EXPECT_FALSE(parts_->CreateProject("Old", projectFolder, false));
    EXPECT_NE(question.find(Cat(projectFolder, "Old.pqp")), std::string::npos) << question;
    // Refusing must leave the old file unchanged to the byte, and no project open.
    EXPECT_EQ(scratch_.Read("Old/Old.pqp"), "[SRC]\r\nkeep.pq\r\n");
    EXPECT_FALSE(parts_->ProjectOpen());
    window->Close();
    harness::PumpUntilIdle();
}

}  // namespace
}  // namespace shell
