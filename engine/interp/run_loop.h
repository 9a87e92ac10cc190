// The run loop of both rows of the operation table and the statement
// operations: what executes a node graph.
#ifndef ORBELIN_ENGINE_INTERP_RUN_LOOP_H
#define ORBELIN_ENGINE_INTERP_RUN_LOOP_H

#include <cstdint>

#include "engine/abi/engine_state.h"
#include "engine/interp/operand_cell.h"
#include "engine/interp/script_node.h"

namespace engine::interp {

// Script calls in progress at most (procedures, functions in expressions,
// gosubs, procedures entered from native code).
constexpr int32_t kMaxCallDepth = 2048;

// The run routine of a row (slot 0): runs the graph from start until the run
// ends normally and returns 0; errors, stop and quit leave it by raising.
PqRunEntryFn RunRoutine(int32_t row);

// The handler of a node kind in a row (slots 1 to 28).
NodeHandler OperationHandler(int32_t row, Operation operation);

// The handler of a direct-assignment node kind (threaded row only).
NodeHandler DirectAssignmentHandler(DirectAssignment kind);

// The kind a node's handler runs, in either row; Operation::Count for a
// direct-assignment kind or an unknown handler. A compare-and-branch node
// is of the kind it stands for.
Operation OperationOf(const ScriptNode* node);

// The compare-and-branch handler for an IfNumber or Until node of a row
// whose condition cells (a generated expression) are one plain integer
// variable, perhaps with a constant added, subtracted, masked (AND) or
// taken as remainder (MOD), compared with another variable or with a
// constant, or (Until only) a constant alone: it tests the condition without
// the evaluator, with the same check of the value stack's room, and
// otherwise does what the table's handler does. Null for any other
// condition, operation or row.
NodeHandler CompareAndBranchHandler(int32_t row, Operation operation, PqWord condition);

// The handler for the head of a call-table for loop without a step (the
// compare-and-branch if that breaks out of it) whose compare-and-branch
// handler is ifHandler: it also runs the turns of the loop that follow it
// while they consist of numeric stores and the loop's until(0), with no
// dispatch between them. Null when ifHandler is no call-table
// compare-and-branch handler.
NodeHandler LoopHeadHandler(NodeHandler ifHandler);

// The handler for a loop head (with a handler from LoopHeadHandler) whose
// loop's Mark names a compiled turn (compiled_turn.h): it runs the turns
// from it. Null for a head whose kind runs no compiled turns.
NodeHandler CompiledLoopHeadHandler(NodeHandler headHandler);

// The handler for the closing Until of a call-table loop whose
// compare-and-branch handler is untilHandler: when the loop goes on, it also
// runs the numeric stores at the top of the body, and the next turn's test
// when they are the whole body, with no dispatch between them. Null when
// untilHandler is no call-table compare-and-branch Until handler.
NodeHandler LoopTailHandler(NodeHandler untilHandler);

// The handler for the if(0) node that opens a call-table switch whose
// first case tests with the compare-and-branch handler caseHandler: it also
// runs the cases after it that test with the same handler, with no dispatch
// between them. Null when opening is no such if(0) or caseHandler no
// call-table compare-and-branch handler.
NodeHandler CaseChainHandler(const ScriptNode* opening, NodeHandler caseHandler);

// Makes the Mark of a call-table switch (its opening if(0) behind it)
// whose first cases compare one selector, an integer variable perhaps with
// a constant added, subtracted, masked or taken as remainder, for equality
// with an integer constant evaluate the selector once and go to the case
// that holds in one step, with the statements and open ifs of the cases it
// passes counted as if they had run. The Mark keeps the number of those
// cases in operand B, and the EndIfs in front of them what it needs to find
// them. Gives that number; 0, with nothing changed, for any other node.
PqWord FuseSwitchJump(ScriptNode* mark);

// A call-table AssignNumber node whose target is a plain integer variable
// and whose value is that variable plus or minus a constant (a for/next
// step among them) carries the constant in operand C, so the run loop adds
// it in place of running the expression, with the same check of the value
// stack's room. The expression stays in operand B for every other case.
// Operand C is 0 on any other AssignNumber node.
constexpr PqWord StepWord(uint32_t step) {
    return static_cast<PqWord>((static_cast<uint64_t>(step) << 32) | 1u);
}
constexpr uint32_t StepOf(PqWord word) {
    return static_cast<uint32_t>(static_cast<uint64_t>(word) >> 32);
}

// The one word a return node fills and a caller reads: a number, float
// bits, an object id or a string the caller owns. It lives beside the
// state block.
extern PqWord g_returnRegister;

// The storage a store writes to, from target cells (a generated reference:
// header, variable cell, index groups, return cell; for a string target the
// same cells as a string token list closed by an end cell): a numeric
// variable's value word, a numeric element's cell, or the StringCell of a
// string variable or string element with its position word set. Null when
// a string variable has no cell. position moves past the return or end
// cell. Raises 50 for an index outside the array.
void* TargetAddress(const OperandCell*& position);

}  // namespace engine::interp

#endif
