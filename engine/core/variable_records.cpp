#include "engine/core/variable_records.h"

#include <algorithm>

#include "engine/core/engine_core.h"

namespace engine {

void ReleaseVariableBlock(VariableEntry* block) {
    if (block == nullptr) return;
    for (int32_t i = 0; i < kVariablesPerBlock && block[i].name[0] != '\0'; ++i) {
        VariableEntry& entry = block[i];
        if ((entry.flags & kVariableArray) != 0 && (entry.flags & kVariableString) != 0 && entry.data != nullptr) {
            const int64_t cells = int64_t{std::max(entry.dimension1, 0)} * std::max(entry.dimension2, 0);
            auto* cell = static_cast<StringCell*>(entry.data);
            for (int64_t c = 0; c < cells; ++c) FreeBlock(cell[c].text);
        }
        FreeBlock(entry.data);
    }
    FreeBlock(block);
}

}  // namespace engine
