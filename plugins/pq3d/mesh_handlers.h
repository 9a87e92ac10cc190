// The handlers of the class Mesh, in the natural prototypes the row table
// (mesh_rows.cpp) wraps: mesh objects by id, floats as floats, variables by
// address. None raises a script error: a bad handle makes a statement do
// nothing and a function return its neutral value.
#ifndef ORBELIN_PLUGINS_PQ3D_MESH_HANDLERS_H
#define ORBELIN_PLUGINS_PQ3D_MESH_HANDLERS_H

#include <cstdint>

#include "manager/manager.h"

namespace pq3d::mesh {

// Creation (mesh_creation.cpp).
PqObjectId Load(const char* name);
// Begins a user-built mesh, which is not drawn until Generate accepts it.
PqObjectId Create(int32_t vertexCount, int32_t polygonCount);
PqObjectId CreateEmpty();
// Call after the last vertex and triangle. On 0 the mesh object is gone and its id must not be
// used again.
int32_t Generate(PqObjectId mesh);
// The adding and setting rows return 1 when the handle has an engine mesh, which does not mean the
// engine accepted the numbers.
int32_t VertexAdd(PqObjectId mesh, float x, float y, float z);
int32_t VertexSet(PqObjectId mesh, int32_t n, float x, float y, float z);
// Channels are on the 0..255 scale.
int32_t VertexColorSet(PqObjectId mesh, int32_t n, float red, float green, float blue);
int32_t TriangleAdd(PqObjectId mesh, int32_t a, int32_t b, int32_t c);
int32_t TriangleSet(PqObjectId mesh, int32_t n, int32_t a, int32_t b, int32_t c);
int32_t TriangleTexturePositionSet(PqObjectId mesh, int32_t n, float u0, float v0, float u1, float v1,
                                   float u2, float v2);
PqObjectId CubeCreate(float size);
PqObjectId ChamferCubeCreate(float size, float edge, int32_t segments);
PqObjectId SphereCreate(float radius, int32_t rings, int32_t segments);
PqObjectId GeoSphereCreate(float radius, int32_t divisions, int32_t kind);
PqObjectId HemisphereCreate(float radius, int32_t rings, int32_t segments, int32_t cut);
PqObjectId GridCreate(float size, int32_t columns, int32_t rows);
PqObjectId QuadCreate(float size);
// The mode must be 1, 2, 4, 8 or 16; for another value such as 3 no mesh remains and 0 is
// returned.
PqObjectId BillboardCreate(float size, int32_t mode);
PqObjectId CylinderCreate(float first, float second, float height, int32_t segments);
// The radii may come in either order.
PqObjectId TubeCreate(float first, float second, float height, int32_t segments);
PqObjectId TorusCreate(float radius, float tubeRadius, int32_t rings, int32_t segments);
PqObjectId DiskCreate(float radius, int32_t segments);
// Unlike the tube's, these radii are passed on as given, so the larger goes first.
PqObjectId RingCreate(float outer, float inner, int32_t segments);
// Applies to the next mesh created by a shape or user-mesh row, not to a loaded one.
void PositionStack(float x, float y, float z);
void RotationStack(float x, float y, float z);
// Multiplies shape sizes and vertices added afterwards; an existing mesh is untouched.
void ScaleStack(float x, float y, float z);
void ColorStack(float red, float green, float blue);
void ColorStackPacked(int32_t color);

// One existing mesh (mesh_instance.cpp).
void ViewportSet(PqObjectId mesh, PqObjectId viewport);
void SmoothingGroupSet(PqObjectId mesh, int32_t face, int32_t group);
int32_t SmoothingGroupGet(PqObjectId mesh, int32_t face);
void PositionSet(PqObjectId mesh, float x, float y, float z);
// Leaves the three variables unchanged when the handle is bad, so the caller should give them a
// value first.
void PositionGet(PqObjectId mesh, float* x, float* y, float* z);
// Includes the model position, so it may differ from what PositionSet was given.
float PositionXGet(PqObjectId mesh);
float PositionYGet(PqObjectId mesh);
float PositionZGet(PqObjectId mesh);
void RotationSet(PqObjectId mesh, float pitch, float yaw, float roll);
void RotationGet(PqObjectId mesh, float* pitch, float* yaw, float* roll);
float RotationPitchGet(PqObjectId mesh);
float RotationYawGet(PqObjectId mesh);
float RotationRollGet(PqObjectId mesh);
void PivotSet(PqObjectId mesh, float x, float y, float z);
void PivotGet(PqObjectId mesh, float* x, float* y, float* z);
float PivotXGet(PqObjectId mesh);
float PivotYGet(PqObjectId mesh);
float PivotZGet(PqObjectId mesh);
void Hide(PqObjectId mesh, int32_t hide);
void ShadeModeSet(PqObjectId mesh, int32_t mode);
// For a bad handle the three mode readers return 3, 32 and 0x700000 rather than 0.
int32_t ShadeModeGet(PqObjectId mesh);
void CullModeSet(PqObjectId mesh, int32_t mode);
int32_t CullModeGet(PqObjectId mesh);
void RenderModeSet(PqObjectId mesh, int32_t mode);
int32_t RenderModeGet(PqObjectId mesh);
// Puts the mesh at the origin; use DisplayAt to choose the place.
void Display(PqObjectId mesh);
void DisplayAt(PqObjectId mesh, float x, float y, float z);
void Kill(PqObjectId mesh);
void TextureSet(PqObjectId mesh, PqObjectId picture);
// Slots 0 to 2 take a picture; setting one empties the other two.
void TextureSetSlot(PqObjectId mesh, int32_t slot, PqObjectId picture);
// Material 0 takes the material off; an id that is not a live material changes nothing.
void MaterialSet(PqObjectId mesh, PqObjectId material, int32_t slot);
PqObjectId MaterialGet(PqObjectId mesh, int32_t slot);
PqObjectId MaterialGetByName(PqObjectId mesh, const char* name);
void FaceMaterialSet(PqObjectId mesh, int32_t slot, PqObjectId material, int32_t first, int32_t count);
// Returns the object id of the face's material, or 0 when there is none.
PqObjectId FaceMaterialGet(PqObjectId mesh, int32_t face, int32_t fallback);
void LightAssign(PqObjectId mesh, PqObjectId light);
void LightRemove(PqObjectId mesh, PqObjectId light);
PqObjectId TrackGet(PqObjectId mesh);
// Both must be live meshes and different from each other, otherwise nothing happens.
void ChildAttach(PqObjectId parent, PqObjectId child);
void ChildDetach(PqObjectId parent, PqObjectId child);
int32_t PolygonNumberGet(PqObjectId mesh);
int32_t VertexNumberGet(PqObjectId mesh);
void PickableSet(PqObjectId mesh, int32_t pickable);
int32_t PickableGet(PqObjectId mesh);
// Null for a bad handle, so check before using it as text.
const char* NameGet(PqObjectId mesh);

}  // namespace pq3d::mesh

#endif
