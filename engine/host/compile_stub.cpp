// The statement table of compile_seam.h, a stand-in until the statement
// compiler exists, and the place of a node, which the interpreter's nodes
// carry themselves.
#include "engine/host/compile_seam.h"

#include "engine/interp/script_node.h"

namespace engine::host {

namespace {

const StatementKeyword kNoKeywords[] = {{"", nullptr, 0}};

}  // namespace

const StatementKeyword* StatementKeywordTable() {
    return kNoKeywords;
}

NodePlace PlaceOfNode(const ScriptNode* node) {
    if (node == nullptr) return {nullptr, 0};
    return {node->fileName, node->line};
}

}  // namespace engine::host
