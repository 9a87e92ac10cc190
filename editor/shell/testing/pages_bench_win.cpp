// What a script page costs in the editor's main window, beside the
// platform's Notepad on the same file: a 10 MB script opened into a page
// (read, header taken off, page made and painted) and saved again (header
// put back, written through a temporary file). Run it by hand from the
// build's bin folder, where the engine library is; it prints its figures
// and is no test.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/testing/memory_settings_store.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/testing/program_launch_win.h"
#include "ui/harness/notepad_reference_win.h"
#include "ui/textedit/view_win.h"

namespace shell {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string ScriptOf(size_t minimumBytes) {
    static const char* const kLines[] = {
        "  %count = %count + 1 ; keep counting",
        "  if Mesh.Position.x.get (1) > 2.5 // far enough",
        "    $name = \"object \" + str (%count)",
        "  endif",
    };
    HeaderValues values;
    values[kHeaderScriptName - 1] = "bench";
    std::string text = HeaderText(values, LineEnd::kCrLf);
    for (size_t i = 0; text.size() < minimumBytes; ++i) {
        text += kLines[i % 4];
        text += "\r\n";
    }
    return text;
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

int Run() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orbelin-pages-bench";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "bench.pq").string();
    const std::string text = ScriptOf(10 * 1024 * 1024);
    std::ofstream(path, std::ios::binary) << text;

    LaterParts later;
    base::testing::MemorySettingsStore settings;  // the benchmark leaves no settings behind
    MainWindowSetup setup;
    setup.later = &later;
    setup.settings = &settings;
    setup.fs = &base::RealFileSystem();
    setup.editorFolder = folder.string() + "\\";
    MainWindow window(setup);
    if (!window.Started()) {
        std::printf("the editor's main window did not start (the engine library must be beside this program)\n");
        return 1;
    }
    window.Show();
    Pump();

    double openMs = 1e18;
    double saveMs = 1e18;
    for (int run = 0; run < kRuns; ++run) {
        Clock::time_point start = Clock::now();
        if (!later.LoadFile(path, {})) return 1;
        UpdateWindow(window.Pages().CurrentView()->Handle());
        openMs = std::min(openMs, MsSince(start));
        start = Clock::now();
        if (!window.Pages().SaveFileAs(window.CurrentPage, path)) return 1;
        saveMs = std::min(saveMs, MsSince(start));
        window.Pages().ClosePages();
        Pump();
    }
    double notepadMs = -1;
    for (int run = 0; run < kRuns; ++run) {
        const double ms = ui::harness::TimeNotepadOpen(path, text.size(), ui::harness::NotepadView::kTop);
        if (ms < 0) break;
        notepadMs = notepadMs < 0 ? ms : std::min(notepadMs, ms);
    }

    std::printf("10 MB script (%zu bytes), best of %d runs\n", text.size(), kRuns);
    std::printf("%-40s %9.1f ms\n", "open into a script page", openMs);
    std::printf("%-40s %9.1f ms\n", "save the page", saveMs);
    if (notepadMs < 0)
        std::printf("%-40s %12s\n", "open in Notepad", "failed");
    else
        std::printf("%-40s %9.1f ms\n", "open in Notepad", notepadMs);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

}  // namespace
}  // namespace shell

int main() { return shell::Run(); }
