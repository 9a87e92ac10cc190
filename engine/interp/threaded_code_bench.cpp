// Evaluation of a few generated expressions: constants only, variables with
// pending operands, an element read and a float expression.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/interp/expression_test_support.h"
#include "engine/interp/threaded_code.h"

namespace engine::interp {
namespace {

using testing::TokenList;

// The cells hold the addresses of their variables, so the caller's VariableEntry objects must
// outlive the loop. The cells themselves are a copy owned here.
void RunExpression(benchmark::State& state, std::vector<OperandCell> cells) {
    for (auto _ : state) {
        // Evaluation moves the cursor past the return cell, so each turn has to start at the
        // header again.
        const OperandCell* cursor = cells.data();
        benchmark::DoNotOptimize(EvaluateNumber(cursor));
    }
}

void BM_Constants(benchmark::State& state) {
    RunExpression(state, TokenList().Int(1).Op(kOpAdd).Int(2).Op(kOpMultiply).Int(3).End().Generated());
}
BENCHMARK(BM_Constants);

// With 7 and 3 the formula below gives 10 * 4 / 2 + 1 = 21, and neither divisor is zero.
void BM_Variables(benchmark::State& state) {
    VariableEntry a = testing::MakeVariable(kVariableNumber, 7);
    VariableEntry b = testing::MakeVariable(kVariableNumber, 3);
    // (a + b) * (a - b) / 2 + a mod b
    TokenList list;
    list.Open().Var(a).Op(kOpAdd).Var(b).Close().Op(kOpMultiply).Open().Var(a).Op(kOpSubtract).Var(b).Close();
    list.Op(kOpDivide).Int(2).Op(kOpAdd).Var(a).Op(kOpRemainder).Var(b).End();
    RunExpression(state, list.Generated());
}
BENCHMARK(BM_Variables);

// The index i + 1 is neither a plain variable nor a constant, so the expression is not lean and
// this times the full evaluator.
void BM_Element(benchmark::State& state) {
    std::vector<uint32_t> store;
    VariableEntry array = testing::MakeArray(kVariableNumber, store, 32, 32);
    VariableEntry i = testing::MakeVariable(kVariableNumber, 5);
    TokenList index;
    index.Var(i).Op(kOpAdd).Int(1);
    RunExpression(state, TokenList().Var(array).Index(index).Op(kOpAdd).Int(1).End().Generated());
}
BENCHMARK(BM_Element);

// The integer variable n stands among float operands, so the timing includes an integer to float
// conversion.
void BM_Float(benchmark::State& state) {
    VariableEntry x = testing::MakeVariable(kVariableFloat, std::bit_cast<uint32_t>(1.5f));
    VariableEntry n = testing::MakeVariable(kVariableNumber, 4);
    TokenList list(kPqTypeFloat, kPqTypeInteger);
    list.Var(x).Op(kOpMultiply).Var(x).Op(kOpAdd).Var(n).Op(kOpDivide).Float(3.0f).End();
    RunExpression(state, list.Generated());
}
BENCHMARK(BM_Float);

}  // namespace
}  // namespace engine::interp
