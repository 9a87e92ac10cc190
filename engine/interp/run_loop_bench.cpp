// Statements per second through the run loop: straight runs of assignment
// nodes in each row, and the threaded row's direct assignments, which skip
// the expression evaluator.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/interp/graph_test_support.h"
#include "engine/interp/run_loop.h"

namespace engine::interp {
namespace {

using testing::Expression;
using testing::Graph;
using testing::TokenList;
using testing::Word;

constexpr int32_t kStatements = 100;

// kStatements nodes of x = x + 1.
void BuildIncrements(Graph& graph, VariableEntry& x) {
    for (int32_t i = 0; i < kStatements; ++i) {
        const PqWord target = graph.Cells(Expression(TokenList().Var(x)));
        graph.Add(Operation::AssignNumber, target,
                  graph.Cells(Expression(TokenList().Var(x).Op(kOpAdd).Int(1))));
    }
}

void RunStatements(benchmark::State& state, const Graph& graph) {
    for (auto _ : state) benchmark::DoNotOptimize(graph.Run());
    state.SetItemsProcessed(state.iterations() * kStatements);
}

void BM_CallTableAssignments(benchmark::State& state) {
    VariableEntry x = testing::MakeVariable(kVariableNumber);
    Graph graph(kCallTable);
    BuildIncrements(graph, x);
    RunStatements(state, graph);
}
BENCHMARK(BM_CallTableAssignments);

void BM_ThreadedAssignments(benchmark::State& state) {
    VariableEntry x = testing::MakeVariable(kVariableNumber);
    Graph graph(kThreadedTable);
    BuildIncrements(graph, x);
    RunStatements(state, graph);
}
BENCHMARK(BM_ThreadedAssignments);

void BM_ThreadedDirectAssignments(benchmark::State& state) {
    VariableEntry x = testing::MakeVariable(kVariableNumber);
    Graph graph(kThreadedTable);
    for (int32_t i = 0; i < kStatements; ++i) graph.AddDirect(DirectAssignment::AddVarConst, Word(&x), 1);
    RunStatements(state, graph);
}
BENCHMARK(BM_ThreadedDirectAssignments);

}  // namespace
}  // namespace engine::interp
