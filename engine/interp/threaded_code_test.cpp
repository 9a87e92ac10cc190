/*
 * Builds threaded code by hand, cell by cell, and checks the result or error code that evaluating
 * it gives. Each case runs in the full evaluator first; when every code cell also has a lean
 * routine, the same cells are rewritten and must behave alike there. Arithmetic, conversions and
 * element reads need only the cells and their variables. The call tests put stub routines behind
 * the call cells and share static counters, the interpreter's call depth and the one value stack,
 * so the order of runs within such a test matters.
 */
#include "engine/interp/threaded_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "base/large_stack.h"
#include "engine/core/engine_core.h"
#include "engine/interp/expression_test_support.h"

namespace engine::interp {
namespace {

using testing::AsFloat;
using testing::FloatBits;

// Threaded code written cell by cell: a header, the cells, a return cell
// carrying the depth.
class Code {
public:
    // The length in the header stays 0 until Finish knows how many cells there are; code is not
    // runnable before that.
    explicit Code(PqWord type = kPqTypeInteger) { cells_.push_back({type, 0}); }
    Code& Cell(MicroOp op, PqWord operand = 0) {
        cells_.push_back({MicroOpWord(op), operand});
        return *this;
    }
    // For cells that run no routine of their own, such as index markers and argument ends.
    Code& Raw(PqWord type, PqWord value) {
        cells_.push_back({type, value});
        return *this;
    }
    // Splices in a finished expression whole, with its own header and return cell, as an index or
    // an argument of the code around it.
    Code& Raw(const std::vector<OperandCell>& cells) {
        cells_.insert(cells_.end(), cells.begin(), cells.end());
        return *this;
    }
    // The return cell goes in before the length is taken, because evaluation finds it from the
    // length: one push makes three cells, and the last is header + 2. Call this once per Code, as
    // a second call would append another return cell.
    std::vector<OperandCell> Finish(MicroOp ret, int32_t depth) {
        Cell(ret, depth);
        cells_[0].value = static_cast<PqWord>(cells_.size() * sizeof(OperandCell));
        return cells_;
    }

private:
    std::vector<OperandCell> cells_;
};

// The same code for the lean evaluator, when it runs every cell: the lean
// routines and the return word that sends evaluations there.
std::optional<std::vector<OperandCell>> LeanForm(const std::vector<OperandCell>& cells) {
    // Works on a copy, so the caller can still run the full form afterwards.
    std::vector<OperandCell> lean = cells;
    // Cell 0 is the header, whose type word names no routine and stays as it is.
    for (size_t i = 1; i < lean.size(); ++i) {
        const MicroOp op = MicroOpOf(lean[i].type);
        // An index marker or a nested header names no micro-operation, so indexed reads and calls
        // with arguments have no lean form here and run in the full evaluator alone.
        if (op == MicroOp::Count || LeanMicroOpWord(op) == 0) return std::nullopt;
        lean[i].type = LeanMicroOpWord(op);
    }
    // The depth becomes a negative word, and that sign is what makes EvaluateNumber choose
    // ExecuteLean. Without this step lean routines would be entered through the full evaluator.
    lean.back().value = LeanReturnOperand(static_cast<int32_t>(lean.back().value));
    return lean;
}

uint32_t RunOnce(const std::vector<OperandCell>& cells) {
    const OperandCell* cursor = cells.data();
    const uint32_t result = EvaluateNumber(cursor);
    // Both evaluators must leave the cursor just behind the return cell, since callers go on
    // reading cells from there. When an error is raised, this check is skipped.
    EXPECT_EQ(cursor, cells.data() + cells.size());
    return result;
}

// Gives 0 when the evaluation ends without an error, so a test that expects a code also fails if
// nothing is raised. Exceptions other than ScriptError pass through.
int32_t ErrorOfOnce(const std::vector<OperandCell>& cells) {
    try {
        RunOnce(cells);
    } catch (const ScriptError& e) {
        return e.code();
    }
    return 0;
}

// Runs the code in the full evaluator and, when it can, in the lean one,
// which must give the same result or raise the same error.
uint32_t RunCode(const std::vector<OperandCell>& cells) {
    // An error in the full run leaves here before the lean form is tried; ErrorOf is the one to
    // use for code that should raise. Code with a lean form runs three times in all, code without
    // one runs once, which the call tests rely on when they count calls.
    const uint32_t result = RunOnce(cells);
    if (const auto lean = LeanForm(cells)) {
        EXPECT_EQ(RunOnce(*lean), result) << "lean evaluator";
        // The entry without a cursor chooses its evaluator by a separate test of the return word,
        // so it is checked as well.
        EXPECT_EQ(EvaluateNumberAt(lean->data()), result) << "lean evaluator, no cursor";
    }
    return result;
}

int32_t ErrorOf(const std::vector<OperandCell>& cells) {
    const int32_t code = ErrorOfOnce(cells);
    // The lean form must raise the same code, or 0 if the full evaluator raised none.
    if (const auto lean = LeanForm(cells)) {
        EXPECT_EQ(ErrorOfOnce(*lean), code) << "lean evaluator";
    }
    return code;
}

// The left operand is pushed first and waits on the value stack while the right one is loaded,
// hence the depth of 2. This runs the plain form of op, not its Const or Var form.
uint32_t Binary(MicroOp op, uint32_t left, uint32_t right) {
    return RunCode(Code()
                       .Cell(MicroOp::PushConst, left)
                       .Cell(MicroOp::PushConst, right)
                       .Cell(op)
                       .Finish(MicroOp::Return, 2));
}

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Shift counts keep their low five bits: 33 shifts by 1, and -1 shifts by 31, so 5 shifted left by
// -1 keeps only its lowest bit and gives -2147483648. ShiftRight fills with zeros, turning -8
// (4294967288 unsigned) into 2147483644. LogicAnd and LogicOr combine the bits of their operands
// instead of reducing them to 0 or 1, so 2 and 3 give 2.
TEST(MicroOps, IntegerArithmeticIsExact32Bit) {
    struct Case {
        MicroOp op;
        int32_t left;
        int32_t right;
        int32_t want;
    };
    const Case cases[] = {
        {MicroOp::IntAdd, kMax, 1, kMin},
        {MicroOp::IntSub, kMin, 1, kMax},
        {MicroOp::IntMul, 65536, 65536, 0},
        {MicroOp::IntMul, kMin, -1, kMin},
        {MicroOp::IntDiv, 7, 2, 3},
        {MicroOp::IntDiv, -7, 2, -3},
        {MicroOp::IntDiv, kMin, -1, kMin},
        {MicroOp::IntMod, -7, 2, -1},
        {MicroOp::IntMod, 7, -2, 1},
        {MicroOp::IntMod, kMin, -1, 0},
        {MicroOp::ShiftLeft, 1, 33, 2},
        {MicroOp::ShiftLeft, -1, 31, kMin},
        {MicroOp::ShiftLeft, 5, -1, kMin},
        {MicroOp::ShiftRight, -8, 1, 2147483644},
        {MicroOp::ShiftRight, -8, 32, -8},
        {MicroOp::ShiftRightArith, -8, 1, -4},
        {MicroOp::ShiftRightArith, kMin, 63, -1},
        {MicroOp::BitAnd, 6, 3, 2},
        {MicroOp::BitOr, 6, 3, 7},
        {MicroOp::BitXor, 6, 3, 5},
        {MicroOp::IntEq, -1, -1, 1},
        {MicroOp::IntNe, -1, -1, 0},
        {MicroOp::IntLt, -1, 0, 1},
        {MicroOp::IntLe, 0, 0, 1},
        {MicroOp::IntGt, kMin, kMax, 0},
        {MicroOp::IntGe, kMax, kMin, 1},
        {MicroOp::LogicAnd, 2, 3, 2},
        {MicroOp::LogicAnd, 3, 0, 0},
        {MicroOp::LogicOr, 4, 1, 5},
        {MicroOp::LogicOr, 0, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.op) << " " << c.left << " " << c.right);
        EXPECT_EQ(
            static_cast<int32_t>(Binary(c.op, static_cast<uint32_t>(c.left), static_cast<uint32_t>(c.right))),
            c.want);
    }
}

// Unlike float division, which gives an infinity or NaN for a zero divisor, both integer
// operations have to stop the script.
TEST(MicroOps, IntegerDivisionAndRemainderByZeroRaise60) {
    for (MicroOp op : {MicroOp::IntDiv, MicroOp::IntMod}) {
        EXPECT_EQ(ErrorOf(Code()
                              .Cell(MicroOp::PushConst, 7)
                              .Cell(MicroOp::PushConst, 0)
                              .Cell(op)
                              .Finish(MicroOp::Return, 2)),
                  60);
    }
}

TEST(MicroOps, NegationWrapsAndFloatNegationFlipsTheSign) {
    EXPECT_EQ(RunCode(Code().Cell(MicroOp::PushConst, kMin).Cell(MicroOp::IntNeg).Finish(MicroOp::Return, 1)),
              static_cast<uint32_t>(kMin));
    // The operand is the bits of 0.0 and the result those of -0.0. Subtracting from zero would
    // give plus zero, so the negation has to flip the sign bit.
    EXPECT_EQ(RunCode(Code().Cell(MicroOp::PushConst, 0).Cell(MicroOp::FloatNeg).Finish(MicroOp::Return, 1)),
              0x80000000u);
}

TEST(MicroOps, FloatArithmeticRoundsToSingle) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        MicroOp op;
        float left;
        float right;
        float want;
    };
    const Case cases[] = {
        {MicroOp::FloatAdd, 16777216.0f, 1.0f, 16777216.0f},
        {MicroOp::FloatAdd, 0.1f, 0.2f, 0.1f + 0.2f},
        {MicroOp::FloatSub, 1.0f, 1e-8f, 1.0f},
        {MicroOp::FloatMul, 3e38f, 10.0f, inf},
        {MicroOp::FloatDiv, 7.0f, 2.0f, 3.5f},
        {MicroOp::FloatDiv, 7.0f, 0.0f, inf},
        {MicroOp::FloatDiv, -7.0f, 0.0f, -inf},
        {MicroOp::FloatDiv, 1.0f, 3.0f, 1.0f / 3.0f},
        {MicroOp::FloatMod, 7.5f, 2.0f, 1.5f},
        {MicroOp::FloatMod, -7.5f, 2.0f, -1.5f},
        {MicroOp::FloatMod, 7.5f, -2.0f, 1.5f},
        {MicroOp::FloatEq, 1.0f, 1.0f, 1.0f},
        {MicroOp::FloatNe, 1.0f, 2.0f, 1.0f},
        {MicroOp::FloatLt, 2.0f, 1.0f, 0.0f},
        {MicroOp::FloatGe, 2.0f, 1.0f, 1.0f},
        {MicroOp::FloatEq, nan, 1.0f, 1.0f},
        {MicroOp::FloatLt, 1.0f, nan, 1.0f},
        {MicroOp::FloatLe, nan, nan, 1.0f},
        {MicroOp::FloatNe, nan, 1.0f, 0.0f},
        {MicroOp::FloatGt, nan, 1.0f, 0.0f},
        {MicroOp::FloatGe, 1.0f, nan, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.op) << " " << c.left << " " << c.right);
        // Comparing bits rather than floats also tells 0.0 from -0.0.
        EXPECT_EQ(Binary(c.op, FloatBits(c.left), FloatBits(c.right)), FloatBits(c.want));
    }
    // NaN has many bit patterns, so these two results are tested by kind and not against one word.
    EXPECT_TRUE(std::isnan(AsFloat(Binary(MicroOp::FloatDiv, FloatBits(0.0f), FloatBits(0.0f)))));
    EXPECT_TRUE(std::isnan(AsFloat(Binary(MicroOp::FloatMod, FloatBits(1.0f), FloatBits(0.0f)))));
}

// 2147483520 is the greatest single below 2147483648 and still converts exactly; the next one is
// out of range and gives the minimum. -2147483648.0 gives the same word as a proper result, so
// that word alone does not show that a conversion failed.
TEST(Conversions, FloatToIntegerRoundsTiesToEvenAndSaturatesToTheMinimum) {
    struct Case {
        float value;
        int32_t want;
    };
    const Case cases[] = {
        {2.5f, 2},
        {3.5f, 4},
        {-2.5f, -2},
        {-3.5f, -4},
        {2.4f, 2},
        {2.6f, 3},
        {-0.5f, 0},
        {0.5f, 0},
        {1.5f, 2},
        {-2147483648.0f, kMin},
        {2147483520.0f, 2147483520},
        {2147483648.0f, kMin},
        {3e9f, kMin},
        {-3e9f, kMin},
        {std::numeric_limits<float>::infinity(), kMin},
        {std::numeric_limits<float>::quiet_NaN(), kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FloatBitsToInt(FloatBits(c.value)), c.want);
    }
    EXPECT_EQ(IntToFloatBits(16777217), FloatBits(16777216.0f));
    // 2147483647 has no single of its own and rounds up to 2147483648.0, so converting it back
    // would give the minimum.
    EXPECT_EQ(IntToFloatBits(kMax), FloatBits(2147483648.0f));
    EXPECT_EQ(IntToFloatBits(-7), FloatBits(-7.0f));
}

// The conversion belongs to the return cell and follows the same rounding as the others: 3.5 lies
// between 3 and 4 and goes to the even 4.
TEST(MicroOps, ReturnCellsConvertTheResult) {
    EXPECT_EQ(
        RunCode(Code(kPqTypeFloat).Cell(MicroOp::PushConst, FloatBits(3.5f)).Finish(MicroOp::ReturnToInt, 1)),
        4u);
    EXPECT_EQ(RunCode(Code().Cell(MicroOp::PushConst, -3).Finish(MicroOp::ReturnToFloat, 1)),
              FloatBits(-3.0f));
}

TEST(MicroOps, VariablesLoadTheirValueWord) {
    VariableEntry n = testing::MakeVariable(kVariableNumber, static_cast<uint32_t>(-9));
    // The operand word is the address of the entry, not its value, so n is read anew at each run
    // and must stay alive until the last one.
    const PqWord address = reinterpret_cast<PqWord>(&n);
    EXPECT_EQ(RunCode(Code().Cell(MicroOp::PushVar, address).Finish(MicroOp::Return, 1)),
              static_cast<uint32_t>(-9));
    EXPECT_EQ(RunCode(Code(kPqTypeFloat).Cell(MicroOp::PushVarToFloat, address).Finish(MicroOp::Return, 1)),
              FloatBits(-9.0f));
}

// The 2 waits below while the parenthesis works out 3 + 4 = 7, then the multiplication takes both
// and gives 14.
TEST(MicroOps, ParenthesesKeepThePendingOperand) {
    // 2 * (3 + 4)
    EXPECT_EQ(RunCode(Code()
                          .Cell(MicroOp::PushConst, 2)
                          .Cell(MicroOp::OpenParen)
                          .Cell(MicroOp::PushConst, 3)
                          .Cell(MicroOp::PushConst, 4)
                          .Cell(MicroOp::IntAdd)
                          .Cell(MicroOp::CloseParen)
                          .Cell(MicroOp::IntMul)
                          .Finish(MicroOp::Return, 4)),
              14u);
}

TEST(MicroOps, AnExpressionDeeperThanTheFreeStackRaises1) {
    // Outside any evaluation the whole stack is free.
    const auto claiming = [](int32_t depth) {
        // The code needs a single word whatever depth it claims, so only the check of the return
        // cell's word at entry can refuse it.
        return Code().Cell(MicroOp::PushConst, 5).Finish(MicroOp::Return, depth);
    };
    // A claim of exactly the whole stack still fits; one word more is the first that fails, in
    // either evaluator.
    EXPECT_EQ(RunCode(claiming(kValueStackWords)), 5u);
    EXPECT_EQ(ErrorOf(claiming(kValueStackWords + 1)), 1);
}

// cells_ is the storage behind the arrays made in these tests, so writing to it changes what an
// element read finds.
class ElementTest : public ::testing::Test {
protected:
    // a[i] and a[i][j] with constant indexes, default origins (1).
    std::vector<OperandCell> Read(VariableEntry& array, std::vector<int32_t> indexes, MicroOp op) {
        Code code(op == MicroOp::PushElementToFloat ? kPqTypeFloat : kPqTypeInteger);
        code.Cell(op, reinterpret_cast<PqWord>(&array));
        for (int32_t index : indexes) {
            // Each index is a marker cell followed by a complete expression with its own header
            // and return cell. The outer return cell comes after the last of them, and the outer
            // length counts them all.
            code.Raw(kCellIndex, 0);
            code.Raw(Code().Cell(MicroOp::PushConst, index).Finish(MicroOp::Return, 1));
        }
        return code.Finish(MicroOp::Return, 1);
    }
    std::vector<uint32_t> cells_;
};

// The array has 4 columns and 3 rows, and each cell holds its own position. Indexes 2 and 3 become
// column 1 and row 2, so the cell is 2 * 4 + 1 = 9.
TEST_F(ElementTest, ReadsTheCellOfBothIndexes) {
    VariableEntry array = testing::MakeArray(kVariableNumber, cells_, 4, 3);
    for (size_t i = 0; i < cells_.size(); ++i) cells_[i] = static_cast<uint32_t>(i);
    EXPECT_EQ(RunCode(Read(array, {2, 3}, MicroOp::PushElement)), 9u);  // row 2, column 1
    EXPECT_EQ(RunCode(Read(array, {4}, MicroOp::PushElement)), 3u);
    EXPECT_EQ(RunCode(Read(array, {}, MicroOp::PushElement)), 0u);  // the value word
    EXPECT_EQ(RunCode(Read(array, {2, 3}, MicroOp::PushElementToFloat)), FloatBits(9.0f));
    // The origin is added to the index, so with 0 the first index counts from 0 while the second
    // still counts from 1: indexes 0 and 1 reach cell 0.
    array.origin1 = 0;
    EXPECT_EQ(RunCode(Read(array, {0, 1}, MicroOp::PushElement)), 0u);
}

// The offset index is compared as unsigned, so one comparison covers both ends: index 0 becomes
// 4294967295, far past 4 columns. The minimum integer wraps to 2147483647 when 1 is taken off, and
// that has to be outside as well.
TEST_F(ElementTest, AnIndexOutsideTheArrayRaises50) {
    VariableEntry array = testing::MakeArray(kVariableNumber, cells_, 4, 3);
    for (const std::vector<int32_t>& indexes :
         std::vector<std::vector<int32_t>>{{0}, {5}, {1, 0}, {1, 4}, {kMin}, {kMin, kMin}}) {
        EXPECT_EQ(ErrorOf(Read(array, indexes, MicroOp::PushElement)), 50);
    }
    VariableEntry plain = testing::MakeVariable(kVariableNumber, 3);
    EXPECT_EQ(ErrorOf(Read(plain, {1}, MicroOp::PushElement)), 50);
}

// Script functions stand in through the call routine: each takes one
// generated numeric run and returns twice its value, or evaluates itself
// again while a count lasts.
class CallTest : public ::testing::Test {
protected:
    void SetUp() override {
        State().callDepth = 0;
        SetCallRoutines(&Twice, &InstructionResult);
    }
    // The routines and the call depth are global and outlive the fixture. The stubs never lower
    // the depth, so it has to be cleared for whatever runs next.
    void TearDown() override {
        SetCallRoutines(nullptr, nullptr);
        State().callDepth = 0;
    }

    // Keeps the contract of a procedure call routine: position arrives at the first cell behind
    // the call cell and must leave behind the end cell, or the caller would go on in the middle of
    // the argument.
    static uint32_t Twice(ProcedureEntry& procedure, const OperandCell*& position) {
        ++calls;
        // The count drops before the nested evaluation because that evaluation comes back here. It
        // runs on a copy of the pointer, which every level needs at the header, and its result is
        // dropped, so the answer does not depend on the number of levels.
        if (recurse > 0) {
            --recurse;
            const OperandCell* again = recursion;
            EvaluateNumber(again);
        }
        uint32_t result = 0;
        // This moves position past the argument's return cell and onto the end cell checked next.
        // A function without a parameter has no argument run to read, and its result is 0.
        if (procedure.parameterKinds[0] != 0) result = 2 * EvaluateNumber(position);
        EXPECT_EQ(position->type, kCellEnd);
        ++position;
        // A call returns a 32-bit word, so a float result has to travel as its bits: 6 goes back
        // as the bits of 6.0.
        return procedure.resultType == kPqTypeFloat ? FloatBits(static_cast<float>(result)) : result;
    }
    static uint32_t InstructionResult(const InstructionEntry& instruction, const OperandCell*& position) {
        EXPECT_EQ(position->type, kCellEnd);  // the separator of an empty argument
        ++position;
        return instruction.resultType == kPqTypeFloat ? FloatBits(2.5f) : 7u;
    }

    // 1 + f(2) * 3 with f's call cell given.
    std::vector<OperandCell> OnePlusFTimesThree(MicroOp call, ProcedureEntry& f, int32_t depth = 3) {
        // The stub doubles 2 to 4, and 1 + 4 * 3 = 13. A call that lost the pending 1 would change
        // the sum. The cells keep the address of f, which must outlive them.
        return Code()
            .Cell(MicroOp::PushConst, 1)
            .Cell(call, reinterpret_cast<PqWord>(&f))
            .Raw(Code().Cell(MicroOp::PushConst, 2).Finish(MicroOp::Return, 1))
            .Raw(kCellEnd, -1)
            .Cell(MicroOp::PushConst, 3)
            .Cell(MicroOp::IntMul)
            .Cell(MicroOp::IntAdd)
            .Finish(MicroOp::Return, depth);
    }

    static ProcedureEntry Function(int32_t resultType, bool oneParameter) {
        // Zeroing the entry matters, as a first parameter kind of 0 is how Twice recognises a
        // function without an argument.
        ProcedureEntry f{};
        f.name[0] = 'f';
        f.kind = kPqProcedureKindFunction;
        f.resultType = resultType;
        if (oneParameter) f.parameterKinds[0] = kPqParameterNumber;
        return f;
    }

    // Static because the call routines are plain function pointers and get no fixture object. The
    // values carry over from test to test, so a test sets those it depends on.
    static inline int32_t calls = 0;
    static inline int32_t recurse = 0;
    static inline const OperandCell* recursion = nullptr;
};

TEST_F(CallTest, AFunctionCallKeepsThePendingLeftOperands) {
    ProcedureEntry f = Function(kPqTypeInteger, true);
    EXPECT_EQ(RunCode(OnePlusFTimesThree(MicroOp::CallFunction, f)), 13u);
    EXPECT_EQ(State().callDepth, 1);  // the function's return node takes it off
    EXPECT_EQ(RunCode(OnePlusFTimesThree(MicroOp::CallFunctionFree, f)), 13u);
    // CallFunction raised the depth to 1 and CallFunctionFree must leave it there, as it does not
    // count its calls.
    EXPECT_EQ(State().callDepth, 1);
}

TEST_F(CallTest, TheCallTableFormStopsAtDepth2048) {
    ProcedureEntry f = Function(kPqTypeInteger, true);
    // One call below the limit: the next may still enter and takes the depth to 2048, the one
    // after it is refused.
    State().callDepth = 2047;
    EXPECT_EQ(RunCode(OnePlusFTimesThree(MicroOp::CallFunction, f)), 13u);
    EXPECT_EQ(State().callDepth, 2048);
    calls = 0;
    EXPECT_EQ(ErrorOf(OnePlusFTimesThree(MicroOp::CallFunction, f)), 13);
    // Error 13 has to come before the call routine is entered, so the stub must not have counted a
    // call.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(RunCode(OnePlusFTimesThree(MicroOp::CallFunctionFree, f)), 13u);
}

TEST_F(CallTest, ConvertingCallsChangeTheResultType) {
    ProcedureEntry real = Function(kPqTypeFloat, false);
    ProcedureEntry whole = Function(kPqTypeInteger, false);
    auto call = [](MicroOp op, ProcedureEntry& f, PqWord type) {
        return Code(type).Cell(op, reinterpret_cast<PqWord>(&f)).Raw(kCellEnd, -1).Finish(MicroOp::Return, 1);
    };
    // The doubled 3 comes back as the bits of 6.0 and the call cell must turn them into the
    // integer 6; without the conversion the raw float word would show.
    real.parameterKinds[0] = kPqParameterNumber;
    const std::vector<OperandCell> withArgument =
        Code()
            .Cell(MicroOp::CallFunctionToInt, reinterpret_cast<PqWord>(&real))
            .Raw(Code().Cell(MicroOp::PushConst, 3).Finish(MicroOp::Return, 1))
            .Raw(kCellEnd, -1)
            .Finish(MicroOp::Return, 1);
    EXPECT_EQ(RunCode(withArgument), 6u);
    EXPECT_EQ(RunCode(call(MicroOp::CallFunctionFreeToFloat, whole, kPqTypeFloat)), FloatBits(0.0f));

    InstructionEntry instruction{};
    instruction.signature = "";
    instruction.resultType = kPqTypeFloat;
    const auto instr = [&](MicroOp op) {
        return Code()
            .Cell(op, reinterpret_cast<PqWord>(&instruction))
            .Raw(kCellEnd, -1)
            .Finish(MicroOp::Return, 1);
    };
    EXPECT_EQ(RunCode(instr(MicroOp::CallInstrToInt)), 2u);  // 2.5 to the even 2
    EXPECT_EQ(RunCode(instr(MicroOp::CallInstr)), FloatBits(2.5f));
    // The cells hold the entry's address and the stub reads its result type at each call, so this
    // changes what the next run returns: the integer 7, which the call cell makes 7.0.
    instruction.resultType = kPqTypeInteger;
    EXPECT_EQ(RunCode(instr(MicroOp::CallInstrToFloat)), FloatBits(7.0f));
}

TEST_F(CallTest, WithoutTheInterpreterACallRaises8) {
    SetCallRoutines(nullptr, nullptr);
    ProcedureEntry f = Function(kPqTypeInteger, true);
    // The uncounted form is used, so the call depth can play no part in the error.
    EXPECT_EQ(ErrorOf(OnePlusFTimesThree(MicroOp::CallFunctionFree, f)), 8);
}

TEST_F(CallTest, NestedEvaluationsShareTheStackAndAFullStackRaises1) {
    ProcedureEntry f = Function(kPqTypeInteger, true);
    std::vector<OperandCell> code = OnePlusFTimesThree(MicroOp::CallFunctionFree, f);
    recursion = code.data();
    // The first evaluation and 1000 nested ones are all open at once on the one value stack.
    recurse = 1000;
    // A thousand machine frames of the interpreter, as a script's run has
    // them: on a script thread's stack.
    uint32_t result = 0;
    ASSERT_TRUE(base::RunWithStack(base::kScriptStackBytes, [&] { result = RunCode(code); }));
    EXPECT_EQ(result, 13u);  // 1000 levels, each holding its pending operands
    // Each level holds two words below its nested call and claims almost
    // the whole stack for itself: the third level finds no room.
    code = OnePlusFTimesThree(MicroOp::CallFunctionFree, f, kValueStackWords - 3);
    recursion = code.data();
    // A count of 1 makes two evaluations, a count of 2 makes three, which is the first that cannot
    // fit.
    recurse = 1;
    EXPECT_EQ(RunCode(code), 13u);
    recurse = 2;
    EXPECT_EQ(ErrorOf(code), 1);
    // The error put the stack back, so the same depth fits again.
    recurse = 1;
    EXPECT_EQ(RunCode(code), 13u);
}

// The outer code contains a call and runs in the full evaluator, while its argument runs in the
// lean one. This shows that the lean room check starts from the shared top of the stack and not
// from its bottom.
TEST_F(CallTest, ALeanArgumentFindsItsRoomAboveThePendingOperands) {
    ProcedureEntry f = Function(kPqTypeInteger, true);
    // 1 + f(2) * 3, the argument claiming depth words of the stack. Two
    // words are pending below the call: the starting 0 and the 1.
    const auto call = [&](int32_t depth) {
        return Code()
            .Cell(MicroOp::PushConst, 1)
            .Cell(MicroOp::CallFunctionFree, reinterpret_cast<PqWord>(&f))
            .Raw(*LeanForm(Code().Cell(MicroOp::PushConst, 2).Finish(MicroOp::Return, depth)))
            .Raw(kCellEnd, -1)
            .Cell(MicroOp::PushConst, 3)
            .Cell(MicroOp::IntMul)
            .Cell(MicroOp::IntAdd)
            .Finish(MicroOp::Return, 3);
    };
    // Two pending words and a claim of 131070 fill the stack exactly; a claim of 131071 is one
    // word too many.
    EXPECT_EQ(RunCode(call(kValueStackWords - 2)), 13u);
    EXPECT_EQ(ErrorOf(call(kValueStackWords - 1)), 1);
}

}  // namespace
}  // namespace engine::interp
