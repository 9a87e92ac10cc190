// What the viewer's features show on screen. viewer_windows_win.cpp shows
// real windows; viewer_headless.cpp stands in natively, and on Windows the
// real ones stand back whenever ORBELIN_HEADLESS is "1": then nothing is
// shown, every question is answered "no" and the save dialog is cancelled.
#ifndef ORBELIN_ENGINE_VIEWER_VIEWER_PLATFORM_H
#define ORBELIN_ENGINE_VIEWER_VIEWER_PLATFORM_H

#include <memory>
#include <optional>
#include <string>

#include "engine/abi/engine_state.h"
#include "engine/viewer/progress.h"

namespace viewer {

// The title of the box in which the player window shows a script error.
inline constexpr const char* kScriptErrorTitle = "Orbelin Viewer";

// True when ORBELIN_HEADLESS is "1" (always natively).
bool IsHeadless();

// The progress window, centred on the screen, for one fetch or save;
// destroyed with the object. Headless: a progress that shows nothing.
std::unique_ptr<Progress> OpenProgressWindow();

// The View Source window on the compiled files of the state, showing the
// first; a window still open is closed first.
void ShowSourceWindow(EngineState* state);

// The save dialog, prefilled with fileName; the folder of the chosen path,
// or nothing when the user cancelled.
std::optional<std::string> AskSaveFolder(const std::string& fileName);

// Starts the command line as a program; false when it could not start.
bool StartProgram(const std::string& commandLine);

// An error box with the title "ERROR"; headless runs print it instead.
void ShowError(const std::string& text);

}  // namespace viewer

#endif
