// The staged OrbelinEditor.exe as its own process: the hand-over of a
// second start, what closing writes, and the end of a start without a
// usable engine library.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/shell/launcher_win.h"
#include "editor/shell/prefs_record.h"
#include "editor/shell/startup_rules.h"
#include "editor/shell/testing/program_launch_win.h"
#include "ui/harness/harness_win.h"
#include "ui/win/registry_win.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
namespace harness = ui::harness;

// Turns "c:/a/b" into "c:\a\b". The paths below are joined with backslashes and later compared as
// text with what the editor wrote, so both kinds of slash must not mix.
std::string Windows(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

const std::string kStage = Windows(ORBELIN_EDITOR_STAGE);
const std::string kWork = Windows(ORBELIN_SHELL_WORK);

// Owns the process and thread handles of one started program. After a failed start neither handle
// is touched, so tests check Started() before they use Id() or WaitForExit().
class Process {
public:
    Process(const std::string& program, const std::vector<std::string>& arguments)
        : started_(testing::StartProgram(program, arguments, info_)) {}
    ~Process() {
        if (!started_) return;
        // A wait of 0 only asks whether the process still runs. Ending it here keeps a failed
        // assertion from leaving an editor behind for the next test; 9 differs from the exit codes
        // 0 and 1 the tests expect.
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 9);
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }
    bool Started() const { return started_; }
    DWORD Id() const { return info_.dwProcessId; }
    // The exit code, or STILL_ACTIVE when the process did not end in time.
    DWORD WaitForExit(DWORD timeoutMs) {
        // The result of the wait is not needed: after a timeout GetExitCodeProcess itself reports
        // STILL_ACTIVE. A timeout of 0 turns the call into a plain look at the state.
        WaitForSingleObject(info_.hProcess, timeoutMs);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(info_.hProcess, &code);
        return code;
    }

private:
    // Must stay declared before started_: members are initialised in this order, so the record is
    // zeroed first and then filled by StartProgram. The other way round the zeroing would wipe the
    // handles.
    PROCESS_INFORMATION info_{};
    bool started_ = false;
};

// Another process creates the window at a time the test can't know, so this looks every 50 ms, at
// most 400 times with the default limit. Null means it did not appear in time.
HWND WaitForWindow(DWORD processId, const char* className, int maxMs = 20000) {
    for (int waited = 0; waited < maxMs; waited += 50) {
        if (HWND found = testing::FindProcessWindow(processId, className)) return found;
        Sleep(50);
    }
    return nullptr;
}

// Joins the texts of the window's child controls, each followed by '|', so that the end of one
// text and the start of the next can't together look like a match.
std::string AllTexts(HWND window) {
    std::string texts;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            char text[512] = {};
            // The message is sent directly because GetWindowText does not fetch the text of a
            // control in another process. A text longer than 511 characters is cut to fit the
            // buffer with its ending zero.
            SendMessageA(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
            *reinterpret_cast<std::string*>(data) += text;
            *reinterpret_cast<std::string*>(data) += '|';
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

class EditorProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // Values left by an earlier run would change the outcome: the tests count on default
        // preferences and on counters that start from nothing.
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
        // The installation the test prefix knows: the staged folders.
        auto editor = ui::RegistryKey::Create(HKEY_CURRENT_USER, kEditorKey);
        auto viewer = ui::RegistryKey::Create(HKEY_CURRENT_USER, kViewerKey);
        ASSERT_TRUE(editor && viewer);
        ASSERT_TRUE(editor->WriteString("InstallPath", kStage + "\\"));
        ASSERT_TRUE(viewer->WriteString("InstallPath", Windows(ORBELIN_VIEWER_STAGE).append("\\")));
        fs::create_directories(kWork);
    }

    // The prefix is shared with every other test: an installed viewer left
    // behind would hand their missing scripts to its error script.
    void TearDown() override {
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kViewerKey);
    }

    // Opens the key anew for each call, since the editor processes write to it between reads. A
    // missing key and a missing value both give "".
    std::string Read(const char* name) {
        auto key = ui::RegistryKey::Open(HKEY_CURRENT_USER, kEditorKey, false);
        return key ? key->ReadString(name).value_or("") : "";
    }
};

TEST_F(EditorProgram, ASecondStartHandsItsFilesOverAndEndsAndCloseWritesTheCounters) {
    const std::string program = kStage + "\\OrbelinEditor.exe";
    Process first(program, {});
    ASSERT_TRUE(first.Started());
    HWND window = WaitForWindow(first.Id(), "TForm_RXRA_2KY");
    ASSERT_NE(window, nullptr);
    // A first start has the preferences' defaults, which open the launcher
    // once the window is up; closing it leaves the editor as it was.
    HWND launcher = WaitForWindow(first.Id(), std::string(kLauncherFormClass).c_str());
    ASSERT_NE(launcher, nullptr);
    PostMessageA(launcher, WM_CLOSE, 0, 0);
    // Posting returns at once, so the test gives the launcher up to 10 seconds to go away before
    // it takes the picture.
    for (int waited = 0; waited < 10000 && IsWindow(launcher); waited += 50) Sleep(50);
    EXPECT_FALSE(IsWindow(launcher));
    EXPECT_TRUE(harness::SaveScreenshot(window, std::string(ORBELIN_SCREENSHOT_DIR) + "/editor_program.png"));

    const std::string one = kWork + "\\one.pq";
    const std::string two = kWork + "\\two.pq";
    for (const std::string& path : {one, two}) {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("endif()\n", file);
        std::fclose(file);
    }
    Process second(program, {one, two});
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.WaitForExit(20000), 0u);
    // Read only once the second process has ended, so its writing is done. Each path is followed
    // by a semicolon, the last one included.
    EXPECT_EQ(Read("MIPARAMS"), one + ";" + two + ";");
    // The hand-over must not end the first editor; the wait of 0 checks this without a delay.
    EXPECT_EQ(first.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));

    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitForExit(20000), 0u);
    const std::string stats = Read("stats");
    EXPECT_EQ(stats.size(), 54u);
    // The last 6 of the 54 characters hold a number padded with blanks on the left, here 1 after a
    // single run.
    EXPECT_EQ(stats.substr(48), "     1");
    auto key = ui::RegistryKey::Open(HKEY_CURRENT_USER, kEditorKey, false);
    ASSERT_TRUE(key);
    // A missing value becomes an empty vector, so it fails as a wrong size instead of needing its
    // own check.
    EXPECT_EQ(key->ReadBinary("Prefs").value_or(std::vector<uint8_t>{}).size(), kPrefsSize);
    EXPECT_TRUE(fs::exists(kStage + "\\templates.cfg"));
}

// The program with the System library it imports (publishing writes
// through it) in a folder, beside the given library as orbelin32.dll.
std::string ProgramBeside(const char* folderName, const char* library) {
    const fs::path folder = fs::path(kWork) / folderName;
    // Emptied first because copy_file throws when its target exists, and because an orbelin32.dll
    // from an earlier run would spoil the case without a library.
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(kStage + "\\OrbelinEditor.exe", folder / "OrbelinEditor.exe");
    fs::copy_file(kStage + "\\OrbelinSystem.dll", folder / "OrbelinSystem.dll");
    if (library != nullptr) fs::copy_file(Windows(library), folder / "orbelin32.dll");
    return (folder / "OrbelinEditor.exe").string();
}

TEST_F(EditorProgram, WithoutAUsableEngineLibraryItSaysSoAndEnds) {
    struct Case {
        const char* folder;
        const char* library;
    };
    // One folder gets no orbelin32.dll, the other gets the library given by
    // ORBELIN_PARTIAL_ENGINE. Both must show the same message and end with exit code 1.
    for (const Case& c : {Case{"no_engine", nullptr}, Case{"partial_engine", ORBELIN_PARTIAL_ENGINE}}) {
        SCOPED_TRACE(c.folder);
        Process editor(ProgramBeside(c.folder, c.library), {});
        ASSERT_TRUE(editor.Started());
        HWND box = WaitForWindow(editor.Id(), "TMessageForm");
        ASSERT_NE(box, nullptr);
        EXPECT_NE(AllTexts(box).find("Orbelin failed to load properly,\r\nplease check its installation"),
                  std::string::npos)
            << AllTexts(box);
        // Checked while the message is still open: the main window must not have been created
        // behind it.
        EXPECT_EQ(testing::FindProcessWindow(editor.Id(), "TForm_RXRA_2KY"), nullptr);
        PostMessageA(box, WM_CLOSE, 0, 0);
        EXPECT_EQ(editor.WaitForExit(20000), 1u);
    }
    EXPECT_TRUE(Read("stats").empty());  // no run was counted
}

}  // namespace
}  // namespace shell
