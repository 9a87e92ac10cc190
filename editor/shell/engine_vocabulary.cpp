/*
 * Walks the engine's tables and enters their words into a keyword table for colouring. Each table
 * is a plain array without a count, so each loop depends on an end row, and which field marks the
 * end differs between tables. BuildKeywordTable runs the lists in number order into one shared
 * table, while AddKeywordList lets a caller add them singly.
 */
#include "editor/shell/engine_vocabulary.h"

namespace shell {
namespace {

using textedit::TokenClass;

void AddInstructionNames(const InstructionEntry* entries, textedit::KeywordTable& table) {
    if (entries == nullptr) return;
    for (const InstructionEntry* e = entries; e->name != nullptr; ++e) {
        table.AddNameParts(e->name, TokenClass::kProperty);
    }
}

}  // namespace

void AddKeywordList(const EngineState& engine, KeywordList list, textedit::KeywordTable& table) {
    switch (list) {
        case KeywordList::kStatements:
            // The rows with a compile handler are the statements; the
            // directives after them are coloured by the lexer itself.
            if (engine.statementKeywords == nullptr) return;
            // The first row without a handler ends the walk: with "If" and "While" followed by a
            // handlerless "include", only the first two are added.
            for (const StatementKeyword* row = engine.statementKeywords;
                 row->compile != nullptr && row->keyword != nullptr; ++row) {
                table.Add(row->keyword, TokenClass::kInstruction);
            }
            return;
        case KeywordList::kClasses:
            if (engine.classes == nullptr) return;
            for (const ClassEntry* c = engine.classes; c->name != nullptr; ++c) {
                table.Add(c->name, TokenClass::kObject);
            }
            return;
        case KeywordList::kInstructions:
            AddInstructionNames(engine.instructions, table);
            return;
        case KeywordList::kGlobalInstructions:
            AddInstructionNames(engine.globalInstructions, table);
            return;
        case KeywordList::kNamedInstructions:
            if (engine.namedInstructions == nullptr) return;
            // Here the missing class name ends the table. A row with a class but no instruction
            // name is just skipped, and the rows after it still count.
            for (const NamedInstructionEntry* e = engine.namedInstructions; e->className != nullptr; ++e) {
                if (e->instruction.name != nullptr) table.AddNameParts(e->instruction.name, TokenClass::kProperty);
            }
            return;
        case KeywordList::kConstants:
            return;
    }
}

textedit::KeywordTable BuildKeywordTable(const EngineState& engine) {
    textedit::KeywordTable table;
    // Counting up from 0 settles words found twice: "Mesh" as both statement and class keeps the
    // statement's colour.
    for (int list = 0; list < kKeywordListCount; ++list) AddKeywordList(engine, static_cast<KeywordList>(list), table);
    return table;
}

}  // namespace shell
