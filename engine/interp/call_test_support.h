// Fixtures for the tests of string evaluation and procedure calls: string
// token lists written by hand, script procedures whose bodies are C++
// functions, and a minimal run routine that runs a node's handler chain.
#ifndef ORBELIN_ENGINE_INTERP_CALL_TEST_SUPPORT_H
#define ORBELIN_ENGINE_INTERP_CALL_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/abi/engine_state.h"
#include "engine/compiler/variables.h"
#include "engine/core/engine_core.h"
#include "engine/interp/expression_test_support.h"
#include "engine/interp/operand_cell.h"
#include "engine/interp/procedure_call.h"
#include "engine/interp/run_loop.h"
#include "engine/interp/script_node.h"
#include "engine/interp/string_evaluation.h"

namespace engine::interp::testing {

using Cells = std::vector<OperandCell>;

inline Cells& operator+=(Cells& to, const Cells& from) {
    to.insert(to.end(), from.begin(), from.end());
    return to;
}

// A generated numeric run: header, threaded cells, return cell.
inline Cells Number(int32_t value) {
    return TokenList(kPqTypeInteger).Int(value).End().Generated();
}

// A string expression's token list: header {2, 2}, cells, end cell.
class StringList {
public:
    StringList() { cells_.push_back({kPqTypeString, kPqTypeString}); }
    StringList& Text(const char* text) { return Add(kCellWord, reinterpret_cast<PqWord>(text)); }
    StringList& Var(VariableEntry& variable) {
        return Add(kCellVariable, reinterpret_cast<PqWord>(&variable));
    }
    StringList& Index(int32_t value) {
        Add(kCellIndex, 0);
        cells_ += Number(value);
        return *this;
    }
    StringList& Op(PqWord code) { return Add(kCellOperator, code); }
    // A script function call: the cell, then its argument runs and end cell.
    StringList& Function(ProcedureEntry& procedure, const Cells& arguments = {{kCellEnd, -1}}) {
        Add(kCellFunction, reinterpret_cast<PqWord>(&procedure));
        cells_ += arguments;
        return *this;
    }
    // An instruction call: the cell, each run and its separator, the end cell.
    StringList& Instruction(InstructionEntry& instruction, const std::vector<Cells>& runs = {}) {
        Add(kCellInstruction, reinterpret_cast<PqWord>(&instruction));
        for (const Cells& run : runs) {
            cells_ += run;
            Add(kCellEnd, -1);
        }
        return Add(kCellEnd, -1);
    }
    StringList& Cell(PqWord type, PqWord value) { return Add(type, value); }
    Cells Done() {
        Cells cells = cells_;
        cells.push_back({kCellEnd, -1});
        return cells;
    }

private:
    StringList& Add(PqWord type, PqWord value) {
        cells_.push_back({type, value});
        return *this;
    }
    Cells cells_;
};

// The result of a string evaluation as text; frees a new string, and reads
// a comparison word as "<0>" or "<1>".
inline std::string TakeResult(PqWord result) {
    if (result == kStringFalse) return "<0>";
    if (result == kStringTrue) return "<1>";
    std::string text(reinterpret_cast<const char*>(result));
    FreeBlock(reinterpret_cast<void*>(result));
    return text;
}

inline std::string Evaluate(const Cells& cells) {
    const OperandCell* position = cells.data();
    const std::string text = TakeResult(EvaluateString(position));
    EXPECT_EQ(position, cells.data() + cells.size());
    return text;
}

// A stand-in for the run loop: runs the handler chain from the start node.
inline PqWord RunChain(ScriptNode* node) {
    while (node != nullptr) node = node->handler(node);
    return 0;
}

// The body of a test procedure: what it does, then the word a return node
// would leave in the return register.
using Body = std::function<PqWord()>;

// A body node does the work and ends the run as a return node does,
// taking the call off the call depth in the call table.
inline ScriptNode* RunBodyNode(ScriptNode* node) {
    const auto& body = *reinterpret_cast<const Body*>(node->operandA);
    g_returnRegister = body();
    if (State().interpreterMode == kCallTable) --State().callDepth;
    return nullptr;
}

// A script procedure with its own variables; its body is a C++ function.
class TestProcedure {
public:
    explicit TestProcedure(Body body, int32_t resultType = kPqTypeNone) : body_(std::move(body)) {
        node_.handler = RunBodyNode;
        node_.operandA = reinterpret_cast<PqWord>(&body_);
        entry.startNode = &node_;
        entry.kind = resultType == kPqTypeNone ? kPqProcedureKindProcedure : kPqProcedureKindFunction;
        entry.resultType = resultType;
        entry.nativeStub = {NativeProcedureEntry, &entry};
    }
    ~TestProcedure() {
        for (int32_t i = 0; i < entry.variableCount; ++i) ReleaseStorage(Variable(i));
        for (VariableEntry* block : entry.variableBlocks) ReleaseVariableBlock(block);
        FreeBlock(entry.parameterProcedures);
    }
    TestProcedure(const TestProcedure&) = delete;
    TestProcedure& operator=(const TestProcedure&) = delete;

    // A parameter of the kind, in declaration order (before any local).
    VariableEntry& Parameter(const char* name, uint8_t kind) {
        const uint32_t type = kind == kPqParameterString  ? kVariableString
                              : kind == kPqParameterFloat ? kVariableFloat
                                                          : kVariableNumber;
        VariableEntry& variable = Local(name, type);
        const int32_t index = entry.variableCount - 1;
        entry.parameterKinds[index] = kind;
        entry.parameters[index].variable = &variable;
        return variable;
    }
    VariableEntry& Local(const char* name, uint32_t type) {
        VariableEntry& variable = compiler::CreateVariable(name, type, compiler::ProcedureVariables(entry));
        variable.flags |= kVariableLocal;
        return variable;
    }
    VariableEntry& Variable(int32_t index) {
        return entry
            .variableBlocks[index / kVariablesPerBlock][index % kVariablesPerBlock];
    }

    // Frees what an array or string variable holds and leaves it empty.
    static void ReleaseStorage(VariableEntry& variable) {
        if ((variable.flags & (kVariableArray | kVariableString)) == 0) return;
        if ((variable.flags & kVariableString) != 0 && variable.data != nullptr) {
            auto* cells = static_cast<StringCell*>(variable.data);
            for (int32_t i = 0; i < variable.dimension1 * variable.dimension2; ++i) FreeBlock(cells[i].text);
        }
        FreeBlock(variable.data);
        variable.data = nullptr;
    }

    ProcedureEntry entry{};

private:
    Body body_;
    ScriptNode node_{};
};

// A string variable's first text, as a script reads it.
inline std::string TextOf(const VariableEntry& variable) {
    const auto* cell = static_cast<const StringCell*>(variable.data);
    return cell != nullptr && cell->text != nullptr ? cell->text : "";
}

// Sets a string variable's first cell to a copy of text, as a store does.
inline void SetText(VariableEntry& variable, const char* text) {
    auto* cell = static_cast<StringCell*>(variable.data);
    FreeBlock(cell->text);
    const auto length = static_cast<int32_t>(std::char_traits<char>::length(text));
    cell->text = static_cast<char*>(AllocateOrRaise(length + 1));
    std::char_traits<char>::copy(cell->text, text, static_cast<size_t>(length));
    cell->length = length;
}

// A fresh state block with the values a compile leaves, the test run
// routine and the interpreter installed; the old block comes back after.
class CallTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_state;
        g_state = &state_;
        state_.newVariableWord1 = -1;
        state_.newVariableWord2 = -1;
        state_.defaultDimension1 = 32;
        state_.defaultDimension2 = 32;
        state_.runEntry = RunChain;
        InstallInterpreter();
    }
    void TearDown() override { g_state = saved_; }

    // Raises code from inside a body, as a failing statement does.
    static int32_t ErrorOf(const std::function<void()>& work) {
        try {
            work();
        } catch (const ScriptError& error) {
            return error.code();
        }
        return 0;
    }

    EngineState state_{};

private:
    EngineState* saved_ = nullptr;
};

}  // namespace engine::interp::testing

#endif
