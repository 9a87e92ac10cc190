// Real scripts through the player's compile and the run routine of the
// selected row: the values their variables end with, the lines they print,
// and the error and line of the scripts the compiler refuses.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/abi/engine_exports.h"
#include "engine/compiler/compiler_seam.h"
#include "engine/compiler/code_buffers.h"
#include "engine/compiler/compiler_test_support.h"
#include "engine/compiler/expression_compiler.h"
#include "engine/compiler/variables.h"
#include "engine/interp/compiled_turn.h"
#include "engine/interp/run_loop.h"
#include "engine/interp/threaded_code.h"

namespace engine::compiler {
namespace {

using testing::CompilerTest;
using testing::Console;
using testing::Outcome;

class StatementTest : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        ASSERT_NE(InitPlayer("main.pq"), nullptr);
    }

    // Compiles text for a run with the row selected and runs it from the
    // start node; the outcome of whichever failed, or of the run.
    Outcome CompileAndRun(std::string_view text, int32_t row = interp::kCallTable) {
        State().interpreterMode = row;
        Outcome compiled = CompileForRun(text);
        if (compiled.code) return compiled;
        Console().clear();
        return Run([] {
            EngineState& s = State();
            s.runEntry(s.startNode);
        });
    }

    static std::optional<int32_t> Number(const char* name) {
        const VariableEntry* variable = FindVariable(name, GlobalVariables(), kVariableNumber);
        if (variable == nullptr) return std::nullopt;
        return static_cast<int32_t>(variable->value);
    }

    static std::optional<float> Float(const char* name) {
        const VariableEntry* variable = FindVariable(name, GlobalVariables(), kVariableFloat);
        if (variable == nullptr) return std::nullopt;
        return std::bit_cast<float>(variable->value);
    }

    static std::string Text(const char* name) {
        const VariableEntry* variable = FindVariable(name, GlobalVariables(), kVariableString);
        if (variable == nullptr || variable->data == nullptr) return "<none>";
        const auto* cell = static_cast<const StringCell*>(variable->data);
        return cell->text != nullptr ? cell->text : "";
    }
};

// ---- Control flow in both rows -------------------------------------------------

struct FlowCase {
    const char* name;
    const char* script;
    const char* variable;
    int32_t want;
};

const FlowCase kFlowCases[] = {
    {"IfTakesTheTrueBranchOverTheElse", "%a=2\r\nif(%a>1)\r\n%r=1\r\nelse()\r\n%r=2\r\nendif()\r\n%r+=10\r\n",
     "r", 11},
    {"IfTakesTheElseBranch", "%a=0\r\nif(%a>1)\r\n%r=1\r\nelse()\r\n%r=2\r\nendif()\r\n%r+=10\r\n", "r", 12},
    {"IfWithoutElseSkipsItsBody", "if(0)\r\n%r=5\r\nendif()\r\n%r+=1\r\n", "r", 1},
    {"NestedIfsKeepTheirOwnPartners",
     "%a=1\r\n%b=0\r\nif(%a)\r\nif(%b)\r\n%r=1\r\nelse()\r\n%r=2\r\nendif()\r\n%r*=10\r\nelse()\r\n%r="
     "3\r\nendif()\r\n",
     "r", 20},
    {"FloatConditionIsTestedAsFloatBits",
     "!z=-0.0\r\nif(!z)\r\n%r+=1\r\nendif()\r\n!x=0.3\r\nif(!x)\r\n%r+=10\r\nendif()\r\n!y=0.0\r\nif(!y)"
     "\r\n%r+=100\r\nendif()\r\n",
     "r", 11},
    {"StringConditionCompares", "$s=\"abc\"\r\nif($s==\"abc\")\r\n%r=7\r\nendif()\r\n", "r", 7},
    {"RepeatRunsUntilTheConditionHolds", "repeat()\r\n%i+=1\r\nuntil(%i>=5)\r\n", "i", 5},
    {"BreakInsideAnIfLeavesTheRepeat",
     "repeat()\r\n%i+=1\r\nif(%i==3)\r\nbreak()\r\nendif()\r\n%after+=1\r\nuntil(0)\r\n%r=%i*10+%after\r\n",
     "r", 32},
    {"BreakLeavesOnlyTheInnerLoop",
     "repeat()\r\n%o+=1\r\nrepeat()\r\n%n+=1\r\nbreak()\r\nuntil(0)\r\nuntil(%o==4)\r\n%r=%o*10+%n\r\n", "r",
     44},
    {"ForSumsItsRange", "for(%i=1 TO 10)\r\n%s+=%i\r\nnext()\r\n", "s", 55},
    {"ForWhoseStartIsPastTheLimitNeverRuns", "for(%i=5 TO 1)\r\n%s+=1\r\nnext()\r\n", "s", 0},
    {"ForStepMinusOneCountsDown", "for(%i=5 TO 1 STEP -1)\r\n%s=%s*10+%i\r\nnext()\r\n", "s", 54321},
    {"ForStepIsEvaluatedOnEveryPass",
     "%st=1\r\nfor(%i=0 TO 20 STEP %st)\r\n%n+=1\r\n%st*=2\r\nnext()\r\n%r=%n*100+%i\r\n", "r", 430},
    {"BreakLeavesAFor", "for(%i=1 TO 100)\r\nif(%i==7)\r\nbreak()\r\nendif()\r\nnext()\r\n", "i", 7},
    {"CaseMatchesOneOfItsValues",
     "%v=2\r\nswitch(%v)\r\ncase(1,2,3)\r\n%r=1\r\ncase(4)\r\n%r=4\r\ncaseelse()\r\n%r=9\r\nendswitch()\r\n",
     "r", 1},
    {"CaseElseTakesTheRest",
     "%v=8\r\nswitch(%v)\r\ncase(1,2,3)\r\n%r=1\r\ncase(4)\r\n%r=4\r\ncaseelse()\r\n%r=9\r\nendswitch()\r\n",
     "r", 9},
    {"CaseWithItsOwnComparison",
     "%v=7\r\nswitch(%v)\r\ncase(>5)\r\n%r=1\r\ncase(!=3)\r\n%r=2\r\nendswitch()\r\n%v=4\r\nswitch(%v)"
     "\r\ncase(>"
     "5)\r\n%r+=10\r\ncase(!=3)\r\n%r+=20\r\nendswitch()\r\n",
     "r", 21},
    {"CaseBodyFallsIntoNoOtherCase",
     "%v=1\r\nswitch(%v)\r\ncase(1)\r\n%r+=1\r\ncase(1)\r\n%r+=10\r\ncaseelse()\r\n%r+=100\r\nendswitch()"
     "\r\n",
     "r", 1},
    {"SelectorIsEvaluatedOncePerComparison",
     "switch(Next())\r\ncase(5)\r\n%r=1\r\ncase(20)\r\n%r=2\r\ncase(30)\r\n%r=3\r\nendswitch()\r\n"
     "%r=%r*100+%calls\r\n"
     "function Next():numeric\r\n%calls+=1\r\nreturn(%calls*10)\r\nendfunction\r\n",
     "r", 202},
    {"DoLoopThreeRunsThreeTimes", "do()\r\n%n+=1\r\nloop(3)\r\n", "n", 3},
    {"DoLoopZeroRunsOnce", "do()\r\n%n+=1\r\nloop(0)\r\n", "n", 1},
    {"DoLoopWithoutCountRunsUntilABreak", "do()\r\n%n+=1\r\nif(%n==6)\r\nbreak()\r\nendif()\r\nloop()\r\n",
     "n", 6},
    {"HiddenDoCounterIsAGlobalTheScriptShares",
     "do()\r\n%n+=1\r\nloop(4)\r\ndo()\r\n%__1=9\r\n%m+=1\r\nloop(10)\r\n%r=%__0*100+%m\r\n", "r", 401},
    {"StatementsAfterTheLastEndfunctionNeverRun",
     "%r=Twice(4)\r\nfunction Twice(%x):numeric\r\nreturn(%x*2)\r\nendfunction\r\n%r=99\r\n", "r", 8},
    {"ProcedureRunningToItsEndReturnsZero",
     "%r=5\r\n%r=Nothing()\r\nfunction Nothing():numeric\r\n%x=1\r\nendfunction\r\n", "r", 0},
    {"FibonacciRecurses",
     "%r=Fib(25)\r\nfunction "
     "Fib(%n):numeric\r\nif(%n<2)\r\nreturn(%n)\r\nendif()\r\nreturn(Fib(%n-1)+Fib(%n-2))"
     "\r\nendfunction\r\n",
     "r", 75025},
    {"ProcedureCallStatementPassesItsArguments",
     "Add(3,4)\r\nAdd(10,20)\r\nprocedure Add(%a,%b)\r\n%total+=%a+%b\r\nendprocedure\r\n", "total", 37},
    {"CompoundOperatorsCombineWithTheWholeValue",
     "%a=100\r\n%a-=10+5\r\n%b=3\r\n%b*=2+1\r\n%c=12\r\n%c&=10\r\n%c|=1\r\n%c^=2\r\n%r=%a*10000+%b*100+%"
     "c\r\n",
     "r", 850911},
    {"SeveralStatementsOnOneLine", "if(0)endif()%a=3\r\n", "a", 3},
    {"CallbackRunsTheProcedureAssignedToIt",
     "callback(OnTick(%n))\r\nOnTick=Count\r\nOnTick(5)\r\nOnTick(6)\r\nprocedure "
     "Count(%x)\r\n%sum+=%x\r\nendprocedure\r\n",
     "sum", 11},
};

class ControlFlow : public StatementTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ControlFlow, EndsWithTheValuesTheScriptComputes) {
    for (const FlowCase& c : kFlowCases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = CompileAndRun(c.script, GetParam());
        // The threaded row ends a script whose main code meets a procedure
        // with quit; the values are the same.
        if (outcome.code != kStopQuit || GetParam() != interp::kThreadedTable) {
            ASSERT_FALSE(outcome.code.has_value()) << *outcome.code << " at line " << outcome.lineNo;
        }
        EXPECT_EQ(Number(c.variable), c.want);
    }
}

INSTANTIATE_TEST_SUITE_P(BothRows, ControlFlow, ::testing::Values(interp::kCallTable, interp::kThreadedTable),
                         [](const ::testing::TestParamInfo<int32_t>& row) {
                             return row.param == interp::kCallTable ? "CallTable" : "Threaded";
                         });

// ---- Assignments ---------------------------------------------------------------

TEST_F(StatementTest, AssignsFloatsStringsAndArrayElements) {
    const Outcome outcome = CompileAndRun(
        "!f=2\r\n!f/"
        "=8\r\n$s=\"ab\"\r\n$s+=\"cd\"\r\ndim(%arr[5])\r\n%arr[3]=7\r\n%arr[3]+=1\r\n%x=%arr[3]\r\n");
    ASSERT_FALSE(outcome.code.has_value()) << *outcome.code;
    EXPECT_EQ(Float("f"), 0.25f);
    EXPECT_EQ(Text("s"), "abcd");
    EXPECT_EQ(Number("x"), 8);
}

// The threaded row folds plain assignments of a constant or a variable of
// the target's type into one node; the call table never does.
TEST_F(StatementTest, DirectAssignmentsOnlyWithTheThreadedRow) {
    const char* script = "%a=5\r\n%b=%a\r\n%b+=2\r\n%b*=%a\r\n!f=1.5\r\n!f*=2\r\n%c=%a+1\r\n";
    for (const int32_t row : {interp::kCallTable, interp::kThreadedTable}) {
        SCOPED_TRACE(row);
        const Outcome outcome = CompileAndRun(script, row);
        ASSERT_FALSE(outcome.code.has_value()) << *outcome.code;
        EXPECT_EQ(Number("b"), 35);
        EXPECT_EQ(Float("f"), 3.0f);
        EXPECT_EQ(Number("c"), 6);
        const ScriptNode* first = State().startNode;
        if (row == interp::kThreadedTable) {
            EXPECT_EQ(first->handler, interp::DirectAssignmentHandler(interp::DirectAssignment::SetVarConst));
        } else {
            EXPECT_EQ(interp::OperationOf(first), interp::Operation::AssignNumber);
        }
    }
}

// With the call table, "%v += digits" and "%v -= digits" carry their step
// in the node; every other shape keeps running its expression.
TEST_F(StatementTest, CallTableStepsCarryTheirConstant) {
    const Outcome outcome = CompileAndRun(
        "%a=5\r\n%a += 3\r\n%a-= 10\r\n%b=2147483647\r\n%b+=1\r\n%a+=%b\r\n%a+=1+1\r\n%z+=010\r\n"
        "%a-=0\r\n");
    ASSERT_FALSE(outcome.code.has_value()) << *outcome.code;
    EXPECT_EQ(Number("b"), INT32_MIN);  // wraps as the expression does
    EXPECT_EQ(Number("a"), INT32_MIN);  // -2 + INT32_MIN wraps to INT32_MAX - 1, then + 2
    const PqWord want[] = {0,
                           interp::StepWord(3),
                           interp::StepWord(0u - 10u),
                           0,
                           interp::StepWord(1),
                           0,
                           0,
                           0,
                           interp::StepWord(0)};
    const ScriptNode* node = State().startNode;
    for (size_t i = 0; i < std::size(want); ++i, node = node->next) {
        SCOPED_TRACE(i);
        ASSERT_EQ(interp::OperationOf(node), interp::Operation::AssignNumber);
        EXPECT_EQ(node->operandC, want[i]);
    }
}

// A step whose target became an array stores where the expression would,
// and a step finding no room on the value stack raises 1 as the expression
// would.
TEST_F(StatementTest, CallTableStepsKeepWhatTheExpressionDoes) {
    // The same script with the step written out runs its expression.
    std::vector<std::vector<std::optional<int32_t>>> seen;
    for (const char* step : {"%c+=4", "%c=%c+4"}) {
        SCOPED_TRACE(step);
        const Outcome outcome =
            CompileAndRun(std::string("dim(%c[3])\r\n%c[1]=7\r\n") + step + "\r\n%d=%c[1]\r\n%e=%c\r\n");
        seen.push_back({outcome.code, Number("d"), Number("e")});
    }
    EXPECT_EQ(seen[0], seen[1]);
    State().interpreterMode = interp::kCallTable;
    ASSERT_FALSE(CompileForRun("%a=1\r\n%a+=1\r\n").code.has_value());
    ScriptNode* const step = State().startNode->next;
    ASSERT_NE(step->operandC, 0);
    auto* const last = const_cast<interp::OperandCell*>(
        interp::ReturnCellOf(reinterpret_cast<const interp::OperandCell*>(step->operandB)));
    last->value = interp::LeanReturnOperand(interp::kValueStackWords + 1);
    const Outcome outcome = Run([] { State().runEntry(State().startNode); });
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(Number("a"), 1);
}

// ---- Compare-and-branch tests ----------------------------------------------------

// A test of one integer variable (perhaps with a constant added,
// subtracted, masked or taken as remainder) against a constant or another
// variable gets a node that compares without the evaluator; the same test
// written in parentheses keeps the table's node and runs the evaluator.
// Both must decide alike (signed, wrapping, at the extremes too) and leave
// the same count of open ifs, which a break out of an if leaves raised in
// the call table.
TEST_F(StatementTest, CompareAndBranchTestsDecideAsTheEvaluatorDoes) {
    // What a script testing condition in an if and an until ends with.
    const auto decide = [this](int32_t row, const std::string& setup, const std::string& condition,
                               bool compared) {
        const Outcome outcome =
            CompileAndRun(setup + "if(" + condition +
                              ")\r\n%r=1\r\nelse()\r\n%r=2\r\nendif()\r\n"
                              "repeat()\r\n%n+=1\r\nif(%n>=3)\r\nbreak()\r\nendif()\r\nuntil(" +
                              condition + ")\r\n",
                          row);
        EXPECT_FALSE(outcome.code.has_value()) << *outcome.code << " at line " << outcome.lineNo;
        const ScriptNode* const ifNode = State().startNode->next->next;
        EXPECT_EQ(interp::OperationOf(ifNode), interp::Operation::IfNumber);
        EXPECT_EQ(ifNode->handler != interp::OperationHandler(row, interp::Operation::IfNumber), compared);
        return std::vector<std::optional<int32_t>>{Number("r"), Number("n"), State().openIfCount};
    };
    const char* const operators[] = {"==", "!=", "<", "<=", ">", ">="};
    const char* const lefts[] = {"%a", "%a+1", "%a-1", "%a MOD 3", "%a & 6"};
    // %a, and the constant on the right, which %b holds too.
    const std::pair<const char*, const char*> values[] = {
        {"1", "2"},         {"2", "2"}, {"3", "2"}, {"-1", "0"}, {"-2147483647-1", "2147483647"},
        {"2147483647", "0"}};
    for (const int32_t row : {interp::kCallTable, interp::kThreadedTable}) {
        for (const auto& [a, b] : values) {
            const std::string setup = std::string("%a=") + a + "\r\n%b=" + b + "\r\n";
            for (const char* op : operators) {
                for (const char* left : lefts) {
                    for (const std::string& right : {std::string(b), std::string("%b")}) {
                        const std::string test = left + std::string(op) + right;
                        SCOPED_TRACE(test + " with %a=" + a + " %b=" + b + " row " + std::to_string(row));
                        EXPECT_EQ(decide(row, setup, test, true),
                                  decide(row, setup, "(" + test + ")", false));
                    }
                }
            }
        }
    }
}

// Only an integer variable against a constant or a variable makes the
// shape, and only a bare constant closes a loop without a comparison.
TEST_F(StatementTest, OtherConditionsKeepTheTablesNodes) {
    struct Case {
        const char* condition;
        bool ifCompared;
        bool untilCompared;
    };
    const Case cases[] = {
        {"%a>5", true, true},        {"%a<%b", true, true},         {"0", false, true},
        {"%a", false, false},        {"%a+1>5", true, true},        {"5<%a", false, false},
        {"!f>1.5", false, false},    {"%a>5 AND %b", false, false}, {"%a>Two()", false, false},
        {"%a MOD 4==1", true, true}, {"%a*2>5", false, false},      {"%a+%b>5", false, false},
    };
    for (const int32_t row : {interp::kCallTable, interp::kThreadedTable}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.condition) + " row " + std::to_string(row));
            const Outcome outcome = CompileAndRun(
                std::string("if(") + c.condition + ")\r\nendif()\r\nrepeat()\r\nbreak()\r\nuntil(" +
                    c.condition + ")\r\nfunction Two():numeric\r\nreturn(2)\r\nendfunction\r\n",
                row);
            if (outcome.code != kStopQuit || row != interp::kThreadedTable) {
                ASSERT_FALSE(outcome.code.has_value()) << *outcome.code;
            }
            const ScriptNode* ifNode = nullptr;
            const ScriptNode* untilNode = nullptr;
            for (const ScriptNode* node = State().startNode; untilNode == nullptr; node = node->next) {
                const interp::Operation kind = interp::OperationOf(node);
                ASSERT_NE(kind, interp::Operation::EndProgram);
                if (kind == interp::Operation::IfNumber && ifNode == nullptr) ifNode = node;
                if (kind == interp::Operation::Until) untilNode = node;
            }
            ASSERT_NE(ifNode, nullptr);
            EXPECT_EQ(ifNode->handler != interp::OperationHandler(row, interp::Operation::IfNumber),
                      c.ifCompared);
            EXPECT_EQ(untilNode->handler != interp::OperationHandler(row, interp::Operation::Until),
                      c.untilCompared);
        }
    }
}

// A remainder by 0 raises 60 as the evaluator does: such a test keeps it.
TEST_F(StatementTest, ARemainderByZeroKeepsTheEvaluatorsError) {
    for (const int32_t row : {interp::kCallTable, interp::kThreadedTable}) {
        SCOPED_TRACE(row);
        const Outcome outcome = CompileAndRun("%a=5\r\nif(%a MOD 0==1)\r\n%r=1\r\nendif()\r\n", row);
        EXPECT_EQ(outcome.code, 60);
        EXPECT_EQ(State().startNode->next->handler,
                  interp::OperationHandler(row, interp::Operation::IfNumber));
    }
}

// A compare-and-branch node finding no room on the value stack raises 1 at
// its own line, as the evaluator would, before the test decides anything.
TEST_F(StatementTest, CompareAndBranchTestsCheckTheValueStacksRoom) {
    struct Case {
        const char* script;
        int32_t node;  // the test's node, counted from the start node
        int32_t line;  // counted from 1
        const char* variable;
        std::optional<int32_t> want;
    };
    const Case cases[] = {
        {"%a=1\r\nif(%a>0)\r\n%r=1\r\nendif()\r\n", 1, 2, "r", 0},
        {"%a=1\r\n%b=1\r\nif(%a==%b)\r\n%r=1\r\nendif()\r\n", 2, 3, "r", 0},
        {"repeat()\r\n%a+=1\r\nuntil(%a>=5)\r\n", 2, 3, "a", 1},
        {"repeat()\r\n%a+=1\r\nuntil(1)\r\n%r=1\r\n", 2, 3, "r", 0},
    };
    for (const int32_t row : {interp::kCallTable, interp::kThreadedTable}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.script) + " row " + std::to_string(row));
            State().interpreterMode = row;
            ASSERT_FALSE(CompileForRun(c.script).code.has_value());
            ScriptNode* node = State().startNode;
            for (int32_t i = 0; i < c.node; ++i) node = node->next;
            const interp::Operation kind = interp::OperationOf(node);
            ASSERT_TRUE(kind == interp::Operation::IfNumber || kind == interp::Operation::Until);
            ASSERT_NE(node->handler, interp::OperationHandler(row, kind));
            auto* const last = const_cast<interp::OperandCell*>(
                interp::ReturnCellOf(reinterpret_cast<const interp::OperandCell*>(node->operandB)));
            last->value = interp::LeanReturnOperand(interp::kValueStackWords + 1);
            const Outcome outcome = Run([] { State().runEntry(State().startNode); });
            EXPECT_EQ(outcome.code, 1);
            EXPECT_EQ(outcome.lineNo, c.line);
            EXPECT_EQ(Number(c.variable), c.want);
        }
    }
}

// A for loop without a step gets a head that runs its plain turns itself,
// a loop closed by a compared test a tail that does, and a switch whose
// cases test alike an opening that runs its failing cases.
// Every script ends exactly as it does with the head's own compare-and-branch
// handler, whatever the body holds: the variables, the error and its line,
// and the count of open ifs.
TEST_F(StatementTest, LoopHeadsRunTheirTurnsAsTheRunLoopDoes) {
    struct Case {
        const char* script;
        std::vector<const char*> variables;
        // The count of open ifs the run starts with; a plug-in may have
        // written any into the state block.
        int32_t openIfs = 0;
    };
    const char* const grow = "function Grow():numeric\r\ndim(%t[2])\r\nreturn(7)\r\nendfunction\r\n";
    const Case cases[] = {
        {"%x=1\r\nfor(%i=1 TO 50)\r\n%x=%x*1103515245+12345\r\n%m=%m^(%x>>16)\r\nnext()\r\n",
         {"x", "m", "i"}},
        {"dim(%g[4][3])\r\nfor(%r=1 TO 3)\r\nfor(%j=0 TO 2)\r\nfor(%i=0 TO 3)\r\n%g[%i][%j]=%i*%j+%r\r\n"
         "next()\r\nnext()\r\nfor(%j=0 TO 2)\r\nfor(%i=0 TO 3)\r\n%t+=%g[%i][%j]\r\nnext()\r\n"
         "next()\r\nnext()\r\n",
         {"t", "i", "j", "r"}},
        {"for(%i=1 TO 25)\r\nswitch(%i MOD 4)\r\ncase(0)\r\n%h+=1\r\ncase(1)\r\n%h+=10\r\n"
         "case(3)\r\n%h+=100\r\n"
         "endswitch()\r\nnext()\r\n",
         {"h", "i"}},
        {"for(%i=1 TO 9)\r\n%d=%i-4\r\n%q=100/%d\r\n%s+=%q\r\nnext()\r\n", {"s", "i", "d"}},
        {"dim(%g[3])\r\nfor(%i=0 TO 5)\r\n%g[%i]=%i\r\n%s+=%i\r\nnext()\r\n", {"s", "i"}},
        // No if open for the EndIf behind the head to close: 5 in the first turn.
        {"%x=1\r\nfor(%i=1 TO 5)\r\n%x=%x*3+1\r\nnext()\r\n", {"x", "i"}, -1},
        {"for(%i=1 TO 100)\r\n%s+=%i\r\nif(%s>50)\r\nbreak()\r\nendif()\r\nnext()\r\n", {"s", "i"}},
        {"for(%i=1 TO 20)\r\n%i+=2\r\n%s+=%i\r\nnext()\r\n", {"s", "i"}},
        {"%n=10\r\nfor(%i=1 TO %n)\r\n%n-=1\r\n%s+=%i\r\nnext()\r\n", {"s", "i", "n"}},
        {"for(%i=2147483640 TO 2147483647)\r\n%s+=1\r\nif(%s>20)\r\nbreak()\r\nendif()\r\nnext()\r\n",
         {"s", "i"}},
        {"for(%i=1 TO 5)\r\nnext()\r\nfor(%j=5 TO 1)\r\n%s+=1\r\nnext()\r\n", {"s", "i", "j"}},
        {"for(%i=1 TO 3)\r\n$s+=\"a\"\r\n%n+=%i\r\nnext()\r\n", {"n", "i"}},
        {"for(%i=1 TO 3)\r\n%t=Grow()\r\n%s+=%t+%i\r\nnext()\r\n", {"s", "i"}},
        {"for(%i=1 TO 30)\r\nswitch(%i MOD 5)\r\ncase(0)\r\n%h+=1\r\ncase(2)\r\n%h+=10\r\ncaseelse()\r\n"
         "%h+=100\r\nendswitch()\r\nnext()\r\n",
         {"h", "i"}},
        {"for(%i=1 TO 30)\r\nswitch(%i)\r\ncase(%k)\r\n%h+=1\r\ncase(%k+1)\r\n%h+=10\r\ncase(7)\r\n"
         "%h+=100\r\n"
         "endswitch()\r\n%k+=1\r\nnext()\r\n",
         {"h", "i", "k"}},
        {"for(%i=1 TO 12)\r\nswitch(%i MOD 3)\r\ncase(0)\r\nswitch(%i & 4)\r\ncase(4)\r\n%h+=1\r\n"
         "case(0)\r\n%h+=10\r\nendswitch()\r\ncase(1, 2)\r\n%h+=100\r\nendswitch()\r\nnext()\r\n",
         {"h", "i"}},
        {"for(%i=1 TO 9)\r\nswitch(%i MOD 4)\r\ncase(1)\r\n%h+=1\r\ncase(2)\r\n%h/=%i-6\r\n"
         "case(3)\r\n%h+=1\r\n"
         "endswitch()\r\nnext()\r\n",
         {"h", "i"}},
        {"repeat()\r\n%i+=1\r\n%s+=%i*%i\r\nuntil(%i>=20)\r\n", {"s", "i"}},
        {"%i=5\r\nrepeat()\r\n%i-=1\r\n%s+=10/%i\r\nuntil(%i<0)\r\n", {"s", "i"}},
        {"repeat()\r\n%i+=1\r\nif(%i==3)\r\n%s+=1\r\nendif()\r\nuntil(%i>5)\r\n", {"s", "i"}},
        {"for(%j=1 TO 3)\r\n%i=0\r\nrepeat()\r\n%i+=%j\r\nuntil(%i>=7)\r\n%s+=%i\r\nnext()\r\n",
         {"s", "i", "j"}},
        {"repeat()\r\n%i+=1\r\nif(%i>=4)\r\nbreak()\r\nendif()\r\nuntil(%s>0)\r\n", {"s", "i"}},
        {"%x=7\r\nfor(%i=1 TO 20)\r\n%x=%x*1640531535+2147483647\r\n!f=%x*3+1\r\n%y=!f\r\n"
         "%m=%m^(%x>>31)\r\n%m=%m^(%i>>33)\r\nnext()\r\n",
         {"x", "y", "m", "i"}},
        // Element stores with a constant index, an index of its own, origins
        // and float cells; float stores, conversions and an instruction call.
        {"dim(%o[5][3])\r\norigin(%o[0][1])\r\ndim(!v[5])\r\nfor(%i=1 TO 4)\r\n%o[%i][2]=%i*7\r\n"
         "%o[1][%i MOD 3+1]+=%i\r\n!v[%i]=%i*0.75\r\n!a+=1.5\r\n!s=!s+number.sin.get(!a*90)*0.5\r\n"
         "%t+=%o[%i][2]+%o[1][%i MOD 3+1]\r\n%y=!v[%i]+!s*1000\r\nnext()\r\n%z=!a*2\r\n",
         {"t", "y", "z", "i"}},
        // Integer values read as chains of operations, wrapping and with
        // shift counts of 32 and more; commuted closing operations, one that
        // may not be commuted, and a chain too long to hold.
        {"%a=-7\r\n%m=1\r\n%w=1\r\n%o=-1\r\nfor(%i=1 TO 40)\r\n%p=%i*1640531535+%a\r\n%q=%p-%i-12345\r\n"
         "%r=%p&65535|%i\r\n%s=%q^%i<<%i\r\n%t=%t+(%p>>%i)\r\n%u=%u+(%q>>>%i)\r\n%v=%v+(%p>>3)\r\n"
         "%w=%w*(%i|1)\r\n%m=%m^(%q>>>7)\r\n%n=%n|(%p&255)\r\n%o=%o&(%p|3)\r\n%d=%d-(%p>>3)\r\n"
         "%e=%i+1-2*3+4\r\n%f=%p>>>3+%i<<1\r\nnext()\r\n",
         {"p", "q", "r", "s", "t", "u", "v", "w", "m", "n", "o", "d", "e", "f", "i"}},
        // Float chains, rounded to single at each operation, through zero
        // divisors and NaN; their bits are compared through %b.
        {"!a=0.1\r\n!z=0.0\r\nfor(%i=1 TO 30)\r\n!a=!a*1.37+0.3\r\n!c=!a/!z\r\n!d=!c-!c\r\n!e=!e/3.0-!a\r\n"
         "%b=%b*31+!a\r\nnext()\r\n",
         {"!a", "!c", "!d", "!e", "b", "i"}},
        // Values whose first operand is an element with plain indexes.
        {"dim(%k[4][3])\r\nfor(%j=1 TO 3)\r\nfor(%i=1 TO 4)\r\n%k[%i][%j]=%i*%j+%r\r\nnext()\r\nnext()\r\n"
         "for(%j=1 TO 3)\r\nfor(%i=1 TO 4)\r\n%t+=%k[%i][%j]\r\n%u=%u^%k[%i][2]<<%j\r\n%v=%k[%i][%j]*3-%i\r\n"
         "%w=%k[%j+1][1]+%w\r\n%k[%i][%j]=%k[%i][1]-%t\r\nnext()\r\nnext()\r\n",
         {"t", "u", "v", "w", "i", "j"}},
        // Targets that are arrays before the loop take the general store.
        {"dim(%t[3])\r\nfor(%i=1 TO 3)\r\n%t=%i*2\r\n%t+=1\r\n%s+=%t\r\nnext()\r\n", {"s", "i"}},
        // Float calls of a plain variable, made without their handler, with
        // float operations behind them and closing onto a pushed variable;
        // beside them integer stores of such calls (NaN among them), which
        // the general store runs.
        {"!a=-2.75\r\nfor(%i=1 TO 12)\r\n!a+=0.75\r\n%c=%c+number.sqrt.get(!a)\r\n"
         "%d=%d^number.abs.get(!a)<<2\r\n!e=!e-number.cos.get(!a)/3.0\r\n!f=number.exp.get(!a)-!f\r\n"
         "!g=!g/number.tan.get(!a)\r\nnext()\r\n",
         {"c", "d", "!e", "!f", "!g", "i"}},
        // An element outside the array in a later turn, before the value
        // divides by zero; then a division by zero in a later turn.
        {"dim(%e[2][2])\r\nfor(%i=1 TO 4)\r\n%s+=%i\r\n%e[1][%i]=10/(%i-3)\r\nnext()\r\n", {"s", "i"}},
        {"dim(%h[9])\r\nfor(%i=1 TO 4)\r\n%h[%i]=%i\r\n%s+=10/(%i-3)\r\nnext()\r\n", {"s", "i"}},
        // One-number instruction calls run from the turn: alone, closing
        // onto a variable pushed before them (in an order that must not be
        // turned round), with operations behind them, converted to integer
        // and to float, with integer arguments converted, arguments that are
        // infinite or NaN, and an argument that raises in a later turn.
        {"!a=-0.5\r\n!z=0.0\r\n%k=3\r\n!v=1000.0\r\nfor(%i=1 TO 12)\r\n!a+=0.75\r\n!p=number.sin.get(!a)\r\n"
         "!q=!q-number.cos.get(!a*45)*0.5+!p\r\n!r=!r/number.sqrt.get(!a-2)\r\n%c=%c*%k+number.ceil.get(!a)\r\n"
         "%f=%f-number.sqrt.get(!a*7)\r\n!g=number.floor.get(!a)*1.5\r\n!h=number.sin.get(%i*30)\r\n"
         "!n=!n+number.abs.get(!a/!z)\r\n!o=number.exp.get(!a/!z-!a/!z)\r\n%e=%e^number.abs.get(%i-6)<<3\r\n"
         "!w=!w-number.cos.get(!a*45)\r\n!v=!v/number.sqrt.get(!a+2)\r\nnext()\r\n",
         {"!p", "!q", "!r", "c", "f", "!g", "!h", "!n", "!o", "e", "!w", "!v", "i"}},
        {"dim(%l[3])\r\nfor(%i=1 TO 5)\r\n%s+=%i\r\n!r=!r+number.sin.get(%l[%i])\r\nnext()\r\n",
         {"s", "!r", "i"}},
        {"dim(%l[3])\r\n%l[2]=5\r\nfor(%i=1 TO 5)\r\n%s+=%l[%i]\r\nnext()\r\n", {"s", "i"}},
    };
    // Puts the compare-and-branch handler of every fused head and tail back.
    const auto unfuse = [] {
        for (ScriptNode* node = State().startNode; interp::OperationOf(node) != interp::Operation::EndProgram;
             node = node->next) {
            const interp::Operation kind = interp::OperationOf(node);
            if (kind == interp::Operation::Mark)
                node->handler = interp::OperationHandler(interp::kCallTable, kind);
            if (kind != interp::Operation::IfNumber && kind != interp::Operation::Until) continue;
            const interp::NodeHandler compared =
                interp::CompareAndBranchHandler(interp::kCallTable, kind, node->operandB);
            node->handler =
                compared != nullptr ? compared : interp::OperationHandler(interp::kCallTable, kind);
        }
    };
    using Ending = std::tuple<std::optional<int32_t>, int32_t, int32_t, std::vector<std::optional<int32_t>>>;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<Ending> endings;
        for (const bool fused : {true, false}) {
            State().interpreterMode = interp::kCallTable;
            ASSERT_FALSE(CompileForRun(std::string(c.script) + grow).code.has_value());
            bool anyFused = false;
            for (ScriptNode* node = State().startNode;
                 interp::OperationOf(node) != interp::Operation::EndProgram; node = node->next) {
                const interp::Operation kind = interp::OperationOf(node);
                anyFused = anyFused ||
                           ((kind == interp::Operation::IfNumber || kind == interp::Operation::Until) &&
                            node->handler !=
                                interp::CompareAndBranchHandler(interp::kCallTable, kind, node->operandB) &&
                            node->handler != interp::OperationHandler(interp::kCallTable, kind));
            }
            EXPECT_TRUE(anyFused);
            if (!fused) unfuse();
            State().openIfCount = c.openIfs;
            const Outcome outcome = Run([] { State().runEntry(State().startNode); });
            if (c.openIfs < 0) {
                EXPECT_EQ(outcome.code, 5);
            }
            std::vector<std::optional<int32_t>> values;
            // A name with its float sigil is compared by its bits.
            for (const char* name : c.variables) {
                if (name[0] != '!') {
                    values.push_back(Number(name));
                } else if (const std::optional<float> value = Float(name + 1)) {
                    values.push_back(std::bit_cast<int32_t>(*value));
                } else {
                    values.push_back(std::nullopt);
                }
            }
            endings.emplace_back(outcome.code, outcome.code ? outcome.lineNo : 0, State().openIfCount,
                                 values);
        }
        EXPECT_EQ(endings[0], endings[1]);
    }
    // A few that must end with an error, so the table above tests them.
    State().interpreterMode = interp::kCallTable;
    ASSERT_FALSE(CompileForRun(cases[3].script).code.has_value());
    const Outcome divided = Run([] { State().runEntry(State().startNode); });
    EXPECT_EQ(divided.code, 60);
    EXPECT_EQ(divided.lineNo, 3);
    EXPECT_EQ(Number("s"), 100 / -3 + 100 / -2 + 100 / -1);
    struct Failing {
        size_t index;
        int32_t code;
        int32_t lineNo;
        int32_t s;
    };
    const size_t count = std::size(cases);
    for (const Failing& f : {Failing{count - 5, 50, 4, 6}, Failing{count - 4, 60, 4, 10 / -2 + 10 / -1},
                             Failing{count - 2, 50, 4, 1 + 2 + 3 + 4}, Failing{count - 1, 50, 4, 5}}) {
        SCOPED_TRACE(cases[f.index].script);
        ASSERT_FALSE(CompileForRun(cases[f.index].script).code.has_value());
        const Outcome outcome = Run([] { State().runEntry(State().startNode); });
        EXPECT_EQ(outcome.code, f.code);
        EXPECT_EQ(outcome.lineNo, f.lineNo);
        EXPECT_EQ(Number("s"), f.s);
    }
}

// An instruction without a handler raises 8 at its store's line from the
// compiled turn too, with the stores before it done and the value stack's
// top where it was.
TEST_F(StatementTest, ACompiledTurnsInstructionWithoutHandlerRaises8) {
    State().interpreterMode = interp::kCallTable;
    ASSERT_FALSE(
        CompileForRun("for(%i=1 TO 5)\r\n%s+=%i\r\n!r=!r+number.sin.get(!a)*0.5\r\nnext()\r\n").code.has_value());
    const ScriptNode* mark = State().startNode;
    while (interp::OperationOf(mark) != interp::Operation::Mark) mark = mark->next;
    const auto& turn = *reinterpret_cast<const interp::CompiledTurn*>(mark->operandB);
    const interp::TurnStep* call = interp::StepsOf(turn);
    while (call != interp::StepsOf(turn) + turn.stepCount && call->kind != interp::TurnStepKind::Call) ++call;
    ASSERT_NE(call, interp::StepsOf(turn) + turn.stepCount);
    auto& instruction = const_cast<InstructionEntry&>(*call->instruction);
    const PqInstructionHandler handler = instruction.handler;
    instruction.handler = nullptr;
    const uint32_t* const top = interp::g_valueTop;
    const Outcome outcome = Run([] { State().runEntry(State().startNode); });
    instruction.handler = handler;
    EXPECT_EQ(outcome.code, 8);
    EXPECT_EQ(outcome.lineNo, 3);
    EXPECT_EQ(Number("s"), 1);
    EXPECT_EQ(interp::g_valueTop, top);
}

// The Call steps of the first loop's compiled turn, in order.
std::vector<const interp::TurnStep*> CompiledCalls() {
    const ScriptNode* mark = State().startNode;
    while (interp::OperationOf(mark) != interp::Operation::Mark) mark = mark->next;
    std::vector<const interp::TurnStep*> calls;
    if (mark->operandB == 0) return calls;
    const auto& turn = *reinterpret_cast<const interp::CompiledTurn*>(mark->operandB);
    for (int32_t i = 0; i < turn.stepCount; ++i) {
        const interp::TurnStep& step = interp::StepsOf(turn)[i];
        if (step.kind == interp::TurnStepKind::Call) calls.push_back(&step);
    }
    return calls;
}

// The number class's float calls of a variable run from the compiled turn
// without their handler, and give its bits for every argument: negative,
// huge, infinite, NaN and subnormal ones among them.
TEST_F(StatementTest, ACompiledTurnsNumberCallsGiveTheirHandlersBits) {
    const char* const calls[] = {
        "!ra=number.sin.get(!a)",  "!rb=number.cos.get(!a)",  "!rc=number.tan.get(!a)",
        "!rd=number.asin.get(!a)", "!re=number.acos.get(!a)", "!rf=number.atan.get(!a)",
        "!rg=number.sqrt.get(!a)", "!rh=number.abs.get(!a)",  "!ri=number.exp.get(!a)"};
    std::string script = "for(%i=1 TO 1)\r\n";
    for (const char* call : calls) script.append(call).append("\r\n");
    State().interpreterMode = interp::kCallTable;
    ASSERT_FALSE(CompileForRun(script.append("next()\r\n")).code.has_value());
    const std::vector<const interp::TurnStep*> steps = CompiledCalls();
    ASSERT_EQ(steps.size(), std::size(calls));
    for (const interp::TurnStep* step : steps) ASSERT_NE(step->function, nullptr);
    auto* const argument = const_cast<VariableEntry*>(FindVariable("a", GlobalVariables(), kVariableFloat));
    ASSERT_NE(argument, nullptr);
    const float values[] = {0.0f, -0.0f,    30.0f,      -30.0f,  90.0f,       -270.0f, 0.25f,  -0.5f,
                            1.0f, 4363.25f, 249999.75f, -1.0e7f, 16777215.0f, 1.0e20f, -2.5e9f};
    // The largest finite magnitudes, infinities, NaNs (one negative with a
    // payload) and subnormals.
    std::vector<uint32_t> arguments = {0x7f7fffffu, 0xff7fffffu, 0x7f800000u, 0xff800000u,
                                       0x7fc00000u, 0xffc00001u, 0x00000001u, 0x807fffffu};
    for (const float value : values) arguments.push_back(std::bit_cast<uint32_t>(value));
    for (const uint32_t bits : arguments) {
        SCOPED_TRACE(bits);
        argument->value = bits;
        const Outcome outcome = Run([] { State().runEntry(State().startNode); });
        ASSERT_FALSE(outcome.code.has_value());
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(calls[i]);
            PqWord args[kPqMaxArguments] = {static_cast<PqWord>(bits)};
            EXPECT_EQ(steps[i]->target->value, interp::LowWord(steps[i]->instruction->handler(args)));
        }
    }
}

// What a handler put in place of one whose number function the turn knew
// saw when it was called.
struct SeenByHandler {
    std::vector<ptrdiff_t> pushes;  // the value stack's top, from where the statement found it
    bool slotsClear = true;         // every slot past the first read 0
    PqWord argument = 0;
};
SeenByHandler seenByHandler;
const uint32_t* statementTop = nullptr;

PqWord WatchingHandler(const PqWord* args) {
    seenByHandler.pushes.push_back(interp::g_valueTop - statementTop);
    for (int32_t i = 1; i < kPqMaxArguments; ++i) {
        seenByHandler.slotsClear = seenByHandler.slotsClear && args[i] == 0;
    }
    seenByHandler.argument = args[0];
    return std::bit_cast<uint32_t>(2.0f);
}

// A handler that differs from the one the turn was laid out with is called
// as the evaluator calls it: with the value stack's top moved past what the
// value pushed first, the slots past the argument clear, its result used.
TEST_F(StatementTest, ACompiledTurnsCallTakesAHandlerPutInPlaceOfTheOneItKnew) {
    State().interpreterMode = interp::kCallTable;
    ASSERT_FALSE(CompileForRun("!a=30.0\r\nfor(%i=1 TO 2)\r\n!p=number.sin.get(!a)\r\n"
                               "!q=!q+number.sin.get(!a)*0.5\r\nnext()\r\n")
                     .code.has_value());
    const std::vector<const interp::TurnStep*> steps = CompiledCalls();
    ASSERT_EQ(steps.size(), 2u);
    ASSERT_NE(steps[0]->function, nullptr);
    auto& instruction = const_cast<InstructionEntry&>(*steps[0]->instruction);
    const PqInstructionHandler handler = instruction.handler;
    instruction.handler = WatchingHandler;
    seenByHandler = {};
    statementTop = interp::g_valueTop;
    const Outcome outcome = Run([] { State().runEntry(State().startNode); });
    instruction.handler = handler;
    EXPECT_FALSE(outcome.code.has_value());
    EXPECT_EQ(Float("p"), 2.0f);
    EXPECT_EQ(Float("q"), 2.0f);
    EXPECT_EQ(seenByHandler.pushes, (std::vector<ptrdiff_t>{1, 2, 1, 2}));
    EXPECT_TRUE(seenByHandler.slotsClear);
    EXPECT_EQ(seenByHandler.argument, static_cast<PqWord>(std::bit_cast<uint32_t>(30.0f)));
    EXPECT_EQ(interp::g_valueTop, statementTop);
}

// The call checks the room of its whole value, then of its argument with
// the value stack's top where the value's first push leaves it: exactly
// enough room runs, one word less raises 1 at the store's line with the
// stores before it done.
TEST_F(StatementTest, ACompiledTurnsCallChecksTheRoomOfItsValueAndArgument) {
    struct Case {
        bool argument;    // the argument's return cell, else the whole value's
        int32_t shortBy;  // words of room short of what the check asks
        std::optional<int32_t> code;
    };
    const Case cases[] = {{false, 0, std::nullopt}, {false, 1, 1}, {true, 0, std::nullopt}, {true, 1, 1}};
    const uint32_t* const end = interp::LeanHighestTop(interp::LeanReturnOperand(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.argument << " " << c.shortBy);
        State().interpreterMode = interp::kCallTable;
        ASSERT_FALSE(CompileForRun("for(%i=1 TO 3)\r\n%s+=1\r\n!q=!q+number.sin.get(!a)*0.5\r\nnext()\r\n")
                         .code.has_value());
        const std::vector<const interp::TurnStep*> steps = CompiledCalls();
        ASSERT_EQ(steps.size(), 1u);
        ASSERT_NE(steps[0]->function, nullptr);
        const ptrdiff_t room = end - interp::g_valueTop;
        if (c.argument) {
            auto* const last = const_cast<interp::OperandCell*>(steps[0]->argumentLast);
            last->value = interp::LeanReturnOperand(static_cast<int32_t>(room) - 2 + c.shortBy);
        } else {
            const_cast<interp::OperandCell*>(steps[0]->last)->value = room + c.shortBy;
        }
        const Outcome outcome = Run([] { State().runEntry(State().startNode); });
        EXPECT_EQ(outcome.code, c.code);
        if (c.code) {
            EXPECT_EQ(outcome.lineNo, 3);
        }
        EXPECT_EQ(Number("s"), c.code ? 1 : 3);
    }
}

// The compiler gives a loop its compiled turn only when every statement of
// the body is a numeric store that calls no script function.
TEST_F(StatementTest, OnlyABodyOfNumericStoresGetsACompiledTurn) {
    const char* const grow = "function Grow():numeric\r\nreturn(7)\r\nendfunction\r\n";
    const std::pair<const char*, bool> cases[] = {
        {"for(%i=1 TO 5)\r\n%x=%x*1103515245+12345\r\n%m=%m^(%x>>16)\r\nnext()\r\n", true},
        {"dim(%g[5][5])\r\nfor(%i=1 TO 5)\r\n%g[%i][1]=%i*2\r\n%s+=%g[%i][1]\r\nnext()\r\n", true},
        {"for(%i=1 TO 5)\r\n!s=!s+number.sin.get(!a)*0.5\r\n!a+=0.25\r\nnext()\r\n", true},
        {"for(%i=1 TO 5)\r\nnext()\r\n", true},
        {"for(%i=1 TO 5)\r\n%s=%s+Grow()\r\nnext()\r\n", false},
        {"dim(%g[9])\r\nfor(%i=1 TO 5)\r\n%g[Grow()]=1\r\nnext()\r\n", false},
        {"for(%i=1 TO 5)\r\nif(%i>2)\r\n%s+=1\r\nendif()\r\nnext()\r\n", false},
        {"for(%i=1 TO 5)\r\n$t+=\"a\"\r\nnext()\r\n", false},
        {"for(%i=1 TO 5 STEP 2)\r\n%s+=1\r\nnext()\r\n", false},
    };
    for (const auto& [script, compiled] : cases) {
        SCOPED_TRACE(script);
        State().interpreterMode = interp::kCallTable;
        ASSERT_FALSE(CompileForRun(std::string(script) + grow).code.has_value());
        const ScriptNode* mark = State().startNode;
        while (interp::OperationOf(mark) != interp::Operation::Mark) mark = mark->next;
        EXPECT_EQ(mark->operandB != 0, compiled);
    }
}

// A switch whose cases compare a plain selector with constants goes to the
// case that holds in one step from its Mark. Each script ends exactly as it
// does with the cases run one by one, by the opening's chain or by the run
// loop: the variables, the error and its line, and the count of open ifs.
TEST_F(StatementTest, SwitchesGoToTheirCaseAsTheCasesRunOneByOne) {
    struct Case {
        std::string script;
        std::vector<PqWord> jumpCases;  // the cases each switch's Mark jumps over, in order
        std::vector<const char*> variables;
    };
    const auto turns = [](const char* body) {
        return std::string("for(%i=1 TO 13)\r\n") + body + "%n+=1\r\nnext()\r\n";
    };
    const Case cases[] = {
        // none matches, ever; then the first, a middle and the last
        {turns("switch(%i MOD 5)\r\ncase(7)\r\n%h+=1\r\ncase(8)\r\n%h+=2\r\ncase(-1)\r\n%h+=3\r\n"
               "endswitch()\r\n"),
         {2},
         {"h", "n", "i"}},
        {turns("switch(%i MOD 4)\r\ncase(0)\r\n%h+=1\r\ncase(1)\r\n%h+=10\r\ncase(3)\r\n%h+=100\r\n"
               "endswitch()\r\n"),
         {3},
         {"h", "n", "i"}},
        // duplicate cases: the first one holds
        {turns("switch(%i & 3)\r\ncase(1)\r\n%h+=1\r\ncase(1)\r\n%h+=1000\r\ncase(2)\r\n%h+=10\r\n"
               "case(2)\r\n%h+=1000\r\nendswitch()\r\n"),
         {4},
         {"h", "n", "i"}},
        // a default, and selectors of every shape
        {turns("switch(%i)\r\ncase(3)\r\n%h+=1\r\ncase(5)\r\n%h+=10\r\ncaseelse()\r\n%h+=100\r\n"
               "endswitch()\r\n"),
         {2},
         {"h", "n", "i"}},
        {turns("switch(%i+2)\r\ncase(4)\r\n%h+=1\r\ncase(15)\r\n%h+=10\r\nendswitch()\r\n"
               "switch(%i-1)\r\ncase(0)\r\n%g+=1\r\ncase(12)\r\n%g+=10\r\nendswitch()\r\n"),
         {2, 2},
         {"h", "g", "n", "i"}},
        // empty bodies, and a body the Mark hands back (an if, a string store)
        {turns("switch(%i MOD 3)\r\ncase(0)\r\ncase(1)\r\n%h+=1\r\nif(%i>6)\r\n%h+=10\r\nendif()\r\n"
               "case(2)\r\n$s+=\"a\"\r\n%h+=100\r\nendswitch()\r\n"),
         {3},
         {"h", "n", "i"}},
        // nested switches, the inner one in the outer's last case
        {turns("switch(%i MOD 3)\r\ncase(0)\r\n%h+=1\r\ncase(1)\r\nswitch(%i MOD 4)\r\ncase(1)\r\n"
               "%g+=1\r\ncase(3)\r\n%g+=10\r\nendswitch()\r\n%h+=100\r\nendswitch()\r\n"),
         {2, 2},
         {"h", "g", "n", "i"}},
        // a case that is not a constant ends the jump; the cases after it run one by one
        {turns("switch(%i MOD 6)\r\ncase(1)\r\n%h+=1\r\ncase(%k)\r\n%h+=10\r\ncase(4)\r\n%h+=100\r\n"
               "case(2, 3)\r\n%h+=1000\r\nendswitch()\r\n%k=%i MOD 4\r\n"),
         {1},
         {"h", "k", "n", "i"}},
        // the selector's variable changed by the body it chose
        {turns("%k=%i\r\nswitch(%k)\r\ncase(2)\r\n%k=9\r\n%h+=1\r\ncase(9)\r\n%h+=10\r\nendswitch()\r\n"),
         {2},
         {"h", "k", "n", "i"}},
        // a body that divides by zero in a later turn, and a selector that
        // does, which keeps the cases one by one
        {turns("switch(%i MOD 4)\r\ncase(1)\r\n%h+=1\r\ncase(2)\r\n%h/=%i-6\r\nendswitch()\r\n"),
         {2},
         {"h", "n", "i"}},
        {turns("%d=7-%i\r\nswitch(%i MOD %d)\r\ncase(1)\r\n%h+=1\r\ncase(2)\r\n%h+=10\r\n"
               "endswitch()\r\n"),
         {},
         {"h", "n", "i", "d"}},
        // a switch outside any loop, in a procedure
        {"%h=Pick(2)+Pick(7)\r\nfunction Pick(%v):numeric\r\nswitch(%v)\r\ncase(2)\r\nreturn(20)\r\n"
         "case(7)\r\n%r=70\r\nendswitch()\r\nreturn(%r)\r\nendfunction\r\n",
         {2},
         {"h", "r"}},
    };
    enum class Way { Jump, Chain, OneByOne };
    // Every node of the program, procedures too: the last one leads into
    // the zeroed room behind it.
    const auto nodes = [] {
        std::vector<ScriptNode*> all;
        for (ScriptNode* node = State().startNode; node != nullptr && node->handler != nullptr;
             node = node->next)
            all.push_back(node);
        return all;
    };
    using Ending = std::tuple<std::optional<int32_t>, int32_t, int32_t, std::vector<std::optional<int32_t>>>;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<Ending> endings;
        for (const Way way : {Way::Jump, Way::Chain, Way::OneByOne}) {
            State().interpreterMode = interp::kCallTable;
            ASSERT_FALSE(CompileForRun(c.script).code.has_value());
            std::vector<PqWord> jumpCases;
            for (ScriptNode* node : nodes()) {
                const interp::Operation kind = interp::OperationOf(node);
                if (kind == interp::Operation::Mark &&
                    node->handler != interp::OperationHandler(interp::kCallTable, kind)) {
                    jumpCases.push_back(node->operandB);
                    if (way != Way::Jump) node->handler = interp::OperationHandler(interp::kCallTable, kind);
                }
                if (way == Way::OneByOne && kind == interp::Operation::IfNumber) {
                    const interp::NodeHandler compared =
                        interp::CompareAndBranchHandler(interp::kCallTable, kind, node->operandB);
                    node->handler =
                        compared != nullptr ? compared : interp::OperationHandler(interp::kCallTable, kind);
                }
            }
            if (way == Way::Jump) {
                EXPECT_EQ(jumpCases, c.jumpCases);
            }
            const Outcome outcome = Run([] { State().runEntry(State().startNode); });
            std::vector<std::optional<int32_t>> values;
            for (const char* name : c.variables) values.push_back(Number(name));
            endings.emplace_back(outcome.code, outcome.code ? outcome.lineNo : 0, State().openIfCount,
                                 values);
        }
        EXPECT_EQ(endings[0], endings[1]);
        EXPECT_EQ(endings[0], endings[2]);
    }
    // The table's dividing rows end with their error, the jumping one at the
    // body's line.
    State().interpreterMode = interp::kCallTable;
    ASSERT_FALSE(CompileForRun(cases[9].script).code.has_value());
    const Outcome divided = Run([] { State().runEntry(State().startNode); });
    EXPECT_EQ(divided.code, 60);
    EXPECT_EQ(divided.lineNo, 6);
    ASSERT_FALSE(CompileForRun(cases[10].script).code.has_value());
    EXPECT_EQ(Run([] { State().runEntry(State().startNode); }).code, 60);
    EXPECT_EQ(Number("i"), 7);
}

// A switch's Mark that goes to its case checks the value stack's room of
// the opening and of the first case, each at its own line, before it
// decides anything.
TEST_F(StatementTest, SwitchJumpsCheckTheValueStacksRoomAtEachNode) {
    struct Case {
        int32_t node;  // the patched node, counted from the start node
        int32_t line;
    };
    // The %h store, Mark, if(0), the first case's break and endif, the first case.
    const Case cases[] = {{2, 2}, {5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        State().interpreterMode = interp::kCallTable;
        ASSERT_FALSE(CompileForRun("%h=3\r\nswitch(%h)\r\ncase(1)\r\n%h=10\r\ncase(3)\r\n%h=30\r\n"
                                   "endswitch()\r\n")
                         .code.has_value());
        ASSERT_NE(State().startNode->next->handler,
                  interp::OperationHandler(interp::kCallTable, interp::Operation::Mark));
        ScriptNode* node = State().startNode;
        for (int32_t i = 0; i < c.node; ++i) node = node->next;
        ASSERT_EQ(interp::OperationOf(node), interp::Operation::IfNumber);
        auto* const last = const_cast<interp::OperandCell*>(
            interp::ReturnCellOf(reinterpret_cast<const interp::OperandCell*>(node->operandB)));
        last->value = interp::LeanReturnOperand(interp::kValueStackWords + 1);
        const Outcome outcome = Run([] { State().runEntry(State().startNode); });
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.lineNo, c.line);
        EXPECT_EQ(Number("h"), 3);
    }
}

// A store or the closing until run by a loop head finding no room on the
// value stack raises 1 at its own line, in the turn where it happens.
TEST_F(StatementTest, LoopHeadsCheckTheValueStacksRoomAtEachNode) {
    struct Case {
        const char* script;
        int32_t node;  // the patched node, counted from the start node
        int32_t line;
        std::optional<int32_t> a;
    };
    // The for's store, Mark, head, break, endif, %a store, %b store, step, until.
    const char* const plain = "for(%i=1 TO 5)\r\n%a+=1\r\n%b=%a*2\r\nnext()\r\n";
    // The dim, then as above with a store to an element and a value read
    // from one between the %a store and the step.
    const char* const elements =
        "dim(%e[5])\r\nfor(%i=1 TO 5)\r\n%a+=1\r\n%e[%i]=%a*2\r\n%b=%e[%i]+%a\r\nnext()\r\n";
    const Case cases[] = {{plain, 2, 1, 0},    {plain, 5, 2, 0},    {plain, 6, 3, 1},    {plain, 7, 4, 1},
                          {plain, 8, 4, 1},    {elements, 3, 2, 0}, {elements, 7, 4, 1}, {elements, 8, 5, 1},
                          {elements, 10, 6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " node " + std::to_string(c.node));
        State().interpreterMode = interp::kCallTable;
        ASSERT_FALSE(CompileForRun(c.script).code.has_value());
        ScriptNode* node = State().startNode;
        for (int32_t i = 0; i < c.node; ++i) node = node->next;
        const interp::Operation kind = interp::OperationOf(node);
        ASSERT_TRUE(kind == interp::Operation::AssignNumber || kind == interp::Operation::Until ||
                    kind == interp::Operation::IfNumber);
        auto* const last = const_cast<interp::OperandCell*>(
            interp::ReturnCellOf(reinterpret_cast<const interp::OperandCell*>(node->operandB)));
        last->value = interp::LeanReturnOperand(interp::kValueStackWords + 1);
        const Outcome outcome = Run([] { State().runEntry(State().startNode); });
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.lineNo, c.line);
        EXPECT_EQ(Number("a"), c.a);
    }
    // The second body's stores are the kinds a compiled turn runs itself.
    State().interpreterMode = interp::kCallTable;
    ASSERT_FALSE(CompileForRun(elements).code.has_value());
    const ScriptNode* mark = State().startNode;
    while (interp::OperationOf(mark) != interp::Operation::Mark) mark = mark->next;
    ASSERT_NE(mark->operandB, 0);
    const auto& turn = *reinterpret_cast<const interp::CompiledTurn*>(mark->operandB);
    std::vector<interp::TurnStepKind> kinds;
    for (int32_t i = 0; i < turn.stepCount; ++i) kinds.push_back(interp::StepsOf(turn)[i].kind);
    EXPECT_EQ(kinds, (std::vector{interp::TurnStepKind::Step, interp::TurnStepKind::Element,
                                  interp::TurnStepKind::LeanFromElement, interp::TurnStepKind::Step}));
}

// ---- Program shape ---------------------------------------------------------------

// The compiler keeps the kinds it has told; each must stay the one the run
// loop tells, however many handlers share the kept table's slots.
TEST(NodeKinds, AreTheRunLoopsForEveryHandlerAskedAgainAndAgain) {
    std::vector<interp::NodeHandler> handlers;
    for (const int32_t row : {interp::kCallTable, interp::kThreadedTable}) {
        for (int32_t slot = 1; slot < static_cast<int32_t>(interp::Operation::Count); ++slot) {
            handlers.push_back(interp::OperationHandler(row, static_cast<interp::Operation>(slot)));
        }
    }
    for (int32_t kind = 0; kind < static_cast<int32_t>(interp::DirectAssignment::Count); ++kind) {
        handlers.push_back(interp::DirectAssignmentHandler(static_cast<interp::DirectAssignment>(kind)));
    }
    for (const interp::NodeHandler handler : std::vector<interp::NodeHandler>(handlers)) {
        if (interp::NodeHandler head = interp::LoopHeadHandler(handler)) handlers.push_back(head);
        if (interp::NodeHandler tail = interp::LoopTailHandler(handler)) handlers.push_back(tail);
    }
    for (int round = 0; round < 3; ++round) {
        for (const interp::NodeHandler handler : handlers) {
            ScriptNode node{};
            node.handler = handler;
            ASSERT_EQ(KindOf(&node), interp::OperationOf(&node)) << "round " << round;
        }
    }
    EXPECT_EQ(KindOf(nullptr), interp::Operation::Count);
}

TEST_F(StatementTest, AnEmptyScriptHasAStartNodeThatEndsAtOnce) {
    for (const int32_t row : {interp::kCallTable, interp::kThreadedTable}) {
        const Outcome outcome = CompileAndRun("; nothing\r\n", row);
        EXPECT_FALSE(outcome.code.has_value());
        EXPECT_EQ(State().startNode, State().codeBuffers[0]);
    }
}

TEST_F(StatementTest, AnIncludeThatDeclaresProceduresEndsTheMainCodeThere) {
    folder_.Write("lib.pqi", "function Three():numeric\r\nreturn(3)\r\nendfunction\r\n");
    const Outcome outcome = CompileAndRun("%a=Three()\r\n#include \"lib.pqi\"\r\n%a=99\r\n");
    ASSERT_FALSE(outcome.code.has_value()) << *outcome.code;
    EXPECT_EQ(Number("a"), 3);
}

TEST_F(StatementTest, InstructionCallStatementsRunAndCountTheirUse) {
    const Outcome outcome = CompileAndRun(
        "terminal.configuration.variable.long.set(\"test\", \"k\", 42)\r\n"
        "terminal.configuration.variable.long.set(\"test\", \"k\", 43)\r\n"
        "%a=terminal.configuration.variable.long.get(\"test\", \"k\")\r\n");
    ASSERT_FALSE(outcome.code.has_value()) << *outcome.code;
    EXPECT_EQ(Number("a"), 43);
    const auto* call = reinterpret_cast<const interp::OperandCell*>(State().startNode->operandA);
    const auto* instruction = reinterpret_cast<const InstructionEntry*>(call->value);
    EXPECT_EQ(instruction->reserved, 2);
    EXPECT_EQ(FindClass("terminal.x")->reserved, 2);
}

// A program whose nodes fill several code buffers runs across them; one
// that would need an eleventh buffer is refused.
TEST_F(StatementTest, NodesContinueInTheNextCodeBuffer) {
    std::string script;
    for (int i = 0; i < 3000; ++i) script += "%a=%a+1\r\n";
    const Outcome outcome = CompileAndRun(script);
    ASSERT_FALSE(outcome.code.has_value()) << *outcome.code;
    EXPECT_GT(State().codeBufferIndex, 0);
    EXPECT_EQ(Number("a"), 3000);

    // The buffers hold as many statements as the narrower 32-bit nodes did.
    std::string large;
    for (int i = 0; i < 10000; ++i) large += "%b=%b+1\r\n";
    const Outcome largeOutcome = CompileAndRun(large);
    ASSERT_FALSE(largeOutcome.code.has_value()) << *largeOutcome.code;
    EXPECT_EQ(Number("b"), 10000);

    std::string tooLong;
    for (int i = 0; i < 40000; ++i) tooLong += "%a=%a+1\r\n";
    EXPECT_EQ(CompileForRun(tooLong).code, kErrorOutOfMemory);
}

// ---- Output blocks ---------------------------------------------------------------

TEST_F(StatementTest, OutputBlocksPrintTheirLinesAsText) {
    const Outcome outcome = CompileAndRun(
        "#define {who} world\r\n"
        "output()\r\n"
        "hello {who}; not a comment\r\n"
        "  indented \"quoted\" and it's text\r\n"
        "function NotADeclaration\r\n"
        ">>\r\n"
        "<<\r\n"
        "second block\r\n"
        ">>\r\n"
        "%a=1\r\n");
    ASSERT_FALSE(outcome.code.has_value()) << *outcome.code;
    EXPECT_EQ(Console(),
              "hello world; not a comment\r\n  indented \"quoted\" and it's text\r\nfunction "
              "NotADeclaration\r\nsecond block\r\n");
    EXPECT_EQ(Number("a"), 1);
}

TEST_F(StatementTest, AnOutputBlockGrowsItsTextBuffer) {
    std::string script = "<<\r\n";
    const std::string line(1000, 'x');
    for (int i = 0; i < 100; ++i) script += line + "\r\n";
    script += ">>\r\n";
    const Outcome outcome = CompileAndRun(script);
    ASSERT_FALSE(outcome.code.has_value()) << *outcome.code;
    EXPECT_EQ(Console().size(), size_t{100} * 1002);
    EXPECT_GE(State().outputCapacity, 100 * 1003);
}

// ---- Callbacks ---------------------------------------------------------------------

TEST_F(StatementTest, CallbackAssignmentChecksTheProcedureAndItsParameters) {
    struct Case {
        const char* script;
        std::optional<int32_t> code;
    };
    const Case cases[] = {
        {"callback(Hook(%n))\r\nHook=Same\r\nprocedure Same(%x)\r\nendprocedure\r\n", std::nullopt},
        {"callback(Hook(%n))\r\nHook=Other\r\nprocedure Other($x)\r\nendprocedure\r\n", 70},
        {"callback(Hook(%n))\r\nHook=Missing\r\n", 70},
        {"Plain=Same\r\nprocedure Plain(%x)\r\nendprocedure\r\nprocedure Same(%x)\r\nendprocedure\r\n", 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(CompileForRun(c.script).code, c.code);
    }
}

TEST_F(StatementTest, CallingACallbackThatWasNeverAssignedIsAScriptError) {
    const Outcome outcome = CompileAndRun("callback(Hook(%n))\r\n%a=1\r\nHook(3)\r\n%a=2\r\n");
    EXPECT_EQ(outcome.code, 76);
    EXPECT_EQ(outcome.lineNo, 3);
    EXPECT_EQ(Number("a"), 1);
}

// ---- Errors --------------------------------------------------------------------------

TEST_F(StatementTest, RefusedScriptsReportTheirCodeAndLine) {
    struct Case {
        const char* script;
        int32_t code;
        int32_t lineNo;
    };
    const Case cases[] = {
        {"%a=1\r\nelse\r\n", 2, 2},
        {"#pragma x\r\n", 2, 1},
        {"%a=1\r\n<b\r\n", 2, 2},
        {"%a=1\r\n%a:=2\r\n", 2, 2},
        {"%a<2\r\n", 2, 1},
        {"for(x=1 TO 3)\r\nnext()\r\n", 2, 1},
        {"dim(a[3])\r\n", 2, 1},
        {"procedure P(%a)\r\nendprocedure\r\nP[1]\r\n", 2, 3},
        {"<<\r\nnever closed\r\n", 2, 3},
        {"repeat(\r\n", 3, 1},
        {"procedure Q()\r\nendprocedure\r\nQ(\r\n", 3, 3},
        {"%a=1\r\nendif()\r\n", 5, 2},
        {"if(1)\r\n%a=1\r\n", 6, 3},
        {"else()\r\n", 7, 1},
        {"%a=1\r\nfoo()\r\n", 8, 2},
        {"repeat()\r\n%a=1\r\n", 14, 3},
        {"until(1)\r\n", 15, 1},
        {"for(%i=1 TO 2)\r\n", 16, 2},
        {"next()\r\n", 17, 1},
        {"for(%i=1)\r\nnext()\r\n", 18, 1},
        {"switch(1)\r\ncase(1)\r\n", 19, 3},
        {"endswitch()\r\n", 20, 1},
        {"case(1)\r\n", 21, 1},
        {"repeat()\r\ncaseelse()\r\n", 21, 2},
        {"switch(%aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa+%aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa+%"
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa+%"
         "aaaaaaaaaaaaaaaaaaaa)\r\n",
         23, 1},
        {"do()\r\n", 45, 2},
        {"repeat()\r\ndo()\r\nuntil(1)\r\nloop()\r\n", 45, 4},
        {"loop()\r\n", 46, 1},
        {"dim($s[2][3])\r\n", 62, 1},
        {"%a=1\r\nbreak()\r\n%b=2\r\n", 73, 2},
        {"if(0)\r\nelse()\r\nbreak()\r\nendif()\r\n", 73, 3},
        {"if(1)\r\nprocedure P()\r\nendprocedure\r\n", 6, 2},
        {"switch(1)\r\nif(1)\r\n", 19, 3},
        {"do()\r\nfor(%i=1 TO 2)\r\n", 45, 3},
        {"for(%i=1 TO 2)\r\nrepeat()\r\n", 16, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Outcome outcome = CompileForRun(c.script);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.lineNo, c.lineNo);
    }
}

// ---- The editor's information compile ---------------------------------------------------

TEST_F(StatementTest, TheFullInformationCompileFillsTheStringPoolInSourceOrder) {
    EXEClosePqnet();
    EngineState* engine = StudioInitPqnet();
    ASSERT_NE(engine, nullptr);
    const char* page = "$a=\"one\"\r\nif($a==\"two\")\r\n$b=\"three\"\r\nendif()\r\n";
    EXPECT_EQ(StudioUpdateInfoPqnet("page.pq", page, 0), 0);
    const std::string pool(engine->stringPool, static_cast<size_t>(engine->stringPoolLength));
    EXPECT_EQ(pool, std::string("one\0two\0three\0", 14));
    EXPECT_EQ(StudioEndUpdateInfoPqnet(), 0);
    StudioClosePqnet();
}

}  // namespace
}  // namespace engine::compiler
