// Token lists written by hand, as the expression compiler writes them, for
// the tests of the generator and the value machine.
#ifndef ORBELIN_ENGINE_INTERP_EXPRESSION_TEST_SUPPORT_H
#define ORBELIN_ENGINE_INTERP_EXPRESSION_TEST_SUPPORT_H

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/abi/engine_state.h"
#include "engine/core/variable_records.h"
#include "engine/interp/expression_generator.h"
#include "engine/interp/operand_cell.h"

namespace engine::interp::testing {

class TokenList {
public:
    // A header {type, requested}: the generation type and what the consumer wants.
    explicit TokenList(PqWord type, PqWord requested) { cells_.push_back({type, requested}); }
    explicit TokenList(PqWord type = kPqTypeInteger) : TokenList(type, type) {}

    TokenList& Int(int32_t value) { return Add(kCellInteger, value); }
    TokenList& Float(float value) { return Add(kCellFloat, std::bit_cast<uint32_t>(value)); }
    TokenList& Op(PqWord code) { return Add(kCellOperator, code); }
    TokenList& Open() { return Add(kCellParenthesis, kParenOpen); }
    TokenList& Close() { return Add(kCellParenthesis, kParenClose); }
    TokenList& Var(VariableEntry& variable) {
        return Add(kCellVariable, reinterpret_cast<PqWord>(&variable));
    }
    TokenList& Function(ProcedureEntry& procedure) {
        return Add(kCellFunction, reinterpret_cast<PqWord>(&procedure));
    }
    TokenList& Instruction(InstructionEntry& instruction) {
        return Add(kCellInstruction, reinterpret_cast<PqWord>(&instruction));
    }
    TokenList& End() { return Add(kCellEnd, -1); }
    TokenList& Cell(PqWord type, PqWord value) { return Add(type, value); }

    // An index group: the marker and a generated copy of the index list.
    TokenList& Index(TokenList index) {
        Add(kCellIndex, 0);
        return Append(index.End().Generated());
    }
    // A numeric argument run: the generated list.
    TokenList& Run(TokenList argument) { return Append(argument.End().Generated()); }
    TokenList& Append(const std::vector<OperandCell>& cells) {
        cells_.insert(cells_.end(), cells.begin(), cells.end());
        return *this;
    }

    // The cells of the generated expression (the list ended by End()).
    std::vector<OperandCell> Generated() {
        std::vector<OperandCell> cells = cells_;
        const int32_t count = GenerateExpression(cells.data());
        cells.resize(static_cast<size_t>(count));
        return cells;
    }

    std::vector<OperandCell>& cells() { return cells_; }

private:
    TokenList& Add(PqWord type, PqWord value) {
        cells_.push_back({type, value});
        return *this;
    }
    std::vector<OperandCell> cells_;
};

// A numeric variable; an array when dims are given, its cells held by the caller.
inline VariableEntry MakeVariable(uint32_t flags, uint32_t value = 0) {
    VariableEntry v{};
    v.name[0] = 'v';
    v.flags = flags;
    v.value = value;
    return v;
}

inline VariableEntry MakeArray(uint32_t flags, std::vector<uint32_t>& cells, int32_t columns, int32_t rows) {
    VariableEntry v = MakeVariable(flags | kVariableArray);
    cells.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
    v.data = cells.data();
    v.dimension1 = columns;
    v.dimension2 = rows;
    v.origin1 = -1;
    v.origin2 = -1;
    return v;
}

inline float AsFloat(uint32_t bits) {
    return std::bit_cast<float>(bits);
}
inline uint32_t FloatBits(float value) {
    return std::bit_cast<uint32_t>(value);
}

}  // namespace engine::interp::testing

#endif
