/*
 * Keeps the global table and the procedure tables through one set of routines, each handed a
 * table's block pointers and count. A use or declaration reads the name from the line, searches
 * the table for a visible record with the wanted type bits, and creates one when none is found.
 * Visibility depends on the module number and compile mode in the engine state, so both must be
 * set for the current file before names are looked up. The procedure in the compile context
 * decides which table a name goes to.
 */
#include "engine/compiler/variables.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/compiler/compile_context.h"
#include "engine/compiler/source_reader.h"
#include "engine/core/engine_core.h"
#include "engine/support/support.h"

namespace engine::compiler {

namespace {

constexpr int32_t kModuleFlag = 2;

// Decided by the address of the block array, so only the state block's own array counts as the
// global table.
bool IsGlobal(VariableEntry* const* blocks) {
    return blocks == State().globalBlocks;
}

// The file-private flag is tested first, so a module still finds its own globals by scope number
// while public globals are hidden from it.
bool IsVisible(const VariableEntry& entry, bool global) {
    const EngineState& s = State();
    if ((entry.flags & kVariableFilePrivate) != 0) return entry.scopeNumber == s.moduleNumber;
    return !(global && s.compileMode == kModuleFlag);
}

// Stops at the first missing block or nameless record, so a table must be filled without gaps: a
// record behind a gap would never be found.
VariableEntry* Search(std::string_view name, VariableEntry* const* blocks, uint32_t type) {
    if (blocks == nullptr || name.empty()) return nullptr;
    const uint32_t wanted = type & kVariableTypeMask;
    const bool global = IsGlobal(blocks);
    for (int32_t b = 0; b < kVariableBlockCount && blocks[b] != nullptr; ++b) {
        VariableEntry* block = blocks[b];
        for (int32_t i = 0; i < kVariablesPerBlock && block[i].name[0] != '\0'; ++i) {
            VariableEntry& entry = block[i];
            // All wanted bits must be present, so a type of 0 accepts a record of any type.
            if ((entry.flags & wanted) == wanted && IsStoredName(entry.name, name) &&
                IsVisible(entry, global)) {
                return &entry;
            }
        }
    }
    return nullptr;
}

// A string variable is an array of one string cell with a text block.
void GiveStringCell(VariableEntry& entry) {
    // The array flag and the 1 by 1 dimensions go with the cell: the record's data points to a
    // StringCell, not straight to the text.
    auto* cell = static_cast<StringCell*>(AllocateOrRaise(static_cast<int32_t>(sizeof(StringCell))));
    entry.data = cell;
    cell->length = kNewStringCellLength;
    cell->text = static_cast<char*>(AllocateOrRaise(kNewStringTextBytes));
    entry.flags |= kVariableArray;
    entry.dimension1 = 1;
    entry.dimension2 = 1;
}

// Reads a variable name at text + position; 36 when it is empty or longer
// than 30 characters.
std::string_view ReadVariableName(const char* text, int32_t position) {
    int32_t length = 0;
    while (IsNameCharacter(text[position + length])) {
        // Raises on reading the 31st name character, so a long name is refused, not cut. The
        // result is a view into text and copies nothing.
        if (++length > kMaxVariableNameLength) RaiseError(kErrorBadVariableName);
    }
    if (length == 0) RaiseError(kErrorBadVariableName);
    return {text + position, static_cast<size_t>(length)};
}

// Reads a sigil and its name and declares it in table.
VariableEntry& DeclareItem(const char* text, int32_t& position, VariableTable table) {
    const uint32_t type = TypeOfSigil(text[position]);
    if (type == 0) RaiseError(kErrorSyntax);
    ++position;
    return DeclareVariable(text, position, type, table);
}

// Items separated by ","; true while another follows.
bool NextItem(const char* text, int32_t& position) {
    if (text[position] != ',') return false;
    ++position;
    return true;
}

ProcedureEntry& CurrentProcedureOrRaise() {
    ProcedureEntry* procedure = Context().currentProcedure;
    if (procedure == nullptr) RaiseError(kErrorLocalOutsideProcedure);
    return *procedure;
}

}  // namespace

// The 0 for any other character doubles as the "no sigil here" answer, which DeclareItem turns
// into a syntax error.
uint32_t TypeOfSigil(char sigil) {
    switch (sigil) {
        case '%':
            return kVariableNumber;
        case '!':
            return kVariableFloat;
        case '$':
            return kVariableString;
        case '@':
            return kVariableObject;
        default:
            return 0;
    }
}

VariableTable GlobalVariables() {
    EngineState& s = State();
    return {s.globalBlocks, &s.globalCount};
}

VariableTable ProcedureVariables(ProcedureEntry& procedure) {
    return {procedure.variableBlocks, &procedure.variableCount};
}

VariableEntry* FindVariable(std::string_view name, VariableTable table, uint32_t type) {
    return Search(name, table.blocks, type);
}

// Takes a bare block array because the search needs no count. A null name is answered here, since
// a string_view can't be built from null.
VariableEntry* FindVariableForHost(const char* name, VariableEntry* const* blocks, uint32_t typeMask,
                                   PqWord) {
    if (name == nullptr) return nullptr;
    return Search(name, blocks, typeMask);
}

VariableEntry& CreateVariable(std::string_view name, uint32_t type, VariableTable table) {
    EngineState& s = State();
    const int32_t count = std::max(*table.count, 0);
    // The count alone gives the place: with 130 variables the new one goes to block 1, record 2.
    const int32_t blockIndex = count / kVariablesPerBlock;
    if (blockIndex >= kVariableBlockCount) {
        RaiseLimitReached("Too many variables (at most " +
                          std::to_string(kVariableBlockCount * kVariablesPerBlock) + " in one table)");
    }
    // A table ends at the first entry without a name, and entries are only
    // ever added behind the last: so a new block clears its first entry only,
    // and each new entry clears the one after it. Most blocks hold a few
    // variables, and the rest of them is never touched.
    VariableEntry*& block = table.blocks[blockIndex];
    if (block == nullptr) {
        block = AllocateVariableBlock();
        std::memset(block, 0, sizeof(VariableEntry));
    }
    const int32_t index = count % kVariablesPerBlock;
    // The last record of a block has no successor to clear. There the search stops at the block's
    // bound and goes on to the next block pointer.
    if (index + 1 < kVariablesPerBlock) std::memset(&block[index + 1], 0, sizeof(VariableEntry));
    VariableEntry& entry = block[index];
    ++*table.count;
    entry.origin1 = s.newVariableWord1;
    entry.origin2 = s.newVariableWord2;
    // Copies no NUL; a shorter name is ended by the zero bytes the record was cleared to
    // beforehand.
    std::memcpy(entry.name, name.data(), std::min(name.size(), size_t{kMaxVariableNameLength}));
    entry.flags = type & kVariableTypeMask;
    if ((type & kVariableString) != 0) GiveStringCell(entry);
    // Marked at creation, because the mode and module number change with the file being compiled,
    // and later lookups compare against the stored number.
    if (IsGlobal(table.blocks) && s.compileMode == kModuleFlag) {
        entry.flags |= kVariableFilePrivate;
        entry.scopeNumber = s.moduleNumber;
    }
    return entry;
}

VariableEntry& DeclareVariable(const char* text, int32_t& position, uint32_t type, VariableTable table) {
    const std::string_view name = ReadVariableName(text, position);
    VariableEntry* entry = FindVariable(name, table, type);
    if (entry == nullptr) entry = &CreateVariable(name, type, table);
    // Moved only once the variable exists, so an error on the way leaves position at the start of
    // the name.
    position += static_cast<int32_t>(name.size());
    return *entry;
}

VariableEntry& UseVariable(const char* text, int32_t& position, uint32_t type) {
    if (ProcedureEntry* procedure = Context().currentProcedure) {
        const std::string_view name = ReadVariableName(text, position);
        // Position hasn't moved when this search fails, so DeclareVariable below reads the same
        // name again from its start.
        if (VariableEntry* own = FindVariable(name, ProcedureVariables(*procedure), type)) {
            position += static_cast<int32_t>(name.size());
            return *own;
        }
    }
    return DeclareVariable(text, position, type, GlobalVariables());
}

// Items take effect one by one: "%a,#b" declares a and then raises a syntax error on "#", with a
// left in the table.
void DeclareLocalItems(const char* text, int32_t& position) {
    ProcedureEntry& procedure = CurrentProcedureOrRaise();
    do {
        VariableEntry& variable = DeclareItem(text, position, ProcedureVariables(procedure));
        // Tested before the flag is set, so a variable never ends up both local and kept. Naming a
        // local one twice passes.
        if ((variable.flags & kVariableKept) != 0) RaiseError(kErrorLocalAndPrivate);
        variable.flags |= kVariableLocal;
    } while (NextItem(text, position));
}

void DeclarePrivateItems(const char* text, int32_t& position) {
    ProcedureEntry* procedure = Context().currentProcedure;
    do {
        if (procedure != nullptr) {
            VariableEntry& variable = DeclareItem(text, position, ProcedureVariables(*procedure));
            if ((variable.flags & kVariableLocal) != 0) RaiseError(kErrorLocalAndPrivate);
            variable.flags |= kVariableKept;
        } else {
            // A visible public global of the name is found here and turned private to the file; no
            // second record is made for it.
            VariableEntry& variable = DeclareItem(text, position, GlobalVariables());
            variable.flags |= kVariableKept | kVariableFilePrivate;
            variable.scopeNumber = State().moduleNumber;
        }
    } while (NextItem(text, position));
}

}  // namespace engine::compiler
