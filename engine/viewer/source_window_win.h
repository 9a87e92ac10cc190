// The View Source window: the production's script files, one at a time, in
// a read-only rich-edit control with comments and directives coloured; its
// "File Included" menu switches between the files. One window at a time.
#ifndef ORBELIN_ENGINE_VIEWER_SOURCE_WINDOW_WIN_H
#define ORBELIN_ENGINE_VIEWER_SOURCE_WINDOW_WIN_H

#include <windows.h>

#include "engine/abi/engine_state.h"

namespace viewer {

inline constexpr char kSourceWindowClass[] = "View Source - Orbelin Viewer";
inline constexpr UINT kCommandQuit = 40002;
inline constexpr UINT kCommandFirstFile = 50000;

// Opens the window on state's files and shows the first; a window still
// open is closed first. Shows nothing when the rich-edit control or the
// window cannot be made.
void OpenSourceWindow(EngineState* state);

// Closes the window when it is open.
void CloseSourceWindow();

// The open window, or null.
HWND SourceWindow();

}  // namespace viewer

#endif
