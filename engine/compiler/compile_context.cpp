/*
 * Holds the one context object that the compiler's passes share by reference, and drops at the
 * compile's end what only compiling needs.
 */
#include "engine/compiler/compile_context.h"

#include "engine/abi/engine_state.h"
#include "engine/compiler/table_blocks.h"
#include "engine/core/engine_core.h"
#include "engine/registry/registry.h"

namespace engine::compiler {

namespace {

CompileContext context;

}  // namespace

CompileContext& Context() {
    return context;
}

void RaiseLimitReached(const std::string& text) {
    registry::RaiseScriptError(0, text.c_str());
}

const char* CurrentFileName() {
    const EngineState& s = State();
    if (s.fileTable == nullptr || s.fileTableLength == 0) return s.scriptPath;
    return s.fileTable + s.currentFileOffset;
}

void EndCompile() {
    EngineState& s = State();
    FreeTableBlock(s.defines);
    // ReleaseCompileTables later frees whatever this field holds, so a stale address would be
    // freed twice.
    s.defines = nullptr;
    s.defineCount = 0;
    s.compileMode |= 1;
    // It would dangle once the procedure table is released.
    context.currentProcedure = nullptr;
}

}  // namespace engine::compiler
