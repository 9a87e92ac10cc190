// The object table: slots, generations and the order of deletion.
#include "manager/object_table.h"

#include <algorithm>

#include "system/system.h"

namespace pqmgr {

PqObject* ObjectTable::Create() {
    if (deletingAll_) return nullptr;
    if (freeSlots_.empty() && slots_.size() >= kMaxSlots) return nullptr;
    auto object = std::make_unique<PqObject>();  // value-initialised: every field 0
    uint32_t index;
    if (freeSlots_.empty()) {
        // The free list gets room for every slot up front, so Delete never
        // allocates and cannot fail halfway.
        if (freeSlots_.capacity() <= slots_.size()) {
            freeSlots_.reserve(std::max<size_t>(2 * freeSlots_.capacity(), 64));
        }
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();  // changes nothing when it throws
    } else {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    }
    Slot& slot = slots_[index];
    object->id = MakeId(index, slot.generation);
    slot.object = std::move(object);
    ++liveCount_;
    return slot.object.get();
}

PqObject* ObjectTable::Find(PqObjectId id) const {
    const uint32_t index = id & (kMaxSlots - 1);
    if (index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    if (slot.generation != (id >> kIndexBits)) return nullptr;
    return slot.object.get();
}

bool ObjectTable::Delete(PqObjectId id) {
    if (Find(id) == nullptr) return false;
    const uint32_t index = id & (kMaxSlots - 1);
    Slot& slot = slots_[index];
    std::unique_ptr<PqObject> object = std::move(slot.object);
    ++slot.generation;
    // A retired slot keeps a generation no id can carry and never returns to
    // the free list.
    if (slot.generation <= kMaxGeneration) freeSlots_.push_back(index);
    --liveCount_;
    // The slot reference may dangle from here on: the destructor can create
    // objects and grow the table.
    Destroy(*object);
    return true;
}

int32_t ObjectTable::DeleteAll() {
    struct Deleting {
        bool& flag;
        explicit Deleting(bool& f) : flag(f) { flag = true; }
        ~Deleting() { flag = false; }
    } deleting(deletingAll_);
    const int32_t before = liveCount_;
    // No object can be created meanwhile, so the table does not grow; a
    // destructor may delete objects further on, which the loop then skips.
    for (size_t index = 0; index < slots_.size(); ++index) {
        const Slot& slot = slots_[index];
        if (slot.object) Delete(slot.object->id);
    }
    return before - liveCount_;
}

void ObjectTable::Destroy(PqObject& object) noexcept {
    if (object.info != nullptr && object.info->destructor != nullptr) {
        // Destructors are C callbacks; one that throws anyway must not stop
        // the deletion of the others.
        try {
            object.info->destructor(&object);
        } catch (...) {
        }
    }
    // The destructor may have replaced or cleared the record; free what is
    // hung there now.
    FreeMemory(object.info);
    object.info = nullptr;
}

}  // namespace pqmgr
