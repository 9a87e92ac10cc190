// The forms the engine's registry holds once the engine started with its
// plug-ins: every class's linked instruction list, in class order.
#ifndef ORBELIN_EDITOR_SHELL_DICTIONARY_REGISTRY_FORMS_H
#define ORBELIN_EDITOR_SHELL_DICTIONARY_REGISTRY_FORMS_H

#include <vector>

#include "editor/shell/dictionary/dictionary_lines.h"
#include "engine/abi/engine_state.h"

namespace shell::dictionary {

std::vector<RegisteredForm> RegisteredForms(const EngineState& state);

}  // namespace shell::dictionary

#endif  // ORBELIN_EDITOR_SHELL_DICTIONARY_REGISTRY_FORMS_H
