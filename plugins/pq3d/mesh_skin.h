// Skinned meshes, their bones and the bone motions (actions) they play.
//
// A skinned mesh's skeleton lists the motions assigned to it; each entry
// holds a reference on the motion's object, so a motion killed while a mesh
// still lists it stays until that mesh goes. Bones are objects of their own
// (kind 12) that the importer makes; they die with the mesh or motion whose
// skeleton owns their engine bones.
#ifndef ORBELIN_PLUGINS_PQ3D_MESH_SKIN_H
#define ORBELIN_PLUGINS_PQ3D_MESH_SKIN_H

#include <cstdint>

#include "manager/manager.h"
#include "solidwerk/solidwerk.h"

namespace pq3d {

// The importer's bone-created callback: the bone's object with its bind
// position and orientation; flags 0x1 make it push them to the bone every
// frame. 1, or 0 when no object could be made.
int32_t ImportedBoneCreated(SwBone* bone, const float* position, const float* orientation, int32_t flags);

// The bone fields the importer's motion tracks animate: a bone object's
// position and orientation (a quaternion in its rotation words).
void** BonePositionField(void** out, int32_t a, int32_t b, PqObjectId object);
void** BoneOrientationField(void** out, int32_t a, int32_t b, PqObjectId object);

// What a dying mesh object gives up of its skeleton before the engine mesh
// goes: the playing action, its references on the assigned motions and its
// bone objects. A mesh without skeleton does nothing.
void ReleaseMeshSkeleton(SwMesh* mesh);

namespace mesh {
PqObjectId SkinLoad(const char* name);
PqObjectId ActionLoad(const char* name);
int32_t ActionAssign(PqObjectId mesh, PqObjectId motion);
void ActionSet(PqObjectId mesh, int32_t action);
int32_t ActionGet(PqObjectId mesh);
void ActionSpeedSet(PqObjectId motion, int32_t framesPerSecond);
int32_t ActionSpeedGet(PqObjectId motion);
void ActionLoopSet(PqObjectId motion, int32_t loop);
int32_t ActionLoopGet(PqObjectId motion);
float ActionTotalTimeGet(PqObjectId motion);
}  // namespace mesh

}  // namespace pq3d

#endif
