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
    slot.serial = nextSerial_++;
    slot.references = 0;
    slot.deletePending = false;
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

ObjectTable::Slot* ObjectTable::LiveSlot(PqObjectId id) {
    if (Find(id) == nullptr) return nullptr;
    return &slots_[id & (kMaxSlots - 1)];
}

int32_t ObjectTable::AddReference(PqObjectId id) {
    Slot* slot = LiveSlot(id);
    if (slot == nullptr) return 0;
    return ++slot->references;
}

int32_t ObjectTable::ReleaseReference(PqObjectId id) {
    Slot* slot = LiveSlot(id);
    if (slot == nullptr || slot->references == 0) return 0;
    const int32_t left = --slot->references;
    if (left == 0 && slot->deletePending) Delete(id);
    return left;
}

uint64_t ObjectTable::CreationSerial(PqObjectId id) const {
    if (Find(id) == nullptr) return 0;
    return slots_[id & (kMaxSlots - 1)].serial;
}

bool ObjectTable::Delete(PqObjectId id, bool force) {
    if (Find(id) == nullptr) return false;
    const uint32_t index = id & (kMaxSlots - 1);
    Slot& slot = slots_[index];
    if (slot.references > 0 && !force) {
        slot.deletePending = true;
        return true;
    }
    std::unique_ptr<PqObject> object = std::move(slot.object);
    ++slot.generation;
    // A retired slot keeps a generation no id can carry and never returns to
    // the free list.
    if (slot.generation <= kMaxGeneration) freeSlots_.push_back(index);
    --liveCount_;
    // The slot reference may dangle from here on: the destructor can create
    // objects and grow the table.
    Destroy(*object);
    if (deletedHook_ != nullptr) deletedHook_(id);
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
        if (slot.object) Delete(slot.object->id, true);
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
    if (object.info != nullptr) FreeMemory(object.info->pixels);
    FreeMemory(object.info);
    object.info = nullptr;
}

}  // namespace pqmgr
