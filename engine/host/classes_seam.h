// What the engine's life cycle asks of the built-in script classes, which
// engine/classes answers (builtin_classes.cpp).
#ifndef ORBELIN_ENGINE_HOST_CLASSES_SEAM_H
#define ORBELIN_ENGINE_HOST_CLASSES_SEAM_H

namespace engine::host {

// Registers the engine's own script classes: number (with decode added to
// the class text by name), script, keyboard, time, orbelin and terminal.
void RegisterBuiltInClasses();

}  // namespace engine::host

#endif
