// The #define table: names and their replacement texts, kept sorted by name
// (bytes compared with the ASCII letters folded to lower case) in a block of
// the state block's defineCapacity entries. It exists from the set-up of a
// compile to its end; definitions made anywhere in a script or its included
// files hold for the rest of the compile.
#ifndef ORBELIN_ENGINE_COMPILER_DEFINE_TABLE_H
#define ORBELIN_ENGINE_COMPILER_DEFINE_TABLE_H

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/ascii.h"
#include "engine/abi/engine_state.h"

// One #define. Holds no pointer, so its layout is the same everywhere.
struct DefineEntry {
    char name[64];    // at most 62 characters
    char value[260];  // at most 259 characters
};
static_assert(sizeof(DefineEntry) == 324, "DefineEntry layout");

namespace engine::compiler {

constexpr int32_t kDefineCapacity = 1024;
constexpr int32_t kMaxDefineNameLength = 62;
constexpr int32_t kMaxDefineValueLength = 259;

enum DefineError : int32_t {
    kErrorDefineTwice = 44,
    kErrorDefineWithoutName = 55,
    kErrorDefineWithoutValue = 56,
};

// The length of the run of define-name characters at text, ending early
// after a "}"; it may be longer than a name can be.
int32_t DefineNameRun(const char* text);

// The entry named by the run of define-name characters at text, or null
// (also for a run of more than 62 characters). nameLength receives the
// run's length when it is not null.
const DefineEntry* FindDefine(const char* text, int32_t* nameLength = nullptr);

// False when no entry has this name (letters folded); true when one may.
// Much cheaper than a search, for the words that are mostly no #define.
bool MayBeDefineName(std::string_view name);

// MayBeDefineName for the words of one statement line, during which the
// table stays as it is: the filter is looked up once, each word asks only
// it. Made again for the next line.
class DefineNameFilter {
public:
    DefineNameFilter();
    bool MayHold(std::string_view name) const {
        return bits_ != nullptr && !name.empty() && (*bits_)[Key(name)];
    }

    // The filter's slot of a name: its first letter folded and its length.
    static size_t Key(std::string_view name) {
        const auto first = static_cast<unsigned char>(base::AsciiLower(name.empty() ? '\0' : name[0]));
        return (first & 0x7Fu) | ((name.size() & 0x3Fu) << 7);
    }

private:
    const std::bitset<8192>* bits_;
};

// The entry with exactly this name (letters folded), or null.
const DefineEntry* FindDefineNamed(std::string_view name);

// Makes a new entry for name in its sorted place and counts it; null when
// the name is already defined, empty or longer than 62 characters. Raises
// code 1 with a text naming the limit when the table is full.
DefineEntry* InsertDefine(std::string_view name);

}  // namespace engine::compiler

#endif
