// The stand-ins of compile_seam.h for the parts not built yet: the
// statement table of the statement compiler and the node places of the
// interpreter.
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
