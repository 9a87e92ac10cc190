// The language's vocabulary for the script editor's colouring, read from the
// engine's tables once it has started (its plug-ins loaded): statement
// keywords, class names and the parts of the dotted instruction names. The
// first table that brings a word gives its class, so the order of the lists
// is part of the result.
#ifndef ORBELIN_EDITOR_SHELL_ENGINE_VOCABULARY_H
#define ORBELIN_EDITOR_SHELL_ENGINE_VOCABULARY_H

#include "engine/abi/engine_state.h"
#include "ui/textedit/keywords.h"

namespace shell {

// The lists in the order they are read; the start-up shows one status line
// for each.
enum class KeywordList {
    kStatements = 0,          // statement keywords as written: instruction class
    kClasses = 1,             // class names as written: object class
    kInstructions = 2,        // parts of class instruction names, lower case: property class
    kGlobalInstructions = 3,  // the same for the instructions of every class
    kNamedInstructions = 4,   // the same for instructions added by class name
    kConstants = 5,           // the engine has no table of them
};
constexpr int kKeywordListCount = 6;

// Adds the words of one list; a table the engine left empty adds nothing.
void AddKeywordList(const EngineState& engine, KeywordList list, textedit::KeywordTable& table);
// All lists in their order.
textedit::KeywordTable BuildKeywordTable(const EngineState& engine);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_ENGINE_VOCABULARY_H
