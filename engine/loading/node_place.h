// Where a compiled statement lies, which error reports ask of the current
// node; node_place.cpp reads it from the node itself.
#ifndef ORBELIN_ENGINE_LOADING_NODE_PLACE_H
#define ORBELIN_ENGINE_LOADING_NODE_PLACE_H

#include <cstdint>

#include "engine/abi/engine_state.h"

namespace engine::host {

// Its file (null for the script itself) and its line counted from 0.
struct NodePlace {
    const char* fileName;
    int32_t lineIndex;
};
NodePlace PlaceOfNode(const ScriptNode* node);

}  // namespace engine::host

#endif
