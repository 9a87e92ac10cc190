// The module that holds the viewer's resources (bitmap 3, menu 101): the
// engine library, or a test program built with the engine's objects.
#ifndef ORBELIN_ENGINE_VIEWER_VIEWER_MODULE_WIN_H
#define ORBELIN_ENGINE_VIEWER_VIEWER_MODULE_WIN_H

#include <windows.h>

namespace viewer {

HINSTANCE ViewerModule();

}  // namespace viewer

#endif
