// The folder of the library the calling code is linked into, with its
// trailing separator: where Tarnwick looks for the player first.
#ifndef ORBELIN_RUNTIME_TARNWICK_OWN_FOLDER_H
#define ORBELIN_RUNTIME_TARNWICK_OWN_FOLDER_H

#include <string>

namespace tarnwick {

// Empty when the system cannot tell.
std::string OwnModuleFolder();

}  // namespace tarnwick

#endif
