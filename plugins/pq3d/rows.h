// The instruction rows of the plug-in, one table per class and per by-name
// group, registered in table order. Each class's table is filled by the
// unit that holds its handlers; a table not yet filled is empty.
#ifndef ORBELIN_PLUGINS_PQ3D_ROWS_H
#define ORBELIN_PLUGINS_PQ3D_ROWS_H

#include <span>

#include "engine/abi/plugin_api.h"

namespace pq3d::rows {

using Rows = std::span<const InstructionDef>;

// The kinds and result types the row tables are written with.
inline constexpr int32_t kFunction = kPqInstructionFunction;
inline constexpr int32_t kStatement = kPqInstructionStatement;
inline constexpr uint32_t kNoResult = kPqTypeNone;
inline constexpr uint32_t kNumber = kPqTypeInteger;
inline constexpr uint32_t kFloat = kPqTypeFloat;
inline constexpr uint32_t kObject = kPqTypeObject;
inline constexpr uint32_t kString = kPqTypeString;

extern const Rows kMesh;           // class Mesh
extern const Rows kMeshTrack;      // added to "Track"
extern const Rows kMeshImmediate;  // the immediate primitive displays, added to "Mesh" by name
extern const Rows kCamera;
extern const Rows kCameraTrack;
extern const Rows kLight;
extern const Rows kLightTrack;
extern const Rows kMaterial;
extern const Rows kMaterialTrack;
extern const Rows kViewport;
extern const Rows kScene;
extern const Rows kSceneEvent;  // added to "Event"
extern const Rows kDrawingGlobal;  // global rows of the 2D drawing classes
extern const Rows kPixel;
extern const Rows kTriangle;
extern const Rows kLine;
extern const Rows kBox;
extern const Rows kCircle;
extern const Rows kArc;

}  // namespace pq3d::rows

#endif
