// Placeholder until string evaluation is written.
#include "engine/interp/string_evaluation.h"

#include "engine/core/engine_core.h"

namespace engine::interp {

PqWord EvaluateString(const OperandCell*&) {
    RaiseError(kErrorUnknownStatement);
}

}  // namespace engine::interp
