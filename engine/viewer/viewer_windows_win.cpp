// The viewer's windows on Windows: the progress window, View Source, the
// save dialog, the editor's start and the message boxes. With
// ORBELIN_HEADLESS "1" each stands back as the native build does.
#include <windows.h>
// Not part of windows.h with WIN32_LEAN_AND_MEAN.
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/engine_core.h"
#include "engine/loading/viewer_seam.h"
#include "engine/viewer/progress_window_win.h"
#include "engine/viewer/source_window_win.h"
#include "engine/viewer/viewer_module_win.h"
#include "engine/viewer/viewer_platform.h"
#include "video/video.h"

namespace viewer {

HINSTANCE ViewerModule() {
    HMODULE module = nullptr;
    // Looks the module up by the address of this function, which gives the right one whether the
    // code sits in a library or in a program. The reference count stays unchanged, so callers have
    // nothing to free.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ViewerModule), &module);
    return module;
}

bool IsHeadless() {
    const char* value = std::getenv("ORBELIN_HEADLESS");
    // Exactly "1" counts; an unset variable, "0" or "true" leaves the real windows on.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

std::unique_ptr<Progress> OpenProgressWindow() {
    if (IsHeadless()) return std::make_unique<NoProgress>();
    return std::make_unique<ProgressWindow>();
}

void ShowSourceWindow(EngineState* state) {
    if (!IsHeadless()) OpenSourceWindow(state);
}

std::optional<std::string> AskSaveFolder(const std::string& fileName) {
    if (IsHeadless()) return std::nullopt;
    InitCommonControls();
    std::vector<char> path(MAX_PATH, '\0');
    // Copies at most MAX_PATH - 1 characters. std::string::copy adds no terminator, so the zero
    // fill of the buffer supplies it.
    fileName.copy(path.data(), std::min(fileName.size(), path.size() - 1));
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = static_cast<HWND>(VideoGetHandle());
    // Pairs of label and pattern; the literal's own terminator makes the second zero that ends the
    // list.
    dialog.lpstrFilter = "Orbelin script (*.pq)\0*.pq\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrTitle = "Orbelin Script Save ...";
    // Without OFN_NOCHANGEDIR, browsing in the dialog could change the current directory of the
    // whole process.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameA(&dialog)) return std::nullopt;
    // nFileOffset is where the file name starts, so the folder keeps its last backslash:
    // "C:\shows\intro.pq" has offset 9 and gives "C:\shows\".
    return std::string(path.data(), dialog.nFileOffset);
}

bool StartProgram(const std::string& commandLine) {
    if (IsHeadless()) return false;
    // CreateProcessA takes the command line as a writable buffer, hence the copy with its own
    // terminator.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    // Closing the handles does not end the program; it runs on by itself and nobody waits for it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

void ShowError(const std::string& text) {
    if (IsHeadless()) {
        engine::Print(("    - " + text + " \r\n").c_str());
        return;
    }
    MessageBoxA(static_cast<HWND>(VideoGetHandle()), text.c_str(), "ERROR", MB_OK | MB_ICONERROR);
}

}  // namespace viewer

namespace engine::host {

void ShowScriptErrorInWindow(const std::string& text) {
    if (viewer::IsHeadless()) return;
    const auto window = static_cast<HWND>(VideoGetHandle());
    if (window == nullptr) return;
    MessageBoxA(window, text.c_str(), viewer::kScriptErrorTitle, MB_OK | MB_ICONERROR);
}

bool AskToUpdateViewer(const std::string& question) {
    if (viewer::IsHeadless()) return false;
    // Only a click on Yes gives true. The box has no owner, so it needs no player window.
    return MessageBoxA(nullptr, question.c_str(), "Warning", MB_YESNO | MB_ICONWARNING) == IDYES;
}

void CloseViewerWindows() {
    viewer::CloseSourceWindow();
}

}  // namespace engine::host
