// OrbelinEditor.exe: the command line's arguments go to the main block.
#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "editor/shell/editor_main_win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        std::vector<std::string> arguments;
        // Entry 0 is the program itself and is left out: for "OrbelinEditor.exe a.pq" __argc is 2
        // and the list holds only a.pq.
        for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);
        return shell::RunEditor(arguments);
    } catch (const std::exception& e) {
        MessageBoxA(nullptr, e.what(), "Orbelin Editor", MB_ICONERROR | MB_OK);
        return 1;
    }
}
