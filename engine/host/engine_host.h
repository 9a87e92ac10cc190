// The engine's life cycle around the state block: initialisation for a
// player and for the editor here; the start and end of every run, the
// release of a compiled program, the close and the values the host keeps
// beside the block in loading/life_cycle.h, where loading finds them.
#ifndef ORBELIN_ENGINE_HOST_ENGINE_HOST_H
#define ORBELIN_ENGINE_HOST_ENGINE_HOST_H

#include "engine/abi/engine_state.h"
#include "engine/loading/life_cycle.h"

namespace engine::host {

// The player's initialisation: video, object manager, the built-in classes,
// the file-type loaders, the plug-ins and the start of a run. Raises.
EngineState* InitialisePlayer();

// The editor's: the built-in classes and the plug-ins without video or
// object manager, then an empty declarations-only compile that is released
// again, so the tables hosts read are filled. Raises.
EngineState* InitialiseEditor();

}  // namespace engine::host

#endif
