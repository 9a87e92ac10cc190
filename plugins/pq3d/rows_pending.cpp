// The tables of the classes whose handlers are not built yet: empty, so the
// classes exist for scripts and the editor but offer no instruction.
#include "plugins/pq3d/rows.h"

namespace pq3d::rows {

const Rows kMeshTrack;
const Rows kCameraTrack;
const Rows kLight;
const Rows kLightTrack;
const Rows kMaterial;
const Rows kMaterialTrack;
const Rows kScene;
const Rows kSceneEvent;

}  // namespace pq3d::rows
