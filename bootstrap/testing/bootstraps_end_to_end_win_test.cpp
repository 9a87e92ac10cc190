// Sprigmoor.exe and Sprigwell.exe as users meet them, under wine64: in a
// prefix without the editor or the viewer, each downloads the signed stub
// package from the loopback server, checks it, runs it silently and starts
// the stub editor. The test answers the question box the way a user does
// and photographs the download dialog on the way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "base/settings_store_win.h"
#include "bootstrap/testing/package_server.h"
#include "bootstrap/testing/trusted_test_root_win.h"
#include "ui/harness/harness_win.h"

namespace bootstrap {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// SetUp empties these three keys and TearDown puts their old values back, so a key a test newly
// depends on belongs in SetUp's list too.
constexpr char kEditorKey[] = "Software\\Orbelin\\Orbelin Editor";
constexpr char kViewerKey[] = "Software\\Orbelin\\Orbelin Viewer";
constexpr char kInstallerKey[] = "Software\\Orbelin\\Installer";
// Limits one whole run, from the question through download and installation to the exit.
constexpr auto kRunLimit = std::chrono::seconds(90);

// Swaps the test program's own file name for name: the + 1 keeps the last backslash, so
// "C:\t\a.exe" gives "C:\t\" + name.
std::string BinFile(const char* name) {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

// Carries the search into the EnumWindows callback and the result out of it. The callback is a
// lambda without captures, as a plain function pointer needs, so everything passes through its
// LPARAM.
struct Found {
    DWORD processId;
    std::string title;
    HWND window = nullptr;
};

// The visible dialog-class window of the process with the title.
HWND FindDialog(DWORD processId, const std::string& title) {
    // window starts null, which is what the caller gets when nothing matches.
    Found found{processId, title};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* f = reinterpret_cast<Found*>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            // Returning TRUE moves on to the next top-level window.
            if (owner != f->processId || !::IsWindowVisible(window)) return TRUE;
            // "#32770" is the window class Windows gives standard dialogs, message boxes included,
            // so question boxes, error boxes and the download dialog are all found this way.
            if (ui::harness::ClassNameOf(window) != "#32770" || ui::harness::WindowText(window) != f->title)
                return TRUE;
            f->window = window;
            // FALSE ends the enumeration at the first match. EnumWindows itself then returns FALSE
            // as well, so the answer is read from found and not from its return value.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// Every text of a message box, for a failure's message.
std::string BoxText(HWND box) {
    std::string text;
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        text += ui::harness::WindowText(child) + " | ";
    return text;
}

struct Outcome {
    // Stays at this value when the program could not be started, so a test expecting exit code 0
    // fails then too.
    DWORD exitCode = STILL_ACTIVE;
    std::vector<std::string> boxes;  // unexpected error boxes
    bool screenshot = false;
};

// Starts program with commandLine, says Yes to questionTitle, photographs
// the download dialog while it downloads, and waits for the end.
Outcome RunBootstrap(const std::string& program, const std::string& commandLine, const std::string& questionTitle,
                 const std::string& screenshotName) {
    Outcome run;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessA takes the command line through a non-const pointer, so it gets a copy of its
    // own.
    std::string line = commandLine;
    if (!::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        run.boxes.push_back("cannot start " + program);
        return run;
    }
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    // The 20 ms wait is also the polling interval: each time it runs out, the loop looks once at
    // the program's windows.
    while (::WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT) {
        // Ends a run that hangs, for example on a box nobody answers, and leaves a note in boxes
        // so that the test fails with a reason.
        if (std::chrono::steady_clock::now() > deadline) {
            ::TerminateProcess(process.hProcess, 99);
            run.boxes.push_back("did not end");
            break;
        }
        // Until the question has been answered nothing else is looked for. An error box that
        // appears in its place therefore ends as "did not end" at the deadline.
        if (!answered) {
            // A button click reaches a dialog as WM_COMMAND with the button's id. It is posted,
            // not sent, so the test does not block on the other process handling it.
            if (HWND question = FindDialog(process.dwProcessId, questionTitle)) {
                ::PostMessageA(question, WM_COMMAND, IDYES, 0);
                answered = true;
            }
            continue;
        }
        // The box is noted and then dismissed, so the program can go on to its own exit code
        // instead of waiting for a user.
        if (HWND error = FindDialog(process.dwProcessId, "ERROR")) {
            run.boxes.push_back(BoxText(error));
            ::PostMessageA(error, WM_COMMAND, IDCANCEL, 0);
        }
        HWND dialog = FindDialog(process.dwProcessId, "Orbelin Viewer Install");
        // rfind with position 0 tests for a prefix. Waiting for that text means the picture shows
        // a download under way and not a dialog that has just opened.
        if (!run.screenshot && dialog != nullptr &&
            ui::harness::WindowText(::GetDlgItem(dialog, 1003)).rfind("Download ", 0) == 0) {
            // A failed save leaves the flag false, so the next poll tries again while the dialog
            // still shows the download.
            run.screenshot = ui::harness::SaveScreenshot(
                dialog, std::string(ORBELIN_SCREENSHOT_DIR) + "/" + screenshotName);
        }
    }
    ::GetExitCodeProcess(process.hProcess, &run.exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return run;
}

// A prefix without the editor and the viewer, a scratch folder, the test
// publisher trusted and the loopback server named as the download server;
// the settings it changes are put back afterwards.
class BootstrapsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.IsListening());
        ASSERT_TRUE(root_.Added());
        char temp[MAX_PATH] = {};
        ::GetTempPathA(sizeof temp, temp);
        // The process id keeps test programs running at the same time apart. The closing backslash
        // lets file names be appended directly.
        scratch_ = std::string(temp) + "orbelin-bootstraps-" + std::to_string(::GetCurrentProcessId()) + "\\";
        ::CreateDirectoryA(scratch_.c_str(), nullptr);
        // Has to come before the writes below: Save also deletes the key, and would otherwise
        // record the test's values as the user's and then remove them.
        for (const char* key : {kEditorKey, kViewerKey, kInstallerKey}) Save(key);
        ASSERT_TRUE(settings_.WriteString(kInstallerKey, "DownloadServer", server_.Address()));
        ASSERT_TRUE(settings_.WriteString(kInstallerKey, "Publisher", testing::kTestPublisher));
        // RunBootstrap passes no environment block, so the bootstrap inherits the variables set
        // here; the editor stub finds its log file through ORBELIN_STUB_LOG.
        log_ = scratch_ + "runs.log";
        ::SetEnvironmentVariableA("ORBELIN_STUB_LOG", log_.c_str());
        ::SetEnvironmentVariableA("ORBELIN_STUB_PAYLOAD", BinFile("bootstrap_editor_stub.exe").c_str());
    }
    void TearDown() override {
        // Deleting first removes whatever the run wrote; only then are the old values written
        // back. A key without saved values stays deleted.
        for (auto& [key, values] : saved_) {
            (void)settings_.DeleteKey(key);
            for (auto& [name, value] : values) (void)settings_.WriteString(key, name, value);
        }
        // A null value removes the variable, so the product and target of one test do not reach
        // the next one in the same process.
        for (const char* name :
             {"ORBELIN_STUB_LOG", "ORBELIN_STUB_PAYLOAD", "ORBELIN_STUB_PRODUCT", "ORBELIN_STUB_TARGET"})
            ::SetEnvironmentVariableA(name, nullptr);
        // rmdir /s takes the folder with all its contents, which the plain RemoveDirectory call
        // refuses to do.
        std::string command = "cmd /c rmdir /s /q \"" + scratch_ + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                             nullptr, &startup, &process)) {
            ::WaitForSingleObject(process.hProcess, 10000);
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
        }
    }

    void Save(const std::string& key) {
        // The index operator makes an entry even for a key that does not exist, so TearDown also
        // deletes keys that only the run created.
        auto& values = saved_[key];
        if (auto names = settings_.ValueNames(key)) {
            for (const std::string& name : *names)
                if (auto value = settings_.ReadString(key, name)) values[name] = *value;
        }
        (void)settings_.DeleteKey(key);
    }

    // The package the server hands out, slowly enough to be seen.
    void ServePackage(const char* name) {
        // The server compares the whole request target, query included, so the key must match what
        // the bootstrap asks for to the letter. Slow delivery keeps the download dialog up long
        // enough for RunBootstrap's polling to catch it.
        server_.Put(std::string("/packages/packages.php?pkg=") + name,
                    testing::ReadFileBytes(testing::BuildFile("stub_installer_signed.exe")),
                    testing::Delivery::kSlowly);
    }

    // The log once it has count lines: the bootstrap does not wait for the
    // editor it starts.
    std::vector<std::string> LogLines(size_t count) {
        // After 20 seconds it returns what there is, possibly fewer lines than asked for, so
        // callers check the size before indexing.
        std::vector<std::string> lines;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((lines = ReadLog()).size() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return lines;
    }
    std::vector<std::string> ReadLog() {
        const std::string text = testing::ReadFileBytes(log_);
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find('\n', at);
            // Without a final newline end is npos, and the oversized length makes substr take the
            // rest. "a\nb" gives "a" and "b"; "a\n" gives only "a", with no empty line after it.
            lines.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }

    // The package's own path, from its logged command line.
    static std::string PackagePath(const std::string& installerLine) {
        // Takes what stands between the first two quotes. In installer: "C:\T\p.exe" /VERYSILENT
        // they are at 11 and 22, so the length is 22 - 11 - 1 = 10.
        const size_t open = installerLine.find('"');
        return installerLine.substr(open + 1, installerLine.find('"', open + 1) - open - 1);
    }

    // GoogleTest builds a new fixture for each test, so the request log starts empty and a test
    // can expect an exact count.
    testing::PackageServer server_;
    testing::TrustedTestRoot root_;
    base::RegistrySettingsStore settings_;
    // Key, then value name, then value, as they were before SetUp.
    std::map<std::string, std::map<std::string, std::string>> saved_;
    std::string scratch_;
    std::string log_;
};

TEST_F(BootstrapsEndToEnd, SprigmoorInstallsTheEditorAndOpensTheScriptInIt) {
    ServePackage("OrbelinMarlinset.exe");
    const std::string target = scratch_ + "Orbelin Editor";
    ::SetEnvironmentVariableA("ORBELIN_STUB_PRODUCT", "editor");
    ::SetEnvironmentVariableA("ORBELIN_STUB_TARGET", target.c_str());

    const std::string program = BinFile("Sprigmoor.exe");
    // The space in the script's path makes the quotes matter: without them it would arrive as two
    // arguments.
    const Outcome run = RunBootstrap(program, "\"" + program + "\" \"c:\\my scripts\\a.pq\"", "Warning",
                                 "sprigmoor_download.png");
    EXPECT_EQ(run.exitCode, 0u);
    // The streamed part is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
    EXPECT_TRUE(run.screenshot);

    // One line from the installer and three from the editor stub (command line, folder, path).
    // Only the first two are used here, hence the lower bound below.
    const std::vector<std::string> lines = LogLines(4);
    ASSERT_GE(lines.size(), 2u) << testing::ReadFileBytes(log_);
    EXPECT_THAT(lines[0], StartsWith("installer: \""));
    EXPECT_THAT(lines[0], HasSubstr("OrbelinEditor"));
    EXPECT_THAT(lines[0], HasSubstr(".exe\" /VERYSILENT"));
    EXPECT_EQ(lines[1], "editor: \"" + target + "\\OrbelinEditor.exe\" \"c:\\my scripts\\a.pq\"");
    const std::string package = PackagePath(lines[0]);
    // No attributes means no such file: the package must be gone after the run, and the next check
    // asks the same of the folder that held it.
    EXPECT_EQ(::GetFileAttributesA(package.c_str()), INVALID_FILE_ATTRIBUTES) << package;
    EXPECT_EQ(::GetFileAttributesA(package.substr(0, package.find_last_of('\\')).c_str()),
              INVALID_FILE_ATTRIBUTES);
    // SetUp deleted this key, so the value must have been written during the run.
    EXPECT_EQ(settings_.ReadString(kEditorKey, "InstallPath").ValueOr(""), target);
    // One request in all: the package came in a single download without a retry.
    EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(BootstrapsEndToEnd, SprigwellInstallsTheViewerAndStartsTheEditorWithItsSystemFolderOnThePath) {
    ServePackage("OrbelinViewer.exe");
    const std::string target = scratch_ + "Orbelin Viewer";
    ::SetEnvironmentVariableA("ORBELIN_STUB_PRODUCT", "viewer");
    ::SetEnvironmentVariableA("ORBELIN_STUB_TARGET", target.c_str());
    // Sprigwell lives beside the editor file it starts.
    const std::string folder = scratch_ + "Editor\\";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    // The program is copied into a folder of its own, where the stub can stand beside it under the
    // editor file's name.
    const std::string program = folder + "Sprigwell.exe";
    ASSERT_TRUE(::CopyFileA(BinFile("Sprigwell.exe").c_str(), program.c_str(), FALSE));
    ASSERT_TRUE(::CopyFileA(BinFile("bootstrap_editor_stub.exe").c_str(),
                            (folder + "OrbelinEditor.dat").c_str(), FALSE));

    const std::string commandLine = "\"" + program + "\" -open \"my project.opj\"";
    const Outcome run = RunBootstrap(program, commandLine, "Orbelin Editor Error", "sprigwell_download.png");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
    EXPECT_TRUE(run.screenshot);

    const std::vector<std::string> lines = LogLines(4);
    ASSERT_GE(lines.size(), 4u) << testing::ReadFileBytes(log_);
    EXPECT_THAT(lines[0], HasSubstr("OrbelinViewer"));
    EXPECT_THAT(lines[0], HasSubstr(".exe\" /VERYSILENT"));
    // The editor receives Sprigwell's command line unchanged, including the first word that names
    // Sprigwell itself.
    EXPECT_EQ(lines[1], "editor: " + commandLine);
    // The current folder is reported without a closing backslash, while folder has one, so one is
    // added before comparing.
    EXPECT_EQ(lines[2] + "\\", "folder: " + folder);
    // The leading semicolon shows that the system folder was appended behind an existing search
    // path and did not replace it.
    EXPECT_THAT(lines[3], ::testing::EndsWith(";" + target + "\\system\\"));
    const std::string package = PackagePath(lines[0]);
    EXPECT_EQ(::GetFileAttributesA(package.c_str()), INVALID_FILE_ATTRIBUTES) << package;
    // Equal to kLeastViewerVersion, so this run covers the lowest version that still counts as
    // recent enough.
    EXPECT_EQ(settings_.ReadString(kViewerKey, "Version").ValueOr(""), "1.71");
}

}  // namespace
}  // namespace bootstrap
