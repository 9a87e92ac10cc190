// The class and instruction tables of the state block and the named
// services. Hosts read the tables in place, so each keeps the layout they
// walk: one zeroed entry past the last (a null name ends it), classes sorted
// by name with A to Z folded. Texts and handlers are kept by pointer; their
// owners stay loaded until the registry is released.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/ascii.h"
#include "base/ready_pages.h"
#include "engine/core/engine_core.h"
#include "engine/registry/registry.h"
#include "engine/support/support.h"

namespace engine::registry {
namespace {

constexpr int32_t kTableGrowth = 32;

// Set by the link pass, cleared when the registry is released. After the
// link pass the class lists hold addresses into the instruction tables, so
// a row registered then would either be missing from every class or move the
// tables under the lists: late registrations are refused instead.
bool linked = false;

// The block behind a table of capacity entries: capacity + 1 entries (the
// zeroed one ends the table for its readers) rounded up to a power of two.
// The capacity hosts read still grows by kTableGrowth, but most growths then
// find their room already in the block, zeroed, and the table neither moves
// nor is copied: a plug-in registers hundreds of instructions one at a time,
// and copying the whole table at every 32nd cost more than the registering.
// The instruction tables start with room for kFirstInstructionRows: the
// block is then large enough to come as fresh memory, zeroed by the system,
// whose pages are only brought in as rows are written, where growing
// through every smaller block would copy the rows again at each step.
constexpr int64_t kFirstInstructionRows = 1024;

template <typename Entry>
int64_t BlockEntries(int64_t capacity) {
    if (capacity == 0) return 0;
    const auto entries = static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(capacity) + 1));
    constexpr bool kInstructionTable =
        std::is_same_v<Entry, InstructionEntry> || std::is_same_v<Entry, NamedInstructionEntry>;
    return kInstructionTable ? std::max(entries, kFirstInstructionRows) : entries;
}

// The rows from count up to the table's end come next, one at a time; when
// they fill at least a page, their pages are brought in at once.
template <typename Entry>
void ReadyNewRows(Entry* table, int32_t count, int64_t capacity) {
    const auto rowsBytes = static_cast<size_t>(capacity + 1 - count) * sizeof(Entry);
    if (rowsBytes >= base::kReadyPageBytes) base::ReadyPagesForWriting(table + count, rowsBytes);
}

// The table grown to capacity + kTableGrowth entries and the zeroed one
// after them, holding the count entries of the old one, which is freed when
// a new block was needed. capacity changes only once the room is there, so a
// failed growth (error 1) leaves the table as it was.
template <typename Entry>
Entry* GrowTable(Entry* table, int32_t count, int32_t& capacity) {
    const int64_t newCapacity = int64_t{capacity} + kTableGrowth;
    if (table != nullptr && BlockEntries<Entry>(newCapacity) == BlockEntries<Entry>(capacity)) {
        ReadyNewRows(table, count, newCapacity);
        capacity = static_cast<int32_t>(newCapacity);
        return table;
    }
    const int64_t sizeBytes = BlockEntries<Entry>(newCapacity) * static_cast<int64_t>(sizeof(Entry));
    if (newCapacity > INT32_MAX || sizeBytes > INT32_MAX) RaiseError(kErrorOutOfMemory);
    auto* grown = static_cast<Entry*>(AllocateOrRaise(static_cast<int32_t>(sizeBytes)));
    if (count > 0) std::memcpy(grown, table, static_cast<size_t>(count) * sizeof(Entry));
    FreeBlock(table);
    ReadyNewRows(grown, count, newCapacity);
    capacity = static_cast<int32_t>(newCapacity);
    return grown;
}

void ReserveListSlot(ClassEntry& cls) {
    if (cls.listCount == cls.listCapacity) {
        cls.instructionList = GrowTable(cls.instructionList, cls.listCount, cls.listCapacity);
    }
}

bool SameName(const char* a, const char* b) {
    return support::CompareTextNoCase(a, b) == 0;
}

// The argument words a handler receives are counted from the signature, and
// every reader of an instruction sizes its argument table for
// kPqMaxArguments, so a longer signature is refused.
bool ReadSignature(const char* signature, int32_t& argumentCount, uint32_t& stringArguments) {
    argumentCount = support::TextLength(signature);
    if (argumentCount > kPqMaxArguments) return false;
    stringArguments = 0;
    for (int32_t i = 0; i < argumentCount; ++i) {
        if (signature[i] == kPqArgString || signature[i] == kPqArgStringExpr)
            stringArguments = kPqHasStringArguments;
    }
    return true;
}

// A row's signature read before any table grows. CheckInstruction is false
// for a row the registry refuses: no row, no name (a null name would end the
// table for its readers), or a signature of more than kPqMaxArguments letters.
struct CheckedRow {
    const InstructionDef* def;
    const char* signature;  // a null signature is read as "" so every reader can compare it
    int32_t argumentCount;
    uint32_t stringArguments;
};

bool CheckInstruction(const InstructionDef* def, CheckedRow& row) {
    if (def == nullptr || def->name == nullptr) return false;
    row.def = def;
    row.signature = def->signature != nullptr ? def->signature : "";
    return ReadSignature(row.signature, row.argumentCount, row.stringArguments);
}

// Writes the row into the entry past a table's last, which the table keeps
// zeroed: only the fields a row sets are written, where building the entry
// aside and copying it in cost more than the rest of the registering.
void WriteInstruction(const CheckedRow& row, InstructionEntry& entry) {
    const InstructionDef* def = row.def;
    entry.name = def->name;
    entry.reserved = def->reserved;
    entry.requiredFlags = def->requiredFlags;
    entry.requiredFlags2 = def->requiredFlags2;
    entry.stringArguments = row.stringArguments;
    entry.argumentCount = row.argumentCount;
    entry.signature = row.signature;
    entry.kind = def->kind;
    entry.resultType = def->resultType;
    entry.handler = def->handler;
}

bool IsRegisteredClass(const ClassEntry* cls) {
    const EngineState& state = State();
    if (cls == nullptr || state.classes == nullptr) return false;
    const auto address = reinterpret_cast<uintptr_t>(cls);
    const auto first = reinterpret_cast<uintptr_t>(state.classes);
    const auto end = reinterpret_cast<uintptr_t>(state.classes + state.classCount);
    return address >= first && address < end && (address - first) % sizeof(ClassEntry) == 0;
}

// The slot of the class's list holding an instruction of the same name and
// signature (A to Z folded), or null. Only after the indexes became
// addresses. The signatures' letter counts and the names' first letters are
// compared first: they tell most rows apart without a call, and differ
// whenever the folded texts do.
ClassInstructionSlot* FindSameInstruction(ClassEntry& cls, const InstructionEntry& instruction) {
    const char first = base::AsciiLower(instruction.name[0]);
    for (int32_t i = 0; i < cls.listCount; ++i) {
        const InstructionEntry* listed = cls.instructionList[i].entry;
        if (listed->argumentCount != instruction.argumentCount ||
            base::AsciiLower(listed->name[0]) != first) {
            continue;
        }
        if (SameName(listed->name, instruction.name) && SameName(listed->signature, instruction.signature)) {
            return &cls.instructionList[i];
        }
    }
    return nullptr;
}

void AppendToList(ClassEntry& cls, const InstructionEntry* instruction) {
    ReserveListSlot(cls);
    cls.instructionList[cls.listCount++].entry = instruction;
}

bool FitsFlags(const ClassEntry& cls, const InstructionEntry& row) {
    return (row.requiredFlags & cls.flags) == row.requiredFlags &&
           (row.requiredFlags2 & cls.flags2) == row.requiredFlags2;
}

// Where name stands in the class table (sorted with A to Z folded): the
// class of that name, found set, or the place it would be inserted.
int32_t ClassPosition(const char* name, bool& found) {
    const EngineState& state = State();
    int32_t lo = 0;
    int32_t hi = state.classCount;
    while (hi > lo) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int32_t order = support::CompareTextNoCase(state.classes[mid].name, name);
        if (order > 0) {
            hi = mid;
        } else if (order == 0) {
            found = true;
            return mid;
        } else {
            lo = mid + 1;
        }
    }
    found = false;
    return lo;
}

}  // namespace

ClassEntry* AddClass(const ClassDef* def) {
    if (linked || def == nullptr || def->name == nullptr) return nullptr;
    EngineState& state = State();
    bool found = false;
    const int32_t lo = ClassPosition(def->name, found);
    if (found) return &state.classes[lo];
    if (state.classCount == state.classCapacity) {
        state.classes = GrowTable(state.classes, state.classCount, state.classCapacity);
    }
    // The entries from lo move up into the free entries; the zeroed entry
    // after the capacity stays zero.
    std::memmove(&state.classes[lo + 1], &state.classes[lo],
                 static_cast<size_t>(state.classCount - lo) * sizeof(ClassEntry));
    ClassEntry& entry = state.classes[lo];
    entry = ClassEntry{};
    entry.name = def->name;
    entry.reserved = def->reserved;
    entry.flags = def->flags;
    entry.flags2 = def->flags2;
    entry.start = def->start;
    entry.frame = def->frame;
    entry.stop = def->stop;
    ++state.classCount;
    return &entry;
}

int32_t AddInstruction(ClassEntry* cls, const InstructionDef* def) {
    // A class pointer kept across a later AddClass points at a moved entry;
    // writing through it would corrupt the table.
    if (linked || !IsRegisteredClass(cls)) return 0;
    CheckedRow row;
    if (!CheckInstruction(def, row)) return 0;
    EngineState& state = State();
    // Both tables grow before either is written, so an out-of-memory error
    // leaves no instruction outside its class.
    if (state.instructionCount == state.instructionCapacity) {
        state.instructions = GrowTable(state.instructions, state.instructionCount, state.instructionCapacity);
    }
    ReserveListSlot(*cls);
    const int32_t index = state.instructionCount++;
    WriteInstruction(row, state.instructions[index]);
    cls->instructionList[cls->listCount++].index = index;
    return 1;
}

int32_t AddGlobalInstruction(const InstructionDef* def) {
    if (linked) return 0;
    CheckedRow row;
    if (!CheckInstruction(def, row)) return 0;
    EngineState& state = State();
    if (state.globalInstructionCount == state.globalInstructionCapacity) {
        state.globalInstructions = GrowTable(state.globalInstructions, state.globalInstructionCount,
                                             state.globalInstructionCapacity);
    }
    WriteInstruction(row, state.globalInstructions[state.globalInstructionCount++]);
    return 1;
}

int32_t AddInstructionByClassName(const char* className, const InstructionDef* def) {
    if (linked || className == nullptr || className[0] == '\0') return 0;
    CheckedRow row;
    if (!CheckInstruction(def, row)) return 0;
    EngineState& state = State();
    if (state.namedInstructionCount == state.namedInstructionCapacity) {
        state.namedInstructions =
            GrowTable(state.namedInstructions, state.namedInstructionCount, state.namedInstructionCapacity);
    }
    NamedInstructionEntry& entry = state.namedInstructions[state.namedInstructionCount++];
    WriteInstruction(row, entry.instruction);
    entry.className = className;
    return 1;
}

void LinkInstructions() {
    if (linked) return;
    linked = true;
    EngineState& state = State();
    for (int32_t c = 0; c < state.classCount; ++c) {
        ClassEntry& cls = state.classes[c];
        for (int32_t i = 0; i < cls.listCount; ++i) {
            cls.instructionList[i].entry = &state.instructions[cls.instructionList[i].index];
        }
    }
    for (int32_t c = 0; c < state.classCount; ++c) {
        ClassEntry& cls = state.classes[c];
        for (int32_t g = 0; g < state.globalInstructionCount; ++g) {
            const InstructionEntry& row = state.globalInstructions[g];
            if (FitsFlags(cls, row) && FindSameInstruction(cls, row) == nullptr) AppendToList(cls, &row);
        }
    }
    // Each row finds its class by search rather than every class testing
    // every row; a class still takes its rows in the order they came.
    for (int32_t n = 0; n < state.namedInstructionCount; ++n) {
        const NamedInstructionEntry& row = state.namedInstructions[n];
        bool found = false;
        const int32_t c = ClassPosition(row.className, found);
        if (!found) continue;
        ClassEntry& cls = state.classes[c];
        if (ClassInstructionSlot* same = FindSameInstruction(cls, row.instruction)) {
            same->entry = &row.instruction;
        } else {
            AppendToList(cls, &row.instruction);
        }
    }
}

void ReleaseRegistry() {
    linked = false;
    EngineState& state = State();
    for (int32_t c = 0; c < state.classCount; ++c) FreeBlock(state.classes[c].instructionList);
    FreeBlock(state.classes);
    FreeBlock(state.instructions);
    FreeBlock(state.globalInstructions);
    FreeBlock(state.namedInstructions);
    FreeBlock(state.services);
    state.classes = nullptr;
    state.instructions = nullptr;
    state.globalInstructions = nullptr;
    state.namedInstructions = nullptr;
    state.services = nullptr;
    state.classCount = state.classCapacity = 0;
    state.instructionCount = state.instructionCapacity = 0;
    state.globalInstructionCount = state.globalInstructionCapacity = 0;
    state.namedInstructionCount = state.namedInstructionCapacity = 0;
    state.serviceCount = state.serviceCapacity = 0;
}

int32_t RegisterService(void* value, const char* name) {
    // A null name would end the table for its readers and can never be found.
    if (name == nullptr) return 0;
    EngineState& state = State();
    if (state.serviceCount == state.serviceCapacity) {
        state.services = GrowTable(state.services, state.serviceCount, state.serviceCapacity);
    }
    state.services[state.serviceCount++] = ServiceEntry{value, name};
    return 1;
}

void* FindService(const char* name, uint32_t version) {
    const EngineState& state = State();
    for (int32_t i = 0; i < state.serviceCount; ++i) {
        const ServiceEntry& service = state.services[i];
        if (!SameName(service.name, name)) continue;
        if (version == 0) return service.value;
        uint32_t recordVersion = 0;
        if (service.value != nullptr) std::memcpy(&recordVersion, service.value, sizeof recordVersion);
        if (service.value != nullptr && recordVersion == version) return service.value;
    }
    return nullptr;
}

}  // namespace engine::registry
