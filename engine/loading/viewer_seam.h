// What the host asks of the viewer's features, which engine/viewer
// answers: viewer_menu.cpp sets up the context menu and runs link files;
// viewer_windows_win.cpp asks and closes with real windows on Windows, and
// viewer_headless.cpp stands in natively (every question answered "no", no
// window to close).
#ifndef ORBELIN_ENGINE_LOADING_VIEWER_SEAM_H
#define ORBELIN_ENGINE_LOADING_VIEWER_SEAM_H

#include <cstdint>
#include <string>

namespace engine::host {

// Shows the question in a message box with no owner, the title "Warning", a
// warning icon and the buttons Yes and No; true for Yes.
bool AskToUpdateViewer(const std::string& question);

// Sets up the viewer's context menu for the loaded production's flags.
void SetUpViewerMenu(uint32_t productionFlags);

// RunPQL: the name of the script a link file names, fetched into the cache
// (viewer_menu.cpp answers it with the viewer's link-file handling).
char* RunLinkFile(const char* path, int32_t flag);

// Shows a script error in a box owned by the player window, when the player
// has a window: a player without one shows nothing (the error is printed
// already). Returns when the user has closed the box.
void ShowScriptErrorInWindow(const std::string& text);

// Closes the viewer's windows that outlive a run (View Source), so none is
// left with its window procedure in a library that is being unloaded.
void CloseViewerWindows();

}  // namespace engine::host

#endif
