// The object constructors shared by every class of the plug-in.
#include "plugins/pq3d/object_extra.h"

#include "system/system.h"

namespace pq3d {
namespace {

// sizeBytes covers the whole record, PqObjectInfo head included, because the head is written
// through the returned block.
PqObjectId CreateWithRecord(int32_t sizeBytes) {
    const PqObjectId id = CreateObject();
    PqObject* object = GetPqObject(id);
    if (object == nullptr) return 0;
    auto* info = static_cast<PqObjectInfo*>(AllocateMemory(sizeBytes));
    if (info == nullptr) {
        // No caller has the id yet, so nobody else could delete the object.
        DeletePqObject(id);
        return 0;
    }
    object->info = info;
    object->display[0] = kDisplayWordDrawing;
    object->display[1] = kDisplayWordPresenting;
    // ExtraOf compares this size before it casts a record to ObjectExtra.
    info->sizeBytes = static_cast<uint32_t>(sizeBytes);
    return id;
}

}  // namespace

PqObjectId Create3DObject() {
    return CreateWithRecord(static_cast<int32_t>(sizeof(ObjectExtra)));
}

PqObjectId CreateSceneObject() {
    return CreateWithRecord(static_cast<int32_t>(sizeof(SceneExtra)));
}

PqObjectId CreateDisplayObject() {
    return CreateWithRecord(static_cast<int32_t>(sizeof(DisplayExtra)));
}

ObjectExtra* ExtraOf(PqObjectId id, int32_t kind) {
    if (CheckObjectType(id, kind) == 0) return nullptr;
    PqObject* object = GetPqObject(id);
    // A matching kind does not prove the layout: a scene carries the smaller SceneExtra, so the
    // size check returns null for kKindScene instead of exposing class fields beyond its end.
    if (object->info == nullptr || object->info->sizeBytes != sizeof(ObjectExtra)) return nullptr;
    return reinterpret_cast<ObjectExtra*>(object->info);
}

}  // namespace pq3d
