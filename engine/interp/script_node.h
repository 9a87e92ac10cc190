// The compiled form of a script: a graph of statement nodes laid out in the
// engine's code buffers, each naming the operation that executes it.
//
// A node's operand data (compiled expressions, argument lists) lies right
// behind it in the code buffer and next points past that data, so nodes
// have varying total length.
#ifndef ORBELIN_ENGINE_INTERP_SCRIPT_NODE_H
#define ORBELIN_ENGINE_INTERP_SCRIPT_NODE_H

#include <cstdint>

#include "engine/abi/engine_state.h"

struct ScriptNode;

namespace engine::interp {

// Runs one node and gives the node to run next, or null to end the run
// loop that called it. Both rows of the operation table have this shape;
// the threaded row is run by a loop that reproduces its behaviour.
using NodeHandler = ScriptNode* (*)(ScriptNode* node);

}  // namespace engine::interp

struct ScriptNode {
    engine::interp::NodeHandler handler;
    ScriptNode* next;      // the node that follows, past this node's operand data
    ScriptNode* previous;  // the node laid before this one (the compiler walks back along it)
    const char* fileName;  // the include file of the statement; null for the script itself
    const char* text;      // the statement's text in its source
    int32_t line;          // counted from 0
    PqWord operandA;
    PqWord operandB;
    PqWord operandC;  // for conditional kinds, the node to continue at when the condition fails
};

namespace engine::interp {

// The slots of a row of the operation table.
enum class Operation : int32_t {
    RunLoop,  // the run routine, no node kind
    Nop,
    EndProgram,
    AssignNumber,
    AssignString,
    IfNumber,
    IfString,
    EndIf,
    Else,
    GotoLabel,
    GosubLabel,
    ReturnNumber,
    ReturnVoid,
    ReturnString,
    Spare14,
    Mark,
    Until,
    Goto,
    ProcedureStart,
    CallProcedure,
    CallInstruction,
    Dim,
    Redim,
    Origin,
    CallbackDecl,
    AssignProcedure,
    Spare26,
    BusyFromValue,
    Output,
    Count
};

// The rows, chosen by EngineState::interpreterMode.
constexpr int32_t kCallTable = 0;
constexpr int32_t kThreadedTable = 1;

// The node kinds of the threaded row that fold a whole assignment into one
// node: operand A the target VariableEntry, operand B the source
// VariableEntry (Var) or the constant word itself (Const). Set serves
// integers and floats alike.
enum class DirectAssignment : int32_t {
    SetVarVar,
    AddVarVar,
    SubVarVar,
    MulVarVar,
    DivVarVar,
    OrVarVar,
    XorVarVar,
    AndVarVar,
    SetVarConst,
    AddVarConst,
    SubVarConst,
    MulVarConst,
    DivVarConst,
    OrVarConst,
    XorVarConst,
    AndVarConst,
    FloatAddVarVar,
    FloatSubVarVar,
    FloatMulVarVar,
    FloatDivVarVar,
    FloatAddVarConst,
    FloatSubVarConst,
    FloatMulVarConst,
    FloatDivVarConst,
    Count
};

}  // namespace engine::interp

#endif
