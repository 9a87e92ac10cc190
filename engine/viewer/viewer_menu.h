// The engine's entries in the player window's context menu and what they
// do: "Edit With Orbelin Editor", "View sources" and "Save on disk". They
// run on the player's thread from the Video library's message pump, with
// the state block's address they were added with.
#ifndef ORBELIN_ENGINE_VIEWER_VIEWER_MENU_H
#define ORBELIN_ENGINE_VIEWER_VIEWER_MENU_H

#include <cstdint>
#include <string>

#include "engine/abi/engine_state.h"

namespace viewer {

inline constexpr uint32_t kFlagKeepSource = 0x10000;
inline constexpr uint32_t kFlagShowMenu = 0x40000;

// Adds the entries for the production's flags: the menu shows only with
// kFlagShowMenu; the editor and source entries only with kFlagKeepSource;
// "Save on disk" always.
void SetupContextMenu(EngineState* state);

// The menu functions.
void ViewSources(void* state);
void SaveOnDisk(void* state);
void EditWithEditor(void* state);

// RunPQL: a 4096-byte block from AllocateMemory holding the name of the
// script to start, fetched into the cache under a progress window; null
// when there is no memory for the block.
char* RunPql(const char* path, int32_t flag);

// The folder chosen in the last save dialog, then the first file that save
// wrote; "" until a save.
const std::string& SavedPath();

}  // namespace viewer

#endif
