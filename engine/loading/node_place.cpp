// The place of a compiled statement, which the interpreter's nodes carry
// themselves: what an error report names while a script runs.
#include "engine/loading/node_place.h"
#include "engine/interp/script_node.h"

namespace engine::host {

NodePlace PlaceOfNode(const ScriptNode* node) {
    if (node == nullptr) return {nullptr, 0};
    return {node->fileName, node->line};
}

}  // namespace engine::host
