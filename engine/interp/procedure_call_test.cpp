#include "engine/interp/procedure_call.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/large_stack.h"
#include "engine/core/engine_core.h"
#include "engine/interp/argument_run.h"
#include "engine/interp/call_test_support.h"
#include "engine/interp/instruction_call.h"
#include "engine/interp/run_loop.h"
#include "engine/interp/threaded_code.h"

namespace engine::interp {
namespace {

using testing::CallTest;
using testing::Cells;
using testing::Number;
using testing::StringList;
using testing::TestProcedure;
using testing::TextOf;
using testing::TokenList;

class ProcedureCall : public CallTest {
protected:
    // A call statement: counts the call as the call table does, then runs it.
    PqWord Call(ProcedureEntry& procedure, const Cells& arguments) {
        const OperandCell* position = arguments.data();
        if (State().interpreterMode == kCallTable) ++State().callDepth;
        const PqWord result = CallProcedureCells(procedure, position);
        EXPECT_EQ(position, arguments.data() + arguments.size());
        return result;
    }
};

Cells operator+(Cells left, const Cells& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}
const Cells kEnd = {{kCellEnd, -1}};

bool AllZero(const VariableEntry& array) {
    const auto* cells = static_cast<const uint32_t*>(array.data);
    for (int32_t i = 0; i < array.dimension1 * array.dimension2; ++i) {
        if (cells[i] != 0) return false;
    }
    return true;
}

TEST_F(ProcedureCall, BindsArgumentsAndPutsTheCallersValuesBack) {
    VariableEntry* a = nullptr;
    VariableEntry* s = nullptr;
    VariableEntry* local = nullptr;
    VariableEntry* text = nullptr;
    VariableEntry* array = nullptr;
    VariableEntry* kept = nullptr;
    TestProcedure procedure([&] {
        EXPECT_EQ(a->value, 7u);
        EXPECT_EQ(TextOf(*s), "in+outer");  // the argument saw the caller's value
        EXPECT_EQ(local->value, 0u);
        EXPECT_EQ(TextOf(*text), "");
        EXPECT_EQ(array->dimension1, 32);
        EXPECT_EQ(array->dimension2, 32);
        EXPECT_EQ(array->origin1, -1);
        EXPECT_TRUE(AllZero(*array));
        EXPECT_EQ(kept->value, 5u);
        kept->value = 6;
        local->value = 1;
        static_cast<uint32_t*>(array->data)[3] = 8;
        testing::SetText(*text, "changed");
        return PqWord{0};
    });
    a = &procedure.Parameter("a", kPqParameterNumber);
    s = &procedure.Parameter("s", kPqParameterString);
    local = &procedure.Local("local", kVariableNumber);
    text = &procedure.Local("text", kVariableString);
    array = &procedure.Local("array", kVariableNumber);
    kept = &procedure.Local("kept", kVariableNumber);
    kept->flags |= kVariableKept;
    a->value = 11;
    testing::SetText(*s, "outer");
    local->value = 22;
    testing::SetText(*text, "outer text");
    array->flags |= kVariableArray;
    array->dimension1 = 2;
    array->dimension2 = 2;
    array->origin1 = 0;
    array->data = AllocateOrRaise(16);
    static_cast<uint32_t*>(array->data)[0] = 9;
    void* const callerCells = array->data;
    kept->value = 5;

    const int64_t blocks = OutstandingBlocks();
    Call(procedure.entry, Number(7) + StringList().Text("in+").Op(kOpAdd).Var(*s).Done() + kEnd);
    EXPECT_EQ(OutstandingBlocks(), blocks);
    EXPECT_EQ(a->value, 11u);
    EXPECT_EQ(TextOf(*s), "outer");
    EXPECT_EQ(local->value, 22u);
    EXPECT_EQ(TextOf(*text), "outer text");
    EXPECT_EQ(array->data, callerCells);
    EXPECT_EQ(array->dimension1, 2);
    EXPECT_EQ(array->origin1, 0);
    EXPECT_EQ(static_cast<uint32_t*>(array->data)[0], 9u);
    EXPECT_EQ(kept->value, 6u);  // kept variables are not rebound
    EXPECT_EQ(State().callDepth, 0);
}

// sum(n) = n + sum(n - 1) through a function call inside a numeric
// expression; each level writes its locals before the inner call and finds
// them again after it.
TEST_F(ProcedureCall, RecursionSeesFreshVariablesAndFindsItsOwnAfterEachReturn) {
    for (const int32_t row : {kCallTable, kThreadedTable}) {
        SCOPED_TRACE(row);
        State().interpreterMode = row;
        VariableEntry* n = nullptr;
        VariableEntry* text = nullptr;
        VariableEntry* array = nullptr;
        Cells sum;
        TestProcedure procedure(
            [&] {
                EXPECT_EQ(TextOf(*text), "");
                EXPECT_TRUE(AllZero(*array));
                const uint32_t mine = n->value;
                if (mine == 0) return PqWord{0};
                const std::string label = "level " + std::to_string(mine);
                testing::SetText(*text, label.c_str());
                static_cast<uint32_t*>(array->data)[1023] = mine;
                const OperandCell* position = sum.data();
                const uint32_t result = EvaluateNumber(position);
                EXPECT_EQ(n->value, mine);
                EXPECT_EQ(TextOf(*text), label);
                EXPECT_EQ(static_cast<uint32_t*>(array->data)[1023], mine);
                return static_cast<PqWord>(result);
            },
            kPqTypeInteger);
        n = &procedure.Parameter("n", kPqParameterNumber);
        text = &procedure.Local("text", kVariableString);
        array = &procedure.Local("array", kVariableNumber);
        array->flags |= kVariableArray;
        // n + sum(n - 1)
        sum = TokenList(kPqTypeInteger)
                  .Var(*n)
                  .Op(kOpAdd)
                  .Function(procedure.entry)
                  .Run(TokenList(kPqTypeInteger).Var(*n).Op(kOpSubtract).Int(1))
                  .End()
                  .End()
                  .Generated();
        n->value = 1000;
        const int64_t blocks = OutstandingBlocks();
        EXPECT_EQ(Call(procedure.entry, Number(50) + kEnd), 1275);
        EXPECT_EQ(OutstandingBlocks(), blocks);
        EXPECT_EQ(n->value, 1000u);
        EXPECT_EQ(State().callDepth, 0);
    }
}

// A recursion without end stops at the depth limit with 13 in both tables,
// on the stack a script thread has, and leaves no block behind.
TEST_F(ProcedureCall, EndlessRecursionStopsAtTheDepthLimit) {
    for (const int32_t row : {kCallTable, kThreadedTable}) {
        SCOPED_TRACE(row);
        State().interpreterMode = row;
        State().callDepth = 0;
        int32_t deepest = 0;
        int32_t levels = 0;
        Cells again;
        TestProcedure procedure(
            [&] {
                ++levels;
                deepest = std::max(deepest, State().callDepth);
                const OperandCell* position = again.data();
                return static_cast<PqWord>(EvaluateNumber(position));
            },
            kPqTypeInteger);
        procedure.Local("text", kVariableString);
        again = TokenList(kPqTypeInteger).Function(procedure.entry).End().End().Generated();

        const int64_t blocks = OutstandingBlocks();
        int32_t error = 0;
        const bool ran = base::RunWithStack(base::kScriptStackBytes,
                                            [&] { error = ErrorOf([&] { Call(procedure.entry, kEnd); }); });
        ASSERT_TRUE(ran);
        EXPECT_EQ(error, 13);
        EXPECT_EQ(levels, kMaxCallDepth);
        EXPECT_EQ(deepest, row == kCallTable ? kMaxCallDepth : 0);
        // The variable keeps the innermost call's string; every caller's was freed.
        EXPECT_EQ(OutstandingBlocks(), blocks);
    }
}

// An error inside the body leaves the variables bound; what they replaced is
// freed. An error in an argument frees the arguments evaluated before it and
// changes no variable.
TEST_F(ProcedureCall, AnInterruptedCallKeepsItsBindingAndLeaksNothing) {
    VariableEntry* s = nullptr;
    TestProcedure procedure([&]() -> PqWord {
        testing::SetText(*s, "inside");
        RaiseError(77);
    });
    s = &procedure.Parameter("s", kPqParameterString);
    VariableEntry& n = procedure.Parameter("n", kPqParameterNumber);
    testing::SetText(*s, "outer");
    n.value = 3;

    int64_t blocks = OutstandingBlocks();
    EXPECT_EQ(ErrorOf([&] { Call(procedure.entry, StringList().Text("arg").Done() + Number(4) + kEnd); }),
              77);
    EXPECT_EQ(OutstandingBlocks(), blocks);
    EXPECT_EQ(TextOf(*s), "inside");
    EXPECT_EQ(n.value, 4u);

    testing::SetText(*s, "outer");
    n.value = 3;
    blocks = OutstandingBlocks();
    const Cells badIndex = TokenList(kPqTypeInteger).Int(1).Op(kOpDivide).Int(0).End().Generated();
    EXPECT_EQ(ErrorOf([&] { Call(procedure.entry, StringList().Text("arg").Done() + badIndex + kEnd); }), 60);
    EXPECT_EQ(OutstandingBlocks(), blocks);
    EXPECT_EQ(TextOf(*s), "outer");
    EXPECT_EQ(n.value, 3u);
}

// A procedure of plain numbers only (no strings, arrays, kept variables or
// procedure parameters) binds and puts back like any other: also a variable
// its body made an array, and also when the body raises, after which the
// variables keep the values the body gave them.
TEST_F(ProcedureCall, PlainNumbersAreBoundAndPutBackLikeAnyOther) {
    VariableEntry* a = nullptr;
    VariableEntry* f = nullptr;
    VariableEntry* local = nullptr;
    bool makeArray = false;
    bool raise = false;
    TestProcedure procedure([&]() -> PqWord {
        EXPECT_EQ(a->value, 7u);
        EXPECT_EQ(f->value, 9u);
        EXPECT_EQ(local->value, 0u);
        a->value = 1;
        local->value = 2;
        if (makeArray) {
            local->flags |= kVariableArray;
            local->dimension1 = 2;
            local->dimension2 = 2;
            local->data = AllocateOrRaise(16);
        }
        if (raise) RaiseError(77);
        return PqWord{0};
    });
    a = &procedure.Parameter("a", kPqParameterNumber);
    f = &procedure.Parameter("f", kPqParameterFloat);
    local = &procedure.Local("local", kVariableNumber);
    const uint32_t plainFlags = local->flags;

    for (const bool array : {false, true}) {
        SCOPED_TRACE(array);
        makeArray = array;
        a->value = 11;
        f->value = 12;
        local->value = 22;
        const int64_t blocks = OutstandingBlocks();
        Call(procedure.entry, Number(7) + Number(9) + kEnd);
        EXPECT_EQ(OutstandingBlocks(), blocks);
        EXPECT_EQ(a->value, 11u);
        EXPECT_EQ(f->value, 12u);
        EXPECT_EQ(local->value, 22u);
        EXPECT_EQ(local->flags, plainFlags);
        EXPECT_EQ(local->data, nullptr);
    }

    makeArray = false;
    raise = true;
    EXPECT_EQ(ErrorOf([&] { Call(procedure.entry, Number(7) + Number(9) + kEnd); }), 77);
    EXPECT_EQ(a->value, 1u);
    EXPECT_EQ(f->value, 9u);
    EXPECT_EQ(local->value, 2u);
}

// tree(n) = n + tree(n - 1) + tree(n - 1) with a local numeric array that
// each level fills whole before recursing: every call must find a zeroed
// array of the default counts (also when its storage was a caller's before)
// and its own cells again after each inner call; the caller's array and
// values come back, and nothing stays allocated. Planned and unplanned
// entries, in both tables, and other default counts (small, and too large
// for storage to be kept between calls).
TEST_F(ProcedureCall, RecursionWithALocalArrayGetsZeroedStorageInEveryCall) {
    struct Case {
        int32_t row;
        bool planned;
        int32_t defaultCount;
    };
    for (const Case c :
         {Case{kCallTable, true, 32}, Case{kCallTable, false, 32}, Case{kThreadedTable, true, 32},
          Case{kCallTable, true, 4}, Case{kCallTable, true, 200}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.row << " planned " << c.planned << " counts " << c.defaultCount);
        State().interpreterMode = c.row;
        VariableEntry* n = nullptr;
        VariableEntry* cells = nullptr;
        VariableEntry* local = nullptr;
        Cells twice;
        TestProcedure procedure(
            [&] {
                const int32_t count = State().defaultDimension1 * State().defaultDimension2;
                EXPECT_EQ(cells->dimension1, State().defaultDimension1);
                EXPECT_EQ(cells->dimension2, State().defaultDimension2);
                EXPECT_EQ(cells->origin1, -1);
                EXPECT_TRUE(AllZero(*cells));
                EXPECT_EQ(local->value, 0u);
                const uint32_t mine = n->value;
                auto* own = static_cast<uint32_t*>(cells->data);
                for (int32_t i = 0; i < count; ++i) own[i] = mine + 100;
                local->value = mine;
                if (mine == 0) return PqWord{0};
                const OperandCell* position = twice.data();
                const uint32_t below = EvaluateNumber(position);
                EXPECT_EQ(cells->data, own);
                EXPECT_EQ(own[0], mine + 100);
                EXPECT_EQ(own[count - 1], mine + 100);
                EXPECT_EQ(local->value, mine);
                return static_cast<PqWord>(mine + below);
            },
            kPqTypeInteger);
        n = &procedure.Parameter("n", kPqParameterNumber);
        cells = &procedure.Local("cells", kVariableNumber);
        local = &procedure.Local("local", kVariableNumber);
        cells->flags |= kVariableArray;
        cells->dimension1 = 2;
        cells->dimension2 = 2;
        cells->origin1 = 0;
        cells->data = AllocateOrRaise(16);
        static_cast<uint32_t*>(cells->data)[3] = 9;
        void* const callerCells = cells->data;
        // n + tree(n - 1) + tree(n - 1)
        const TokenList less = TokenList(kPqTypeInteger).Var(*n).Op(kOpSubtract).Int(1);
        twice = TokenList(kPqTypeInteger)
                    .Function(procedure.entry)
                    .Run(less)
                    .End()
                    .Op(kOpAdd)
                    .Function(procedure.entry)
                    .Run(less)
                    .End()
                    .End()
                    .Generated();
        if (c.planned) PlanProcedureCalls(procedure.entry);
        State().defaultDimension1 = c.defaultCount;
        State().defaultDimension2 = c.defaultCount;
        n->value = 1000;
        local->value = 44;

        const int64_t blocks = OutstandingBlocks();
        EXPECT_EQ(Call(procedure.entry, Number(5) + kEnd), 5 + 2 * 4 + 4 * 3 + 8 * 2 + 16 * 1);
        EXPECT_EQ(OutstandingBlocks(), blocks);
        EXPECT_EQ(n->value, 1000u);
        EXPECT_EQ(local->value, 44u);
        EXPECT_EQ(cells->data, callerCells);
        EXPECT_EQ(cells->dimension1, 2);
        EXPECT_EQ(cells->origin1, 0);
        EXPECT_EQ(static_cast<uint32_t*>(cells->data)[3], 9u);
        EXPECT_EQ(State().callDepth, 0);
    }
}

// An error deep in a recursion with a local array leaves the innermost
// call's array bound and frees every caller's storage, the outermost
// caller's own array among them; so does an error while binding.
TEST_F(ProcedureCall, AnErrorInsideARecursionWithALocalArrayLeaksNothing) {
    VariableEntry* n = nullptr;
    VariableEntry* cells = nullptr;
    Cells again;
    TestProcedure procedure(
        [&]() -> PqWord {
            static_cast<uint32_t*>(cells->data)[0] = n->value;
            if (n->value == 0) RaiseError(77);
            const OperandCell* position = again.data();
            return static_cast<PqWord>(EvaluateNumber(position));
        },
        kPqTypeInteger);
    n = &procedure.Parameter("n", kPqParameterNumber);
    cells = &procedure.Local("cells", kVariableNumber);
    cells->flags |= kVariableArray;
    cells->dimension1 = 2;
    cells->dimension2 = 2;
    cells->data = AllocateOrRaise(16);
    again = TokenList(kPqTypeInteger)
                .Function(procedure.entry)
                .Run(TokenList(kPqTypeInteger).Var(*n).Op(kOpSubtract).Int(1))
                .End()
                .End()
                .Generated();
    PlanProcedureCalls(procedure.entry);

    const int64_t blocks = OutstandingBlocks();
    EXPECT_EQ(ErrorOf([&] { Call(procedure.entry, Number(4) + kEnd); }), 77);
    EXPECT_EQ(OutstandingBlocks(), blocks);  // the caller's 16 bytes freed, the innermost array kept
    EXPECT_EQ(n->value, 0u);
    EXPECT_EQ(cells->dimension1, 32);
    EXPECT_EQ(static_cast<uint32_t*>(cells->data)[0], 0u);

    // Counts too large to allocate: 1 before anything is bound.
    State().callDepth = 0;
    State().defaultDimension1 = 1 << 15;
    State().defaultDimension2 = 1 << 15;
    n->value = 3;
    void* const bound = cells->data;
    EXPECT_EQ(ErrorOf([&] { Call(procedure.entry, Number(4) + kEnd); }), 1);
    EXPECT_EQ(OutstandingBlocks(), blocks);
    EXPECT_EQ(n->value, 3u);
    EXPECT_EQ(cells->data, bound);
}

TEST_F(ProcedureCall, BindsVariablesBeyondTheFirstBlock) {
    constexpr int32_t kCount = kVariablesPerBlock + 3;
    TestProcedure* self = nullptr;
    TestProcedure procedure([&] {
        for (int32_t i = 0; i < kCount - 1; ++i) {
            EXPECT_EQ(self->Variable(i).value, 0u) << i;
            self->Variable(i).value = 99;
        }
        EXPECT_EQ(TextOf(self->Variable(kCount - 1)), "");
        testing::SetText(self->Variable(kCount - 1), "inside");
        return PqWord{0};
    });
    self = &procedure;
    for (int32_t i = 0; i < kCount - 1; ++i) {
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'v');
        procedure.Local(name.c_str(), kVariableNumber).value = static_cast<uint32_t>(i + 1);
    }
    testing::SetText(procedure.Local("last", kVariableString), "outer");

    const int64_t blocks = OutstandingBlocks();
    Call(procedure.entry, kEnd);
    EXPECT_EQ(OutstandingBlocks(), blocks);
    for (int32_t i = 0; i < kCount - 1; ++i)
        EXPECT_EQ(procedure.Variable(i).value, static_cast<uint32_t>(i + 1));
    EXPECT_EQ(TextOf(procedure.Variable(kCount - 1)), "outer");
}

// A body on the call table's own handlers returns the same whichever way it
// is run: its return in the call (a variable read in place, a variable less
// a constant, a product through the evaluator), behind a node run by its
// handler, or behind one the run loop runs inline (then the run loop
// returns). Each leaves its word in the return register, takes the call
// off the call depth, names the return node current and puts the caller's
// value back, for a lean frame and a general one. With no call counted the
// return raises 12 and names its node.
TEST_F(ProcedureCall, ABodyOnTheCallTablesHandlersReturnsAlikeOnEveryPath) {
    state_.runEntry = RunRoutine(kCallTable);
    TestProcedure lean([] { return PqWord{0}; });
    TestProcedure general([] { return PqWord{0}; });
    VariableEntry& leanN = lean.Parameter("n", kPqParameterNumber);
    VariableEntry& generalN = general.Parameter("n", kPqParameterNumber);
    VariableEntry& text = general.Local("text", kVariableString);  // no lean frame for it
    testing::SetText(text, "outer");

    struct Case {
        const char* name;
        int32_t op;  // 0 for the variable alone
        int32_t constant;
        uint32_t result;
    };
    const Case cases[] = {
        {"n", 0, 0, 7},
        {"n - 1", kOpSubtract, 1, 6},
        {"n * 3", kOpMultiply, 3, 21},
    };
    for (TestProcedure* procedure : {&lean, &general}) {
        VariableEntry& n = procedure == &lean ? leanN : generalN;
        for (const Case& c : cases) {
            TokenList list;
            list.Var(n);
            if (c.op != 0) list.Op(c.op).Int(c.constant);
            const Cells value = list.End().Generated();
            ScriptNode ret{};
            ret.handler = OperationHandler(kCallTable, Operation::ReturnNumber);
            ret.operandB = reinterpret_cast<PqWord>(value.data());
            ScriptNode nop{};
            nop.handler = OperationHandler(kCallTable, Operation::Nop);
            nop.next = &ret;
            ScriptNode endIf{};
            endIf.handler = OperationHandler(kCallTable, Operation::EndIf);
            endIf.next = &ret;
            for (ScriptNode* start : {&ret, &nop, &endIf}) {
                SCOPED_TRACE(::testing::Message() << (procedure == &lean ? "lean " : "general ") << c.name
                                                  << (start == &ret ? "" : start == &nop ? ", nop first" : ", endif first"));
                procedure->entry.startNode = start;
                n.value = 40;
                state_.openIfCount = 1;
                g_returnRegister = 0;
                const std::string callersText = TextOf(text);
                EXPECT_EQ(LowWord(Call(procedure->entry, Number(7) + kEnd)), c.result);
                EXPECT_EQ(TextOf(text), callersText);
                EXPECT_EQ(g_returnRegister, PqWord{c.result});
                EXPECT_EQ(state_.callDepth, 0);
                EXPECT_EQ(g_currentNode, &ret);
                EXPECT_EQ(n.value, 40u);

                state_.openIfCount = 1;
                g_currentNode = nullptr;
                const Cells arguments = Number(7) + kEnd;
                const OperandCell* position = arguments.data();
                EXPECT_EQ(ErrorOf([&] { CallProcedureCells(procedure->entry, position); }), 12);
                EXPECT_EQ(g_currentNode, &ret);
            }
        }
    }
}

// A body that opens with a test of its variable against a constant (a
// recursion's if(n < 2)) goes where the test's handler goes, for each
// comparison and each outcome, and as bodies with other tests come and go:
// into the block, or through the EndIf, which closes the open if. A test
// against another variable, and a failed test that goes on at another node,
// do the same. With no room above the test's stack top the test raises 1
// and is named current.
TEST_F(ProcedureCall, ABodyOpeningWithATestGoesWhereTheTestsHandlerGoes) {
    state_.runEntry = RunRoutine(kCallTable);
    TestProcedure procedure([] { return PqWord{0}; });
    VariableEntry& n = procedure.Parameter("n", kPqParameterNumber);
    VariableEntry limit = testing::MakeVariable(kVariableNumber, 2);

    const Cells inside = TokenList().Var(n).Op(kOpAdd).Int(100).End().Generated();
    const Cells after = TokenList().Var(n).Op(kOpMultiply).Int(3).End().Generated();
    ScriptNode returnInside{};
    returnInside.handler = OperationHandler(kCallTable, Operation::ReturnNumber);
    returnInside.operandB = reinterpret_cast<PqWord>(inside.data());
    ScriptNode returnAfter = returnInside;
    returnAfter.operandB = reinterpret_cast<PqWord>(after.data());
    ScriptNode endIf{};
    endIf.handler = OperationHandler(kCallTable, Operation::EndIf);
    endIf.next = &returnAfter;
    ScriptNode nop{};
    nop.handler = OperationHandler(kCallTable, Operation::Nop);
    nop.next = &returnAfter;

    struct Case {
        const char* name;
        PqWord op;
        bool againstVariable;
        bool toEndIf;
    };
    const Case cases[] = {
        {"<", kOpLess, false, true},         {"<=", kOpLessEqual, false, true},
        {"=", kOpEqual, false, true},        {"<>", kOpNotEqual, false, true},
        {">", kOpGreater, false, true},      {">=", kOpGreaterEqual, false, true},
        {"< twice", kOpLess, false, true},   {"< limit", kOpLess, true, true},
        {"< to a nop", kOpLess, false, false},
    };
    for (const Case& c : cases) {
        TokenList list;
        list.Var(n).Op(c.op);
        if (c.againstVariable) {
            list.Var(limit);
        } else {
            list.Int(2);
        }
        const Cells condition = list.End().Generated();
        ScriptNode test{};
        test.operandB = reinterpret_cast<PqWord>(condition.data());
        test.handler = CompareAndBranchHandler(kCallTable, Operation::IfNumber, test.operandB);
        ASSERT_NE(test.handler, nullptr) << c.name;
        test.next = &returnInside;
        test.operandC = reinterpret_cast<PqWord>(c.toEndIf ? &endIf : &nop);
        procedure.entry.startNode = &test;
        for (const int32_t argument : {-5, 1, 2, 3}) {
            SCOPED_TRACE(::testing::Message() << "n " << c.name << " 2, n = " << argument);
            state_.openIfCount = 0;
            // What the test's own handler does with this argument.
            n.value = static_cast<uint32_t>(argument);
            const bool holds = test.handler(&test) == &returnInside;
            const int32_t openAfterTest = state_.openIfCount;
            state_.openIfCount = 0;
            n.value = 40;

            const PqWord result = Call(procedure.entry, Number(argument) + kEnd);
            const auto value = static_cast<uint32_t>(argument);
            EXPECT_EQ(LowWord(result), holds ? value + 100 : value * 3);
            EXPECT_EQ(g_currentNode, holds ? &returnInside : &returnAfter);
            EXPECT_EQ(state_.openIfCount, openAfterTest);
            EXPECT_EQ(state_.callDepth, 0);
            EXPECT_EQ(n.value, 40u);
        }
    }

    // No room: the test raises 1, before the block or the EndIf runs. Its
    // variable is a local, so no argument run checks the room first.
    TestProcedure noArguments([] { return PqWord{0}; });
    VariableEntry& local = noArguments.Local("k", kVariableNumber);
    const Cells condition = TokenList().Var(local).Op(kOpLess).Int(2).End().Generated();
    ScriptNode test{};
    test.operandB = reinterpret_cast<PqWord>(condition.data());
    test.handler = CompareAndBranchHandler(kCallTable, Operation::IfNumber, test.operandB);
    test.next = &returnInside;
    test.operandC = reinterpret_cast<PqWord>(&endIf);
    noArguments.entry.startNode = &test;
    uint32_t* const base = g_valueTop;
    for (const bool room : {true, false, false}) {  // learnt, then known
        SCOPED_TRACE(room);
        g_valueTop = room ? base : const_cast<uint32_t*>(LeanHighestTop(condition.back().value)) + 1;
        state_.openIfCount = 0;
        g_currentNode = nullptr;
        const Cells arguments = kEnd;
        const OperandCell* position = arguments.data();
        ++state_.callDepth;
        EXPECT_EQ(ErrorOf([&] { CallProcedureCells(noArguments.entry, position); }), room ? 0 : 1);
        EXPECT_EQ(g_currentNode, room ? &returnInside : &test);
        state_.callDepth = 0;
        g_valueTop = base;
    }
}

// A return whose expression is the sum or difference of two function calls
// gives what the full evaluator gives, with the same value stack room seen
// by each call, the call depth counted as the evaluator counts it, and the
// value stack's top put back, also when a call fails or the stack has no
// room. Shapes that only look alike (a product, a third operand, a callee
// not planned, a callback) give the evaluator's result.
TEST_F(ProcedureCall, AReturnOfTwoCallsGivesWhatTheEvaluatorGives) {
    state_.runEntry = RunRoutine(kCallTable);
    std::vector<uint32_t*> tops;  // the value stack's top each call of g saw
    bool fail = false;
    VariableEntry* gn = nullptr;
    TestProcedure g(
        [&] {
            tops.push_back(g_valueTop);
            if (fail && tops.size() == 2) RaiseError(77);
            return static_cast<PqWord>(gn->value * 10);
        },
        kPqTypeInteger);
    gn = &g.Parameter("n", kPqParameterNumber);
    // A second callee of two parameters, for sums of two procedures.
    VariableEntry* ha = nullptr;
    VariableEntry* hb = nullptr;
    TestProcedure h(
        [&] {
            tops.push_back(g_valueTop);
            if (fail && tops.size() == 2) RaiseError(77);
            return static_cast<PqWord>(ha->value * 100 + hb->value);
        },
        kPqTypeInteger);
    ha = &h.Parameter("a", kPqParameterNumber);
    hb = &h.Parameter("b", kPqParameterNumber);
    TestProcedure f([] { return PqWord{0}; }, kPqTypeInteger);
    VariableEntry& n = f.Parameter("n", kPqParameterNumber);

    // g(n + change), its end cell marked as the compiler marks it or not.
    const auto callOf = [&](TokenList& list, int32_t change, bool marked) -> TokenList& {
        const Cells run = TokenList(kPqTypeInteger).Var(n).Op(kOpAdd).Int(change).End().Generated();
        return list.Function(g.entry).Append(run).Cell(kCellEnd, marked ? ArgumentRunMarkOf(run.data(), kPqParameterNumber) : -1);
    };
    const auto call = [&](int32_t change) {
        TokenList list(kPqTypeInteger);
        callOf(list, change, false);
        return list;
    };
    const auto sum = [&](int32_t op, bool third, bool marked = false) {
        TokenList list(kPqTypeInteger);
        callOf(callOf(list, -1, marked).Op(op), 2, marked);
        if (third) list.Op(kOpMultiply).Int(2);
        return list.End().Generated();
    };
    // g(n - 1) + h(n + 2, n) or g(n - 1) - h(...)
    const auto mixed = [&](int32_t op) {
        TokenList list = call(-1);
        list.Op(op)
            .Function(h.entry)
            .Run(TokenList(kPqTypeInteger).Var(n).Op(kOpAdd).Int(2))
            .Run(TokenList(kPqTypeInteger).Var(n))
            .End();
        return list.End().Generated();
    };
    struct Case {
        const char* name;
        Cells value;
        uint32_t planWord;  // g's plan; 0 for none
        uint32_t callback;
        uint32_t result;   // for n = 5
        uint32_t hPlanWord = 0;
        uint32_t hCallback = 0;
    };
    PlanProcedureCalls(g.entry);
    const uint32_t planned = g.entry.reserved;
    PlanProcedureCalls(h.entry);
    const uint32_t hPlanned = h.entry.reserved;
    std::vector<Case> cases;
    cases.push_back({"g(n - 1) + g(n + 2)", sum(kOpAdd, false), planned, 0, 110});
    cases.push_back({"g(n - 1) - g(n + 2)", sum(kOpSubtract, false), planned, 0, static_cast<uint32_t>(-30)});
    // Arguments read from their end cells' marks, as compiled scripts pass them.
    cases.push_back({"marked g(n - 1) + g(n + 2)", sum(kOpAdd, false, true), planned, 0, 110});
    cases.push_back(
        {"marked g(n - 1) - g(n + 2)", sum(kOpSubtract, false, true), planned, 0, static_cast<uint32_t>(-30)});
    cases.push_back({"marked, unplanned g", sum(kOpAdd, false, true), 0, 0, 110});
    cases.push_back({"marked, callback g", sum(kOpAdd, false, true), planned, kPqProcedureCallback, 110});
    cases.push_back({"marked g(n - 1) * g(n + 2)", sum(kOpMultiply, false, true), planned, 0, 2800});
    cases.push_back({"g(n - 1) * g(n + 2)", sum(kOpMultiply, false), planned, 0, 2800});
    cases.push_back({"g(n - 1) + g(n + 2) * 2", sum(kOpAdd, true), planned, 0, 180});
    cases.push_back({"unplanned g", sum(kOpAdd, false), 0, 0, 110});
    cases.push_back({"callback g", sum(kOpAdd, false), planned, kPqProcedureCallback, 110});
    cases.push_back({"g(n - 1) + h(n + 2, n)", mixed(kOpAdd), planned, 0, 745, hPlanned, 0});
    cases.push_back({"g(n - 1) - h(n + 2, n)", mixed(kOpSubtract), planned, 0, static_cast<uint32_t>(-665), hPlanned, 0});
    cases.push_back({"unplanned h", mixed(kOpAdd), planned, 0, 745, 0, 0});
    cases.push_back({"callback h", mixed(kOpAdd), planned, 0, 745, hPlanned, kPqProcedureCallback});

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.entry.reserved = c.planWord;
        g.entry.flags = (g.entry.flags & ~static_cast<uint32_t>(kPqProcedureCallback)) | c.callback;
        h.entry.reserved = c.hPlanWord;
        h.entry.flags = (h.entry.flags & ~static_cast<uint32_t>(kPqProcedureCallback)) | c.hCallback;
        ScriptNode ret{};
        ret.handler = OperationHandler(kCallTable, Operation::ReturnNumber);
        ret.operandB = reinterpret_cast<PqWord>(c.value.data());
        f.entry.startNode = &ret;
        uint32_t* const base = g_valueTop;

        // What the full evaluator gives, as a function's body running at
        // the same stack level as f's return does.
        n.value = 5;
        tops.clear();
        const uint32_t expected = EvaluateNumberAt(c.value.data());
        const std::vector<uint32_t*> expectedTops = tops;
        EXPECT_EQ(expected, c.result);
        state_.callDepth = 0;

        n.value = 40;
        tops.clear();
        EXPECT_EQ(LowWord(Call(f.entry, Number(5) + kEnd)), c.result);
        EXPECT_EQ(tops, expectedTops);
        EXPECT_EQ(state_.callDepth, 0);
        EXPECT_EQ(g_valueTop, base);
        EXPECT_EQ(n.value, 40u);

        // The second call fails: the depth stays as the evaluator leaves it.
        fail = true;
        tops.clear();
        n.value = 5;
        EXPECT_EQ(ErrorOf([&] { EvaluateNumberAt(c.value.data()); }), 77);
        const int32_t depthAfterError = state_.callDepth;
        EXPECT_EQ(g_valueTop, base);
        state_.callDepth = 0;
        tops.clear();
        EXPECT_EQ(ErrorOf([&] { Call(f.entry, Number(5) + kEnd); }), 77);
        EXPECT_EQ(state_.callDepth, depthAfterError + 1);  // f's own call too
        EXPECT_EQ(g_valueTop, base);
        fail = false;
        state_.callDepth = 0;

        // One word of room where the expression needs two.
        g_valueTop = const_cast<uint32_t*>(LeanHighestTop(LeanReturnOperand(1)));
        tops.clear();
        EXPECT_EQ(ErrorOf([&] { Call(f.entry, Number(5) + kEnd); }), 1);
        EXPECT_TRUE(tops.empty());
        g_valueTop = base;
        state_.callDepth = 0;

        // Two words: the second call's argument finds none left, after the
        // first call has run, as in the evaluator.
        uint32_t* const twoWords = const_cast<uint32_t*>(LeanHighestTop(LeanReturnOperand(2)));
        g_valueTop = twoWords;
        tops.clear();
        n.value = 5;
        const int32_t expectedError = ErrorOf([&] { EvaluateNumberAt(c.value.data()); });
        const std::vector<uint32_t*> expectedTopsAtLimit = tops;
        EXPECT_EQ(g_valueTop, twoWords);
        g_valueTop = twoWords;
        state_.callDepth = 0;
        tops.clear();
        EXPECT_EQ(ErrorOf([&] { Call(f.entry, Number(5) + kEnd); }), expectedError);
        EXPECT_EQ(tops, expectedTopsAtLimit);
        EXPECT_EQ(g_valueTop, twoWords);
        g_valueTop = base;
        state_.callDepth = 0;
    }
}

// A callee of one number reads a marked end cell's argument instead of the
// run's cells: it binds what the run gives, checks the room the run's
// evaluation checks, and leaves position behind the end cell, as it does
// with the end unmarked.
TEST_F(ProcedureCall, AMarkedArgumentBindsWhatItsRunGivesWithItsRoomCheck) {
    uint32_t bound = 0;
    VariableEntry* p = nullptr;
    TestProcedure g(
        [&] {
            bound = p->value;
            return PqWord{0};
        },
        kPqTypeInteger);
    p = &g.Parameter("p", kPqParameterNumber);
    PlanProcedureCalls(g.entry);
    TestProcedure caller([] { return PqWord{0}; });
    VariableEntry& n = caller.Parameter("n", kPqParameterNumber);
    n.value = 40;

    struct Case {
        const char* name;
        int32_t op;  // 0 for the variable alone
        int32_t constant;
        bool marked;
        uint32_t value;
    };
    const Case cases[] = {
        {"n", 0, 0, true, 40},
        {"n - 1", kOpSubtract, 1, true, 39},
        {"n - 41", kOpSubtract, 41, true, static_cast<uint32_t>(-1)},
        {"n + 3", kOpAdd, 3, true, 43},
        {"n + 2147483647", kOpAdd, 2147483647, true, 0x80000027u},
        {"n * 2", kOpMultiply, 2, false, 80},
    };
    for (const Case& c : cases) {
        TokenList list;
        list.Var(n);
        if (c.op != 0) list.Op(c.op).Int(c.constant);
        const Cells run = list.End().Generated();
        const PqWord mark = ArgumentRunMarkOf(run.data(), kPqParameterNumber);
        EXPECT_EQ(mark != kCellEnd, c.marked) << c.name;
        for (const PqWord end : {mark, PqWord{kCellEnd}}) {
            SCOPED_TRACE(::testing::Message() << c.name << (end == kCellEnd ? ", end unmarked" : ", end marked"));
            const Cells arguments = run + Cells{{kCellEnd, end}};
            bound = 0;
            Call(g.entry, arguments);  // checks that the call took every cell
            EXPECT_EQ(bound, c.value);
            EXPECT_EQ(p->value, 0u);

            // No room above the run's highest top: error 1, the body not run.
            uint32_t* const base = g_valueTop;
            g_valueTop = const_cast<uint32_t*>(LeanHighestTop(ReturnCellOf(run.data())->value)) + 1;
            bound = 0;
            EXPECT_EQ(ErrorOf([&] { Call(g.entry, arguments); }), 1);
            EXPECT_EQ(bound, 0u);
            g_valueTop = base;
            state_.callDepth = 0;
        }
    }
}

// A parameter name given twice binds the first variable of that name: the
// later argument is the one it holds, and the earlier string is freed.
TEST_F(ProcedureCall, AParameterNamedTwiceTakesItsLastArgument) {
    VariableEntry* s = nullptr;
    VariableEntry* n = nullptr;
    TestProcedure procedure([&] {
        EXPECT_EQ(TextOf(*s), "second");
        EXPECT_EQ(n->value, 8u);
        return PqWord{0};
    });
    s = &procedure.Parameter("s", kPqParameterString);
    n = &procedure.Parameter("n", kPqParameterNumber);
    for (const uint8_t kind : {kPqParameterString, kPqParameterNumber}) {
        procedure.entry.parameterKinds[procedure.entry.variableCount] = kind;
        procedure.entry.parameters[procedure.entry.variableCount].variable =
            kind == kPqParameterString ? s : n;
        procedure.Local(kind == kPqParameterString ? "s2" : "n2", kVariableNumber);
    }
    testing::SetText(*s, "outer");
    n->value = 3;

    const int64_t blocks = OutstandingBlocks();
    Call(procedure.entry, StringList().Text("first").Done() + Number(7) + StringList().Text("second").Done() +
                              Number(8) + kEnd);
    const PqScriptProc& stub = procedure.entry.nativeStub;
    const PqWord args[] = {reinterpret_cast<PqWord>("first"), 7, reinterpret_cast<PqWord>("second"), 8};
    stub.call(&stub, args);
    EXPECT_EQ(OutstandingBlocks(), blocks);
    EXPECT_EQ(TextOf(*s), "outer");
    EXPECT_EQ(n->value, 3u);
}

// A procedure argument is copied into the callee's slot for the call; the
// slot table is put back afterwards.
TEST_F(ProcedureCall, PassesAProcedureIntoItsSlotForTheCall) {
    TestProcedure passed([] { return PqWord{0}; });
    std::strcpy(passed.entry.name, "passed");
    ProcedureEntry* slot = nullptr;
    TestProcedure procedure([&] {
        EXPECT_STREQ(slot->name, "passed");
        EXPECT_EQ(slot->startNode, passed.entry.startNode);
        return PqWord{0};
    });
    procedure.entry.parameterProcedures = static_cast<ProcedureEntry*>(
        AllocateOrRaise(kPqMaxParameters * static_cast<int32_t>(sizeof(ProcedureEntry))));
    slot = &procedure.entry.parameterProcedures[0];
    std::strcpy(slot->name, "declared");
    procedure.Local("__0", kVariableNumber);
    procedure.entry.parameterKinds[0] = kPqParameterProcedure;
    procedure.entry.parameters[0].procedure = slot;

    const int64_t blocks = OutstandingBlocks();
    Call(procedure.entry, Cells{{kCellVariable, 1},
                                {kCellProcedureData, reinterpret_cast<PqWord>(&passed.entry)},
                                {kCellProcedureData, reinterpret_cast<PqWord>(slot)},
                                {kCellEnd, 0},
                                {kCellEnd, -1}});
    EXPECT_EQ(OutstandingBlocks(), blocks);
    EXPECT_STREQ(slot->name, "declared");
    EXPECT_EQ(slot->startNode, nullptr);
}

TEST_F(ProcedureCall, TheNativeEntryTakesOneWordPerParameterAndCopiesStrings) {
    char callerText[] = "caller text";
    VariableEntry* a = nullptr;
    VariableEntry* s = nullptr;
    VariableEntry* b = nullptr;
    VariableEntry* local = nullptr;
    VariableEntry* text = nullptr;
    TestProcedure procedure(
        [&] {
            EXPECT_EQ(static_cast<int32_t>(a->value), 3);
            EXPECT_EQ(static_cast<int32_t>(b->value), -4);
            EXPECT_EQ(TextOf(*s), "caller text");
            EXPECT_NE(static_cast<StringCell*>(s->data)->text, callerText);
            EXPECT_EQ(local->value, 0u);
            EXPECT_EQ(TextOf(*text), "");
            EXPECT_EQ(State().callDepth, State().interpreterMode == kCallTable ? 1 : 0);
            testing::SetText(*s, "changed");
            return PqWord{42};
        },
        kPqTypeInteger);
    a = &procedure.Parameter("a", kPqParameterNumber);
    s = &procedure.Parameter("s", kPqParameterString);
    b = &procedure.Parameter("b", kPqParameterNumber);
    local = &procedure.Local("local", kVariableNumber);
    text = &procedure.Local("text", kVariableString);
    local->value = 5;

    const PqScriptProc& stub = procedure.entry.nativeStub;
    const PqWord args[] = {3, reinterpret_cast<PqWord>(callerText), -4};
    const int64_t blocks = OutstandingBlocks();
    EXPECT_EQ(stub.call(&stub, args), 42);
    EXPECT_EQ(OutstandingBlocks(), blocks);
    EXPECT_STREQ(callerText, "caller text");
    EXPECT_EQ(local->value, 5u);
    EXPECT_EQ(State().callDepth, 0);

    // Native re-entry has the same depth limit as script calls.
    State().callDepth = kMaxCallDepth;
    EXPECT_EQ(ErrorOf([&] { stub.call(&stub, args); }), 13);
    EXPECT_EQ(OutstandingBlocks(), blocks);

    // The threaded row counts no depth: its return nodes take nothing off.
    State().interpreterMode = kThreadedTable;
    State().callDepth = 0;
    EXPECT_EQ(stub.call(&stub, args), 42);
    EXPECT_EQ(State().callDepth, 0);
}

PqWord Length(const PqWord* args) {
    return static_cast<PqWord>(std::strlen(reinterpret_cast<const char*>(args[0])));
}

// Installed, instruction calls evaluate whole string expressions for s
// arguments; a comparison is no text.
TEST_F(ProcedureCall, InstructionStringArgumentsAreStringExpressions) {
    InstructionEntry length{};
    length.signature = "s";
    length.argumentCount = 1;
    length.stringArguments = kPqHasStringArguments;
    length.resultType = kPqTypeInteger;
    length.handler = Length;
    const Cells concatenation = StringList().Text("abc").Op(kOpAdd).Text("de").Done() + kEnd;
    const Cells comparison = StringList().Text("abc").Op(kOpEqual).Text("de").Done() + kEnd;
    const int64_t blocks = OutstandingBlocks();
    const OperandCell* position = concatenation.data();
    EXPECT_EQ(CallInstructionCells(length, position), 5);
    position = comparison.data();
    EXPECT_EQ(ErrorOf([&] { CallInstructionCells(length, position); }), 2);
    EXPECT_EQ(OutstandingBlocks(), blocks);
}

}  // namespace
}  // namespace engine::interp
