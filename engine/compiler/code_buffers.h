// Where compiled statements go: the nodes laid one after another in the
// state block's code buffers, each with its operand data right behind it.
//
// There is always one open node, the one the next statement fills. It
// carries the call table's EndProgram until it is filled, so a program
// whose statements run out ends there in either row. Finishing the open
// node opens the next one behind its data, in a new buffer when fewer than
// kNodeRoomBytes remain in the current one.
#ifndef ORBELIN_ENGINE_COMPILER_CODE_BUFFERS_H
#define ORBELIN_ENGINE_COMPILER_CODE_BUFFERS_H

#include <cstdint>

#include "engine/abi/engine_state.h"
#include "engine/compiler/expression_compiler.h"
#include "engine/interp/run_loop.h"
#include "engine/interp/script_node.h"

namespace engine::compiler {

// Room a node is opened with at least; a statement's compiled values that
// need more than what is left of a buffer end the compile with code 1.
constexpr int32_t kNodeRoomBytes = 4096;

// Releases the program's code buffers and empties their fields.
void ReleaseCodeBuffers(EngineState& s);

// Opens the first node at the start of the first code buffer (set up by
// the compile) and makes it the start node of the program.
void StartLayout();

// The open node.
ScriptNode* OpenNode();

// Compiles an expression of type (CompileExpression's types) behind the
// open node and gives the address of its cells; position moves past it.
PqWord CompileOperand(const char* text, int32_t& position, PqWord type);

// Runs compile with a writer over the room behind the open node and keeps
// what it wrote there; gives the address of the first cell.
template <typename Compile>
PqWord WriteBehindOpenNode(Compile compile);

// Fills the open node with an operation of the selected row, or with a
// handler of its own (a direct assignment).
void Fill(interp::Operation operation, PqWord a = 0, PqWord b = 0, PqWord c = 0);
void FillWith(interp::NodeHandler handler, PqWord a, PqWord b, PqWord c);
bool OpenNodeFilled();

// Opens the node after the open one, which must be filled; gives the node
// just finished. Raises 1 when an eleventh code buffer would be needed.
ScriptNode* FinishNode();

// Finishes the open node when a statement filled it.
void EndStatementNode();

// The node kind of a node, or Count for a direct assignment.
interp::Operation KindOf(const ScriptNode* node);

// ---- Template definition ---------------------------------------------------

CellWriter WriterBehindOpenNode();
void KeepWritten(const CellWriter& writer);

template <typename Compile>
PqWord WriteBehindOpenNode(Compile compile) {
    CellWriter writer = WriterBehindOpenNode();
    const auto first = reinterpret_cast<PqWord>(writer.position);
    compile(writer);
    KeepWritten(writer);
    return first;
}

}  // namespace engine::compiler

#endif
