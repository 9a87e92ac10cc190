// Loading the text of a script, and of the files it includes, into the state
// block. Names resolve through the System library's cache files (a local
// file, an entry of an open archive, a URL), then through the object search
// places of the Manager library.
#ifndef ORBELIN_ENGINE_LOADING_SCRIPT_LOADER_H
#define ORBELIN_ENGINE_LOADING_SCRIPT_LOADER_H

#include <cstdint>

namespace engine::host {

// A text buffer holds this many zero bytes past the text, so every reader
// finds a NUL however far it looks ahead.
inline constexpr int32_t kSourcePaddingBytes = 16;

// Loads the script that scriptPath names: resolves the name, makes its
// folder the current directory (scriptFolder; scriptPath keeps the file
// name), opens it as a production when it is one, and loads the text into
// sourceText with both file lists recording it. False when the text cannot
// be loaded; raises error 1 when there is no memory for it.
bool LoadScript();

}  // namespace engine::host

#endif
