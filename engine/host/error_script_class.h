// The class __errorscript__, through which the error script
// "default\error.pqs" shows the error it stands in for. Registered on the
// player side only, like __tindrall__: the error script only ever runs in a
// player, and the editor's keyword lists do not show it.
#ifndef ORBELIN_ENGINE_HOST_ERROR_SCRIPT_CLASS_H
#define ORBELIN_ENGINE_HOST_ERROR_SCRIPT_CLASS_H

#include <string>
#include <string_view>

namespace engine::host {

void RegisterErrorScriptClass();

// __errorscript__.show(text) prints a line and shows it in a box owned by
// the player window, when the player has a window. What it prints: for the
// command line the engine
// hands the error script ("err:<text>, line:<line> file:<file>,"), the
// engine's error line "**Error** <file>(<line>) <text>", which is how the
// same error reads with -e; any other text as it stands; each with CR LF.
std::string ErrorScriptShowLine(std::string_view text);

}  // namespace engine::host

#endif
