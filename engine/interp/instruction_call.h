// Instruction calls at run time: the argument runs of a call are evaluated
// by the instruction's signature letters into one word each, the handler is
// called with them, and the strings made for it are released afterwards.
//
// Argument words: n, f, h and every letter without a case of its own get
// their numeric run's 32-bit result (integers sign-extended, float bits and
// ids in the low half); s and S get a new string that belongs to the call and
// is freed once the handler returns or raises, whatever the handler did to its
// argument array; N, F and H get the address of the variable's 32-bit value,
// of the array element or of the string cell; l gets the PqScriptProc the run
// names.
#ifndef ORBELIN_ENGINE_INTERP_INSTRUCTION_CALL_H
#define ORBELIN_ENGINE_INTERP_INSTRUCTION_CALL_H

#include <cstdint>

#include "engine/abi/engine_state.h"
#include "engine/abi/plugin_api.h"
#include "engine/interp/operand_cell.h"

namespace engine::interp {

// Runs the call whose argument runs begin at position (the cell behind the
// call cell) and leaves position behind the separator of the last run. The
// result is the handler's word for a string instruction (its own text, never
// freed by the caller) and the low 32 bits of it otherwise. The entry's
// argumentCount says how many signature letters are read. Raises 2 for a
// count above 32, 8 for an instruction without handler, and whatever the
// runs and the handler raise.
PqWord CallInstructionCells(const InstructionEntry& instruction, const OperandCell*& position);

// Whether the first letters of a signature all pass a number: no variable,
// object, procedure or string, so a call by them makes no string to release.
[[gnu::always_inline]] inline bool TakesNumbersOnly(const char* signature, int32_t letters) {
    for (int32_t i = 0; i < letters; ++i) {
        switch (signature[i]) {
            case kPqArgNumberVar:
            case kPqArgFloatVar:
            case kPqArgObjectVar:
            case kPqArgProcedure:
            case kPqArgString:
            case kPqArgStringExpr:
                return false;
            default:
                break;
        }
    }
    return true;
}

// A one-number instruction whose handler takes a float and gives a float
// worked out of it alone: it reads no other slot of its array and no engine
// state, and raises nothing. Its float function gives the same bits as the
// handler for the same argument bits; a caller that holds the argument may
// call it instead while the entry still names that handler.
using FloatFunction = float (*)(float argument);
struct FloatFunctionRow {
    PqInstructionHandler handler;
    FloatFunction function;
};

// Adds the rows' functions (a handler already known keeps its first one);
// the built-in classes publish theirs when they register. Rows past the
// table's room are left out: their calls take the handler.
void PublishFloatFunctions(const FloatFunctionRow* rows, int32_t count);

// The float function published for handler, or null.
FloatFunction FloatFunctionOf(PqInstructionHandler handler);

// The address an N, F or H run names: the variable's value word, the cell of
// a numeric array element, or the StringCell of a string variable or element
// (its position word set). position moves past the run's return cell. Raises
// 50 for an index outside the array and 2 for a string variable without a
// cell.
void* PointerArgument(const OperandCell*& position);

// Where s and S runs are evaluated and their strings released. The built-in
// pair reads a run that is one string literal or one string variable without
// index groups and copies its text into a new block; any other run raises 8.
// Null members put the built-in ones back.
struct StringArgumentRoutines {
    char* (*evaluate)(const OperandCell*& position);  // header to end cell, both consumed
    void (*release)(char* text);
};
void SetStringArgumentRoutines(StringArgumentRoutines routines);

// Makes the call cells of threaded code run instruction calls through
// CallInstructionCells, converting the result as the cell asks.
void InstallInstructionCalls();

}  // namespace engine::interp

#endif
