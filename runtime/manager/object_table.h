// The table behind object ids. An id is a slot index in its low 20 bits and
// the slot's generation in its high 12 bits; deleting an object moves its
// slot to the next generation, so the old id stops matching before the slot
// is used again. A slot that has used all its generations is retired rather
// than wrapped, which makes every id unique for the life of the process
// (about four billion ids). Lookups are an index and a compare.
#ifndef ORBELIN_RUNTIME_MANAGER_OBJECT_TABLE_H
#define ORBELIN_RUNTIME_MANAGER_OBJECT_TABLE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "manager/manager.h"

namespace pqmgr {

class ObjectTable {
public:
    static constexpr uint32_t kIndexBits = 20;
    static constexpr uint32_t kMaxSlots = 1u << kIndexBits;
    static constexpr uint32_t kMaxGeneration = (1u << (32 - kIndexBits)) - 1;

    // A new zero-filled object with its id, owned by the table; null when no
    // id is left or while DeleteAll runs.
    PqObject* Create();
    // Null unless the id names a live object.
    PqObject* Find(PqObjectId id) const;
    // False when the id is not live. The id stops resolving before the
    // object's destructor runs, so the destructor may delete other objects
    // (or try its own) and may create objects. An object that holds
    // references is only marked, unless force is set; the release of its
    // last reference deletes it.
    bool Delete(PqObjectId id, bool force = false);
    // The reference count afterwards; 0 for an id that is not live.
    int32_t AddReference(PqObjectId id);
    int32_t ReleaseReference(PqObjectId id);
    // Orders objects by creation: larger for objects made later. 0 for an
    // id that is not live.
    uint64_t CreationSerial(PqObjectId id) const;
    // Slots are visited in index order; an object whose slot lies at or past
    // SlotCount() when a walk starts was created during the walk.
    size_t SlotCount() const { return slots_.size(); }
    PqObject* AtSlot(size_t index) const { return slots_[index].object.get(); }
    // Called with the id of each deleted object after its destructor ran.
    void SetDeletedHook(void (*hook)(PqObjectId id)) { deletedHook_ = hook; }
    // Deletes every object; returns how many went, counting those that
    // destructors deleted.
    int32_t DeleteAll();

private:
    struct Slot {
        std::unique_ptr<PqObject> object;
        uint32_t generation = 1;  // ids never have generation 0, so 0 is never an id
        uint64_t serial = 0;
        int32_t references = 0;
        bool deletePending = false;
    };
    Slot* LiveSlot(PqObjectId id);

    static PqObjectId MakeId(uint32_t index, uint32_t generation) {
        return (generation << kIndexBits) | index;
    }
    static void Destroy(PqObject& object) noexcept;

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;  // reused last-freed first
    int32_t liveCount_ = 0;
    bool deletingAll_ = false;
    uint64_t nextSerial_ = 1;
    void (*deletedHook_)(PqObjectId id) = nullptr;
};

}  // namespace pqmgr

#endif
