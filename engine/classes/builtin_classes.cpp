// Registration of the engine's own script classes. The class table is
// sorted by name, so the order of these calls shows nowhere.
#include "engine/classes/builtin_classes.h"

#include "engine/host/classes_seam.h"

namespace engine::host {

void RegisterBuiltInClasses() {
    classes::RegisterNumberClass();
    classes::RegisterTextDecode();
    classes::RegisterScriptClass();
    classes::RegisterKeyboardClass();
    classes::RegisterTimeClass();
    classes::RegisterOrbelinClass();
    classes::RegisterTerminalClass();
}

}  // namespace engine::host
