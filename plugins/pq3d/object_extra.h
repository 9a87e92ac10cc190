// The record the 3D plug-in hangs on each of its objects, the 3D kinds it
// writes into the objects' kind word, and the constructors every class uses.
//
// To the Manager the record is the object's information record: it starts
// with the Manager's PqObjectInfo (type letters 0, the size, the
// destructor), so the Manager frees it and runs its destructor when the
// object goes. The engine item follows; the rest belongs to each class.
#ifndef ORBELIN_PLUGINS_PQ3D_OBJECT_EXTRA_H
#define ORBELIN_PLUGINS_PQ3D_OBJECT_EXTRA_H

#include <cstddef>
#include <cstdint>

#include "manager/manager.h"

namespace pq3d {

// The 3D kinds; the Manager's CheckObjectType compares them.
enum Kind : int32_t {
    kKindPicture = kPqKindPicture,  // a Manager picture, accepted as a texture
    kKindMesh = 2,
    kKindCamera = 3,
    kKindCameraTarget = 4,
    kKindMaterial = 5,
    kKindViewport = 6,
    kKindLight = 7,
    kKindLightTarget = 8,
    kKindScene = 9,
    kKindImmediateDisplay = 11,
    kKindBone = 12,
    kKindBoneMotion = 13,
    kKindUVMapper = 14,
};

// Display words the constructors write: objects of 254 draw before the
// viewports (255) that present them.
constexpr int32_t kDisplayWordDrawing = 254;
constexpr int32_t kDisplayWordPresenting = 255;

// The record of every 3D kind except scenes and immediate displays.
struct ObjectExtra {
    PqObjectInfo info;
    void* engineItem;  // the 3D engine's mesh, camera, light, material, viewport, bone, motion or mapper
    // The class's own fields; each class lays its struct over them
    // (ClassFields below).
    alignas(8) unsigned char classFields[192];
};
static_assert(offsetof(ObjectExtra, info) == 0, "the Manager reads its record at the head");
static_assert(offsetof(ObjectExtra, engineItem) == sizeof(PqObjectInfo), "ObjectExtra layout");

// A scene's record: the engine scene only.
struct SceneExtra {
    PqObjectInfo info;
    void* engineScene;
};
static_assert(offsetof(SceneExtra, engineScene) == sizeof(PqObjectInfo), "SceneExtra layout");

// An immediate primitive display's record.
struct DisplayExtra {
    PqObjectInfo info;
    void* engineItem;
    alignas(8) unsigned char displayFields[16];
};
static_assert(offsetof(DisplayExtra, engineItem) == sizeof(PqObjectInfo), "DisplayExtra layout");

template <typename Fields>
Fields& ClassFields(ObjectExtra& extra) {
    static_assert(sizeof(Fields) <= sizeof(ObjectExtra::classFields), "the class's fields fit the record");
    return *reinterpret_cast<Fields*>(extra.classFields);
}

// New objects with a zero-filled record of their kind hung on them, the
// display words set to 254 and 255 and the size written; 0 when the object
// or its record cannot be made (nothing is left behind). The caller writes
// the kind, the engine item, the destructor and the callbacks.
PqObjectId Create3DObject();
PqObjectId CreateSceneObject();
PqObjectId CreateDisplayObject();

// The object's record when the id is a live object of the kind; null
// otherwise.
ObjectExtra* ExtraOf(PqObjectId id, int32_t kind);

}  // namespace pq3d

#endif
