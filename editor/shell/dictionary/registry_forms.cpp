/*
 * Flattens the engine's classes and their instruction lists into one list of forms with lower-case
 * dotted names, then lets WithoutRepeats keep a name and signature pair once.
 */
#include "editor/shell/dictionary/registry_forms.h"

#include <string>

#include "base/ascii.h"

namespace shell::dictionary {

std::vector<RegisteredForm> RegisteredForms(const EngineState& state) {
    std::vector<RegisteredForm> forms;
    for (int32_t c = 0; c < state.classCount; ++c) {
        const ClassEntry& cls = state.classes[c];
        const std::string className = base::AsciiToLower(cls.name != nullptr ? cls.name : "");
        for (int32_t i = 0; i < cls.listCount; ++i) {
            const InstructionEntry* entry = cls.instructionList[i].entry;
            // An entry without a name can't form a dotted name and is left out, whereas a missing
            // signature just means no parameters.
            if (entry == nullptr || entry->name == nullptr) continue;
            RegisteredForm form;
            form.dottedName = className + "." + base::AsciiToLower(entry->name);
            form.signature = entry->signature != nullptr ? entry->signature : "";
            form.resultType = entry->resultType;
            forms.push_back(std::move(form));
        }
    }
    return WithoutRepeats(std::move(forms));
}

}  // namespace shell::dictionary
