/*
 * Builds token lists cell by cell, runs them through EvaluateString or AppendToString, and checks
 * the text or error code that comes out together with the number of outstanding blocks. Evaluate
 * gives a comparison back as <0> or <1> and a string as its text; ErrorOf gives the code of a
 * raised error, or 0. Variables and script functions live in TestProcedure objects, and the cells
 * refer to them, so an owner has to outlive the lists that use it. The block count is state shared
 * with the engine, so a test reads it just before the step it measures and compares right after.
 */
#include "engine/interp/string_evaluation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/interp/array_storage.h"
#include "engine/interp/call_test_support.h"

namespace engine::interp {
namespace {

using testing::CallTest;
using testing::Cells;
using testing::Evaluate;
using testing::StringList;
using testing::TestProcedure;

class StringEvaluation : public CallTest {};

TEST_F(StringEvaluation, ComparesWithOnlyAsciiLettersFolded) {
    struct Case {
        const char* left;
        PqWord op;
        const char* right;
        const char* want;
    };
    // The bytes C4 and E4 differ by 20 hex, just as A and a do, so a fold that set that bit
    // without checking for the range A to Z would wrongly make the second case equal.
    const Case cases[] = {
        {"Hello", kOpEqual, "hELLO", "<1>"},
        {"\xC4pfel", kOpEqual, "\xE4pfel", "<0>"},  // an accented capital and its small letter
        {"", kOpEqual, "", "<1>"},
        {"", kOpEqual, "a", "<0>"},
        {"abc", kOpEqual, "abcd", "<0>"},
        {"abc", kOpNotEqual, "ABD", "<1>"},
        {"Hello", kOpNotEqual, "hello", "<0>"},
        {"", kOpNotEqual, "", "<0>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " " + std::to_string(c.op) + " " + c.right);
        const int64_t blocks = OutstandingBlocks();
        EXPECT_EQ(Evaluate(StringList().Text(c.left).Op(c.op).Text(c.right).Done()), c.want);
        // A comparison returns no block, so the count must be back where it was: joined texts or
        // copies made on the way have to be gone by now.
        EXPECT_EQ(OutstandingBlocks(), blocks);
    }
}

TEST_F(StringEvaluation, AnExpressionWithoutComparisonGivesANewString) {
    TestProcedure owner([] { return PqWord{0}; });
    VariableEntry& name = owner.Local("name", kVariableString);
    testing::SetText(name, "World");
    const char* const literal = "Hello, ";
    const int64_t blocks = OutstandingBlocks();
    const Cells cells = StringList().Text(literal).Op(kOpAdd).Var(name).Op(kOpAdd).Text("!").Done();
    const OperandCell* position = cells.data();
    const PqWord result = EvaluateString(position);
    // These two checks stop the test, unlike the ones below, because 0 and 1 are comparison
    // results and the lines that follow use the value as a pointer to text.
    ASSERT_NE(result, kStringFalse);
    ASSERT_NE(result, kStringTrue);
    // The caller frees the result, so handing back the literal's own address would free memory
    // that belongs to the cells.
    EXPECT_NE(reinterpret_cast<const char*>(result), literal);
    EXPECT_EQ(OutstandingBlocks(), blocks + 1);  // one new block, the intermediate ones freed
    // TakeResult also frees the block, which is why the count on the next line is back at its
    // start.
    EXPECT_EQ(testing::TakeResult(result), "Hello, World!");
    EXPECT_EQ(OutstandingBlocks(), blocks);

    // A lone empty literal is a new string too, which a condition takes as true.
    EXPECT_EQ(Evaluate(StringList().Text("").Done()), "");
    EXPECT_EQ(OutstandingBlocks(), blocks);
}

// and/or bind loosest and group to the right; the comparison word is shared
// with the rest, so a side without a comparison adds the last word.
TEST_F(StringEvaluation, AndOrGroupToTheRight) {
    // t appends a true comparison and f a false one to the list they are given. They return the
    // same list, so calls nest from the inside out: f(t(l).Op(kOpLogicOr)) writes the true
    // comparison, then or, then the false one.
    const auto t = [](StringList& list) -> StringList& { return list.Text("a").Op(kOpEqual).Text("A"); };
    const auto f = [](StringList& list) -> StringList& { return list.Text("a").Op(kOpEqual).Text("b"); };
    struct Case {
        const char* name;
        Cells cells;
        const char* want;
    };
    // One list for each case, as named variables, because t and f take a reference that a
    // temporary could not bind to.
    StringList l1, l2, l3, l4, l5, l6;
    // The second case tells the groupings apart: 1 or (0 and 0) is 1, while (1 or 0) and 0 is 0;
    // the first gives 1 either way. In "T and text" the text side adds the last word, so 1 and 1
    // is 1. In "text and text" no comparison has run, the word is still 0, and the result is <0>
    // and not a text.
    const Case cases[] = {
        // true and false or true = true and (false or true)
        {"T and F or T", t(f(t(l1).Op(kOpLogicAnd)).Op(kOpLogicOr)).Done(), "<1>"},
        // left grouping would give false here
        {"T or F and F", f(f(t(l2).Op(kOpLogicOr)).Op(kOpLogicAnd)).Done(), "<1>"},
        {"F or F", f(f(l3).Op(kOpLogicOr)).Done(), "<0>"},
        {"T and text", t(l4).Op(kOpLogicAnd).Text("x").Done(), "<1>"},
        {"text and text", l5.Text("x").Op(kOpLogicAnd).Text("y").Done(), "<0>"},
        {"text + text or T", t(l6.Text("x").Op(kOpAdd).Text("y").Op(kOpLogicOr)).Done(), "<1>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t blocks = OutstandingBlocks();
        EXPECT_EQ(Evaluate(c.cells), c.want);
        EXPECT_EQ(OutstandingBlocks(), blocks);
    }
}

TEST_F(StringEvaluation, ReadsStringsAndCharactersByTheElementRules) {
    TestProcedure owner([] { return PqWord{0}; });
    VariableEntry& words = owner.Local("words", kVariableString);
    VariableEntry& fresh = owner.Local("fresh", kVariableString);
    VariableEntry& numbers = owner.Local("numbers", kVariableNumber);
    // Two strings, as dim makes them: count B strings of count A cells.
    TestProcedure::ReleaseStorage(words);
    // With these dimensions the array has strings 1 and 2. Indexes count from 1, so both 0 and 3
    // must raise 50.
    words.dimension1 = 1;
    words.dimension2 = 2;
    // Only string 1 gets a text below, so string 2 is read just as the allocation leaves it; the
    // test depends on the block coming zeroed.
    words.data = AllocateOrRaise(2 * static_cast<int32_t>(sizeof(StringCell)));
    testing::SetText(words, "Hello");  // string 1; string 2 stays without text
    // The array flag is added but the variable stays numeric, so the last case expects the type
    // error 52 and not an index error.
    numbers.flags |= kVariableArray;

    struct Case {
        const char* name;
        Cells cells;
        std::string want;  // the text, or the error code
    };
    // The first group picks the string, the second the character to start from, counted from 1: in
    // Hello, position 3 gives llo, 5 gives the last letter, and 6 and 0 raise 50. A string without
    // text accepts any position, so 40 gives the empty text there.
    const Case cases[] = {
        {"string 1 from 3", StringList().Var(words).Index(1).Index(3).Done(), "llo"},
        {"string 1 from 5", StringList().Var(words).Index(1).Index(5).Done(), "o"},
        {"string 1 from 6", StringList().Var(words).Index(1).Index(6).Done(), "50"},
        {"string 1 from 0", StringList().Var(words).Index(1).Index(0).Done(), "50"},
        {"string 1 whole", StringList().Var(words).Index(1).Done(), "Hello"},
        {"empty string 2 at any position", StringList().Var(words).Index(2).Index(40).Done(), ""},
        {"string 3 of 2", StringList().Var(words).Index(3).Done(), "50"},
        {"string 0", StringList().Var(words).Index(0).Done(), "50"},
        {"a new string variable", StringList().Var(fresh).Done(), ""},
        {"a numeric array", StringList().Var(numbers).Done(), "52"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t blocks = OutstandingBlocks();
        std::string got;
        const int32_t error = ErrorOf([&] { got = Evaluate(c.cells); });
        // One column serves both outcomes: an error is compared as its decimal code, and got stays
        // empty then because the assignment never happened. A result text reading 50 would pass
        // for the error, so new cases must not use such a text.
        EXPECT_EQ(error != 0 ? std::to_string(error) : got, c.want);
        EXPECT_EQ(OutstandingBlocks(), blocks);
    }
}

TEST_F(StringEvaluation, RefusesCellsThatFormNoStringExpression) {
    TestProcedure owner([] { return PqWord{0}; });
    // The variable is never given a text: the refusal must come from the order of the cells, not
    // from what they hold.
    VariableEntry& text = owner.Local("text", kVariableString);
    struct Case {
        const char* name;
        Cells cells;
    };
    const Case cases[] = {
        {"empty", StringList().Done()},
        {"an operator first", StringList().Op(kOpAdd).Text("a").Done()},
        {"an integer constant", StringList().Cell(kCellInteger, 5).Done()},
        {"a float constant", StringList().Cell(kCellFloat, 0).Done()},
        {"a parenthesis", StringList().Cell(kCellParenthesis, kParenOpen).Text("a").Done()},
        {"two operands", StringList().Text("a").Text("b").Done()},
        {"an operator last", StringList().Text("a").Op(kOpAdd).Done()},
        {"another operator", StringList().Text("a").Op(kOpMultiply).Text("b").Done()},
        {"an operator after an operator", StringList().Text("a").Op(kOpAdd).Op(kOpAdd).Text("b").Done()},
        // A comparison has consumed the text: only and, or or the end may follow.
        {"a concatenation after a comparison",
         StringList().Var(text).Op(kOpEqual).Text("a").Op(kOpAdd).Text("b").Done()},
        {"a second comparison", StringList().Text("a").Op(kOpEqual).Text("a").Op(kOpEqual).Text("a").Done()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t blocks = OutstandingBlocks();
        // The code must be exactly 2, so a list that fails for another reason does not pass. Lists
        // such as "two operands" fail after a valid operand has been read, which makes the block
        // count below worth checking.
        EXPECT_EQ(ErrorOf([&] { Evaluate(c.cells); }), 2);
        EXPECT_EQ(OutstandingBlocks(), blocks);
    }
}

PqWord ReturnNothing(const PqWord*) {
    return 0;
}
// The text is static so that its address stays valid after the return. It is not a heap block, so
// freeing it would be an error and not just a wrong count.
PqWord ReturnOwnText(const PqWord*) {
    static char text[] = "own";
    return reinterpret_cast<PqWord>(text);
}
PqWord RaiseFromHandler(const PqWord*) {
    RaiseError(77);
}

// An instruction's result stays the instruction's; a static text freed here
// would fail under the sanitizer.
TEST_F(StringEvaluation, InstructionResultsAreReadNotFreed) {
    InstructionEntry nothing{};
    nothing.signature = "";
    nothing.resultType = kPqTypeString;
    nothing.handler = ReturnNothing;
    // Copied before the handler is replaced, so both entries share the signature and the string
    // result type and differ only in what they return.
    InstructionEntry own = nothing;
    own.handler = ReturnOwnText;
    const int64_t blocks = OutstandingBlocks();
    EXPECT_EQ(Evaluate(StringList().Text("[").Op(kOpAdd).Instruction(nothing).Op(kOpAdd).Text("]").Done()),
              "[]");
    // Both calls return the same address, so the text has to be copied into the result twice and
    // still be intact for the second read.
    EXPECT_EQ(Evaluate(StringList().Instruction(own).Op(kOpAdd).Instruction(own).Done()), "ownown");
    // A result of 0 must compare as the empty string and must not be read as an address.
    EXPECT_EQ(Evaluate(StringList().Instruction(nothing).Op(kOpEqual).Text("").Done()), "<1>");
    EXPECT_EQ(OutstandingBlocks(), blocks);
}

TEST_F(StringEvaluation, AFunctionResultIsUsedAndFreed) {
    TestProcedure greet(
        [] {
            // Three bytes for two letters and the NUL. The NUL is not written here, so the
            // function relies on the allocation being zeroed.
            auto* text = static_cast<char*>(AllocateOrRaise(3));
            text[0] = 'h';
            text[1] = 'i';
            return reinterpret_cast<PqWord>(text);
        },
        kPqTypeString);
    TestProcedure nothing([] { return PqWord{0}; }, kPqTypeString);
    const int64_t blocks = OutstandingBlocks();
    EXPECT_EQ(Evaluate(StringList().Text("<").Op(kOpAdd).Function(greet.entry).Op(kOpAdd).Text(">").Done()),
              "<hi>");
    EXPECT_EQ(Evaluate(StringList().Function(greet.entry).Done()), "hi");
    // The result is a truth value, so the function's block cannot be passed on to the caller; the
    // evaluation has to free it itself.
    EXPECT_EQ(Evaluate(StringList().Function(greet.entry).Op(kOpEqual).Text("HI").Done()), "<1>");
    // A script function may return 0 as well, which adds nothing to the text and leaves no block
    // to free.
    EXPECT_EQ(Evaluate(StringList().Function(nothing.entry).Op(kOpAdd).Text("x").Done()), "x");
    EXPECT_EQ(OutstandingBlocks(), blocks);
    EXPECT_EQ(State().callDepth, 0);  // counted by the call, taken off by the return
}

TEST_F(StringEvaluation, AFunctionCallCountsTheDepthInTheCallTableOnly) {
    TestProcedure greet([] { return PqWord{0}; }, kPqTypeString);
    const Cells cells = StringList().Function(greet.entry).Done();
    // The depth already stands at the limit, so the next counted call must raise 13 before it
    // counts itself; otherwise the depth would end one too high.
    State().callDepth = kMaxCallDepth;
    EXPECT_EQ(ErrorOf([&] { Evaluate(cells); }), 13);
    EXPECT_EQ(State().callDepth, kMaxCallDepth);

    // In this mode the same cells run without counting, so the call succeeds at the limit and
    // leaves the depth alone.
    State().interpreterMode = kThreadedTable;
    EXPECT_EQ(Evaluate(cells), "");
    EXPECT_EQ(State().callDepth, kMaxCallDepth);
}

// What was evaluated before a failing operand is freed as the error unwinds.
TEST_F(StringEvaluation, FreesWhatItHoldsWhenAnOperandRaises) {
    TestProcedure failing([]() -> PqWord { RaiseError(77); }, kPqTypeString);
    TestProcedure owner([] { return PqWord{0}; });
    VariableEntry& text = owner.Local("text", kVariableString);
    testing::SetText(text, "abc");
    InstructionEntry raising{};
    raising.signature = "";
    raising.resultType = kPqTypeString;
    raising.handler = RaiseFromHandler;
    // The failing operand comes last in each list, after something has been read or joined: a
    // joined "ab", a variable's text read in place, a lone literal, and a text begun after a
    // finished comparison. The last two fail on an index: position 9 in a text of three letters,
    // and index 2 on a variable that is no array.
    const Cells cases[] = {
        StringList().Text("a").Op(kOpAdd).Text("b").Op(kOpAdd).Function(failing.entry).Done(),
        StringList().Var(text).Op(kOpAdd).Instruction(raising).Done(),
        StringList().Text("a").Op(kOpAdd).Var(text).Index(1).Index(9).Done(),
        StringList()
            .Text("a")
            .Op(kOpEqual)
            .Text("a")
            .Op(kOpLogicAnd)
            .Text("b")
            .Op(kOpAdd)
            .Var(text)
            .Index(2)
            .Done(),
    };
    for (const Cells& cells : cases) {
        const int64_t blocks = OutstandingBlocks();
        // The lists raise different codes, 77 from the function and the instruction and others
        // from the indexes, so the check asks only that something was raised.
        EXPECT_NE(ErrorOf([&] { Evaluate(cells); }), 0);
        EXPECT_EQ(OutstandingBlocks(), blocks);
    }
}

// A condition evaluated inside a called function keeps its own comparison
// word: the outer condition's and still sees its own true.
TEST_F(StringEvaluation, ANestedConditionKeepsItsOwnComparisonWord) {
    // The outer word is 1 when the function runs, and the function's own comparison gives 0. Its
    // result is a plain text, so the right side of the and adds the outer word: 1 and 1 is 1. With
    // one shared word the inner 0 would be added instead and the outcome would be <0>.
    TestProcedure inner(
        [] {
            const Cells condition = StringList().Text("p").Op(kOpEqual).Text("q").Done();
            EXPECT_EQ(Evaluate(condition), "<0>");
            return PqWord{0};
        },
        kPqTypeString);
    EXPECT_EQ(
        Evaluate(StringList().Text("a").Op(kOpEqual).Text("a").Op(kOpLogicAnd).Function(inner.entry).Done()),
        "<1>");
}

// The states a string variable's cell can be in when a script adds to it.
enum class CellState { kNew, kStored, kParameter, kDimensioned, kEmptyLength };

// Expects a plain string variable fresh from Local, whose data is a single cell. The states differ
// in whether length agrees with the text, and that decides where added text must begin.
void PutInState(VariableEntry& variable, CellState state) {
    auto* cell = static_cast<StringCell*>(variable.data);
    switch (state) {
        case CellState::kNew:  // as the compiler makes it: length 256, an empty block
            break;
        case CellState::kStored:
            testing::SetText(variable, "abc");
            break;
        case CellState::kParameter:  // a bound parameter's length counts its NUL
            testing::SetText(variable, "abc");
            // Three letters and the NUL. An append that wrote at offset 4 would leave the NUL in
            // the middle, and the text would still read abc.
            cell->length = 4;
            break;
        case CellState::kDimensioned:
            // Freed before the pointer is cleared, or the block would be lost and stay in the
            // count.
            FreeBlock(cell->text);
            cell->text = nullptr;
            cell->length = 0;
            break;
        case CellState::kEmptyLength:  // a length of 0 reads as the empty text
            testing::SetText(variable, "abc");
            // The block still holds abc, so adding 0123456789 must give just those ten digits and
            // not abc0123456789.
            cell->length = 0;
            break;
    }
}

StringCell& FirstCell(VariableEntry& variable) {
    return *static_cast<StringCell*>(variable.data);
}

using ExpressionOf = std::function<Cells(VariableEntry& target)>;

// Adding to the target in place leaves the cell as evaluating the
// expression and storing its result does, whatever state the cell was in.
TEST_F(StringEvaluation, AddingToItsOwnTargetLeavesTheCellAsTheStoreWould) {
    TestProcedure owner([] { return PqWord{0}; });
    VariableEntry& other = owner.Local("other", kVariableString);
    testing::SetText(other, "xyz");
    struct Case {
        const char* name;
        ExpressionOf expression;
    };
    const Case cases[] = {
        {"t + literal",
         [](VariableEntry& t) { return StringList().Var(t).Op(kOpAdd).Text("0123456789").Done(); }},
        {"t + variable + literal",
         [&](VariableEntry& t) {
             return StringList().Var(t).Op(kOpAdd).Var(other).Op(kOpAdd).Text("!").Done();
         }},
        {"t + t + literal + t",
         [](VariableEntry& t) {
             // Each t stands for the text before the store: from abc the result is abcabc-abc.
             // Reading the cell again after the first piece is written would pick up the grown
             // text.
             return StringList().Var(t).Op(kOpAdd).Var(t).Op(kOpAdd).Text("-").Op(kOpAdd).Var(t).Done();
         }},
        {"t + empty literal",
         [](VariableEntry& t) { return StringList().Var(t).Op(kOpAdd).Text("").Done(); }},
    };
    const CellState states[] = {CellState::kNew, CellState::kStored, CellState::kParameter,
                                CellState::kDimensioned, CellState::kEmptyLength};
    for (const Case& c : cases) {
        for (const CellState state : states) {
            SCOPED_TRACE(::testing::Message() << c.name << ", state " << static_cast<int>(state));
            char name[16];
            // The number comes from the owner's variable count, so each round gets a pair of names
            // of its own. An int prints in at most 11 characters, which fits the 16 bytes with the
            // letter and the NUL.
            std::snprintf(name, sizeof name, "t%d", owner.entry.variableCount);
            VariableEntry& t = owner.Local(name, kVariableString);
            std::snprintf(name, sizeof name, "u%d", owner.entry.variableCount);
            VariableEntry& twin = owner.Local(name, kVariableString);
            PutInState(t, state);
            PutInState(twin, state);
            const Cells cells = c.expression(t);
            // Taken after both variables are in their state, so only the append and the store are
            // measured.
            const int64_t blocks = OutstandingBlocks();
            ASSERT_TRUE(AppendToString(t, FirstCell(t), cells.data()));
            const int64_t appendedBlocks = OutstandingBlocks() - blocks;

            // The expression is built again around the twin, so that its own reads of the target
            // find the twin's untouched text and not the one just appended to.
            const Cells twinCells = c.expression(twin);
            const OperandCell* position = twinCells.data();
            int32_t length = 0;
            const PqWord result = EvaluateString(position, length);
            // The store takes over the result block, so it is not freed here.
            StoreStringTaking(FirstCell(twin), 0, reinterpret_cast<char*>(result), length);
            // The append's share is taken off to leave the store's alone. For a dimensioned cell
            // without a block, adding the ten digits needs one: the append brings the count to
            // blocks + 1, the store to blocks + 2, and both shares are 1.
            const int64_t storedBlocks = OutstandingBlocks() - blocks - appendedBlocks;

            EXPECT_EQ(testing::TextOf(t), testing::TextOf(twin));
            EXPECT_EQ(FirstCell(t).length, FirstCell(twin).length);
            EXPECT_EQ(FirstCell(t).position, 0);
            EXPECT_EQ(appendedBlocks, storedBlocks);
        }
    }
}

// Built piece by piece, also past the block's room and by doubling itself,
// the text stays whole and the cell holds one block.
TEST_F(StringEvaluation, AddingToItsOwnTargetGrowsTheBlockAsNeeded) {
    TestProcedure owner([] { return PqWord{0}; });
    VariableEntry& t = owner.Local("t", kVariableString);
    testing::SetText(t, "");
    const int64_t blocks = OutstandingBlocks();
    // The cells refer to the variable and not to its text, so one list can run a thousand times
    // and read the current text each time, even after the block was replaced.
    const Cells piece = StringList().Var(t).Op(kOpAdd).Text("0123456789").Done();
    std::string want;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(AppendToString(t, FirstCell(t), piece.data()));
        want += "0123456789";
    }
    // The added text lies in the very block that has to grow, so the old block may be freed only
    // after both copies are made. Three rounds take the 10000 characters to 20000, 40000 and
    // 80000.
    const Cells doubled = StringList().Var(t).Op(kOpAdd).Var(t).Done();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(AppendToString(t, FirstCell(t), doubled.data()));
        want += want;
    }
    EXPECT_EQ(testing::TextOf(t), want);
    EXPECT_EQ(FirstCell(t).length, static_cast<int32_t>(want.size()));
    // The count was taken when the cell already held a block, so an equal count means that every
    // outgrown block was freed.
    EXPECT_EQ(OutstandingBlocks(), blocks);
}

// Any other expression is left to the evaluation: nothing is read or
// changed. An operand the evaluation refuses raises its error, with the
// cell as it was.
TEST_F(StringEvaluation, AddingToItsOwnTargetTakesOnlyLiteralsAndPlainVariables) {
    TestProcedure function([] { return PqWord{0}; }, kPqTypeString);
    TestProcedure owner([] { return PqWord{0}; });
    VariableEntry& t = owner.Local("t", kVariableString);
    VariableEntry& other = owner.Local("other", kVariableString);
    VariableEntry& number = owner.Local("number", kVariableNumber);
    testing::SetText(t, "abc");
    testing::SetText(other, "xyz");
    // Each list misses the accepted form in one way: nothing added, another operand in front, an
    // index group, a call, a comparison, or a logical operator. The last one starts like a valid
    // append and breaks off only at the or, so the whole list has to be looked through before
    // anything is written.
    const Cells declined[] = {
        StringList().Var(t).Done(),
        StringList().Var(other).Op(kOpAdd).Var(t).Done(),
        StringList().Text("a").Op(kOpAdd).Var(t).Done(),
        StringList().Var(t).Index(1).Op(kOpAdd).Text("a").Done(),
        StringList().Var(t).Op(kOpAdd).Var(other).Index(1).Index(2).Done(),
        StringList().Var(t).Op(kOpAdd).Function(function.entry).Done(),
        StringList().Var(t).Op(kOpEqual).Text("abc").Done(),
        StringList().Var(t).Op(kOpAdd).Text("a").Op(kOpLogicOr).Text("b").Done(),
    };
    for (const Cells& cells : declined) {
        // The address is kept as well, because an equal text alone would not show that the block
        // was left in place.
        const char* const text = FirstCell(t).text;
        EXPECT_FALSE(AppendToString(t, FirstCell(t), cells.data()));
        EXPECT_EQ(FirstCell(t).text, text);
        EXPECT_EQ(testing::TextOf(t), "abc");
    }

    const int64_t blocks = OutstandingBlocks();
    // The numeric variable has the accepted form, a plain variable cell, so the call raises 52
    // instead of returning false. It comes after a valid literal, which shows that the "a" is not
    // written to the cell before all operands are accepted: the length stays 3, not 4.
    const Cells numeric = StringList().Var(t).Op(kOpAdd).Text("a").Op(kOpAdd).Var(number).Done();
    EXPECT_EQ(ErrorOf([&] { AppendToString(t, FirstCell(t), numeric.data()); }), 52);
    EXPECT_EQ(testing::TextOf(t), "abc");
    EXPECT_EQ(FirstCell(t).length, 3);
    EXPECT_EQ(OutstandingBlocks(), blocks);
}

}  // namespace
}  // namespace engine::interp
