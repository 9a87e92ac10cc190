// The place of a node, which the interpreter's nodes carry themselves.
#include "engine/host/compile_seam.h"
#include "engine/interp/script_node.h"

namespace engine::host {

NodePlace PlaceOfNode(const ScriptNode* node) {
    if (node == nullptr) return {nullptr, 0};
    return {node->fileName, node->line};
}

}  // namespace engine::host
