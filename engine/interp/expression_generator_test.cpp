/*
 * Builds token lists by hand, puts them through the syntax check and the in-place rewrite, then
 * runs the threaded code or inspects its cells. Most value tests write expressions as text that
 * Tokens turns into cells; Evaluate then closes the list, checks, generates and runs it. Lists
 * with variables, elements or calls are chained together cell by cell. A list has to be closed
 * with an end cell before it is checked, and it can be generated once, since the rewrite
 * overwrites its tokens. The interpreter mode and the call routines are shared state, so tests
 * that change them put them back for the tests that follow.
 */
#include "engine/interp/expression_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/engine_core.h"
#include "engine/interp/call_sum_mark.h"
#include "engine/interp/expression_test_support.h"
#include "engine/interp/threaded_code.h"

namespace engine::interp {
namespace {

using testing::FloatBits;
using testing::TokenList;

// Space-separated tokens in the tables below: integer and float constants
// (a float has a "."), the operators, "mod", "and", "or", "(" and ")".
TokenList Tokens(std::string_view text, PqWord type = kPqTypeInteger, PqWord requested = 0) {
    // The list's own type decides how the expression is calculated, and requested decides the type
    // of the result. Leaving requested at 0 asks for no conversion.
    TokenList list(type, requested == 0 ? type : requested);
    // "-" has one entry for both of its uses: the text writes a negative number as two tokens, and
    // the place of the minus in the list tells a prefix from a subtraction.
    static const std::pair<std::string_view, PqWord> kOperators[] = {
        {"+", kOpAdd},
        {"-", kOpSubtract},
        {"<<", kOpShiftLeft},
        {">>", kOpShiftRight},
        {">>>", kOpShiftRightArith},
        {"&", kOpBitAnd},
        {"|", kOpBitOr},
        {"^", kOpBitXor},
        {"*", kOpMultiply},
        {"/", kOpDivide},
        {"mod", kOpRemainder},
        {"==", kOpEqual},
        {"!=", kOpNotEqual},
        {"<", kOpLess},
        {"<=", kOpLessEqual},
        {">", kOpGreater},
        {">=", kOpGreaterEqual},
        {"and", kOpLogicAnd},
        {"or", kOpLogicOr},
    };
    // The stream splits at white space alone, so "(1" would arrive as one token and match nothing.
    // Parentheses and signs need spaces around them in the tables.
    std::istringstream in{std::string(text)};
    std::string token;
    while (in >> token) {
        if (token == "(") {
            list.Open();
        } else if (token == ")") {
            list.Close();
        } else if (token.find('.') != std::string::npos) {
            // The test for a point comes before the test for a digit because "7.5" passes both;
            // the other way round it would become the integer 7.
            list.Float(std::strtof(token.c_str(), nullptr));
        } else if (std::isdigit(static_cast<unsigned char>(token[0]))) {
            list.Int(static_cast<int32_t>(std::strtoll(token.c_str(), nullptr, 10)));
        } else {
            bool found = false;
            // Whole tokens are compared, so "<" does not match the start of "<<" or "<=" and the
            // order of the table does not matter.
            for (const auto& [name, code] : kOperators) {
                if (name == token) {
                    list.Op(code);
                    found = true;
                }
            }
            // A misspelt operator fails the test here but adds no cell, so further failures for
            // the same text may just follow from this one.
            EXPECT_TRUE(found) << token;
        }
    }
    return list;
}

// Checks, generates and runs the list; the cursor must end behind it.
uint32_t Evaluate(TokenList list) {
    // End appends the end cell here, so callers pass lists that are still open. The list is a
    // copy, which lets the rewrite overwrite the cells without touching the caller's list.
    std::vector<OperandCell>& cells = list.End().cells();
    EXPECT_TRUE(ValidateExpression(cells.data()));
    const int32_t count = GenerateExpression(cells.data());
    // The header must hold the length in bytes while the function returns it in cells; code that
    // skips a whole expression depends on the two agreeing.
    EXPECT_EQ(cells[0].value, count * static_cast<PqWord>(sizeof(OperandCell)));
    // EvaluateNumber moves the cursor it is given. Ending exactly behind the last generated cell
    // matters because an expression can sit inside an argument run, where the next cell is read
    // from that place.
    const OperandCell* cursor = cells.data();
    const uint32_t result = EvaluateNumber(cursor);
    EXPECT_EQ(cursor, cells.data() + count);
    return result;
}

// Gives 0 when nothing is raised, so a comparison with a real code also fails if the action simply
// succeeds. Exceptions other than ScriptError pass through and fail the test.
int32_t ErrorOf(auto&& action) {
    try {
        action();
    } catch (const ScriptError& e) {
        return e.code();
    }
    return 0;
}

// Generates a case's closed list, checks which evaluator it went to and
// gives the number of cells the generated expression takes.
int32_t GenerateExpecting(std::vector<OperandCell>& cells, bool lean) {
    // The check has to come first: it reads the token list, which the rewrite on the next line
    // replaces.
    EXPECT_TRUE(ValidateExpression(cells.data()));
    const int32_t count = GenerateExpression(cells.data());
    // The choice of evaluator is stored in the sign of the return cell's value, negative for the
    // lean one.
    EXPECT_EQ(ReturnCellOf(cells.data())->value < 0, lean);
    return count;
}

// Each row is chosen for a value that shows the operator's meaning or its grouping, with the
// 32-bit result read back as signed.
TEST(ExpressionGenerator, IntegerPrecedenceAndGrouping) {
    struct Case {
        std::string_view text;
        int32_t want;
    };
    // "6 & 3 + 1" is (6 & 3) + 1 = 3, as both operators share a level; with + binding tighter it
    // would be 6 & 4 = 4. Shift counts use their low five bits, so 1 << 33 is 1 << 1. ">>" fills
    // with zeros: -8 is 0xFFFFFFF8 and becomes 0x7FFFFFFC, while ">>>" keeps the sign. "and" and
    // "or" combine bits, so 2 and 3 is 2 and 4 or 1 is 5. "3 > 2 > 1" compares the first result,
    // 1, with 1 and gives 0.
    const Case cases[] = {
        {"7 / 2", 3},
        {"- 7 / 2", -3},
        {"- 7 mod 2", -1},
        {"7 mod - 2", 1},
        {"1 << 33", 2},
        {"- 8 >> 1", 2147483644},
        {"- 8 >>> 1", -4},
        {"1 + 2 & 3", 3},
        {"6 & 3 + 1", 3},
        {"1 + 2 * 3", 7},
        {"2 * 3 + 4 * 5", 26},
        {"10 - 4 - 3", 3},
        {"100 / 10 / 5", 2},
        {"1 + 2 == 3", 1},
        {"1 < 2 < 3", 1},
        {"3 > 2 > 1", 0},
        {"2 and 3", 2},
        {"3 and 0", 0},
        {"4 or 1", 5},
        {"0 or 5", 5},
        {"1 == 2 or 3 == 3", 1},
        {"0 and 1 or 1", 1},
        {"1 - - 2", 3},
        {"2 * ( 3 + 4 )", 14},
        {"( ( 1 + 2 ) * ( 3 + 4 ) )", 21},
        {"- ( 2 + 3 ) * 2", -10},
        {"2147483647 + 1", -2147483647 - 1},
        {"10 - ( 4 - 3 )", 9},
        {"( 1 ) - ( 2 ) - ( 3 )", -4},
        {"7 mod ( - 2 ) * ( 3 )", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(static_cast<int32_t>(Evaluate(Tokens(c.text))), c.want);
    }
}

TEST(ExpressionGenerator, FloatExpressionsConvertIntegerOperands) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::string_view text;
        float want;
    };
    // A comparison in a float expression gives 1.0 or 0.0 as a float, not an integer 1 or 0.
    // Division by zero gives infinity here and raises nothing. The remainder takes the sign of the
    // left operand: -7.5 mod 2 is -1.5.
    const Case cases[] = {
        {"7 / 2.0", 3.5f},      {"7.5 mod 2", 1.5f},
        {"- 7.5 mod 2", -1.5f}, {"7.0 / 0", std::numeric_limits<float>::infinity()},
        {"1 < 2.0", 1.0f},      {"2.0 == 3", 0.0f},
        {"1.5 + 1 * 2", 3.5f},  {"- 2.5", -2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The bits are compared, not the float values, so a result of the wrong type or a zero of
        // the wrong sign would show.
        EXPECT_EQ(Evaluate(Tokens(c.text, kPqTypeFloat)), FloatBits(c.want));
    }
    // Bitwise and logical operators work on the float bits.
    EXPECT_EQ(Evaluate(Tokens("1.0 | 2.0", kPqTypeFloat)), FloatBits(std::numeric_limits<float>::infinity()));
    // NaN has no spelling in the text tables, so it comes in through a float variable.
    VariableEntry notANumber = testing::MakeVariable(kVariableFloat, FloatBits(nan));
    // A comparison with NaN comes out as if the operands were equal or the left one smaller: ==, <
    // and <= hold, and !=, > and >= do not. This differs from the C++ operators, so an evaluator
    // cannot simply use those.
    for (PqWord op : {kOpEqual, kOpLess, kOpLessEqual, kOpNotEqual, kOpGreater, kOpGreaterEqual}) {
        const bool holds = op == kOpEqual || op == kOpLess || op == kOpLessEqual;
        EXPECT_EQ(Evaluate(TokenList(kPqTypeFloat).Var(notANumber).Op(op).Float(1.0f)),
                  FloatBits(holds ? 1.0f : 0.0f))
            << op;
    }
}

TEST(ExpressionGenerator, TheRequestedTypeConvertsTheResult) {
    struct Case {
        std::string_view text;
        int32_t want;
    };
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A value outside the
    // int32 range and NaN both give the smallest int32, which is written as a subtraction because
    // 2147483648 does not fit an int literal.
    const Case cases[] = {{"2.5", 2},
                          {"3.5", 4},
                          {"- 2.5", -2},
                          {"3000000000.0", -2147483647 - 1},
                          {"0.0 / 0", -2147483647 - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(static_cast<int32_t>(Evaluate(Tokens(c.text, kPqTypeFloat, kPqTypeInteger))), c.want);
    }
    // The conversion comes after the calculation: 7 / 2 is 3 in integers and then 3.0, not 3.5.
    EXPECT_EQ(Evaluate(Tokens("7 / 2", kPqTypeInteger, kPqTypeFloat)), FloatBits(3.0f));
    // An object id and an integer share one representation, so the 7 passes through unchanged.
    EXPECT_EQ(Evaluate(Tokens("7", kPqTypeObject, kPqTypeInteger)), 7u);
}

// The micro-operations of generated cells, header and return left out.
std::vector<MicroOp> OpsOf(const std::vector<OperandCell>& cells) {
    // Cell 0 is the header and is skipped; the closing Return or ReturnToInt stays in, so the
    // expected lists end with it. Callers first cut the cells to the generated length, or leftover
    // tokens would be read as operations.
    std::vector<MicroOp> ops;
    for (size_t i = 1; i < cells.size(); ++i) ops.push_back(MicroOpOf(cells[i].type));
    return ops;
}

TEST(ExpressionGenerator, WritesPostfixCellsInPlace) {
    using enum MicroOp;
    // A constant right operand is taken into its operator's cell.
    std::vector<OperandCell> cells = Tokens("1 + 2 * 3").End().cells();
    // The list has seven cells: header, 1, +, 2, *, 3 and end. Postfix order alone would keep that
    // number; taking the 3 into the multiplication's cell saves one.
    EXPECT_EQ(GenerateExpression(cells.data()), 6);
    cells.resize(6);
    EXPECT_EQ(OpsOf(cells), (std::vector<MicroOp>{PushConst, PushConst, IntMulConst, IntAdd, Return}));
    EXPECT_EQ(cells[0].type, kPqTypeInteger);
    // The length in bytes, at 16 bytes for a cell.
    EXPECT_EQ(cells[0].value, 6 * 16);
    EXPECT_EQ(cells[1].value, 1);
    // The value of the fused constant sits in the operator's own cell, so there is no push for the
    // 3.
    EXPECT_EQ(cells[3].value, 3);
    EXPECT_EQ(ReturnDepth(cells[5].value), 2);  // the deepest stack: the starting 0 and one pending operand

    // A group's order is the postfix order: only a group that opens the
    // expression keeps its marks.
    cells = Tokens("2 * ( 3 - 4 )", kPqTypeFloat, kPqTypeInteger).End().cells();
    // Nine cells become six: both parentheses go, and the 4 moves into the subtraction's cell. The
    // multiplication finds its right operand on the stack, so it keeps the plain form.
    EXPECT_EQ(GenerateExpression(cells.data()), 6);
    cells.resize(6);
    EXPECT_EQ(OpsOf(cells),
              (std::vector<MicroOp>{PushConst, PushConst, FloatSubConst, FloatMul, ReturnToInt}));
    EXPECT_EQ(cells[1].value, static_cast<PqWord>(FloatBits(2.0f)));  // converted while generating
    EXPECT_EQ(cells[3].value, static_cast<PqWord>(FloatBits(4.0f)));
    EXPECT_EQ(ReturnDepth(cells[5].value), 2);

    cells = Tokens("( 1 + 2 ) * ( 3 )").End().cells();
    // The leading group keeps its two marks as cells. The group around the 3 vanishes, which
    // leaves a bare constant that the multiplication can take into its cell.
    EXPECT_EQ(GenerateExpression(cells.data()), 7);
    cells.resize(7);
    EXPECT_EQ(OpsOf(cells),
              (std::vector<MicroOp>{OpenParen, PushConst, IntAddConst, CloseParen, IntMulConst, Return}));

    cells = Tokens("- 1 and 2 == 3").End().cells();
    // The prefix minus becomes an operation behind its operand. The comparison binds tighter than
    // "and", so 2 == 3 is finished before LogicAnd joins the two sides.
    EXPECT_EQ(GenerateExpression(cells.data()), 7);
    cells.resize(7);
    EXPECT_EQ(OpsOf(cells),
              (std::vector<MicroOp>{PushConst, IntNeg, PushConst, IntEqConst, LogicAnd, Return}));

    // So is a plain variable; an element or a converted variable is not.
    VariableEntry whole = testing::MakeVariable(kVariableNumber, 5);
    // The variable is the left operand of the multiplication here, so it is pushed; the 2 on the
    // right is what goes into the operator's cell.
    TokenList list(kPqTypeInteger);
    list.Int(1).Op(kOpSubtract).Var(whole).Op(kOpMultiply).Int(2);
    cells = list.End().cells();
    EXPECT_EQ(GenerateExpression(cells.data()), 6);
    cells.resize(6);
    EXPECT_EQ(OpsOf(cells), (std::vector<MicroOp>{PushConst, PushVar, IntMulConst, IntSub, Return}));
    // An integer variable in a float expression has to be converted when it is loaded. That takes
    // a cell of its own, and the addition stays in its stack form.
    TokenList mixed(kPqTypeFloat);
    mixed.Float(1.5f).Op(kOpAdd).Var(whole);
    cells = mixed.End().cells();
    EXPECT_EQ(GenerateExpression(cells.data()), 5);
    cells.resize(5);
    EXPECT_EQ(OpsOf(cells), (std::vector<MicroOp>{PushConst, PushVarToFloat, FloatAdd, Return}));
}

// The result, or the error raised, of a generated list.
std::pair<uint32_t, int32_t> Outcome(TokenList list) {
    // Generation runs outside ErrorOf, so an error there fails the test and is not mistaken for a
    // result of the evaluation.
    std::vector<OperandCell>& cells = list.End().cells();
    EXPECT_TRUE(ValidateExpression(cells.data()));
    GenerateExpression(cells.data());
    // Stays 0 when the evaluation raises, so two forms that fail with the same code compare as
    // equal pairs.
    uint32_t result = 0;
    const int32_t error = ErrorOf([&] {
        const OperandCell* cursor = cells.data();
        result = EvaluateNumber(cursor);
    });
    return {result, error};
}

TEST(ExpressionGenerator, AnOperatorGivesTheSameWithItsRightOperandInItsCellOrOnTheStack) {
    const PqWord operators[] = {
        kOpAdd,       kOpSubtract, kOpShiftLeft,    kOpShiftRight, kOpShiftRightArith, kOpBitAnd,   kOpBitOr,
        kOpBitXor,    kOpMultiply, kOpDivide,       kOpRemainder,  kOpEqual,           kOpNotEqual, kOpLess,
        kOpLessEqual, kOpGreater,  kOpGreaterEqual, kOpLogicAnd,   kOpLogicOr};
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // The pairs cover the edges where two implementations could part: division by zero, the
    // smallest integer divided by -1, whose quotient does not fit, and a shift count above 31.
    const std::pair<int32_t, int32_t> integers[] = {{7, 2},  {-7, 2}, {7, 0}, {kMin, -1},
                                                    {1, 33}, {-8, 1}, {0, 5}, {3, 3}};
    // Outcome returns raw bits, so NaN results can be compared for equality, and a difference
    // between -0.0 and 0.0 is not lost.
    const std::pair<float, float> floats[] = {{7.5f, 2.0f},
                                              {1.0f, 0.0f},
                                              {-0.0f, 0.0f},
                                              {std::numeric_limits<float>::quiet_NaN(), 1.0f},
                                              {2.0f, 3.0f}};
    for (const PqWord op : operators) {
        for (const auto& [left, right] : integers) {
            SCOPED_TRACE(::testing::Message() << "integer operator " << op << ": " << left << ", " << right);
            VariableEntry variable =
                testing::MakeVariable(kVariableNumber, static_cast<uint32_t>(right));
            std::vector<uint32_t> store;
            // The store is empty until MakeArray gives it its size, so the element can be written
            // only afterwards.
            VariableEntry element = testing::MakeArray(kVariableNumber, store, 1, 1);
            store[0] = static_cast<uint32_t>(right);
            // An element is not taken into the operator's cell, which makes this the stack form
            // that the constant and the variable are measured against.
            const auto stacked = Outcome(
                std::move(TokenList(kPqTypeInteger).Int(left).Op(op).Var(element).Index(Tokens("1"))));
            EXPECT_EQ(Outcome(std::move(TokenList(kPqTypeInteger).Int(left).Op(op).Int(right))), stacked);
            EXPECT_EQ(Outcome(std::move(TokenList(kPqTypeInteger).Int(left).Op(op).Var(variable))), stacked);
        }
        // This range test works by the numeric order of the operator codes: a code placed between
        // these two would drop out of the float cases.
        if (op >= kOpShiftLeft && op <= kOpBitXor) continue;  // integer only
        if (op == kOpLogicAnd || op == kOpLogicOr) continue;
        for (const auto& [left, right] : floats) {
            SCOPED_TRACE(::testing::Message() << "float operator " << op << ": " << left << ", " << right);
            VariableEntry variable = testing::MakeVariable(kVariableFloat, FloatBits(right));
            std::vector<uint32_t> store;
            VariableEntry element = testing::MakeArray(kVariableFloat, store, 1, 1);
            store[0] = FloatBits(right);
            const auto stacked = Outcome(
                std::move(TokenList(kPqTypeFloat).Float(left).Op(op).Var(element).Index(Tokens("1"))));
            EXPECT_EQ(Outcome(std::move(TokenList(kPqTypeFloat).Float(left).Op(op).Float(right))), stacked);
            EXPECT_EQ(Outcome(std::move(TokenList(kPqTypeFloat).Float(left).Op(op).Var(variable))), stacked);
        }
    }
    // The fused form still leaves the pending operands below it alone.
    VariableEntry three = testing::MakeVariable(kVariableNumber, 3);
    // 2 * 3 is calculated in one cell while the 10 waits on the stack, and 10 - 6 then gives 4. A
    // fused form that removed one operand too many would lose the 10.
    EXPECT_EQ(Outcome(std::move(
                  TokenList(kPqTypeInteger).Int(10).Op(kOpSubtract).Int(2).Op(kOpMultiply).Var(three))),
              (std::pair<uint32_t, int32_t>{4u, 0}));
}

TEST(ExpressionGenerator, OnlyExpressionsThatCallNothingGoToTheLeanEvaluator) {
    std::vector<uint32_t> store;
    VariableEntry array = testing::MakeArray(kVariableNumber, store, 2, 1);
    store[1] = 6;
    std::string longSum = "1";
    // Adds 39 terms to the first, for a sum of 40.
    for (int32_t i = 1; i < 40; ++i) longSum += " + 1";
    struct Case {
        std::string_view name;
        TokenList list;
        bool lean;
        uint32_t want;
    };
    // The first row is 2 * (3 + 4) = 14, which is above 13 and gives 1. In the second, 3.5 rounds
    // to 4 on its way to an integer. The element row reads index 2, the value 6, and adds 1; its
    // computed index keeps it out of the lean evaluator, as the float remainder and the sheer
    // length do in the last two rows.
    Case cases[] = {
        {"constants and groups", Tokens("2 * ( 3 - - 4 ) > 13 or 0"), true, 1},
        {"float with a conversion", Tokens("7 / 2", kPqTypeFloat, kPqTypeInteger), true, 4},
        {"an element read", std::move(TokenList().Int(1).Op(kOpAdd).Var(array).Index(Tokens("1 + 1"))), false,
         7},
        {"a float remainder", Tokens("7.5 mod 2", kPqTypeFloat, kPqTypeFloat), false, FloatBits(1.5f)},
        {"longer than the generator keeps", Tokens(longSum), false, 40},
    };
    // The cases are not const because End and the rewrite change the list inside each one.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<OperandCell>& cells = c.list.End().cells();
        const int32_t count = GenerateExpecting(cells, c.lean);
        const OperandCell* cursor = cells.data();
        EXPECT_EQ(EvaluateNumber(cursor), c.want);
        EXPECT_EQ(cursor, cells.data() + count);
    }
}

// The lean evaluator reads an element itself when every index is one plain
// variable or constant; the same element reads give the same values and
// errors as in the full evaluator, and the expression claims the room its
// indexes' evaluations would have checked.
TEST(ExpressionGenerator, AnElementWithPlainIndexesStaysLean) {
    std::vector<uint32_t> store;
    // The first index runs fastest over its three columns, so an element lies at (row - 1) * 3 +
    // column - 1. Column 2 of row 2 is therefore store[4].
    VariableEntry array = testing::MakeArray(kVariableNumber, store, 3, 2);
    store[4] = 40;  // column 2, row 2
    store[5] = 50;  // column 3, row 2
    store[1] = 10;  // column 2, row 1
    VariableEntry two = testing::MakeVariable(kVariableNumber, 2);
    VariableEntry three = testing::MakeVariable(kVariableNumber, 3);
    // Appends the element to whatever the list already holds, so a case can put "1 +" in front.
    // With no second index the array is read as one row: index 2 gives store[1], the 10.
    const auto element = [&](TokenList list, TokenList first, std::optional<TokenList> second) {
        list.Var(array).Index(std::move(first));
        if (second) list.Index(std::move(*second));
        return list;
    };
    // The lambda returns a TokenList by value, so the contents are moved out before the temporary
    // they were built in is destroyed.
    const auto var = [](VariableEntry& variable) { return std::move(TokenList().Var(variable)); };
    struct Case {
        std::string_view name;
        TokenList list;
        bool lean;
        uint32_t want;  // or the error code
        int32_t error;
    };
    // The row outside the array asks for column 4 of 3. It still goes to the lean evaluator, as
    // its indexes are plain, so that evaluator has to check bounds and raise 50 itself. Writing an
    // index as 1 + 1 reaches the same element as the variable two but needs the full evaluator.
    Case cases[] = {
        {"a variable and a constant",
         element(std::move(TokenList().Int(1).Op(kOpAdd)), var(two), Tokens("2")), true, 41, 0},
        {"two variables", element(TokenList(), var(three), var(two)), true, 50, 0},
        {"one index", element(TokenList(), var(two), std::nullopt), true, 10, 0},
        {"converted to float",
         element(std::move(TokenList(kPqTypeFloat, kPqTypeFloat).Float(0.5f).Op(kOpAdd)), var(two),
                 Tokens("2")),
         true, FloatBits(40.5f), 0},
        {"outside the array", element(TokenList(), Tokens("4"), var(two)), true, 0, 50},
        {"an index that computes", element(TokenList(), Tokens("1 + 1"), var(two)), false, 40, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<OperandCell>& cells = c.list.End().cells();
        const int32_t count = GenerateExpecting(cells, c.lean);
        const OperandCell* cursor = cells.data();
        // After an error the cursor has no defined place, so only the code is compared.
        if (c.error != 0) {
            EXPECT_EQ(ErrorOf([&] { EvaluateNumber(cursor); }), c.error);
            continue;
        }
        EXPECT_EQ(EvaluateNumber(cursor), c.want);
        EXPECT_EQ(cursor, cells.data() + count);
    }
    // The starting 0 is pushed below the element; its index needs one more.
    TokenList aloneList = element(TokenList(), var(two), var(two));
    std::vector<OperandCell>& alone = aloneList.End().cells();
    GenerateExpression(alone.data());
    EXPECT_EQ(ReturnDepth(ReturnCellOf(alone.data())->value), 2);
}

TEST(ExpressionGenerator, VariablesAndElementsTakeTheirLoadForm) {
    using enum MicroOp;
    std::vector<uint32_t> store;
    VariableEntry array = testing::MakeArray(kVariableNumber, store, 3, 2);
    store[4] = 40;  // row 2, column 2
    VariableEntry whole = testing::MakeVariable(kVariableNumber, 5);
    VariableEntry real = testing::MakeVariable(kVariableFloat, FloatBits(0.5f));

    TokenList list(kPqTypeFloat, kPqTypeFloat);
    // Each operand takes another path: the integer variable is converted on load, the float
    // variable goes into the cell of its +, and the element is converted after its index groups
    // are evaluated. The sum is 5 + 0.5 + 40, with 1 + 1 and 2 selecting store[4].
    list.Var(whole).Op(kOpAdd).Var(real).Op(kOpAdd).Var(array).Index(Tokens("1 + 1")).Index(Tokens("2"));
    std::vector<OperandCell>& cells = list.End().cells();
    ASSERT_TRUE(ValidateExpression(cells.data()));
    const int32_t count = GenerateExpression(cells.data());
    EXPECT_EQ(MicroOpOf(cells[1].type), PushVarToFloat);
    EXPECT_EQ(MicroOpOf(cells[2].type), FloatAddVar);  // the float variable is the right operand
    EXPECT_EQ(MicroOpOf(cells[3].type), PushElementToFloat);
    EXPECT_EQ(cells[4].type, kCellIndex);  // the groups are copied behind it
    const OperandCell* cursor = cells.data();
    EXPECT_EQ(EvaluateNumber(cursor), FloatBits(45.5f));
    EXPECT_EQ(cursor, cells.data() + count);
}

TEST(ExpressionGenerator, CallsTakeTheFormOfTheTableAndTheResultType) {
    using enum MicroOp;
    // The braces zero the parameter kinds, so real takes one number and whole takes nothing.
    ProcedureEntry real{};
    real.resultType = kPqTypeFloat;
    real.parameterKinds[0] = kPqParameterNumber;
    ProcedureEntry whole{};
    whole.resultType = kPqTypeObject;
    InstructionEntry instruction{};
    instruction.signature = "nl";
    instruction.resultType = kPqTypeInteger;

    struct Case {
        int32_t mode;
        PqWord type;
        ProcedureEntry* function;
        MicroOp want;
    };
    // The mode picks between the plain and the Free form, and the expression's type picks the
    // conversion. An object result in an integer expression needs none, while a float result does.
    const Case cases[] = {
        {0, kPqTypeInteger, &whole, CallFunction},     {0, kPqTypeFloat, &whole, CallFunctionToFloat},
        {0, kPqTypeInteger, &real, CallFunctionToInt}, {1, kPqTypeObject, &whole, CallFunctionFree},
        {1, kPqTypeFloat, &real, CallFunctionFree},    {1, kPqTypeInteger, &real, CallFunctionFreeToInt},
    };
    for (const Case& c : cases) {
        // The generator reads the mode while it rewrites, so it has to be set before
        // GenerateExpression is called.
        State().interpreterMode = c.mode;
        TokenList list(c.type);
        list.Function(*c.function);
        // The argument runs must match the callee's parameters, or the check would refuse the
        // list.
        if (c.function == &real) list.Run(Tokens("2"));
        // This end cell closes the call; the one added on the next line closes the whole
        // expression.
        list.End();
        std::vector<OperandCell>& cells = list.End().cells();
        ASSERT_TRUE(ValidateExpression(cells.data()));
        const size_t tokens = cells.size();
        EXPECT_EQ(static_cast<size_t>(GenerateExpression(cells.data())),
                  tokens);  // the end cell became Return
        EXPECT_EQ(MicroOpOf(cells[1].type), c.want);
        EXPECT_EQ(cells[tokens - 2].type, kCellEnd);  // the call's own end cell stays
    }
    State().interpreterMode = 0;

    // An instruction's end cell goes: n run, separator, l run, separator.
    TokenList list(kPqTypeFloat);
    // The label run is three cells long, and each of the two runs is followed by a separator. The
    // next statement adds the second separator and then the call's own end cell.
    list.Instruction(instruction)
        .Run(Tokens("1"))
        .End()
        .Cell(1, 1)
        .Cell(kCellCodeAddress, 0)
        .Cell(kCellEnd, 0);
    list.End().End().Op(kOpAdd).Int(1);
    std::vector<OperandCell>& cells = list.End().cells();
    ASSERT_TRUE(ValidateExpression(cells.data()));
    const size_t tokens = cells.size();
    // With a run of three cells for the n argument the list has 14 cells. One goes with the
    // instruction's end cell and one with the fused constant, so the addition lands in cell 10,
    // right behind the last separator.
    EXPECT_EQ(static_cast<size_t>(GenerateExpression(cells.data())), tokens - 2);  // and + 1 is one cell
    EXPECT_EQ(MicroOpOf(cells[1].type), CallInstrToFloat);
    EXPECT_EQ(MicroOpOf(cells[10].type), FloatAddConst);
    EXPECT_EQ(cells[10].value, static_cast<PqWord>(FloatBits(1.0f)));
}

TEST(ValidateExpression, AcceptsOneExpressionUpToTheEndCell) {
    struct Case {
        std::string_view text;
        bool valid;
    };
    // "1 - - 2" passes because the second minus is a prefix, but "- - 5" does not: a prefix minus
    // takes an operand or a group, not another minus. There is no prefix plus, and two operands or
    // groups side by side need an operator between them.
    const Case cases[] = {
        {"1", true},         {"- 5", true},          {"1 - - 2", true},      {"( 1 )", true},
        {"( ( 1 ) )", true}, {"1 and 2 or 3", true}, {"- ( 1 )", true},      {"", false},
        {"+ 1", false},      {"- - 5", false},       {"( )", false},         {"( 1", false},
        {"1 )", false},      {"1 2", false},         {"1 +", false},         {"* 2", false},
        {"( 1 + )", false},  {"1 ( 2 )", false},     {"( 1 ) ( 2 )", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ValidateExpression(Tokens(c.text).End().cells().data()), c.valid);
    }
    // Cells that belong inside calls are no operands of their own.
    for (PqWord type : {PqWord{kCellIndex}, PqWord{kCellCodeAddress}, PqWord{kCellProcedureData}}) {
        // Each of these types stands where the right operand of + belongs, so the refusal comes
        // from the type and not from a list that is too short.
        EXPECT_FALSE(ValidateExpression(TokenList().Int(1).Op(kOpAdd).Cell(type, 0).End().cells().data()));
    }
}

TEST(ValidateExpression, StepsOverCallArgumentsByParameterKindAndSignature) {
    // f(n, s, label, procedure) + 1: a generated run, a string run with a
    // call inside, no run, four cells.
    ProcedureEntry inner{};
    inner.resultType = kPqTypeString;
    ProcedureEntry f{};
    f.resultType = kPqTypeInteger;
    const uint8_t kinds[] = {kPqParameterNumber, kPqParameterString, kPqParameterLabel,
                             kPqParameterProcedure};
    std::copy(std::begin(kinds), std::end(kinds), f.parameterKinds);
    TokenList call;
    // The number argument is a complete expression of its own, which is stepped over as one run.
    call.Function(f).Run(Tokens("1 + 2"));
    // The first End closes the inner call and the second the string run. Stopping at the first end
    // cell would take the rest of the string argument for the next parameter.
    call.Cell(kPqTypeString, kPqTypeString).Cell(kCellWord, 0).Op(kOpAdd).Function(inner).End().End();
    // The procedure argument follows at once, because a label parameter of a script function has
    // no cells. An instruction's l argument, further down, does have a run.
    call.Cell(1, 1).Cell(kCellProcedureData, 0).Cell(kCellProcedureData, 0).Cell(kCellEnd, 0);
    call.End().Op(kOpAdd).Int(1).End();
    EXPECT_TRUE(ValidateExpression(call.cells().data()));

    // i(N, s, l) * 2, the N argument an element with its index.
    std::vector<uint32_t> store;
    VariableEntry array = testing::MakeArray(kVariableNumber, store, 4, 4);
    InstructionEntry instruction{};
    instruction.signature = "Nsl";
    instruction.resultType = kPqTypeInteger;
    TokenList pointer;
    pointer.Var(array).Index(Tokens("3"));
    TokenList instr;
    // In an instruction call each run is followed by a separator, which script function calls do
    // not have; the End behind Run writes it.
    instr.Instruction(instruction).Run(pointer).End();
    instr.Cell(kPqTypeString, kPqTypeString).Cell(kCellWord, 0).End().End();
    instr.Cell(1, 1).Cell(kCellCodeAddress, 0).Cell(kCellEnd, 0).End();
    instr.End().Op(kOpMultiply).Int(2).End();
    EXPECT_TRUE(ValidateExpression(instr.cells().data()));

    // The same list with the last separator missing no longer parses.
    instr.cells().erase(instr.cells().end() - 5);
    // Counted from the end, the last five cells were the separator, the call's end cell, *, 2 and
    // the list's end cell, so the erased one was the separator behind the label run. The check
    // must notice this and not take the call's end cell in its place.
    EXPECT_FALSE(ValidateExpression(instr.cells().data()));
}

// The mark lives in the value word of the final addition or subtraction. It records how many
// argument runs each call has, how far apart the calls are, and whether they share a callee.
TEST(GenerateExpression, OnlyASumOrDifferenceOfTwoCallsIsMarkedWithTheirArgumentCounts) {
    ProcedureEntry one{};
    one.resultType = kPqTypeInteger;
    one.parameterKinds[0] = kPqParameterNumber;
    ProcedureEntry two{};
    two.resultType = kPqTypeInteger;
    two.parameterKinds[0] = kPqParameterNumber;
    two.parameterKinds[1] = kPqParameterNumber;
    // The return type has to be spelled out as a reference. Deduced, it would be a copy, and the
    // operator and second call chained onto the result would not reach the list under test.
    const auto call = [](TokenList& list, ProcedureEntry& procedure, int32_t runs) -> TokenList& {
        list.Function(procedure);
        for (int32_t i = 0; i < runs; ++i) list.Run(Tokens("4 - 1"));
        return list.End();
    };
    // The same with the end cell carrying an argument's mark.
    const auto marked = [](TokenList& list, ProcedureEntry& procedure, int32_t runs) -> TokenList& {
        // Built by hand because the end cell needs a value of its own here, which the plain End
        // does not set.
        list.Function(procedure);
        for (int32_t i = 0; i < runs; ++i) list.Run(Tokens("4 - 1"));
        return list.Cell(kCellEnd, kArgumentMarkTag | 0xFFFFFFFF);
    };
    // first and second: the argument runs of the two calls; 0 when unmarked.
    struct Case {
        const char* what;
        std::function<void(TokenList&)> build;
        PqWord type;
        int32_t mode;
        int32_t first;
        int32_t second;
        const ProcedureEntry* secondCallee = nullptr;
        bool subtracts = false;
        bool sameCallee = false;
        bool markedArguments = false;
    };
    // The flag for marked arguments needs both calls to carry the mark and to have one run each: a
    // mark on one side alone, or calls with two runs, leave it clear. The sum mark itself is still
    // written in those rows. The last five rows differ from a plain integer sum of two calls in
    // mode 0 by one condition each and get no mark.
    const Case cases[] = {
        {"one(..) + one(..)", [&](TokenList& l) { call(call(l, one, 1).Op(kOpAdd), one, 1); }, kPqTypeInteger, 0, 1,
         1, &one, false, true},
        {"one(..) - one(..)", [&](TokenList& l) { call(call(l, one, 1).Op(kOpSubtract), one, 1); }, kPqTypeInteger,
         0, 1, 1, &one, true, true},
        {"one(..) - two(..)", [&](TokenList& l) { call(call(l, one, 1).Op(kOpSubtract), two, 2); }, kPqTypeInteger,
         0, 1, 2, &two, true, false},
        {"two(..) + one(..)", [&](TokenList& l) { call(call(l, two, 2).Op(kOpAdd), one, 1); }, kPqTypeInteger, 0, 2,
         1, &one, false, false},
        {"two(..) - two(..)", [&](TokenList& l) { call(call(l, two, 2).Op(kOpSubtract), two, 2); }, kPqTypeInteger,
         0, 2, 2, &two, true, true},
        {"both arguments marked", [&](TokenList& l) { marked(marked(l, one, 1).Op(kOpAdd), one, 1); },
         kPqTypeInteger, 0, 1, 1, &one, false, true, true},
        {"the first argument marked", [&](TokenList& l) { call(marked(l, one, 1).Op(kOpAdd), one, 1); },
         kPqTypeInteger, 0, 1, 1, &one, false, true, false},
        {"the second argument marked", [&](TokenList& l) { marked(call(l, one, 1).Op(kOpAdd), one, 1); },
         kPqTypeInteger, 0, 1, 1, &one, false, true, false},
        {"two runs marked", [&](TokenList& l) { marked(marked(l, two, 2).Op(kOpAdd), two, 2); }, kPqTypeInteger, 0,
         2, 2, &two, false, true, false},
        {"a product", [&](TokenList& l) { call(call(l, one, 1).Op(kOpMultiply), one, 1); }, kPqTypeInteger, 0, 0, 0},
        {"a third term", [&](TokenList& l) { call(call(l, one, 1).Op(kOpAdd), one, 1).Op(kOpAdd).Int(1); },
         kPqTypeInteger, 0, 0, 0},
        {"a constant first", [&](TokenList& l) { call(l.Int(2).Op(kOpAdd), one, 1).Op(kOpAdd).Int(0); },
         kPqTypeInteger, 0, 0, 0},
        {"floats", [&](TokenList& l) { call(call(l, one, 1).Op(kOpAdd), one, 1); }, kPqTypeFloat, 0, 0, 0},
        {"the threaded row", [&](TokenList& l) { call(call(l, one, 1).Op(kOpAdd), one, 1); }, kPqTypeInteger, 1, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State().interpreterMode = c.mode;
        TokenList list(c.type);
        c.build(list);
        std::vector<OperandCell>& cells = list.End().cells();
        ASSERT_TRUE(ValidateExpression(cells.data()));
        const int32_t count = GenerateExpression(cells.data());
        // The last cell is Return, so the operation that finishes the expression is the one before
        // it. With a third term that is the addition of the constant.
        const OperandCell& operation = cells[static_cast<size_t>(count) - 2];
        if (c.first == 0) {
            EXPECT_FALSE(IsCallSumMark(operation.value));
            continue;
        }
        ASSERT_TRUE(IsCallSumMark(operation.value));
        EXPECT_EQ(CallSumFirstRuns(operation.value), c.first);
        EXPECT_EQ(CallSumSecondRuns(operation.value), c.second);
        EXPECT_EQ((operation.value & kCallSumSubtracts) != 0, c.subtracts);
        EXPECT_EQ((operation.value & kCallSumSameCallee) != 0, c.sameCallee);
        EXPECT_EQ((operation.value & kCallSumMarkedArguments) != 0, c.markedArguments);
        // The distance is counted from the first call's cell, which is cell 1 behind the header.
        const int32_t distance = CallSumDistance(operation.value);
        EXPECT_EQ(cells[static_cast<size_t>(1 + distance)].type, cells[1].type);  // the second call's cell
        // A call cell holds the address of its procedure entry, so the entries must outlive the
        // list.
        EXPECT_EQ(cells[static_cast<size_t>(1 + distance)].value, reinterpret_cast<PqWord>(c.secondCallee));
    }
    State().interpreterMode = 0;
}

TEST(GenerateExpression, AFunctionCallKeepsThePendingLeftOperands) {
    // 1 + f(2) * 3, with f returning its argument plus 10.
    SetCallRoutines(
        [](ProcedureEntry&, const OperandCell*& position) {
            // The routine is entered with the position on the argument run. Evaluating it moves
            // the position to the call's end cell, which the routine has to step over itself, or
            // the evaluator would go on from the wrong cell.
            const uint32_t result = EvaluateNumber(position) + 10;
            ++position;  // the end cell
            return result;
        },
        nullptr);
    ProcedureEntry f{};
    f.resultType = kPqTypeInteger;
    f.parameterKinds[0] = kPqParameterNumber;
    State().interpreterMode = 1;
    TokenList list;
    list.Int(1).Op(kOpAdd).Function(f).Run(Tokens("2")).End().Op(kOpMultiply).Int(3);
    // The call returns 2 + 10 = 12, the product is 36, and the 1 that waited below it makes 37. A
    // call that disturbed the pending operand would show in the sum.
    EXPECT_EQ(Evaluate(list), 37u);
    State().interpreterMode = 0;
    // The routines are shared by the whole process, so the test's lambda is taken out again.
    SetCallRoutines(nullptr, nullptr);
}

TEST(ValidateExpression, DeepParenthesesAreRefusedBeforeTheStackRunsOut) {
    // Returns a closed copy of the list, with the same number of parentheses on both sides, so
    // that depth is the one thing that can get it refused.
    const auto nested = [](int32_t depth) {
        TokenList list;
        for (int32_t i = 0; i < depth; ++i) list.Open();
        list.Int(1);
        for (int32_t i = 0; i < depth; ++i) list.Close();
        return list.End();
    };
    TokenList deep = nested(kMaxParenthesisNesting);
    EXPECT_TRUE(ValidateExpression(deep.cells().data()));
    // Evaluate appends a second end cell, which has no effect because the expression stops at the
    // first. The rewrite and the run must manage the full depth too, not just the check.
    EXPECT_EQ(Evaluate(nested(kMaxParenthesisNesting)), 1u);
    EXPECT_FALSE(ValidateExpression(nested(kMaxParenthesisNesting + 1).cells().data()));
}

TEST(ValidateExpression, AProcedureWithoutResultRaises39) {
    ProcedureEntry procedure{};
    procedure.resultType = kPqTypeNone;
    // The missing result is raised as an error and not returned as false, so a caller can tell it
    // from a syntax fault.
    EXPECT_EQ(
        ErrorOf([&] { ValidateExpression(TokenList().Function(procedure).End().End().cells().data()); }), 39);
}

// The compiler rewrites its lists without checking them first: the rewrite
// must refuse every list the check refuses, with the same error.
TEST(GenerateExpression, RefusesWhatTheValidatorRefusesWithError2) {
    // These are the texts that the validator's own table marks as refused; a text added there
    // belongs here too.
    for (std::string_view text : {"", "+ 1", "- - 5", "( )", "( 1", "1 )", "1 2", "1 +", "* 2", "( 1 + )",
                                  "1 ( 2 )", "( 1 ) ( 2 )"}) {
        SCOPED_TRACE(text);
        ASSERT_FALSE(ValidateExpression(Tokens(text).End().cells().data()));
        // The list is built afresh for the rewrite, which may change cells before it finds the
        // fault.
        EXPECT_EQ(ErrorOf([&] { GenerateExpression(Tokens(text).End().cells().data()); }), 2);
    }
    for (PqWord type : {PqWord{kCellIndex}, PqWord{kCellCodeAddress}, PqWord{kCellProcedureData}}) {
        EXPECT_EQ(ErrorOf([&] {
                      GenerateExpression(TokenList().Int(1).Op(kOpAdd).Cell(type, 0).End().cells().data());
                  }),
                  2);
    }
    TokenList deep;
    // The bound is inclusive, which gives one level more than is allowed.
    for (int32_t i = 0; i <= kMaxParenthesisNesting; ++i) deep.Open();
    deep.Int(1);
    for (int32_t i = 0; i <= kMaxParenthesisNesting; ++i) deep.Close();
    EXPECT_EQ(ErrorOf([&] { GenerateExpression(deep.End().cells().data()); }), 2);
    ProcedureEntry procedure{};
    procedure.resultType = kPqTypeNone;
    EXPECT_EQ(
        ErrorOf([&] { GenerateExpression(TokenList().Function(procedure).End().End().cells().data()); }), 39);
}

TEST(GenerateExpression, LeavesStringExpressionsAsTheyAre) {
    TokenList list(kPqTypeString);
    list.Cell(kCellWord, 0).End();
    // A copy is needed because the rewrite works in place; a reference would compare the list with
    // itself.
    const std::vector<OperandCell> before = list.cells();
    // The result 0 tells the caller that nothing was generated, and the header keeps its value
    // word where a generated list would have its length.
    EXPECT_EQ(GenerateExpression(list.cells().data()), 0);
    EXPECT_EQ(list.cells()[0].value, before[0].value);
    EXPECT_EQ(list.cells()[1].type, kCellWord);
}

}  // namespace
}  // namespace engine::interp
