// The mesh object: an engine mesh tied to a Manager object of kind 2, the
// handle scripts hold. Its position, rotation, colour and hidden word live
// in the object; its pivot in the object's record. The update callback
// turns them into the engine mesh's node matrix and state once a frame, the
// render callback draws the mesh into its viewport, and the destructor
// releases the textures it holds and the engine mesh.
#ifndef ORBELIN_PLUGINS_PQ3D_MESH_OBJECT_H
#define ORBELIN_PLUGINS_PQ3D_MESH_OBJECT_H

#include <cstdint>

#include "manager/manager.h"
#include "plugins/pq3d/object_extra.h"
#include "solidwerk/solidwerk.h"

namespace pq3d {

// Object flags of a mesh: 0x300 marks every 3D object; 0x800 says the
// rotation words hold a quaternion (x, y, z, w) rather than three angles.
constexpr uint32_t kObjectFlags3D = 0x300;
constexpr uint32_t kMeshQuaternion = 0x800;

// Degrees to radians, single precision, as every angle of the plug-in.
constexpr float kRadiansPerDegree = 0.017453292f;

struct MeshFields {
    float pivot[3];
};

// The engine item of a live object of the kind, or null.
template <typename Item>
Item* EngineItemOf(PqObjectId id, int32_t kind) {
    ObjectExtra* extra = ExtraOf(id, kind);
    return extra != nullptr ? static_cast<Item*>(extra->engineItem) : nullptr;
}
inline SwMesh* EngineMeshOf(PqObjectId id) {
    return EngineItemOf<SwMesh>(id, kKindMesh);
}
// The record of an object the Manager hands to a callback.
ObjectExtra* ExtraOfObject(PqObject* object);

// The engine scene of a scene object the Manager hands to a walk, or null
// for any other object.
SwScene* EngineSceneOfObject(const PqObject* object);

// Rotation parts (3 x 3 of a row-major 3 x 4 matrix; the last column is
// left alone): R = Rz(roll) Ry(yaw) Rx(pitch) from degrees, and the
// rotation of a quaternion, the identity for (0, 0, 0, 1).
void EulerRotation(float pitchDegrees, float yawDegrees, float rollDegrees, float m[3][4]);
void QuaternionRotation(const float q[4], float m[3][4]);

// The object callbacks.
void MeshUpdate(PqObject* object);
void MeshRender(PqObject* object);
void MeshDestructor(PqObject* object);

// Drops the reference a texture record holds on its picture and forgets
// the picture; null or an empty record does nothing.
void ReleaseTexturePicture(SwTexture* texture);

// Gives the object a sequence context: a 30 frames-per-second sequence
// played on it, its play handle kept in the object, the sequence freed.
void SequenceAttach(PqObjectId id);

// The importer's mesh-created callbacks (engine mesh, flags): 1, or 0 when
// no object could be made. flags 0x1 add the update callback, 0x2 the
// render callback, the top bit a sequence context.
int32_t ImportedMeshCreated(SwMesh* mesh, int32_t flags);
int32_t ImportedHiddenMeshCreated(SwMesh* mesh, int32_t flags);

// Packs the colour stack into the packed colour that triangles and shapes
// take: each channel rounded to the nearest integer, ties to even.
void PackStackedColor();
// Gives a new mesh the stacked rotation and position (the origin without
// one) and empties both stacks.
void PlaceFromStacks(SwMesh* mesh);
// Makes a new engine mesh the object's: the mesh mode word, the stacked
// model angles and position, pivot and position at the origin, the colour
// and hidden word from the mesh, kind, destructor, back link, and the last
// viewport. The object was made by Create3DObject.
void SetUpMesh(SwMesh* mesh, PqObjectId id);

// The viewport object last created that is still in the viewport list and
// live, or 0; its engine viewport through ViewportOfObject.
PqObjectId LastViewportObject();
SwViewport* ViewportOfObject(PqObjectId id);

}  // namespace pq3d

#endif
