// editor_snapshot.exe <program> <png file> [arguments...]: starts the editor
// with the arguments, waits for its main window and its idle message loop,
// writes a screenshot of the window, closes the editor and prints where the
// picture is. The run command uses it where no one looks at a display.
#include <cstdio>
#include <string>
#include <vector>

#include "editor/shell/startup_rules.h"
#include "editor/shell/testing/program_launch_win.h"
#include "ui/harness/harness_win.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: editor_snapshot <program> <png file> [arguments...]\n");
        return 2;
    }
    const std::vector<std::string> arguments(argv + 3, argv + argc);
    shell::testing::Launched editor =
        shell::testing::LaunchUntilIdle(argv[1], arguments, std::string(shell::kMainWindowClass), 60000);
    if (!editor.error.empty()) {
        std::fprintf(stderr, "editor_snapshot: %s\n", editor.error.c_str());
        shell::testing::CloseAndWait(editor, 5000);
        return 1;
    }
    // Let the pages and panels finish painting.
    Sleep(500);
    const bool saved = ui::harness::SaveScreenshot(editor.window, argv[2]);
    shell::testing::CloseAndWait(editor, 20000);
    if (!saved) {
        std::fprintf(stderr, "editor_snapshot: the screenshot could not be written to %s\n", argv[2]);
        return 1;
    }
    std::printf("the editor's main window was ready after %.0f ms\n", editor.idleMs);
    return 0;
}
