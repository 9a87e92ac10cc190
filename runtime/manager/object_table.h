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
    // (or try its own) and may create objects.
    bool Delete(PqObjectId id);
    // Deletes every object; returns how many went, counting those that
    // destructors deleted.
    int32_t DeleteAll();

private:
    struct Slot {
        std::unique_ptr<PqObject> object;
        uint32_t generation = 1;  // ids never have generation 0, so 0 is never an id
    };

    static PqObjectId MakeId(uint32_t index, uint32_t generation) {
        return (generation << kIndexBits) | index;
    }
    static void Destroy(PqObject& object) noexcept;

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;  // reused last-freed first
    int32_t liveCount_ = 0;
    bool deletingAll_ = false;
};

}  // namespace pqmgr

#endif
