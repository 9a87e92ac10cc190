// The object exports: one table per process, reached from every module
// through this library.
#include <algorithm>
#include <cstring>
#include <memory>

#include "base/export_guard.h"
#include "manager/internal.h"
#include "manager/manager.h"
#include "manager/object_table.h"
#include "system/system.h"

namespace pqmgr {
namespace {

// Accepts 0 as well as the four named values. CreatePictureObject refuses other letters before it
// allocates anything.
bool IsKnownPictureLetters(uint32_t letters) {
    return letters == 0 || letters == PQ_LETTERS_PANEL || letters == PQ_LETTERS_BUTTON ||
           letters == PQ_LETTERS_SPRITE || letters == PQ_LETTERS_CURSOR;
}

// A null slot is free. Removal leaves holes, so a walk has to look at every slot and cannot stop
// at the first null.
PqObjectDeleted deleteListeners[kPqMaxDeleteListeners] = {};

// MakeTable installs this as the table's deleted hook. The manager's own callbacks and pick events
// for id are dropped before the first listener is called. A listener that an earlier one removes
// during this walk is still called, because the walk uses the copy.
void OnObjectDeleted(PqObjectId id) {
    ForgetCallBacks(id);
    ForgetPickEvents(id);
    // A listener may remove itself; the copy keeps the walk steady.
    PqObjectDeleted listeners[kPqMaxDeleteListeners];
    std::copy(std::begin(deleteListeners), std::end(deleteListeners), listeners);
    for (PqObjectDeleted listener : listeners) {
        if (listener != nullptr) listener(id);
    }
}

ObjectTable& MakeTable() {
    static ObjectTable table;
    table.SetDeletedHook(OnObjectDeleted);
    return table;
}

}  // namespace

// The reference is bound once, through MakeTable, so no caller reaches the table before its hook
// is set, and later calls do not set it again.
ObjectTable& Objects() {
    static ObjectTable& table = MakeTable();
    return table;
}

// Stamps the new object with the layer that is current at this moment. On null the caller still
// owns whatever it had prepared for the object.
PqObject* CreateOwnedObject() {
    PqObject* object = Objects().Create();
    if (object != nullptr) object->layer = GetCurrentLayer();
    return object;
}

// Builds a 32-bit picture with tightly packed rows. The caller owns the result until AdoptPicture
// takes it, and gets null for a side outside 1 to kMaxPictureSide or when an allocation fails. A
// 640 by 480 picture has 307,200 pixels in 1,228,800 bytes, with a pitch of 2,560.
PqObjectInfo* NewPictureInfo(int32_t width, int32_t height) {
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) return nullptr;
    auto* info = static_cast<PqObjectInfo*>(AllocateMemory(static_cast<int32_t>(sizeof(PqObjectInfo))));
    if (info == nullptr) return nullptr;
    const int64_t bytes = int64_t{width} * height * 4;
    info->pixels = static_cast<uint32_t*>(AllocateMemory(static_cast<int32_t>(bytes)));
    if (info->pixels == nullptr) {
        FreeMemory(info);
        return nullptr;
    }
    std::fill_n(info->pixels, static_cast<size_t>(width) * static_cast<size_t>(height), PQ_PIXEL_CLEARED);
    info->sizeBytes = sizeof(PqObjectInfo);
    info->width = info->imageWidth = width;
    info->height = info->imageHeight = height;
    info->pitchBytes = width * 4;
    info->pixelKind = kPqPixels32;
    info->frameCount = 1;
    return info;
}

// The pixels go first, since their address is held in the record. Null is accepted because
// CloneObject may have no record to give back. The record's destructor is not called here.
void FreePictureInfo(PqObjectInfo* info) {
    if (info == nullptr) return;
    FreeMemory(info->pixels);
    FreeMemory(info);
}

// Takes ownership of info whatever the outcome. On failure the record and its pixels are already
// freed, so a caller must not touch info after getting 0.
PqObjectId AdoptPicture(PqObjectInfo* info) {
    PqObject* object = CreateOwnedObject();
    if (object == nullptr) {
        FreePictureInfo(info);
        return 0;
    }
    object->info = info;
    object->kind = kPqKindPicture;
    return object->id;
}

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
        // Frees the record on each early return and if creating the object throws; release() hands
        // it over only once an object exists to hold it.
        std::unique_ptr<PqObjectInfo, void (*)(void*)> info(
            static_cast<PqObjectInfo*>(AllocateMemory(static_cast<int32_t>(sizeof(PqObjectInfo)))),
            &FreeMemory);
        if (info == nullptr) return 0;
        PqObject* object = pqmgr::CreateOwnedObject();
        if (object == nullptr) return 0;
        info->typeLetters = typeLetters;
        // This is the size of the plain record. The typed functions ask for at least
        // sizeof(PqTypeInfo), so they refuse an object made here even when its letters match.
        info->sizeBytes = sizeof(PqObjectInfo);
        object->info = info.release();
        object->kind = kPqKindPicture;
        return object->id;
    });
}

// Makes an object that stands for something kept elsewhere, as AddPick does for pick events; the
// destructor in the record lets the owner drop its data. The record is allocated before the
// object, so a failed allocation leaves no object without one.
PQMGR_API PqObjectId CreateHandleObject(int32_t kind, PqObjectDestructor destructor) {
    return GuardExport<PqObjectId>(0, [&]() -> PqObjectId {
        auto* info = static_cast<PqObjectInfo*>(AllocateMemory(static_cast<int32_t>(sizeof(PqObjectInfo))));
        if (info == nullptr) return 0;
        PqObject* object = pqmgr::CreateOwnedObject();
        if (object == nullptr) {
            FreeMemory(info);
            return 0;
        }
        info->sizeBytes = sizeof(PqObjectInfo);
        info->destructor = destructor;
        object->info = info;
        object->kind = kind;
        object->hidden = 1;
        return object->id;
    });
}

PQMGR_API PqObjectId CreateSurfaceObject(int32_t width, int32_t height) {
    return GuardExport<PqObjectId>(0, [&]() -> PqObjectId {
        PqObjectInfo* info = pqmgr::NewPictureInfo(width, height);
        return info != nullptr ? pqmgr::AdoptPicture(info) : 0;
    });
}

// Copies the whole pixel buffer, not only the frame shown. The new record is completed before the
// new object is created, so a failure up to there leaves nothing in the table.
PQMGR_API PqObjectId CloneObject(PqObjectId id) {
    return GuardExport<PqObjectId>(0, [&]() -> PqObjectId {
        const PqObject* source = pqmgr::Objects().Find(id);
        if (source == nullptr) return 0;
        PqObjectInfo* info = nullptr;
        if (source->info != nullptr) {
            const PqObjectInfo& from = *source->info;
            if (from.pixels != nullptr) {
                info = pqmgr::NewPictureInfo(from.width, from.height);
                if (info == nullptr) return 0;
                // Kept aside because assigning the whole record replaces this pointer with the
                // source's.
                uint32_t* pixels = info->pixels;
                *info = from;
                info->pixels = pixels;
                info->pitchBytes = from.width * 4;
                // The source may pad its rows; the copy does not. With width 3 and a source pitch
                // of 16, row 2 is read from byte 32 and written from pixel 6.
                for (int32_t row = 0; row < from.height; ++row) {
                    const auto* line = reinterpret_cast<const uint32_t*>(
                        reinterpret_cast<const uint8_t*>(from.pixels) + int64_t{row} * from.pitchBytes);
                    std::copy_n(line, from.width, pixels + int64_t{row} * from.width);
                }
            } else {
                info = static_cast<PqObjectInfo*>(AllocateMemory(static_cast<int32_t>(sizeof(PqObjectInfo))));
                if (info == nullptr) return 0;
                *info = from;
            }
            // The copy is the manager's own record: an owner's extension and
            // destructor stay with the original.
            info->sizeBytes = sizeof(PqObjectInfo);
            info->destructor = nullptr;
            // Without an update function, a cloned sprite keeps the frame that was selected when
            // it was copied.
            info->update = nullptr;
        }
        PqObject* object = pqmgr::CreateOwnedObject();
        if (object == nullptr) {
            pqmgr::FreePictureInfo(info);
            return 0;
        }
        // Saved because assigning the source over the new object overwrites both.
        const PqObjectId newId = object->id;
        const int32_t layer = object->layer;
        *object = *source;
        object->id = newId;
        object->layer = layer;
        object->info = info;
        object->sequence = object->playHandle = 0;
        return newId;
    });
}

PQMGR_API PqObject* GetPqObject(PqObjectId id) {
    return pqmgr::Objects().Find(id);
}

PQMGR_API int32_t CheckObject(PqObjectId id) {
    return pqmgr::Objects().Find(id) != nullptr ? 1 : 0;
}

// A missing object and one of another kind give the same 0, so this one call is enough to validate
// a handle.
PQMGR_API int32_t CheckObjectType(PqObjectId id, int32_t kind) {
    const PqObject* object = pqmgr::Objects().Find(id);
    return object != nullptr && object->kind == kind ? 1 : 0;
}

PQMGR_API int32_t DeletePqObject(PqObjectId id) {
    return GuardExport<int32_t>(0, [&] { return pqmgr::Objects().Delete(id) ? 1 : 0; });
}

PQMGR_API int32_t DeleteAllObject(int32_t /*mode*/) {
    return GuardExport<int32_t>(0, [] {
        const int32_t count = pqmgr::Objects().DeleteAll();
        pqmgr::ForgetAllCallBacks();
        return count;
    });
}

// Goes on for as long as fn returns 1. The result counts the calls made, including the one that
// stopped the walk.
PQMGR_API int32_t EnumObject(PqObjectEnumFn fn, int32_t /*reserved1*/, int32_t /*reserved2*/) {
    if (fn == nullptr) return 0;
    return GuardExport<int32_t>(0, [fn] {
        pqmgr::ObjectTable& table = pqmgr::Objects();
        // Objects made during the walk take new slots or reuse freed ones;
        // a serial bound keeps both out.
        const size_t slotCount = table.SlotCount();
        // With serials 4, 9 and 7 the bound becomes 9, so an object that fn creates with serial 10
        // is passed over whichever slot it lands in.
        uint64_t lastSerial = 0;
        for (size_t index = 0; index < slotCount; ++index) {
            if (PqObject* object = table.AtSlot(index)) lastSerial = std::max(lastSerial, table.CreationSerial(object->id));
        }
        int32_t calls = 0;
        for (size_t index = 0; index < slotCount && index < table.SlotCount(); ++index) {
            PqObject* object = table.AtSlot(index);
            if (object == nullptr || table.CreationSerial(object->id) > lastSerial) continue;
            ++calls;
            if (fn(object) != 1) break;
        }
        return calls;
    });
}

PQMGR_API int32_t AddObjectReference(PqObjectId id) {
    return pqmgr::Objects().AddReference(id);
}

PQMGR_API int32_t ReleaseObjectReference(PqObjectId id) {
    return GuardExport<int32_t>(0, [id] { return pqmgr::Objects().ReleaseReference(id); });
}

PQMGR_API int32_t AddObjectDeleteListener(PqObjectDeleted listener) {
    if (listener == nullptr) return 0;
    PqObjectDeleted* free = nullptr;
    // The walk goes on past a free slot, so a listener held behind a hole is still found. With
    // slots {null, A}, adding A returns 1 and changes nothing.
    for (PqObjectDeleted& slot : pqmgr::deleteListeners) {
        if (slot == listener) return 1;
        if (slot == nullptr && free == nullptr) free = &slot;
    }
    if (free == nullptr) return 0;
    *free = listener;
    return 1;
}

PQMGR_API void RemoveObjectDeleteListener(PqObjectDeleted listener) {
    for (PqObjectDeleted& slot : pqmgr::deleteListeners) {
        if (slot == listener) slot = nullptr;
    }
}

}  // extern "C"
