/*
 * Builds small node graphs by hand, runs them through one or both rows of the operation table and
 * checks what the run leaves behind. A test takes its variables first, adds nodes that hold their
 * addresses, fills in forward jumps once their targets exist, and then calls RunGraph, which turns
 * a raised ScriptError into an optional code. Results are read from the variables, the state
 * block, g_currentNode, g_returnRegister, the pump and print recorders and the live heap bytes.
 * Those recorders are globals, so the fixture resets them before a test, and loops inside a test
 * reset the ones they compare again. Where the rows differ, a table of cases holds the expected
 * outcome for each row.
 */
#include "engine/interp/run_loop.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/large_stack.h"
#include "engine/core/variable_records.h"
#include "engine/core/engine_core.h"
#include "engine/interp/array_storage.h"
#include "engine/interp/graph_test_support.h"
#include "engine/interp/instruction_call.h"
#include "engine/interp/procedure_call.h"
#include "engine/interp/string_evaluation.h"
#include "engine/interp/threaded_code.h"
#include "engine/registry/registry.h"

namespace engine::interp {
namespace {

using testing::Expression;
using testing::FloatBits;
using testing::Graph;
using testing::Integer;
using testing::LiveHeapBytes;
using testing::MakeVariable;
using testing::NewStringVariable;
using testing::ReleaseStorage;
using testing::StringTarget;
using testing::Text;
using testing::TextAt;
using testing::TextOf;
using testing::TokenList;
using testing::Word;

// The pump ProcessEvents drives: counts its calls and, when told, reports
// the player window gone at a given call, which ends the script with -3.
int32_t pumps = 0;
// Zero means the window stays: the pump counts up before it compares, so its first call already
// compares 1 with this value.
int32_t windowGoneAtPump = 0;
int32_t CountingPump(int32_t) {
    ++pumps;
    return pumps == windowGoneAtPump ? 0 : 1;
}
// Leaves the pump without a host window, in contrast to HostWindow below.
void* NoParent() {
    return nullptr;
}
int32_t NoKeys(int32_t) {
    return 0;
}
const registry::EventPump kCountingPump = {CountingPump, NoParent, NoKeys};

// Text is appended, so a test sees the order of several prints as well as their content.
std::string printed;
void CapturePrint(const char* text) {
    printed += text;
}

int32_t instructionCalls = 0;
// Returns the new count, so the first call after a reset gives 1.
PqWord CountCall(const PqWord*) {
    return ++instructionCalls;
}

// Nodes and cells keep the address of the entry made here, so a caller must hold the result in a
// variable that lives until its graph has run.
InstructionEntry Instruction(PqInstructionHandler handler) {
    InstructionEntry entry{};
    entry.name = "x";
    entry.signature = "";
    entry.resultType = kPqTypeInteger;
    entry.handler = handler;
    return entry;
}

// The code a run raised, or nullopt when it ended normally.
std::optional<int32_t> Raised(const std::function<void()>& work) {
    // Only ScriptError is turned into a code; another exception passes through and fails the test
    // instead of looking like a script error.
    try {
        work();
    } catch (const ScriptError& e) {
        return e.code();
    }
    return std::nullopt;
}
// The check for 0 is reached only when the run returns, so nullopt from here means a normal end,
// while a raised code skips the check.
std::optional<int32_t> RunGraph(const Graph& graph) {
    return Raised([&] { EXPECT_EQ(graph.Run(), 0); });
}

// target = value, an AssignNumber node of the graph's row.
ScriptNode* Assign(Graph& graph, VariableEntry& target, TokenList value) {
    // The target is an expression of its own rather than a bare address, which lets the run loop
    // find the storage from cells. The returned node serves the callers as a jump target or as the
    // start of a loop body.
    const PqWord a = graph.Cells(Expression(TokenList().Var(target)));
    const PqWord b = graph.Cells(Expression(std::move(value)));
    return graph.Add(Operation::AssignNumber, a, b);
}
// target = target + 1
ScriptNode* Increment(Graph& graph, VariableEntry& target) {
    // The variable is both target and operand, the shape of a step by a constant, here 1.
    return Assign(graph, target, TokenList().Var(target).Op(kOpAdd).Int(1));
}

// Keeps one test's engine state away from the next: the whole state block is copied on entry and
// put back on exit, while the globals beside it are reset one by one.
class RunLoop : public ::testing::Test {
protected:
    // The copy must be taken before the first field is changed, or TearDown would restore the
    // test's values in place of the earlier ones. g_currentNode and g_returnRegister lie outside
    // the block and need their own reset.
    void SetUp() override {
        saved_ = State();
        EngineState& state = State();
        state.callDepth = 0;
        state.openIfCount = 0;
        state.busyFlag = 0;
        state.stopRequest = 0;
        state.frameCallbackClasses = nullptr;
        g_currentNode = nullptr;
        g_returnRegister = 0;
        pumps = 0;
        windowGoneAtPump = 0;
        instructionCalls = 0;
        printed.clear();
        registry::SetEventPump(&kCountingPump);
        SetPrintCallback(CapturePrint);
        InstallInterpreter();
    }
    // g_currentNode is cleared because it may still point into a graph that the test has already
    // destroyed. The pump and print callbacks are taken out as well, so code that runs after the
    // test no longer reaches this file's recorders.
    void TearDown() override {
        State() = saved_;
        g_currentNode = nullptr;
        registry::SetEventPump(nullptr);
        SetPrintCallback(nullptr);
        SetCallRoutines(nullptr, nullptr);
        SetStringArgumentRoutines({nullptr, nullptr});
    }

    // Procedure bodies run through the routine of the graph's row.
    static void SelectRow(int32_t row) {
        // The Graph constructor picks the row for the main flow only; a procedure body is entered
        // through runEntry, so a test that calls procedures has to set both alike. Both fields
        // belong to the state block, so TearDown undoes the choice.
        State().interpreterMode = row;
        State().runEntry = RunRoutine(row);
    }

private:
    EngineState saved_{};
};

constexpr int32_t kRows[] = {kCallTable, kThreadedTable};

// Maps every slot to its handler and back through OperationOf. If two slots of a row shared a
// handler, the way back could name only one of them and the other would fail here.
TEST_F(RunLoop, EveryHandlerNamesItsSlotInBothRows) {
    // The statement compiler tells node kinds apart by their handlers, so
    // no two slots may share one.
    for (const int32_t row : kRows) {
        // Starts at 1 because slot 0 holds the run routine, which is no node handler and for which
        // OperationHandler gives null.
        for (int32_t slot = 1; slot < static_cast<int32_t>(Operation::Count); ++slot) {
            const auto operation = static_cast<Operation>(slot);
            ScriptNode node{};
            node.handler = OperationHandler(row, operation);
            ASSERT_NE(node.handler, nullptr) << slot;
            EXPECT_EQ(OperationOf(&node), operation) << "row " << row << " slot " << slot;
        }
    }
    // Even the operation that does nothing has a handler per row.
    EXPECT_NE(OperationHandler(kCallTable, Operation::Nop), OperationHandler(kThreadedTable, Operation::Nop));
    EXPECT_EQ(OperationHandler(kCallTable, Operation::RunLoop), nullptr);
    ScriptNode direct{};
    // A direct assignment has no slot in the table, so OperationOf answers with Count, the value
    // just past the last operation.
    direct.handler = DirectAssignmentHandler(DirectAssignment::MulVarConst);
    EXPECT_EQ(OperationOf(&direct), Operation::Count);
}

TEST_F(RunLoop, AStartNodeWithoutHandlerRunsNothing) {
    for (const int32_t row : kRows) {
        VariableEntry x = MakeVariable(kVariableNumber);
        Graph graph(row);
        Assign(graph, x, TokenList().Int(1));
        // The handler is removed after the graph is built, so the assignment is still linked in
        // and x would become 1 if the run loop skipped the null or went on past it.
        graph.first()->handler = nullptr;
        // Starts from a node that is not null, so that the null expected below for the call table
        // must have been written by the run itself.
        g_currentNode = graph.open();
        EXPECT_EQ(RunGraph(graph), std::nullopt);
        EXPECT_EQ(x.value, 0u);
        if (row == kCallTable) {
            EXPECT_EQ(g_currentNode, nullptr);
        }
    }
}

// Without EndProgram both assignments run and x ends at 5. With it x stays at 1, and the rows
// part: the call table returns normally, while the threaded row raises kStopQuit with
// g_currentNode left at the EndProgram node.
TEST_F(RunLoop, AScriptEndsAtItsLastStatementOrAtTheFirstProcedure) {
    struct Case {
        int32_t row;
        bool procedureFollows;  // an EndProgram node between the main flow and the rest
        std::optional<int32_t> raised;
        uint32_t x;
    };
    const Case cases[] = {
        {kCallTable, false, std::nullopt, 5},
        {kThreadedTable, false, std::nullopt, 5},
        {kCallTable, true, std::nullopt, 1},
        {kThreadedTable, true, kStopQuit, 1},
    };
    for (const Case& c : cases) {
        // Packs row and flag into one number, so a failure message tells which case it belongs to.
        SCOPED_TRACE(c.row * 10 + c.procedureFollows);
        VariableEntry x = MakeVariable(kVariableNumber);
        Graph graph(c.row);
        Assign(graph, x, TokenList().Int(1));
        ScriptNode* end = c.procedureFollows ? graph.Add(Operation::EndProgram) : nullptr;
        Assign(graph, x, TokenList().Int(5));
        EXPECT_EQ(RunGraph(graph), c.raised);
        EXPECT_EQ(x.value, c.x);
        if (c.raised) {
            EXPECT_EQ(g_currentNode, end);
        }
    }
}

// The condition is tested as a bit pattern, not as a number. Negative zero equals 0.0 in
// arithmetic but has its sign bit set (0x80000000), so it takes the then branch, while 0.0 has no
// bit set and takes the else branch.
TEST_F(RunLoop, IfTakesABranchByAllBitsOfItsCondition) {
    struct Case {
        const char* name;
        TokenList condition;
        uint32_t branch;
    };
    const Case cases[] = {
        {"0", TokenList().Int(0), 2},
        {"-1", TokenList().Int(-1), 1},
        {"-0.0", TokenList(kPqTypeFloat).Float(-0.0f), 1},
        {"0.0", TokenList(kPqTypeFloat).Float(0.0f), 2},
    };
    for (const int32_t row : kRows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (row == kCallTable ? " call table" : " threaded"));
            // if (condition) r = 1 else r = 2 endif; after = 1
            VariableEntry r = MakeVariable(kVariableNumber);
            VariableEntry after = MakeVariable(kVariableNumber);
            Graph graph(row);
            ScriptNode* ifNode = graph.Add(Operation::IfNumber, 1, graph.Cells(Expression(c.condition)));
            ScriptNode* thenEnd = Assign(graph, r, TokenList().Int(1));
            ScriptNode* elseNode = graph.Add(Operation::Else, 1);
            Assign(graph, r, TokenList().Int(2));
            ScriptNode* endIf = graph.Add(Operation::EndIf, 1);
            Assign(graph, after, TokenList().Int(1));
            // A false condition goes to the Else node, from which the second assignment follows.
            // The last node of the then branch is led straight to EndIf; left in the order of
            // adding, it would run into Else.
            Graph::FalseTarget(ifNode, elseNode);
            Graph::FalseTarget(elseNode, endIf);
            Graph::Continue(thenEnd, endIf);

            EXPECT_EQ(RunGraph(graph), std::nullopt);
            EXPECT_EQ(r.value, c.branch);
            EXPECT_EQ(after.value, 1u);
            // Whichever branch ran, the one EndIf must have closed the if that the condition
            // opened.
            EXPECT_EQ(State().openIfCount, 0);
        }
    }
}

// The call table checks its count of open ifs: a stray EndIf raises 5 and a stray Else raises 7,
// before the second assignment, so x stays at 1. The threaded row passes over both and x reaches
// 2.
TEST_F(RunLoop, BlockEndsWithoutAnOpenIfRaiseInTheCallTableOnly) {
    struct Case {
        int32_t row;
        Operation operation;
        std::optional<int32_t> raised;
    };
    const Case cases[] = {
        {kCallTable, Operation::EndIf, 5},
        {kCallTable, Operation::Else, 7},
        {kThreadedTable, Operation::EndIf, std::nullopt},
        {kThreadedTable, Operation::Else, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 100 + static_cast<int32_t>(c.operation));
        VariableEntry x = MakeVariable(kVariableNumber);
        Graph graph(c.row);
        Assign(graph, x, TokenList().Int(1));
        ScriptNode* failing = graph.Add(c.operation, 1);
        Assign(graph, x, TokenList().Int(2));
        EXPECT_EQ(RunGraph(graph), c.raised);
        if (c.raised) {
            // The error report's place: the statement that failed.
            EXPECT_EQ(g_currentNode, failing);
            EXPECT_EQ(x.value, 1u);
        } else {
            EXPECT_EQ(x.value, 2u);
        }
    }
}

// The returned value is evaluated before the row decides what the return means, so
// g_returnRegister holds 42 even when the call table then raises 12. In both rows the assignment
// after the return is not reached, and the call depth stays at 0.
TEST_F(RunLoop, AReturnInTheMainProgramRaises12OrEndsTheThreadedRun) {
    struct Case {
        int32_t row;
        std::optional<int32_t> raised;
    };
    const Case cases[] = {{kCallTable, 12}, {kThreadedTable, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        VariableEntry x = MakeVariable(kVariableNumber);
        Graph graph(c.row);
        graph.Add(Operation::ReturnNumber, 0, graph.Cells(Integer(42)));
        Assign(graph, x, TokenList().Int(1));
        EXPECT_EQ(RunGraph(graph), c.raised);
        EXPECT_EQ(g_returnRegister, 42);
        EXPECT_EQ(x.value, 0u);
        EXPECT_EQ(State().callDepth, 0);
    }
}

// The body runs five times and the test follows each turn, so i = 1, 2, 3, 4, 5 gives five tests
// and five pumps. A busy flag of 2 silences the threaded row; 1 does not, and the call table pumps
// whatever the flag holds.
TEST_F(RunLoop, EachLoopTestPumpsOnceUnlessTheThreadedRowIsBusy) {
    struct Case {
        int32_t row;
        int32_t busy;
        int32_t pumps;
    };
    const Case cases[] = {
        {kCallTable, 0, 5},     {kCallTable, 2, 5},     {kThreadedTable, 0, 5},
        {kThreadedTable, 1, 5}, {kThreadedTable, 2, 0},
    };
    // The test's own node, the compare-and-branch node the compiler gives
    // this condition and the call table's loop tail that runs the body's
    // stores itself (2) pump alike.
    for (const int32_t compared : {0, 1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.row * 10 + c.busy + compared * 100);
            // LoopTailHandler exists for call-table handlers only and gives null for the threaded
            // row.
            if (compared == 2 && c.row != kCallTable) continue;
            pumps = 0;
            State().busyFlag = c.busy;
            // i = 0; repeat() i = i + 1 until(i >= 5)
            VariableEntry i = MakeVariable(kVariableNumber, 77);
            Graph graph(c.row);
            Assign(graph, i, TokenList().Int(0));
            ScriptNode* mark = graph.Add(Operation::Mark, 1);
            ScriptNode* body = Increment(graph, i);
            // Operand C of the Until names the first node of the body, where the loop goes on
            // while the condition is false.
            ScriptNode* until =
                graph.Add(Operation::Until, 1,
                          graph.Cells(Expression(TokenList().Var(i).Op(kOpGreaterEqual).Int(5))), Word(body));
            // The Mark precedes its Until in the graph, so this link can be made only once the
            // Until exists.
            mark->operandC = Word(until);
            if (compared > 0) {
                // Only the handler changes. The condition cells stay in operand B, and OperationOf
                // must still report Until, because code that looks at the graph tells node kinds
                // apart by handler.
                until->handler = CompareAndBranchHandler(c.row, Operation::Until, until->operandB);
                ASSERT_NE(until->handler, nullptr);
                // The tail handler is made from the compare-and-branch handler, so the order of
                // these two steps matters. It runs the increment and the next test without a
                // dispatch in between, yet the pump must still be called once per test.
                if (compared == 2) until->handler = LoopTailHandler(until->handler);
                ASSERT_NE(until->handler, nullptr);
                ASSERT_EQ(OperationOf(until), Operation::Until);
            }
            EXPECT_EQ(RunGraph(graph), std::nullopt);
            EXPECT_EQ(i.value, 5u);
            EXPECT_EQ(pumps, c.pumps);
        }
    }
}

// A loop test that finds the window idle reads one word; what an
// instruction does to the pump's state at one turn must still reach the
// next loop test: a plug-in's frame signal runs its frame there, and a stop
// a host writes in place ends the loop there.
void* HostWindow() {
    // Only the address is used. Being static, it stays valid and is the same on every call.
    static int window = 0;
    return &window;
}
// Differs from kCountingPump only in having a host window, which is what the case of the stop
// written in place is about.
const registry::EventPump kHostedPump = {CountingPump, HostWindow, NoKeys};
// Numbers the turns from 1, since TurnCall counts up before it compares.
int32_t loopTurn = 0;
std::vector<int32_t> framesAtTurn;
// Null except while a case is being run; RecordFrame takes that as its sign to record nothing.
void (*writeAtTurn3)() = nullptr;
// Performs the write in the middle of turn 3, before that turn's increment and before the loop
// test that has to notice it.
PqWord TurnCall(const PqWord*) {
    if (++loopTurn == 3) writeAtTurn3();
    return 0;
}
void RecordFrame(int32_t) {
    // The frame routine stays registered after the test body ends, so this check keeps frames run
    // at other times out of the record.
    if (writeAtTurn3 != nullptr) framesAtTurn.push_back(loopTurn);
}

// Two writes are tried at turn 3. The frame signal runs its frame at that turn's loop test and the
// loop goes on until i is 6, without a single pump. The stop request makes the same test ask the
// window once and then raises kStopRequest with i at 3.
TEST_F(RunLoop, AWriteInsideAnIdleLoopIsSeenAtTheNextLoopTest) {
    registry::AddBuiltInSignalledFrame(RecordFrame);
    InstructionEntry turn = Instruction(TurnCall);
    struct Case {
        const char* what;
        const registry::EventPump* pump;
        void (*write)();
        std::optional<int32_t> raised;
        std::vector<int32_t> frames;
        int32_t pumps;
    };
    const Case cases[] = {
        {"a plug-in signals frame work", &kCountingPump, [] { registry::g_framePending = 1; }, std::nullopt, {3}, 0},
        {"a host writes a stop in place", &kHostedPump, [] { State().stopRequest = 1; }, kStopRequest, {}, 1},
    };
    for (const Case& c : cases) {
        for (const int32_t row : kRows) {
            for (const bool compared : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (compared ? ", compared" : "") + ", row " + std::to_string(row));
                registry::SetEventPump(c.pump);
                // Not zero means idle here. It is volatile because the word stands for something
                // that can change outside the running code.
                volatile int32_t idle = 1;
                registry::g_pumpIdleWord = &idle;
                State().stopRequest = 0;
                // Has to come before the counters are cleared, so that whatever this call pumps or
                // runs is not counted as work of the loop.
                registry::ProcessEvents(0);  // settles the word
                pumps = 0;
                loopTurn = 0;
                framesAtTurn.clear();
                writeAtTurn3 = c.write;
                // repeat() turn(); i = i + 1 until(i >= 6)
                VariableEntry i = MakeVariable(kVariableNumber);
                Graph graph(row);
                ScriptNode* mark = graph.Add(Operation::Mark, 1);
                // This call is the first node of the body and so the Until's jump target; a jump
                // to the increment instead would leave TurnCall at one call, and the write of turn
                // 3 would not happen.
                ScriptNode* body = graph.Add(Operation::CallInstruction,
                                             graph.Cells({{kCellInstruction, Word(&turn)}, {kCellEnd, -1}}));
                Increment(graph, i);
                ScriptNode* until =
                    graph.Add(Operation::Until, 1,
                              graph.Cells(Expression(TokenList().Var(i).Op(kOpGreaterEqual).Int(6))), Word(body));
                mark->operandC = Word(until);
                if (compared) until->handler = CompareAndBranchHandler(row, Operation::Until, until->operandB);
                EXPECT_EQ(RunGraph(graph), c.raised);
                // The increment of turn 3 still runs after the write, and the stop is raised by
                // the test behind it, hence 3 rather than 2.
                EXPECT_EQ(i.value, c.raised ? 3U : 6U);
                EXPECT_EQ(framesAtTurn, c.frames);
                EXPECT_EQ(pumps, c.pumps) << "the idle window is asked only for the stop";
                // Cleared before the next case sets its pump and calls ProcessEvents, so a frame
                // run there is not recorded.
                writeAtTurn3 = nullptr;
                State().stopRequest = 0;
                registry::SetEventPump(&kCountingPump);
            }
        }
    }
}

// The condition is the constant 0, so only the pump can end this loop. It reports the window gone
// at its third call, the test of turn 3, after three increments.
TEST_F(RunLoop, AStopFromThePumpEndsALoopWithoutInstructions) {
    for (const int32_t row : kRows) {
        SCOPED_TRACE(row);
        pumps = 0;
        windowGoneAtPump = 3;
        // repeat() i = i + 1 until(0)
        VariableEntry i = MakeVariable(kVariableNumber);
        Graph graph(row);
        graph.Add(Operation::Mark, 1);
        ScriptNode* body = Increment(graph, i);
        ScriptNode* until = graph.Add(Operation::Until, 1, graph.Cells(Integer(0)), Word(body));
        EXPECT_EQ(RunGraph(graph), kStopQuit);
        EXPECT_EQ(i.value, 3u);
        // The stop is raised from inside the Until, so the current node is that test and not the
        // body.
        EXPECT_EQ(g_currentNode, until);
        // The same with the compiler's node for a constant condition.
        pumps = 0;
        // The same graph runs a second time. Nothing in it sets i to 0, and the pump compares its
        // count with 3, so both must be reset to get the same numbers again.
        i.value = 0;
        until->handler = CompareAndBranchHandler(row, Operation::Until, until->operandB);
        ASSERT_NE(until->handler, nullptr);
        EXPECT_EQ(RunGraph(graph), kStopQuit);
        EXPECT_EQ(i.value, 3u);
        EXPECT_EQ(g_currentNode, until);
    }
}

// The trace of x is 0, then 100 from the subroutine, 110 after the return, and 111 at the tail;
// had the goto not skipped its neighbour, the result would be 1001. Both jumps name an alias, so
// the run loop has to follow the alias to the label that holds the node.
TEST_F(RunLoop, LabelJumpsFollowAnAliasAndPumpWhereTheRowSays) {
    struct Case {
        int32_t row;
        int32_t busy;
        int32_t pumps;
    };
    const Case cases[] = {
        {kCallTable, 0, 2},      // the gosub and the goto
        {kThreadedTable, 0, 1},  // the goto only
        {kThreadedTable, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 10 + c.busy);
        pumps = 0;
        State().busyFlag = c.busy;
        // Nodes and aliases keep only the addresses of these entries, so the target nodes can be
        // filled in further down, as soon as they have been added.
        LabelEntry sub{};
        LabelEntry subAlias{};
        subAlias.flags = kPqLabelAlias;
        subAlias.target.label = &sub;
        LabelEntry tail{};
        LabelEntry tailAlias{};
        tailAlias.flags = kPqLabelAlias;
        tailAlias.target.label = &tail;

        // gosub sub; x = x + 10; goto tail; x = 1000; tail: x = x + 1; end
        // sub: x = x + 100; return
        VariableEntry x = MakeVariable(kVariableNumber);
        Graph graph(c.row);
        graph.Add(Operation::GosubLabel, Word(&subAlias));
        Assign(graph, x, TokenList().Var(x).Op(kOpAdd).Int(10));
        graph.Add(Operation::GotoLabel, Word(&tailAlias));
        Assign(graph, x, TokenList().Int(1000));
        tail.target.node = Increment(graph, x);
        // Does two jobs: it ends the main flow and keeps it from running on into the subroutine
        // behind it.
        graph.Add(Operation::EndProgram);
        sub.target.node = Assign(graph, x, TokenList().Var(x).Op(kOpAdd).Int(100));
        graph.Add(Operation::ReturnVoid);
        // The main flow's EndProgram quits in the threaded row.
        const std::optional<int32_t> ending =
            c.row == kThreadedTable ? std::optional<int32_t>(kStopQuit) : std::nullopt;

        EXPECT_EQ(RunGraph(graph), ending);
        EXPECT_EQ(x.value, 111u);
        EXPECT_EQ(pumps, c.pumps);
        EXPECT_EQ(State().callDepth, 0);
    }
}

// Runs a Mark, an instruction call and a Goto and expects no pump from any of them. The assignment
// after the Goto is skipped, so x at 0 shows that the jump was taken.
TEST_F(RunLoop, MarksPlainJumpsAndInstructionCallsDoNotPump) {
    InstructionEntry count = Instruction(CountCall);
    for (const int32_t row : kRows) {
        SCOPED_TRACE(row);
        pumps = 0;
        instructionCalls = 0;
        VariableEntry x = MakeVariable(kVariableNumber);
        Graph graph(row);
        graph.Add(Operation::Mark, 1);
        graph.Add(Operation::CallInstruction,
                  graph.Cells({{kCellInstruction, Word(&count)}, {kCellEnd, -1}}));
        ScriptNode* jump = graph.Add(Operation::Goto);
        Assign(graph, x, TokenList().Int(1));
        // A plain Goto holds the target node itself in operand A, without a label entry, so it is
        // filled in after the target has been added.
        jump->operandA = Word(graph.Add(Operation::Nop));
        EXPECT_EQ(RunGraph(graph), std::nullopt);
        EXPECT_EQ(instructionCalls, 1);
        EXPECT_EQ(x.value, 0u);
        EXPECT_EQ(pumps, 0);
    }
}

// main: gosub L; goto the end
// L: n = n + 1; if (n < limit) gosub L endif; return
// so the deepest gosub is number limit.
struct NestedGosubs {
    // The nodes hold the addresses of n and label, so an object of this type must stay where it
    // was built until its last run.
    VariableEntry n = MakeVariable(kVariableNumber);
    LabelEntry label{};
    Graph graph;

    NestedGosubs(int32_t row, int32_t limit) : graph(row) {
        graph.Add(Operation::GosubLabel, Word(&label));
        ScriptNode* skip = graph.Add(Operation::Goto);
        // With limit 3 the first gosub makes n 1, the second 2 and the third 3; then n < 3 fails,
        // no further gosub follows, and the three returns unwind.
        label.target.node = Increment(graph, n);
        ScriptNode* ifNode = graph.Add(Operation::IfNumber, 1,
                                       graph.Cells(Expression(TokenList().Var(n).Op(kOpLess).Int(limit))));
        graph.Add(Operation::GosubLabel, Word(&label));
        // The EndIf follows the inner gosub, so it is reached both when the condition fails and
        // when the inner gosub returns; each level therefore closes the if it opened.
        Graph::FalseTarget(ifNode, graph.Add(Operation::EndIf, 1));
        graph.Add(Operation::ReturnVoid);
        // Without this jump the main flow would run into the subroutine once more after its gosub
        // returned, and would meet a return with no call open.
        skip->operandA = Word(graph.open());  // the trailing node ends the run in both rows
    }
};

// A limit of 2048 runs through and leaves n at 2048. With 2049 the last gosub raises 13 before its
// body runs, so n also stops at 2048.
TEST_F(RunLoop, NestingStopsWith13Past2048CallsInEitherRow) {
    struct Case {
        int32_t row;
        int32_t limit;
        std::optional<int32_t> raised;
    };
    // The failing depth comes first in each row: the count a failed run
    // leaves behind must not shorten the next one.
    const Case cases[] = {
        {kCallTable, kMaxCallDepth + 1, 13},
        {kCallTable, kMaxCallDepth, std::nullopt},
        {kThreadedTable, kMaxCallDepth + 1, 13},
        {kThreadedTable, kMaxCallDepth, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 10000 + c.limit);
        State().callDepth = 0;
        State().openIfCount = 0;
        // Built outside the lambda, so that n can still be read after the run on the other stack
        // has ended.
        NestedGosubs script(c.row, c.limit);
        std::optional<int32_t> raised;
        int32_t depthAfter = -1;
        // Gosubs this deep may need more native stack than the test's own, so the run gets one of
        // the script's size. Raised is called inside the lambda, which means the exception is
        // caught there and does not have to cross RunWithStack.
        const bool ran = base::RunWithStack(base::kScriptStackBytes, [&] {
            raised = Raised([&] { script.graph.Run(); });
            depthAfter = State().callDepth;
        });
        ASSERT_TRUE(ran);
        EXPECT_EQ(raised, c.raised);
        if (!c.raised) {
            EXPECT_EQ(script.n.value, static_cast<uint32_t>(c.limit));
            EXPECT_EQ(depthAfter, 0);
        } else {
            EXPECT_EQ(script.n.value, static_cast<uint32_t>(kMaxCallDepth));
        }
        // The threaded row keeps its count to itself.
        if (c.row == kThreadedTable) {
            EXPECT_EQ(depthAfter, 0);
        }
    }
}

// Each direct assignment works on the value words as raw 32-bit patterns and wraps: 0x7FFFFFFF + 1
// gives 0x80000000, and 0x10000 * 0x10001 = 0x100010000 keeps its low half, 0x10000. Integer
// division cuts toward zero (-7 / 2 = -3), and the smallest integer divided by -1 gives itself.
// Only integer division by zero raises 60; the float kinds give an infinity.
TEST_F(RunLoop, DirectAssignmentsComputeOn32BitWords) {
    const auto bits = [](float value) { return FloatBits(value); };
    // The smallest signed 32-bit integer, whose negation does not fit and wraps back to the same
    // pattern.
    constexpr uint32_t kMin = 0x80000000;
    struct Case {
        DirectAssignment kind;
        // Chooses whether the second operand is the address of the source variable or the value
        // itself.
        bool fromVariable;
        uint32_t target;
        uint32_t source;
        std::optional<uint32_t> want;  // nullopt: raises 60 and leaves the target
    };
    using enum DirectAssignment;
    const Case cases[] = {
        {SetVarVar, true, 1, 9, 9},
        {SetVarConst, false, 1, bits(2.5f), bits(2.5f)},
        {AddVarVar, true, 0x7FFFFFFF, 1, kMin},
        {AddVarConst, false, 5, static_cast<uint32_t>(-7), static_cast<uint32_t>(-2)},
        {SubVarVar, true, kMin, 1, 0x7FFFFFFF},
        {SubVarConst, false, 3, 5, static_cast<uint32_t>(-2)},
        {MulVarVar, true, 0x10000, 0x10001, 0x10000},
        {MulVarConst, false, static_cast<uint32_t>(-3), 7, static_cast<uint32_t>(-21)},
        {DivVarVar, true, static_cast<uint32_t>(-7), 2, static_cast<uint32_t>(-3)},
        {DivVarConst, false, kMin, static_cast<uint32_t>(-1), kMin},
        {DivVarVar, true, 7, 0, std::nullopt},
        {DivVarConst, false, 7, 0, std::nullopt},
        {OrVarVar, true, 0x0F, 0xF0, 0xFF},
        {OrVarConst, false, 0x0F, 0x30, 0x3F},
        {XorVarVar, true, 0xFF, 0x0F, 0xF0},
        {XorVarConst, false, 0xFF, 0xFF, 0},
        {AndVarVar, true, 0xFF, 0x0F, 0x0F},
        {AndVarConst, false, 0xF0, 0x3C, 0x30},
        {FloatAddVarVar, true, bits(0.1f), bits(0.2f), bits(0.1f + 0.2f)},
        {FloatAddVarConst, false, bits(16777216.0f), bits(1.0f), bits(16777216.0f)},
        {FloatSubVarVar, true, bits(1.0f), bits(3.0f), bits(-2.0f)},
        {FloatSubVarConst, false, bits(0.5f), bits(0.25f), bits(0.25f)},
        {FloatMulVarVar, true, bits(1.5f), bits(-4.0f), bits(-6.0f)},
        {FloatMulVarConst, false, bits(3e38f), bits(10.0f), bits(std::numeric_limits<float>::infinity())},
        {FloatDivVarVar, true, bits(1.0f), bits(3.0f), bits(1.0f / 3.0f)},
        {FloatDivVarConst, false, bits(-1.0f), bits(0.0f), bits(-std::numeric_limits<float>::infinity())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int32_t>(c.kind));
        // Float cases use a number variable too: the kind of the assignment, not that of the
        // variable, decides how the 32 bits are read.
        VariableEntry target = MakeVariable(kVariableNumber, c.target);
        VariableEntry source = MakeVariable(kVariableNumber, c.source);
        // Set by the node behind the one under test, so a value of 1 shows that the run went on to
        // the next node.
        VariableEntry marker = MakeVariable(kVariableNumber);
        Graph graph(kThreadedTable);
        // A constant is widened through int32_t, so that -7 arrives in the operand word with its
        // sign extended and not as a large positive number.
        graph.AddDirect(c.kind, Word(&target),
                        c.fromVariable ? Word(&source) : static_cast<PqWord>(static_cast<int32_t>(c.source)));
        graph.AddDirect(SetVarConst, Word(&marker), 1);
        const std::optional<int32_t> raised = RunGraph(graph);
        if (c.want) {
            EXPECT_EQ(raised, std::nullopt);
            EXPECT_EQ(target.value, *c.want);
            EXPECT_EQ(marker.value, 1u);
        } else {
            EXPECT_EQ(raised, 60);
            // The error must come before the store, so the dividend is still there.
            EXPECT_EQ(target.value, c.target);
        }
        EXPECT_EQ(source.value, c.source);
    }
}

TEST_F(RunLoop, OutputPrintsItsLineFromTheBufferItPointsAt) {
    char lines[] = "first\r\n\0second\r\n";
    // The nodes receive the address of this pointer, not of the buffer; the run loop has to read
    // the pointer to find the text, and operand B is the offset from there.
    char* outputText = lines;
    for (const int32_t row : kRows) {
        printed.clear();
        Graph graph(row);
        // The first line takes 5 letters, 2 line-end characters and a terminating zero, so the
        // second starts at offset 8. It is printed first, which shows that the offset and not the
        // order in the buffer decides.
        graph.Add(Operation::Output, Word(&outputText), 8);
        graph.Add(Operation::Output, Word(&outputText), 0);
        EXPECT_EQ(RunGraph(graph), std::nullopt);
        EXPECT_EQ(printed, "second\r\nfirst\r\n");
    }
}

// The flag is the reverse of the value: 0 sets it to 2, the setting at which threaded loop tests
// do not pump, and 5 or -1 sets it to 0.
TEST_F(RunLoop, BusyFromValueSetsTheFlagThatSilencesThreadedPumps) {
    struct Case {
        int32_t value;
        int32_t busy;
    };
    for (const int32_t row : kRows) {
        for (const Case c : {Case{0, 2}, Case{5, 0}, Case{-1, 0}}) {
            // Neither expected result is 7, so a node that wrote nothing would be noticed.
            State().busyFlag = 7;
            Graph graph(row);
            graph.Add(Operation::BusyFromValue, graph.Cells(Integer(c.value)));
            EXPECT_EQ(RunGraph(graph), std::nullopt);
            EXPECT_EQ(State().busyFlag, c.busy) << row << " " << c.value;
        }
    }
}

TEST_F(RunLoop, OnlyTheThreadedRowEvaluatesTheSpareSlot) {
    InstructionEntry count = Instruction(CountCall);
    for (const int32_t row : kRows) {
        instructionCalls = 0;
        Graph graph(row);
        // The operand calls a counting instruction, which makes the evaluation itself visible: one
        // call in the threaded row, none in the call table.
        graph.Add(Operation::Spare26, graph.Cells(Expression(TokenList().Instruction(count).End())));
        EXPECT_EQ(RunGraph(graph), std::nullopt);
        EXPECT_EQ(instructionCalls, row == kThreadedTable ? 1 : 0);
    }
}

// With a source in operand C both rows copy the record and set the callback flag on the target
// only. Without one nothing is copied, and the rows differ: the call table leaves the target
// alone, while the threaded row still sets the flag.
TEST_F(RunLoop, AssignProcedureCopiesTheRecordAndMarksTheCallback) {
    struct Case {
        int32_t row;
        bool withSource;
        bool copied;
        bool marked;
    };
    const Case cases[] = {
        {kCallTable, true, true, true},
        {kThreadedTable, true, true, true},
        {kCallTable, false, false, false},
        {kThreadedTable, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 10 + c.withSource);
        ProcedureEntry target{};
        ProcedureEntry source{};
        std::snprintf(target.name, sizeof target.name, "%s", "target");
        std::snprintf(source.name, sizeof source.name, "%s", "source");
        // A field other than the name, so the test can tell a copy of the record from a copy of
        // its name.
        source.parameterKinds[0] = kPqParameterNumber;
        Graph graph(c.row);
        graph.Add(Operation::AssignProcedure, Word(&target), 0, c.withSource ? Word(&source) : 0);
        EXPECT_EQ(RunGraph(graph), std::nullopt);
        EXPECT_STREQ(target.name, c.copied ? "source" : "target");
        EXPECT_EQ(target.parameterKinds[0], c.copied ? kPqParameterNumber : 0);
        EXPECT_EQ((target.flags & kPqProcedureCallback) != 0, c.marked);
        EXPECT_EQ(source.flags, 0u);
    }
}

// An instruction whose call dimensions the array afresh, as a script
// function of the value may do.
VariableEntry* redimensioned = nullptr;
PqWord DimensionAfresh(const PqWord*) {
    DimensionArray({redimensioned, 1, {20, 0}});
    return 7;
}

// The array has 10 elements when the store begins and 20 once its value has been evaluated. A cell
// address found before the value and used after it would point into the old storage, so the 7 has
// to turn up in the new one.
TEST_F(RunLoop, AStoreFindsItsElementAgainWhenTheValueMovedTheArray) {
    InstructionEntry dimension = Instruction(DimensionAfresh);
    for (const int32_t row : kRows) {
        SCOPED_TRACE(row);
        VariableEntry array = MakeVariable(kVariableNumber);
        // An origin of -1 makes indexes count from 1: index 3 lies at position 2, where the result
        // is read below.
        array.origin1 = -1;
        array.origin2 = -1;
        DimensionArray({&array, 1, {10, 0}});
        // DimensionAfresh takes its array from this global, so it must be set before the run.
        redimensioned = &array;
        // array[3] = dimension()
        Graph graph(row);
        const PqWord target = graph.Cells(Expression(TokenList().Var(array).Index(TokenList().Int(3))));
        graph.Add(Operation::AssignNumber, target,
                  graph.Cells(Expression(TokenList().Instruction(dimension).End())));
        EXPECT_EQ(RunGraph(graph), std::nullopt);
        // A fatal check, because the next statement reads data as the array that the value made.
        ASSERT_EQ(array.dimension1, 20);
        EXPECT_EQ(static_cast<const uint32_t*>(array.data)[2], 7u);
        FreeBlock(array.data);
    }
}

// The target is a plain variable when the statement starts and an array when the value is ready.
// The store must look at it again: the 7 goes to the first element, and the variable's own value
// word stays at 0.
TEST_F(RunLoop, AStoreToAPlainVariableGoesToTheArrayItsValueMadeOfIt) {
    InstructionEntry dimension = Instruction(DimensionAfresh);
    for (const int32_t row : kRows) {
        SCOPED_TRACE(row);
        VariableEntry plain = MakeVariable(kVariableNumber);
        redimensioned = &plain;
        // plain = dimension(), which dimensions plain as an array
        Graph graph(row);
        graph.Add(Operation::AssignNumber, graph.Cells(Expression(TokenList().Var(plain))),
                  graph.Cells(Expression(TokenList().Instruction(dimension).End())));
        EXPECT_EQ(RunGraph(graph), std::nullopt);
        ASSERT_EQ(plain.dimension1, 20);
        EXPECT_EQ(static_cast<const uint32_t*>(plain.data)[0], 7u);
        EXPECT_EQ(plain.value, 0u);
        FreeBlock(plain.data);
    }
}

// An element store finds its cell before its value runs, also when its
// indexes are plain variables or constants and the value calls nothing: an
// index outside the array raises 50 even where the value would divide by
// zero, whose error comes only for a target inside.
TEST_F(RunLoop, AnElementStoreFindsItsCellBeforeItsValueRuns) {
    // Serve as indexes and, in one case, as part of the value; no case writes to them, so they are
    // shared by both rows.
    VariableEntry two = MakeVariable(kVariableNumber, 2);
    VariableEntry three = MakeVariable(kVariableNumber, 3);
    struct Case {
        std::string_view name;
        // A function rather than a finished list, because each case dimensions an array of its own
        // and the cells need its address.
        std::function<TokenList(VariableEntry&)> target;
        TokenList value;
        std::optional<int32_t> error;
        size_t cell;  // where the value lands, the first index running fastest
        uint32_t want;
    };
    // Any evaluation of this value raises 60, so an error of 50 proves that the index was checked
    // first.
    const auto divideByZero = [] { return std::move(TokenList().Int(1).Op(kOpDivide).Int(0)); };
    for (const int32_t row : kRows) {
        SCOPED_TRACE(row);
        // Built anew for each row, because running a case moves its value out.
        Case cases[] = {
            {"a variable and a constant",
             [&](VariableEntry& a) {
                 return std::move(TokenList().Var(a).Index(TokenList().Var(two)).Index(TokenList().Int(2)));
             },
             std::move(TokenList().Int(5)), std::nullopt, 4, 5},
            {"one index",
             [&](VariableEntry& a) { return std::move(TokenList().Var(a).Index(TokenList().Var(three))); },
             std::move(TokenList().Var(three).Op(kOpAdd).Int(3)), std::nullopt, 2, 6},
            {"outside before the value",
             [&](VariableEntry& a) {
                 return std::move(TokenList().Var(a).Index(TokenList().Int(4)).Index(TokenList().Var(two)));
             },
             divideByZero(), 50, 0, 0},
            {"inside, then the value",
             [&](VariableEntry& a) {
                 return std::move(TokenList().Var(a).Index(TokenList().Var(two)).Index(TokenList().Var(two)));
             },
             divideByZero(), 60, 0, 0},
        };
        for (Case& c : cases) {
            SCOPED_TRACE(c.name);
            VariableEntry array = MakeVariable(kVariableNumber);
            array.origin1 = -1;
            array.origin2 = -1;
            // Three by two elements with the first index running fastest: a[2, 2] lies at (2 - 1)
            // + (2 - 1) * 3 = 4, and a[3] at 3 - 1 = 2. In a[4, 2] the first index is past 3 and
            // raises 50.
            DimensionArray({&array, 2, {3, 2}});
            Graph graph(row);
            graph.Add(Operation::AssignNumber, graph.Cells(Expression(c.target(array))),
                      graph.Cells(Expression(std::move(c.value))));
            EXPECT_EQ(RunGraph(graph), c.error);
            const auto* cells = static_cast<const uint32_t*>(array.data);
            if (!c.error) {
                EXPECT_EQ(cells[c.cell], c.want);
            }
            FreeBlock(array.data);
        }
    }
}

// A string condition: left op right, or one literal when op is 0.
std::vector<OperandCell> Condition(const char* left, PqWord op = 0, const char* right = nullptr) {
    // The cells keep the text pointers, so the texts must outlive the graph; the callers pass
    // literals.
    std::vector<OperandCell> cells = {{kPqTypeString, kPqTypeString}, {kCellWord, Word(left)}};
    // 0 stands for no operator; right is read only when there is one.
    if (op != 0) {
        cells.push_back({kCellOperator, op});
        cells.push_back({kCellWord, Word(right)});
    }
    cells.push_back({kCellEnd, -1});
    return cells;
}

// A text on its own takes the then branch, since nothing is compared. With an operator the
// comparison decides, and it ignores case: Hello equals hELLO.
TEST_F(RunLoop, AStringIfIsTrueWithoutAComparisonAndFreesWhatItEvaluated) {
    struct Case {
        const char* name;
        std::vector<OperandCell> condition;
        uint32_t branch;
    };
    const Case cases[] = {
        {"empty text", Condition(""), 1},
        {"text", Condition("abc"), 1},
        {"equal folded", Condition("Hello", kOpEqual, "hELLO"), 1},
        {"unequal", Condition("a", kOpEqual, "b"), 2},
    };
    for (const int32_t row : kRows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (row == kCallTable ? " call table" : " threaded"));
            VariableEntry r = MakeVariable(kVariableNumber);
            Graph graph(row);
            ScriptNode* ifNode = graph.Add(Operation::IfString, 1, graph.Cells(c.condition));
            ScriptNode* thenEnd = Assign(graph, r, TokenList().Int(1));
            ScriptNode* elseNode = graph.Add(Operation::Else, 1);
            Assign(graph, r, TokenList().Int(2));
            ScriptNode* endIf = graph.Add(Operation::EndIf, 1);
            Graph::FalseTarget(ifNode, elseNode);
            Graph::FalseTarget(elseNode, endIf);
            Graph::Continue(thenEnd, endIf);

            // Taken after the graph is built, so that only what the run allocates and fails to
            // free can change the figure. Where no figure is available both readings are nullopt
            // and compare equal.
            const std::optional<size_t> before = LiveHeapBytes();
            EXPECT_EQ(RunGraph(graph), std::nullopt);
            EXPECT_EQ(LiveHeapBytes(), before);
            EXPECT_EQ(r.value, c.branch);
            EXPECT_EQ(State().openIfCount, 0);
        }
    }
}

// A whole-string store replaces the text, while a store with a character position keeps what lies
// in front of it: position 3 into abcdef keeps ab, writes XY and drops the rest, giving abXY with
// length 4. t was made from hello and must not follow when s later becomes bye.
TEST_F(RunLoop, AStringStoreReplacesTheTextOrAppendsAtACharacterPosition) {
    for (const int32_t row : kRows) {
        SCOPED_TRACE(row);
        VariableEntry s = MakeVariable(0);
        VariableEntry t = MakeVariable(0);
        VariableEntry rows = MakeVariable(0);
        // $s = "hello"; $t = $s + "!"; $rows[2, 3] = "XY"; $s = "bye"
        Graph graph(row);
        graph.Add(Operation::AssignString, graph.Cells(StringTarget(s)), graph.Cells(Text("hello")));
        graph.Add(Operation::AssignString, graph.Cells(StringTarget(t)),
                  graph.Cells({{kPqTypeString, kPqTypeString},
                               {kCellVariable, Word(&s)},
                               {kCellOperator, kOpAdd},
                               {kCellWord, Word("!")},
                               {kCellEnd, -1}}));
        graph.Add(Operation::AssignString, graph.Cells(StringTarget(rows, {2, 3})), graph.Cells(Text("XY")));
        graph.Add(Operation::AssignString, graph.Cells(StringTarget(s)), graph.Cells(Text("bye")));

        const std::optional<size_t> before = LiveHeapBytes();
        // The graph already holds the addresses of these variables, so they are filled in place.
        // Doing it after the heap reading makes their storage part of what must be gone at the
        // end.
        s = NewStringVariable();
        t = NewStringVariable();
        rows = NewStringVariable();
        DimensionArray({&rows, 1, {3, 0}});
        StoreString(*static_cast<StringCell*>(ElementAddress({&rows, 1, {2, 0}})), 0, "abcdef");
        EXPECT_EQ(RunGraph(graph), std::nullopt);
        EXPECT_EQ(TextAt(s), "bye");
        EXPECT_EQ(TextAt(t), "hello!");
        EXPECT_EQ(TextAt(rows, 1), "abXY");  // k = 3 + origin A (-1)
        EXPECT_EQ(static_cast<const StringCell*>(rows.data)[1].length, 4);
        // The variables' storage has to be released before the final reading, which otherwise
        // would count it as left behind.
        for (VariableEntry* variable : {&s, &t, &rows}) ReleaseStorage(*variable);
        EXPECT_EQ(LiveHeapBytes(), before);
    }
}

// The call table counts procedure calls in the state block: from a depth of 2047 one more call
// fits, from 2048 it raises 13 and the body does not run. The threaded row ignores that count. In
// each case, the failing one included, the depth is afterwards what it was before.
TEST_F(RunLoop, ProcedureCallsCountTheirDepthInTheCallTableAndNeverPump) {
    struct Case {
        int32_t row;
        int32_t depthBefore;
        std::optional<int32_t> raised;
    };
    const Case cases[] = {
        {kCallTable, 0, std::nullopt},
        {kCallTable, kMaxCallDepth - 1, std::nullopt},
        {kCallTable, kMaxCallDepth, 13},
        {kThreadedTable, kMaxCallDepth, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 10000 + c.depthBefore);
        // Needed because the body of p runs through runEntry and not through the graph's own run.
        SelectRow(c.row);
        pumps = 0;
        State().callDepth = c.depthBefore;
        // p(); goto the end   p: x = 1; return
        VariableEntry x = MakeVariable(kVariableNumber);
        ProcedureEntry p{};
        p.kind = kPqProcedureKindProcedure;
        Graph graph(c.row);
        graph.Add(Operation::CallProcedure, Word(&p), graph.Cells({{kCellEnd, -1}}));
        ScriptNode* skip = graph.Add(Operation::Goto);
        // The CallProcedure node holds only the address of p, so the start node can be entered
        // after the call has been added.
        p.startNode = graph.Add(Operation::ProcedureStart, Word(&p));
        Assign(graph, x, TokenList().Int(1));
        graph.Add(Operation::ReturnVoid);
        // Leads the main flow past the procedure body, which otherwise would follow the call in
        // the order of adding.
        skip->operandA = Word(graph.open());

        EXPECT_EQ(RunGraph(graph), c.raised);
        EXPECT_EQ(x.value, c.raised ? 0u : 1u);
        EXPECT_EQ(State().callDepth, c.depthBefore);
        EXPECT_EQ(pumps, 0);
    }
}

// Calls the function once for its value and once as a statement. The first string passes to the
// store into s; the second has no taker, so the run loop must free it, which the equal heap
// readings confirm.
TEST_F(RunLoop, AStringFunctionsResultGoesToItsCallerOrIsFreed) {
    for (const int32_t row : kRows) {
        SCOPED_TRACE(row);
        SelectRow(row);
        // $s = f(); f(); goto the end   f: return("made")
        VariableEntry s = MakeVariable(0);
        ProcedureEntry f{};
        f.kind = kPqProcedureKindFunction;
        f.resultType = kPqTypeString;
        Graph graph(row);
        // The first end cell closes the function's empty argument list and the second the string
        // expression around it.
        graph.Add(
            Operation::AssignString, graph.Cells(StringTarget(s)),
            graph.Cells(
                {{kPqTypeString, kPqTypeString}, {kCellFunction, Word(&f)}, {kCellEnd, -1}, {kCellEnd, -1}}));
        graph.Add(Operation::CallProcedure, Word(&f), graph.Cells({{kCellEnd, -1}}));
        ScriptNode* skip = graph.Add(Operation::Goto);
        f.startNode = graph.Add(Operation::ProcedureStart, Word(&f));
        graph.Add(Operation::ReturnString, 0, graph.Cells(Text("made")));
        skip->operandA = Word(graph.open());

        const std::optional<size_t> before = LiveHeapBytes();
        s = NewStringVariable();
        EXPECT_EQ(RunGraph(graph), std::nullopt);
        EXPECT_EQ(TextAt(s), "made");
        EXPECT_EQ(State().callDepth, 0);
        ReleaseStorage(s);
        EXPECT_EQ(LiveHeapBytes(), before);
    }
}

// The returned string has no calling statement to own it. The call table raises 12 and must have
// freed it, leaving the register at 0, unlike a number return, whose value stays there. The
// threaded row ends normally and hands it over in the register.
TEST_F(RunLoop, AStringReturnInTheMainProgramLeavesNothingBehind) {
    struct Case {
        int32_t row;
        std::optional<int32_t> raised;
    };
    for (const Case& c : {Case{kCallTable, 12}, Case{kThreadedTable, std::nullopt}}) {
        SCOPED_TRACE(c.row);
        Graph graph(c.row);
        graph.Add(Operation::ReturnString, 0, graph.Cells(Text("made")));
        const std::optional<size_t> before = LiveHeapBytes();
        EXPECT_EQ(RunGraph(graph), c.raised);
        if (c.raised) {
            EXPECT_EQ(g_returnRegister, 0);
        } else {
            // The threaded run's caller owns the string.
            ASSERT_NE(g_returnRegister, 0);
            EXPECT_STREQ(reinterpret_cast<const char*>(g_returnRegister), "made");
            // The test is the owner here and frees the string before the heap is compared.
            FreeBlock(reinterpret_cast<void*>(g_returnRegister));
        }
        EXPECT_EQ(LiveHeapBytes(), before);
    }
}

}  // namespace
}  // namespace engine::interp
