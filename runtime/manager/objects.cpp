// The object exports: one table per process, reached from every module
// through this library.
#include <memory>

#include "base/export_guard.h"
#include "manager/manager.h"
#include "manager/object_table.h"
#include "system/system.h"

namespace pqmgr {
namespace {

ObjectTable& Objects() {
    static ObjectTable table;
    return table;
}

PqObject* CreateOwnedObject() {
    PqObject* object = Objects().Create();
    if (object != nullptr) object->layer = GetCurrentLayer();
    return object;
}

bool IsKnownPictureLetters(uint32_t letters) {
    return letters == 0 || letters == PQ_LETTERS_PANEL || letters == PQ_LETTERS_BUTTON ||
           letters == PQ_LETTERS_SPRITE || letters == PQ_LETTERS_CURSOR;
}

}  // namespace
}  // namespace pqmgr

using base::GuardExport;

extern "C" {

PQMGR_API PqObjectId CreateObject(void) {
    return GuardExport<PqObjectId>(0, [] {
        PqObject* object = pqmgr::CreateOwnedObject();
        return object != nullptr ? object->id : 0;
    });
}

PQMGR_API PqObjectId CreatePictureObject(uint32_t typeLetters) {
    if (!pqmgr::IsKnownPictureLetters(typeLetters)) return 0;
    return GuardExport<PqObjectId>(0, [&]() -> PqObjectId {
        std::unique_ptr<PqObjectInfo, void (*)(void*)> info(
            static_cast<PqObjectInfo*>(AllocateMemory(static_cast<int32_t>(sizeof(PqObjectInfo)))),
            &FreeMemory);
        if (info == nullptr) return 0;
        PqObject* object = pqmgr::CreateOwnedObject();
        if (object == nullptr) return 0;
        info->typeLetters = typeLetters;
        info->sizeBytes = sizeof(PqObjectInfo);
        object->info = info.release();
        object->kind = kPqKindPicture;
        return object->id;
    });
}

PQMGR_API PqObject* GetPqObject(PqObjectId id) {
    return pqmgr::Objects().Find(id);
}

PQMGR_API int32_t CheckObject(PqObjectId id) {
    return pqmgr::Objects().Find(id) != nullptr ? 1 : 0;
}

PQMGR_API int32_t CheckObjectType(PqObjectId id, int32_t kind) {
    const PqObject* object = pqmgr::Objects().Find(id);
    return object != nullptr && object->kind == kind ? 1 : 0;
}

PQMGR_API int32_t DeletePqObject(PqObjectId id) {
    return GuardExport<int32_t>(0, [&] { return pqmgr::Objects().Delete(id) ? 1 : 0; });
}

PQMGR_API int32_t DeleteAllObject(int32_t /*mode*/) {
    return GuardExport<int32_t>(0, [] { return pqmgr::Objects().DeleteAll(); });
}

}  // extern "C"
