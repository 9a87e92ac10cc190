// The tables of the classes whose handlers are not built yet: empty, so the
// classes exist for scripts and the editor but offer no instruction.
#include "plugins/pq3d/rows.h"

namespace pq3d::rows {

const Rows kMeshImmediate;
const Rows kDrawingGlobal;
const Rows kPixel;
const Rows kTriangle;
const Rows kLine;
const Rows kBox;
const Rows kCircle;
const Rows kArc;

}  // namespace pq3d::rows
