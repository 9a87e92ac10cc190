// The sample scripts of 3D and 2D together, each run by the staged player in
// its own window under wine: the window is shown, a screenshot of it is
// written while the script animates, and the script runs to its end with
// its "ok" lines and no error.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/testing/scratch_folder.h"
#include "ui/harness/harness_win.h"

namespace {

// Works on its own copy of the path, so the caller's string is untouched: "a/b.png" comes back as
// "a\b.png".
std::string WindowsPath(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// These three are built before the tests run, from folders the build passes in as macros; the two
// folder paths keep a trailing backslash so that a file name can be appended directly.
const std::string kPlayer = WindowsPath(ORBELIN_VIEWER_STAGE) + "\\system\\orbelin.exe";
const std::string kScripts = WindowsPath(ORBELIN_PQ3D_SCRIPTS) + "\\";
const std::string kScreenshots = WindowsPath(ORBELIN_SCREENSHOT_DIR) + "\\";

// Carries the wanted process id into the EnumWindows callback and the window it finds back out.
struct Search {
    DWORD processId;
    HWND found;
};

// The player's window of the process, once it is shown.
HWND PlayerWindow(DWORD processId) {
    Search search{processId, nullptr};
    // EnumWindows returns only after the callback has stopped it or the windows have run out, so
    // handing it the address of the local search is valid.
    EnumWindows(
        [](HWND hwnd, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            char name[64] = {};
            GetClassNameA(hwnd, name, sizeof name);
            // The class name is compared as well, because the process may own other visible
            // windows. Returning FALSE ends the enumeration at the first match.
            if (owner == s->processId && IsWindowVisible(hwnd) && std::string(name) == "OrbelinPlayerWindow") {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct SampleRun {
    // 259 is STILL_ACTIVE in Windows; a player that never started keeps it and so fails the test's
    // check for exit code 0.
    DWORD exitCode = 259;
    std::string output;
    bool screenshot = false;
};

SampleRun PlayWithScreenshot(const std::string& sample, const base::testing::ScratchFolder& folder) {
    SampleRun run;
    // The TRUE makes the output file's handle inheritable, without which the player could not
    // write through it.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const std::string outputPath = WindowsPath(folder.File(sample + ".txt"));
    HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(output, INVALID_HANDLE_VALUE);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    // Errors share the file with normal output, so one search of the text covers both streams.
    startup.hStdError = output;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::string command = "\"" + kPlayer + "\" -e -q \"" + kScripts + sample + ".pq\"";
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        kScripts.c_str(), &startup, &process);
    // The player holds its own inherited handle, so this copy is closed whether or not the start
    // succeeded.
    CloseHandle(output);
    EXPECT_TRUE(started) << command;
    if (!started) return run;

    HWND window = nullptr;
    // Up to 300 turns of 100 ms, so 30 seconds; a player that exits early ends the wait at once.
    for (int waited = 0; window == nullptr && waited < 30000; waited += 100) {
        if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) break;
        window = PlayerWindow(process.dwProcessId);
    }
    EXPECT_NE(window, nullptr) << "the player showed no window";
    if (window != nullptr) {
        // The scripts set up in their first moments and then animate for
        // three seconds.
        Sleep(1500);
        run.screenshot = ui::harness::SaveScreenshot(window, kScreenshots + "pq3d_sample_" + sample + ".png");
    }
    // A player still running after another minute is ended with a nonzero code, so a hang is
    // reported as a failure.
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    run.output = base::testing::ReadBytes(outputPath);
    return run;
}

TEST(Pq3dSamples, EachSampleRunsInThePlayersWindowWithoutAnError) {
    const base::testing::ScratchFolder folder;
    const struct {
        const char* name;
        const char* lastLine;
    } samples[] = {{"shapes_and_drawing", "ok the cube turned a whole turn"},
                   {"blend_gallery", "ok the gallery ran to its end"}};
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.name);
        const SampleRun run = PlayWithScreenshot(sample.name, folder);
        EXPECT_TRUE(run.screenshot);
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        EXPECT_EQ(run.output.find("**Err"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(sample.lastLine), std::string::npos) << run.output;
    }
}

}  // namespace
