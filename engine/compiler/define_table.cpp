#include "engine/compiler/define_table.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/compiler/compile_front.h"
#include "engine/compiler/source_reader.h"
#include "engine/core/engine_core.h"

namespace engine::compiler {

namespace {

char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Orders a stored name against name, both folded: below, equal or above 0.
int CompareFolded(const char* stored, std::string_view name) {
    size_t i = 0;
    for (; stored[i] != '\0' && i < name.size(); ++i) {
        const auto a = static_cast<unsigned char>(Fold(stored[i]));
        const auto b = static_cast<unsigned char>(Fold(name[i]));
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

const DefineEntry* FindDefineNamed(std::string_view name) {
    const EngineState& s = State();
    if (s.defines == nullptr || name.empty()) return nullptr;
    const DefineEntry* found = LowerBound(name);
    if (found == s.defines + s.defineCount || CompareFolded(found->name, name) != 0) return nullptr;
    return found;
}

DefineEntry* InsertDefine(std::string_view name) {
    EngineState& s = State();
    if (s.defines == nullptr || name.empty() || name.size() > size_t{kMaxDefineNameLength}) return nullptr;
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
    return at;
}

}  // namespace engine::compiler
