#include "engine/compiler/define_table.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <string>

#include "engine/compiler/compile_context.h"
#include "engine/compiler/source_reader.h"
#include "engine/core/engine_core.h"

namespace engine::compiler {

namespace {

// Orders a stored name against name, both folded: below, equal or above 0.
int CompareFolded(const char* stored, std::string_view name) {
    size_t i = 0;
    for (; stored[i] != '\0' && i < name.size(); ++i) {
        const auto a = static_cast<unsigned char>(FoldLetter(stored[i]));
        const auto b = static_cast<unsigned char>(FoldLetter(name[i]));
        if (a != b) return a < b ? -1 : 1;
    }
    if (stored[i] == '\0') return i == name.size() ? 0 : -1;
    return 1;
}

// The first entry whose name does not order below name.
DefineEntry* LowerBound(std::string_view name) {
    EngineState& s = State();
    DefineEntry* first = s.defines;
    DefineEntry* last = s.defines + s.defineCount;
    return std::lower_bound(first, last, name, [](const DefineEntry& e, std::string_view n) {
        return CompareFolded(e.name, n) < 0;
    });
}

// The (first letter, length) pairs of the table's names: most words of a
// script are no #define name, and the filter says so without a search. It
// follows the table it was made from; another block or count makes it
// again, and InsertDefine keeps it in step.
class NameFilter {
public:
    bool MayHold(std::string_view name) {
        Follow();
        return bits_.test(Key(name));
    }

    // The bits as they are for the table now.
    const std::bitset<8192>* Bits() {
        Follow();
        return &bits_;
    }

    // Matches the filter to the table as it is now.
    void Follow() {
        const EngineState& s = State();
        if (s.defines == table_ && s.defineCount == count_) return;
        table_ = s.defines;
        count_ = s.defineCount;
        bits_.reset();
        for (int32_t i = 0; table_ != nullptr && i < count_; ++i) bits_.set(Key(table_[i].name));
    }

    // After InsertDefine has counted its new entry.
    void Added(std::string_view name) {
        bits_.set(Key(name));
        count_ = State().defineCount;
    }

private:
    static size_t Key(std::string_view name) { return DefineNameFilter::Key(name); }

    const DefineEntry* table_ = nullptr;
    int32_t count_ = 0;
    std::bitset<8192> bits_;
};

NameFilter nameFilter;

}  // namespace

int32_t DefineNameRun(const char* text) {
    if (text == nullptr) return 0;
    int32_t n = 0;
    while (IsDefineNameCharacter(text[n])) {
        if (text[n++] == '}') break;
    }
    return n;
}

const DefineEntry* FindDefine(const char* text, int32_t* nameLength) {
    const int32_t length = DefineNameRun(text);
    if (nameLength != nullptr) *nameLength = length;
    if (length == 0 || length > kMaxDefineNameLength) return nullptr;
    return FindDefineNamed(std::string_view(text, static_cast<size_t>(length)));
}

DefineNameFilter::DefineNameFilter() : bits_(State().defines != nullptr ? nameFilter.Bits() : nullptr) {}

bool MayBeDefineName(std::string_view name) {
    return State().defines != nullptr && !name.empty() && nameFilter.MayHold(name);
}

const DefineEntry* FindDefineNamed(std::string_view name) {
    const EngineState& s = State();
    if (s.defines == nullptr || name.empty() || !nameFilter.MayHold(name)) return nullptr;
    const DefineEntry* found = LowerBound(name);
    if (found == s.defines + s.defineCount || CompareFolded(found->name, name) != 0) return nullptr;
    return found;
}

DefineEntry* InsertDefine(std::string_view name) {
    EngineState& s = State();
    if (s.defines == nullptr || name.empty() || name.size() > size_t{kMaxDefineNameLength}) return nullptr;
    nameFilter.Follow();
    DefineEntry* at = LowerBound(name);
    DefineEntry* end = s.defines + s.defineCount;
    if (at != end && CompareFolded(at->name, name) == 0) return nullptr;
    if (s.defineCount >= std::min(s.defineCapacity, kDefineCapacity)) {
        RaiseLimitReached("Too many #define names (at most " + std::to_string(kDefineCapacity) + ")");
    }
    std::memmove(at + 1, at, static_cast<size_t>(end - at) * sizeof(DefineEntry));
    *at = DefineEntry{};
    std::memcpy(at->name, name.data(), name.size());
    ++s.defineCount;
    nameFilter.Added(name);
    return at;
}

}  // namespace engine::compiler
