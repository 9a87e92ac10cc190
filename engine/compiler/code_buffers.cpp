#include "engine/compiler/code_buffers.h"

#include <cstddef>
#include <new>

#include "engine/compiler/compile_front.h"
#include "engine/core/engine_core.h"

namespace engine::compiler {

namespace {

using interp::Operation;

struct Layout {
    ScriptNode* open = nullptr;
    bool filled = false;
};
Layout layout;

std::byte* BufferStart(int32_t index) {
    return static_cast<std::byte*>(State().codeBuffers[index]);
}

std::byte* CurrentBufferEnd() {
    const EngineState& s = State();
    return BufferStart(s.codeBufferIndex) + s.codeBufferSize;
}

// A fresh node at, behind previous (null for the first node of a program).
ScriptNode* PlaceNode(std::byte* at, ScriptNode* previous) {
    auto* node = new (at) ScriptNode{};
    node->handler = interp::OperationHandler(interp::kCallTable, Operation::EndProgram);
    node->next = node + 1;
    node->previous = previous;
    if (previous != nullptr) {
        node->fileName = previous->fileName;
        node->text = previous->text;
        node->line = previous->line;
    }
    return node;
}

// Where the node after the open one goes: behind its data, or at the start
// of a new buffer when too little room is left.
std::byte* NextNodePlace() {
    EngineState& s = State();
    auto* behind = reinterpret_cast<std::byte*>(layout.open->next);
    if (CurrentBufferEnd() - behind >= kNodeRoomBytes) return behind;
    if (s.codeBufferIndex + 1 >= kPqCodeBufferCount) {
        RaiseLimitReached("Script too long: its compiled form needs more than " +
                          std::to_string(kPqCodeBufferCount) + " code buffers");
    }
    s.codeBuffers[s.codeBufferIndex + 1] = AllocateOrRaise(s.codeBufferSize);
    ++s.codeBufferIndex;
    return BufferStart(s.codeBufferIndex);
}

}  // namespace

void StartLayout() {
    EngineState& s = State();
    if (s.codeBuffers[0] == nullptr) RaiseError(kErrorOutOfMemory);
    s.codeBufferIndex = 0;
    layout = Layout{};
    layout.open = PlaceNode(BufferStart(0), nullptr);
    s.startNode = layout.open;
}

ScriptNode* OpenNode() {
    return layout.open;
}

CellWriter WriterBehindOpenNode() {
    auto* first = reinterpret_cast<interp::OperandCell*>(layout.open->next);
    auto* limit = reinterpret_cast<interp::OperandCell*>(CurrentBufferEnd());
    return {first, limit};
}

void KeepWritten(const CellWriter& writer) {
    layout.open->next = reinterpret_cast<ScriptNode*>(writer.position);
}

PqWord CompileOperand(const char* text, int32_t& position, PqWord type) {
    return WriteBehindOpenNode([&](CellWriter& writer) { CompileExpression(text, position, writer, type); });
}

void Fill(Operation operation, PqWord a, PqWord b, PqWord c) {
    FillWith(interp::OperationHandler(State().interpreterMode, operation), a, b, c);
}

void FillWith(interp::NodeHandler handler, PqWord a, PqWord b, PqWord c) {
    ScriptNode* node = layout.open;
    node->handler = handler;
    node->operandA = a;
    node->operandB = b;
    node->operandC = c;
    layout.filled = true;
}

bool OpenNodeFilled() {
    return layout.filled;
}

ScriptNode* FinishNode() {
    ScriptNode* finished = layout.open;
    std::byte* at = NextNodePlace();
    finished->next = reinterpret_cast<ScriptNode*>(at);
    layout.open = PlaceNode(at, finished);
    layout.filled = false;
    return finished;
}

void EndStatementNode() {
    if (layout.filled) FinishNode();
}

Operation KindOf(const ScriptNode* node) {
    return interp::OperationOf(node);
}

}  // namespace engine::compiler
