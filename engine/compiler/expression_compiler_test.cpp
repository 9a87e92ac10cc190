// The expression compilers on real text: numeric, float and object
// expressions are compiled and then run, string expressions and calls are
// checked cell by cell, and faults are checked by the code they raise. The
// text goes through the statement-line reader first, so the standard include
// file's operator words arrive as the compiler sees them.
#include "engine/compiler/expression_compiler.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compiler/compiler_test_support.h"
#include "engine/compiler/declarations.h"
#include "engine/compiler/source_reader.h"
#include "engine/compiler/variables.h"
#include "engine/interp/argument_run.h"
#include "engine/interp/procedure_call.h"
#include "engine/interp/string_evaluation.h"
#include "engine/interp/threaded_code.h"
#include "engine/registry/registry.h"

namespace engine::compiler {
namespace {

using interp::MicroOp;
using interp::OperandCell;

// ---- A fixture registry ------------------------------------------------------

PqWord WaitForKey(const PqWord*) {
    // The fixed 7 lets a test see that the call ran and its result was used: "keyboard.wait() + 1"
    // must come to 8.
    return 7;
}
PqWord WaitTicks(const PqWord*) {
    return 0;
}
PqWord RandomBetween(const PqWord* args) {
    // The arguments weigh differently, so their order shows in the result: (3, 4) gives 304, while
    // swapped arguments would give 403.
    return static_cast<int32_t>(args[0]) * 100 + static_cast<int32_t>(args[1]);
}
PqWord Absolute(const PqWord* args) {
    // Only the low 32 bits of the argument word are read, as a signed number, so -2 is seen as
    // negative whatever the upper half of the word holds.
    const auto value = static_cast<int32_t>(args[0]);
    return value < 0 ? -value : value;
}
PqWord Half(const PqWord* args) {
    // A float travels as its bit pattern in the low 32 bits of a word, so it is bit-cast both ways
    // and never converted. An argument of 3.0 comes back as the bits of 1.5.
    return static_cast<PqWord>(
        std::bit_cast<uint32_t>(std::bit_cast<float>(static_cast<uint32_t>(args[0])) / 2));
}
PqWord Increment(const PqWord* args) {
    // The "N" letter passes the variable's address, so this changes the script's own variable.
    // Returning 0 keeps the call's result out of sums: with n at 41, "number.increment(%n) + %n"
    // is 0 + 42, which also shows that the call runs before the right operand is read.
    ++*reinterpret_cast<int32_t*>(args[0]);
    return 0;
}
PqWord TextLength(const PqWord* args) {
    return static_cast<PqWord>(std::strlen(reinterpret_cast<const char*>(args[0])));
}
PqWord Greeting(const PqWord*) {
    // The array is static because its address is returned and must stay valid after the call ends.
    static const char text[] = "hello";
    return reinterpret_cast<PqWord>(text);
}
PqWord MakeObject(const PqWord*) {
    // The same id is stored in the variable o of the object test, so "@o == thing.make()" holds
    // there. Being negative, it also checks that the sign survives the trip through a word.
    return -5;
}
PqWord ObjectId(const PqWord* args) {
    return static_cast<int32_t>(args[0]);
}
PqWord HasProcedure(const PqWord* args) {
    return args[0] != 0 ? 1 : 0;
}

constexpr int32_t kFunction = kPqInstructionFunction;
constexpr int32_t kStatement = kPqInstructionStatement;

// Keeps a class definition together with the instruction rows that SetUp registers under it.
struct FixtureClass {
    ClassDef def;
    std::vector<InstructionDef> rows;
};

// The table is a function-local static, so the addresses of the definitions and rows handed to the
// registry stay the same and valid from one test to the next.
const std::vector<FixtureClass>& FixtureClasses() {
    // The two "wait" rows share a name and differ in arguments and kind, so resolution has to
    // choose by the arguments. In the signature strings "n" takes a number, "N" the address of a
    // numeric variable, "f" a float, "s" a string, "h" an object id and "l" a procedure. A
    // handler's return value is read according to the row's result type.
    static const std::vector<FixtureClass> classes = {
        {{"keyboard", 0, 0, 0, nullptr, nullptr, nullptr},
         {{"wait", 0, 0, 0, "", kFunction, kPqTypeInteger, WaitForKey},
          {"wait", 0, 0, 0, "n", kStatement, kPqTypeNone, WaitTicks}}},
        {{"number", 0, 0, 0, nullptr, nullptr, nullptr},
         {{"random.get", 0, 0, 0, "nn", kFunction, kPqTypeInteger, RandomBetween},
          {"abs", 0, 0, 0, "n", kFunction, kPqTypeInteger, Absolute},
          {"half", 0, 0, 0, "f", kFunction, kPqTypeFloat, Half},
          {"increment", 0, 0, 0, "N", kFunction, kPqTypeInteger, Increment}}},
        {{"text", 0, 0, 0, nullptr, nullptr, nullptr},
         {{"length", 0, 0, 0, "s", kFunction, kPqTypeInteger, TextLength},
          {"greeting", 0, 0, 0, "", kFunction, kPqTypeString, Greeting}}},
        {{"thing", 0, 0, 0, nullptr, nullptr, nullptr},
         {{"make", 0, 0, 0, "", kFunction, kPqTypeObject, MakeObject},
          {"id", 0, 0, 0, "h", kFunction, kPqTypeInteger, ObjectId}}},
        {{"event", 0, 0, 0, nullptr, nullptr, nullptr},
         {{"bound", 0, 0, 0, "l", kFunction, kPqTypeInteger, HasProcedure}}},
    };
    return classes;
}

// ---- The fixture -------------------------------------------------------------

constexpr char kDeclarations[] =
    "function Two(%a, %b):numeric\r\nendfunction\r\n"
    "function Ratio(!x):float\r\nendfunction\r\n"
    "function Name($s):string\r\nendfunction\r\n"
    "function Handle():objectid\r\nendfunction\r\n"
    "procedure Show()\r\nendprocedure\r\n"
    "procedure Each(Visit(%i), %n)\r\nendprocedure\r\n"
    "procedure Good(%k)\r\nendprocedure\r\n"
    "procedure Wrong($k)\r\nendprocedure\r\n";

// Gives each test a registry with the fixture classes, an installed interpreter and an open
// compile in which the procedures of kDeclarations are known. Tests compile into cells_, always
// from its start, so a later compile overwrites the cells of an earlier one and they must be
// inspected before that.
class ExpressionCompile : public testing::CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        for (const FixtureClass& fixture : FixtureClasses()) {
            ClassEntry* cls = registry::AddClass(&fixture.def);
            for (const InstructionDef& row : fixture.rows) registry::AddInstruction(cls, &row);
        }
        // Linking follows the loop so that it sees the complete set of classes and rows.
        registry::LinkInstructions();
        interp::InstallInterpreter();
        // The compile stays open after the declarations, so the standard
        // include file's #define table and the procedure table hold.
        Load(kDeclarations);
        // Run turns a raised error into an Outcome, whose code is empty when nothing was raised.
        const testing::Outcome opened = Run([] {
            SetUpCompile();
            PreprocessAndDeclare();
        });
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // half-opened compile.
        ASSERT_FALSE(opened.code) << opened.message;
        // One cell more than kRoom is allocated, and all are filled with a recognizable pattern.
        // The extra cell lies past the end given to the writer, so a write beyond the room can be
        // detected by the pattern changing.
        cells_.assign(kRoom + 1, OperandCell{0x5A5A, 0x5A5A});
    }

    // The compact line the statement compiler hands over.
    static std::string Line(std::string_view text) {
        std::vector<char> line(65536);
        // A string_view need not end in NUL, so the text is copied to a string before its c_str is
        // handed to the cursor.
        const std::string source(text);
        SourceCursor cursor = CursorOver(source.c_str(), static_cast<int32_t>(source.size()));
        ReadStatementLine(cursor, line.data(), static_cast<int32_t>(line.size()), 0);
        // The conversion to std::string stops at the first NUL, so the unused rest of the buffer
        // is dropped.
        return line.data();
    }

    // Compiles the line of text into the cells; how much text it took.
    int32_t Compile(std::string_view text, PqWord type, int32_t room = kRoom) {
        // The compacted line is kept in a member, so the text outlives this call. The position
        // returned below counts characters of this line, not of the text passed in.
        line_ = Line(text);
        CellWriter writer{cells_.data(), cells_.data() + room};
        int32_t position = 0;
        const int32_t count = CompileExpression(line_.c_str(), position, writer, type);
        // The count returned must agree with how far the writer moved; tests that find the last
        // cell through the count rely on this.
        EXPECT_EQ(writer.position, cells_.data() + count);
        return position;
    }

    // Compiles and then runs from the header cell. The result is 32 raw bits: callers cast them to
    // int32_t for numbers and object ids, or pass them to AsFloat when the type asked for is
    // float.
    uint32_t Evaluate(std::string_view text, PqWord type = kPqTypeInteger) {
        Compile(text, type);
        const OperandCell* cursor = cells_.data();
        return interp::EvaluateNumber(cursor);
    }

    // Gives the code raised while compiling, or nullopt when the text compiles. The expression is
    // not run.
    std::optional<int32_t> ErrorOf(std::string_view text, PqWord type) {
        return Run([&] { Compile(text, type); }).code;
    }

    // Returns the entry itself so that a test can set its value. Float variables take the bit
    // pattern of the float there, and negative ids are cast to uint32_t.
    static VariableEntry& Global(const char* name, uint32_t type) {
        return CreateVariable(name, type, GlobalVariables());
    }

    static ProcedureEntry* Procedure(const char* name) { return FindProcedure(name); }

    static constexpr int32_t kRoom = 1024;
    std::vector<OperandCell> cells_;
    std::string line_;
};

// Reinterprets the bits without converting: 0x3F800000 becomes 1.0f, not a large number.
float AsFloat(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// ---- Numeric, float and object values ----------------------------------------

TEST_F(ExpressionCompile, NumericExpressionsRunWithTheOperatorsAndPrecedenceOfTheLanguage) {
    Global("a", kVariableNumber).value = 5;
    struct Case {
        std::string_view text;
        int32_t want;
    };
    // Some cases pin down less obvious rules. A shift count wraps at 32, so 1 << 33 is 1 << 1.
    // ">>>" keeps the sign, while ">>" shifts in zeros: 0xFFFFFFF8 becomes 0x7FFFFFFC, or
    // 2147483644. MOD takes the sign of the dividend. OR combines bits, so 0 OR 5 is 5 and not 1.
    // 1.5 + 1 is 2.5 and rounds to the even 2.
    const Case cases[] = {
        {"1 + 2 * 3", 7},   {"(1 + 2) * 3", 9},   {"1 + 2 & 3", 3},
        {"7 / 2", 3},       {"1 / 2", 0},  // stays integer
        {"-7 MOD 2", -1},   {"%a MOD 3 == 2", 1}, {"1 < 2 AND 3 > 2", 1},
        {"0 OR 5", 5},      {"1 < 2 < 3", 1},     {"TRUE + TRUE + FALSE", 2},
        {"1 << 33", 2},     {"-8 >>> 1", -4},     {"-8 >> 1", 2147483644},
        {"6 ^ 3 | 8", 13},  {"%a != 5", 0},       {"%a <= 5 AND %a >= 5", 1},
        {"0x10 + 'A'", 81}, {"'\xE9'", -23},  // a character's byte, sign-extended
        {"1.5", 2},                           // float inside, rounded to even for the integer consumer
        {"1.5 + 1", 2},     {"7 / 2.0 * 2", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(static_cast<int32_t>(Evaluate(c.text)), c.want);
    }
}

TEST_F(ExpressionCompile, AFloatOperandMakesTheExpressionFloat) {
    Global("f", kVariableFloat).value = std::bit_cast<uint32_t>(2.5f);
    struct Case {
        std::string_view text;
        PqWord type;
        float want;
    };
    // The consumer's type matters as much as the operands: 1 / 2 is 0.5 here but 0 for an integer
    // consumer. In "number.half(3) + 1" the integer 3 is first converted to 3.0 for the "f"
    // parameter, giving 1.5 and then 2.5.
    const Case cases[] = {
        {"7 / 2.0", kPqTypeFloat, 3.5f},
        {"1 / 2", kPqTypeFloat, 0.5f},  // a float consumer computes in float from the start
        {".5 + 1", kPqTypeFloat, 1.5f},
        {"!f * 2", kPqTypeFloat, 5.0f},
        {"number.half(3) + 1", kPqTypeFloat, 2.5f},
        {"1 < 2", kPqTypeFloat, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AsFloat(Evaluate(c.text, c.type)), c.want);
        // The header cell records the type the expression was computed in, which can differ from
        // the type the consumer asked for, as the checks after the loop show.
        EXPECT_EQ(cells_[0].type, kPqTypeFloat);
    }
    // A numeric consumer gets the float result converted back.
    EXPECT_EQ(Evaluate("!f + 0"), 2u);
    EXPECT_EQ(cells_[0].type, kPqTypeFloat);
    // 3.5 rounds to the even 4, just as 2.5 above rounds to 2, so truncation or plain rounding up
    // would fail one of the two.
    EXPECT_EQ(Evaluate("number.half(7)"), 4u);
}

TEST_F(ExpressionCompile, ObjectExpressionsCompareIdsAndTakeNegativeConstants) {
    Global("o", kVariableObject).value = static_cast<uint32_t>(-5);
    struct Case {
        std::string_view text;
        int32_t want;
    };
    // An object consumer accepts ids, signed constants and comparisons of them. OR is bitwise here
    // too: a true comparison gives 1, and 1 OR 3 is 3. "-0x80000000" checks the lowest id an
    // int32_t can hold.
    const Case cases[] = {
        {"@o", -5},
        {"-5", -5},
        {"-0x80000000", INT32_MIN},
        {"@o == -5", 1},
        {"@o != -5", 0},
        {"@o == thing.make()", 1},
        {"@o == thing.make() OR 3", 3},
        {"(@o != 0) AND (@o == -5)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(static_cast<int32_t>(Evaluate(c.text, kPqTypeObject)), c.want);
    }
}

TEST_F(ExpressionCompile, AnIndexedVariableThatIsNoArrayBecomesA32By32Array) {
    // Compiling alone creates both variables and turns speed into an array; nothing has been run
    // when the entries are looked up below.
    Compile("!speed[2][3] + %plain", kPqTypeFloat);
    VariableEntry* speed = FindVariable("speed", GlobalVariables(), kVariableFloat);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->flags, kVariableFloat | kVariableArray);
    EXPECT_EQ(speed->dimension1, 32);
    EXPECT_EQ(speed->dimension2, 32);
    ASSERT_NE(speed->data, nullptr);
    const auto* elements = static_cast<const uint32_t*>(speed->data);
    for (int32_t i = 0; i < 32 * 32; ++i) ASSERT_EQ(elements[i], 0u) << i;

    // Origin 1: [2][3] is row 2, column 1 counted from 0.
    static_cast<uint32_t*>(speed->data)[2 * 32 + 1] = std::bit_cast<uint32_t>(1.25f);
    FindVariable("plain", GlobalVariables(), kVariableNumber)->value = 2;
    EXPECT_EQ(AsFloat(Evaluate("!speed[2][3] + %plain", kPqTypeFloat)), 3.25f);
    // Computed indexes must reach the same element as the constants: plain is 2 and 1 + 2 is 3.
    // The second index selects the row and the first the column, so the element lies at (3 - 1) *
    // 32 + (2 - 1) = 65.
    EXPECT_EQ(AsFloat(Evaluate("!speed[%plain][1 + 2]", kPqTypeFloat)), 1.25f);
}

TEST_F(ExpressionCompile, InstructionsInExpressionsAreChosenByTheirArguments) {
    Global("f", kVariableFloat).value = std::bit_cast<uint32_t>(-2.5f);
    Global("n", kVariableNumber).value = 41;
    Global("o", kVariableObject).value = 12;
    struct Case {
        std::string_view text;
        int32_t want;
    };
    // Arguments are converted to what the signature asks for: -2.5 becomes -2 for "n", and its
    // absolute value is 2. A string argument may be a whole expression, so "four" joined to an
    // empty variable has length 4. Calls are operands like any other, so 1 + 2 * 3 still
    // multiplies first.
    const Case cases[] = {
        {"keyboard.wait() + 1", 8},
        {"number.random.get(3, 4)", 304},
        {"number.abs(!f)", 2},  // an "n" takes a float leniently, rounded to even
        {"number.increment(%n) + %n", 42},
        {"text.length(\"four\" + $empty)", 4},
        {"thing.id(@o) + thing.id(7)", 19},
        {"event.bound(Show)", 1},
        {"1 + number.abs(-2) * 3", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(static_cast<int32_t>(Evaluate(c.text)), c.want);
    }
}

TEST_F(ExpressionCompile, StopsWhereTheEnclosingStatementTakesOver) {
    struct Case {
        std::string text;
        int32_t consumed;
    };
    // Scanning stops in front of a lone "=", a "+=", a comma, an unmatched ")" and the two marker
    // bytes, leaving them for the caller. In "(1)+2)" the first parenthesis is matched, so only
    // the last one ends the expression, at offset 5. The marker strings are split because a hex
    // escape would otherwise swallow the digit 5 that follows.
    const Case cases[] = {
        {"1+2)", 3},
        {"%x=3", 2},
        {"%x+=3", 2},
        {"%x[1]=3", 5},
        {"1,2", 1},
        {"1\x81"
         "5",
         1},
        {"1\x82"
         "5",
         1},
        {"(1)+2)", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The text skips the line reader, so the marker bytes arrive unchanged and the offsets
        // count exactly the characters written in the table.
        line_ = c.text;
        CellWriter writer{cells_.data(), cells_.data() + kRoom};
        int32_t position = 0;
        CompileExpression(line_.c_str(), position, writer, kPqTypeInteger);
        EXPECT_EQ(position, c.consumed);
    }
}

// ---- Faults ------------------------------------------------------------------

TEST_F(ExpressionCompile, RaisesTheCodeOfEachFault) {
    Global("text", kVariableString);
    struct Case {
        std::string_view text;
        PqWord type;
        int32_t code;
    };
    // The same text can raise different codes for different consumers: "Two(1, 2)" is 75 for an
    // object but 52 for a string. An instruction that matches but is a statement, such as
    // "keyboard.wait(5)", has its own code, 42. Parentheses turn a variable into an expression, so
    // "number.increment((%n))" has no address to pass and raises 63.
    const Case cases[] = {
        {"1 +", kPqTypeInteger, 2},
        {"+1", kPqTypeInteger, 2},
        {"()", kPqTypeInteger, 2},
        {"1 ]", kPqTypeInteger, 2},
        {".x", kPqTypeInteger, 2},
        {"1 @ 2", kPqTypeInteger, 2},
        {"nothing", kPqTypeInteger, 2},
        {"number.abs(1, 2)", kPqTypeInteger, 2},  // no instruction fits inside an expression
        {"(1 + 2", kPqTypeInteger, 3},
        {"Two(1, 2", kPqTypeInteger, 2},
        {"Handle(", kPqTypeObject, 3},
        {"%a[1", kPqTypeInteger, 4},
        {"%a[1, 2]", kPqTypeInteger, 4},
        {"Show()", kPqTypeInteger, 40},
        {"keyboard.wait(5)", kPqTypeInteger, 42},
        {"$text", kPqTypeInteger, 52},
        {"\"x\"", kPqTypeInteger, 52},
        {"'ab'", kPqTypeInteger, 52},
        {"Name(\"a\") + 1", kPqTypeInteger, 52},
        {"text.greeting()", kPqTypeInteger, 52},
        {"Handle() + 1", kPqTypeInteger, 75},
        {"thing.make()", kPqTypeInteger, 75},
        {"1.5", kPqTypeObject, 52},
        {"-1.5", kPqTypeObject, 52},
        {"@o + 1", kPqTypeObject, 52},
        {"%n", kPqTypeObject, 52},
        {"Two(1, 2)", kPqTypeObject, 75},
        {"number.abs(1)", kPqTypeObject, 75},
        {"1", kPqTypeString, 52},
        {"$text - \"a\"", kPqTypeString, 52},
        {"Two(1, 2)", kPqTypeString, 52},
        {"number.abs(1)", kPqTypeString, 52},
        {"$text == \"a\"", kPqTypeString, 57},
        {"$text != \"a\"", kPqTypeString, 57},
        {"\"open", kPqTypeString, 61},
        {"Two(1)", kPqTypeInteger, 33},
        {"Two()", kPqTypeInteger, 33},
        {"Two(1, 2, 3)", kPqTypeInteger, 34},
        {"Two(1; 2)", kPqTypeInteger, 2},
        {"Each(Good, 1)", kPqTypeInteger, 40},
        {"event.bound(Nowhere)", kPqTypeInteger, 2},  // no instruction fits
        {"number.increment(5)", kPqTypeInteger, 63},  // "N" needs a variable to point at
        {"number.increment(%n + 1)", kPqTypeInteger, 63},
        {"number.increment((%n))", kPqTypeInteger, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // All cases run in one open compile, so a fault must also leave the state fit for the next
        // case.
        EXPECT_EQ(ErrorOf(c.text, c.type), c.code);
    }
}

TEST_F(ExpressionCompile, RaisesALimitInsteadOfWritingPastTheRoomGiven) {
    // The list takes 15 cells before the outer expression is generated.
    for (const int32_t room : {0, 1, 4, 8, 14}) {
        SCOPED_TRACE(room);
        // The cells are refilled for each room, since the previous pass has overwritten some, and
        // the guard cell moves with the room.
        cells_.assign(kRoom + 1, OperandCell{0x5A5A, 0x5A5A});
        const testing::Outcome outcome = Run([&] { Compile("1 + 2 + Two(3, 4 + 5)", kPqTypeInteger, room); });
        EXPECT_EQ(outcome.code, kErrorOutOfMemory);
        EXPECT_EQ(cells_[static_cast<size_t>(room)].type, 0x5A5A) << "the cell past the room is untouched";
    }
    // Exactly 15 cells are enough, which fixes the limit from both sides: 14 raises and 15 does
    // not.
    EXPECT_EQ(Run([&] { Compile("1 + 2 + Two(3, 4 + 5)", kPqTypeInteger, 15); }).code, std::nullopt);
}

TEST_F(ExpressionCompile, RaisesALimitForNestingTooDeepForTheStack) {
    std::string text = "1";
    // Each level adds 12 characters, so the text is 12001 characters long and fits the 65536-byte
    // line buffer. The error therefore comes from the depth and not from the length.
    for (int i = 0; i < 1000; ++i) text = "number.abs(" + text + ")";
    const testing::Outcome outcome = Run([&] { Compile(text, kPqTypeInteger); });
    EXPECT_EQ(outcome.code, kErrorOutOfMemory);
    std::string indexes = "1";
    // Index expressions nest by a different route than call arguments, so their depth is checked
    // separately.
    for (int i = 0; i < 1000; ++i) indexes = "%a[" + indexes + "]";
    EXPECT_EQ(Run([&] { Compile(indexes, kPqTypeInteger); }).code, kErrorOutOfMemory);
}

// ---- Instruction resolution and argument types -------------------------------

TEST_F(ExpressionCompile, ResolvesAnInstructionByItsArgumentsAndReportsWhyNoneFits) {
    Global("f", kVariableFloat);
    // The class name is matched without regard to case, and the text after the dot is ignored.
    // Without a dot there is no class name to look up.
    const ClassEntry* keyboard = FindClass("KeyBoard.wait()");
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(FindClass("keyboardwait()"), nullptr);
    EXPECT_EQ(FindClass("mouse.wait()"), nullptr);

    // Both texts name the same instruction and only the argument tells them apart. With
    // kPqTypeNone the result type does not restrict the choice, so the function and the statement
    // can both be returned.
    const InstructionEntry* function = ResolveInstruction("keyboard.wait()", kPqTypeNone, true);
    const InstructionEntry* statement = ResolveInstruction("keyboard.WAIT(5)", kPqTypeNone, true);
    ASSERT_NE(function, nullptr);
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(function->kind, kPqInstructionFunction);
    EXPECT_EQ(statement->kind, kPqInstructionStatement);
    int32_t argumentsOffset = 0;
    EXPECT_EQ(ResolveInstruction("number.random.get(1,2)", kPqTypeInteger, true, &argumentsOffset)->handler,
              RandomBetween);
    // "number.random.get" has 17 characters, so its "(" is at offset 17 and the arguments begin at
    // 18. The instruction's name itself contains a dot; only the first dot separates the class.
    EXPECT_EQ(argumentsOffset, 18);
    EXPECT_EQ(ResolveInstruction("number.abs(1)", kPqTypeString, false), nullptr);
    EXPECT_NE(ResolveInstruction("number.abs(!f)", kPqTypeNone, true), nullptr);

    struct Case {
        std::string_view text;
        int32_t code;
    };
    // An "n" parameter accepts a float variable but "N" does not, since the handler writes through
    // the address as an integer.
    const Case cases[] = {
        {"number.random.get(5)", 58}, {"number.random.get(\"x\",1)", 63},
        {"number.increment(!f)", 63}, {"number.missing(1)", 58},
        {"event.bound(1)", 10},       {"event.bound(Nowhere)", 10},
        {"number.abs(Show)", 63},     {"number.abs", 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Run([&] { ResolveInstruction(c.text.data(), kPqTypeNone, true); }).code, c.code);
        // With the last flag false, the same failures return null and raise nothing. The
        // expression compiler then raises its own code: "event.bound(Nowhere)" is 10 when reported
        // here but 2 inside an expression.
        EXPECT_EQ(ResolveInstruction(c.text.data(), kPqTypeNone, false), nullptr) << "quiet in expressions";
    }
}

TEST_F(ExpressionCompile, ArgumentTypeTellsWhatAValueBeginsWith) {
    struct Case {
        std::string_view text;
        ArgumentKind want;
    };
    // Only the first value counts, so unbalanced parentheses and whatever follows do not matter:
    // "thing.make()==@o" is an object although the comparison yields a number. A procedure name
    // followed by "(" is a call and takes its result type, which Show lacks; without "(" it is the
    // name itself.
    const Case cases[] = {
        {"%a+1", kArgumentNumber},
        {"12", kArgumentNumber},
        {"-3", kArgumentNumber},
        {"!f", kArgumentFloat},
        {"1.5", kArgumentFloat},
        {"+2.5", kArgumentFloat},
        {"$s", kArgumentString},
        {"\"x\"", kArgumentString},
        {"'x'", kArgumentString},
        {"\x1b", kArgumentString},
        {"@o", kArgumentObject},
        {"((%a)", kArgumentNumber},
        {"Ratio(1)", kArgumentFloat},
        {"Name(\"a\")", kArgumentString},
        {"Handle()", kArgumentObject},
        {"Show()", kArgumentUnknown},
        {"Show)", kArgumentName},
        {"number.half(1)", kArgumentFloat},
        {"text.greeting()", kArgumentString},
        {"thing.make()==@o", kArgumentObject},
        {"nothing", kArgumentUnknown},
        {"#", kArgumentUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ArgumentType(c.text.data(), kPqTypeNone), c.want);
    }
    EXPECT_EQ(Run([] { ArgumentType("keyboard.wait(1)", kPqTypeNone); }).code, kErrorStatementUsedAsValue);
}

// ---- String expressions ------------------------------------------------------

TEST_F(ExpressionCompile, StringListsHoldPooledLiteralsInSourceOrder) {
    VariableEntry& s = Global("s", kVariableString);
    Compile("\"ab\" + $s + 'c\\0x41-d\\q' + text.greeting()", kPqTypeString);
    ASSERT_EQ(cells_[0].type, kPqTypeString);
    EXPECT_EQ(cells_[0].value, kPqTypeString);
    // A value of 0 marks a literal whose pool address is not known in advance; the loop skips it
    // and the address is checked afterwards.
    const std::vector<std::pair<PqWord, PqWord>> want = {
        {interp::kCellWord, 0},
        {interp::kCellOperator, interp::kOpAdd},
        {interp::kCellVariable, reinterpret_cast<PqWord>(&s)},
        {interp::kCellOperator, interp::kOpAdd},
        {interp::kCellWord, 0},
        {interp::kCellOperator, interp::kOpAdd},
        {interp::kCellInstruction, reinterpret_cast<PqWord>(ResolveInstruction("text.greeting()", 0, true))},
        {interp::kCellEnd, -1},  // the instruction's argument list: no letters
        {interp::kCellEnd, -1},
    };
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        // The list starts at cell 1, after the header, hence the shift by one.
        EXPECT_EQ(cells_[i + 1].type, want[i].first);
        if (want[i].second != 0) {
            EXPECT_EQ(cells_[i + 1].value, want[i].second);
        }
    }
    const char* first = reinterpret_cast<const char*>(cells_[1].value);
    const char* second = reinterpret_cast<const char*>(cells_[5].value);
    EXPECT_EQ(first, State().stringPool);
    EXPECT_STREQ(first, "ab");
    EXPECT_EQ(second, first + 3);
    EXPECT_STREQ(second, "cA-d\\q");
    // "ab" takes 3 bytes with its NUL and "cA-d\q" takes 7, which makes 10. The unknown escape \q
    // keeps its backslash.
    EXPECT_EQ(State().stringPoolLength, 10);

    const OperandCell* cursor = cells_.data();
    char* text = reinterpret_cast<char*>(interp::EvaluateString(cursor));
    EXPECT_STREQ(text, "abcA-d\\qhello");
    // The evaluated string is a block of its own that the caller must free, unlike the literals in
    // the pool.
    FreeBlock(text);
}

TEST_F(ExpressionCompile, StringLiteralsDecodeEscapesAndJoinQuotesThatFollowAClosingOne) {
    struct Case {
        std::string text;  // as the compiler receives it
        std::string want;
        int32_t consumed;
    };
    // A \0x without digits stays as written. In the eight-digit case 0x12345678 is cut to 0x78, an
    // "x", and the ninth digit remains text. A literal can continue after its closing quote with
    // the other kind of quote, and the comma in the sixth case is left unread.
    const Case cases[] = {
        {"\"\\0x41\"", "A", 7},      {"\"\\0x4142\"", "B", 9},         // the low 8 bits of the value
        {"\"\\0x\"", "\\0x", 5},     {"\"\\0x123456789\"", "x9", 14},  // at most eight digits
        {"\"ab\"\"cd\"", "abcd", 8}, {"\"ab\"'c\"d',", "abc\"d", 9},  {"'it''s'", "its", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CellWriter writer{cells_.data(), cells_.data() + kRoom};
        int32_t position = 0;
        CompileExpression(c.text.c_str(), position, writer, kPqTypeString);
        EXPECT_EQ(position, c.consumed);
        // Joined literals form one cell, not a list of pieces with operators between them.
        ASSERT_EQ(cells_[1].type, interp::kCellWord);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(cells_[1].value)), c.want);
    }
}

TEST_F(ExpressionCompile, AFullStringPoolRaisesALimit) {
    State().stringPoolLength = 65536 - 8;
    EXPECT_EQ(ErrorOf("\"123456\"", kPqTypeString), std::nullopt);  // 7 bytes with its NUL
    EXPECT_EQ(ErrorOf("\"x\"", kPqTypeString), kErrorOutOfMemory);
    // 65528 + 7 leaves one free byte, while "x" needs two. The refused literal must not change the
    // length.
    EXPECT_EQ(State().stringPoolLength, 65536 - 1);
}

TEST_F(ExpressionCompile, StringComparisonsBelongToIfConditions) {
    VariableEntry& s = Global("s", kVariableString);
    {
        // Comparisons are accepted only while this object lives, so the block's end matters to the
        // checks after it.
        const StringConditionScope condition;
        Compile("$s == \"\" AND $s != \"x\" OR \"a\" == \"b\"", kPqTypeString);
        const OperandCell* cursor = cells_.data();
        // A true condition yields the constant kStringTrue instead of a text block, so nothing is
        // freed here.
        EXPECT_EQ(interp::EvaluateString(cursor), interp::kStringTrue);
        // Operands and operators alternate after the header, so the operators are in the even
        // cells.
        EXPECT_EQ(cells_[2].value, interp::kOpEqual);
        EXPECT_EQ(cells_[4].value, interp::kOpLogicAnd);
        EXPECT_EQ(cells_[6].value, interp::kOpNotEqual);
        EXPECT_EQ(cells_[8].value, interp::kOpLogicOr);
        EXPECT_EQ(ErrorOf("$s + \"x\" == \"y\"", kPqTypeString), kErrorStringOperator);
        {
            // Opening a dimension scope inside the condition must not switch the condition off.
            const DimensionTargetScope nested;
            EXPECT_EQ(ErrorOf("$s == \"x\"", kPqTypeString), std::nullopt);
        }
    }
    EXPECT_EQ(ErrorOf("$s == \"x\"", kPqTypeString), kErrorStringOperator);
    EXPECT_EQ(ErrorOf("$s + \"x\"", kPqTypeString), std::nullopt);
    // This reads the cells of the compile just above, whose first operand is the variable.
    EXPECT_EQ(cells_[1].value, reinterpret_cast<PqWord>(&s));
}

TEST_F(ExpressionCompile, AnIndexedStringVariableKeepsItsOneCellArrayAndAnIndexTakesNumbers) {
    VariableEntry& s = Global("s", kVariableString);
    void* const cell = s.data;
    Compile("$s[2][%i + 1]", kPqTypeString);
    EXPECT_EQ(s.data, cell) << "a string variable is an array already";
    EXPECT_EQ(cells_[1].type, interp::kCellVariable);
    EXPECT_EQ(cells_[2].type, interp::kCellIndex);
    EXPECT_EQ(cells_[3].type, kPqTypeInteger) << "a generated index expression";
    // The header's value is the run's length in bytes, so dividing by the cell size and adding it
    // to the header's position lands on the cell after the run, where the second index begins.
    const OperandCell* second =
        cells_.data() + 3 + cells_[3].value / static_cast<PqWord>(sizeof(OperandCell));
    EXPECT_EQ(second->type, interp::kCellIndex);

    // For the rest of the test a string variable may have only one index, while a numeric variable
    // may still have two.
    const DimensionTargetScope dim;
    EXPECT_EQ(ErrorOf("$s[2]", kPqTypeString), std::nullopt);
    EXPECT_EQ(ErrorOf("$s[2][3]", kPqTypeString), kErrorSecondStringIndex);
    EXPECT_EQ(ErrorOf("%n[2][3]", kPqTypeInteger), std::nullopt);
}

TEST_F(ExpressionCompile, AStringVariableWithoutArrayFlagBecomesARowOf32Strings) {
    // Such a variable exists only where a string was made without its cell.
    VariableEntry& s = Global("s", kVariableString);
    // Global creates a string variable that is already an array, so the flag is cleared by hand to
    // reach the conversion.
    s.flags &= ~kVariableArray;
    Compile("$s[3]", kPqTypeString);
    EXPECT_EQ(s.flags, kVariableString | kVariableArray);
    EXPECT_EQ(s.dimension1, 1);
    EXPECT_EQ(s.dimension2, 32);
    const auto* cells = static_cast<const StringCell*>(s.data);
    for (int32_t i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i].length, 256);
        ASSERT_NE(cells[i].text, nullptr);
        EXPECT_EQ(cells[i].text[0], '\0');
        EXPECT_EQ(cells[i].text[255], '\0');
    }
}

// ---- Script function calls ---------------------------------------------------

// The micro-operation of the cell at index.
MicroOp OpAt(const std::vector<OperandCell>& cells, size_t index) {
    return interp::MicroOpOf(cells[index].type);
}

// The micro-operation of a generated expression's last cell.
MicroOp LastOp(const std::vector<OperandCell>& cells) {
    // The header's value counts bytes and includes the header itself. With 11 cells the division
    // gives 11, and the last cell is at index 10.
    return OpAt(cells, static_cast<size_t>(cells[0].value / static_cast<PqWord>(sizeof(OperandCell))) - 1);
}

TEST_F(ExpressionCompile, AScriptFunctionCallCarriesOneRunPerParameter) {
    VariableEntry& x = Global("x", kVariableNumber);
    Compile("Two(1, %x) + 1", kPqTypeInteger);
    // The call cell, a generated run per parameter (header, operand, return),
    // the list's end cell, then the rest of the expression.
    EXPECT_EQ(OpAt(cells_, 1), MicroOp::CallFunction);
    EXPECT_EQ(cells_[1].value, reinterpret_cast<PqWord>(Procedure("Two")));
    EXPECT_EQ(cells_[2].type, kPqTypeInteger);
    // Each parameter's run has its own header and length. The first fills cells 2 to 4 and the
    // second cells 5 to 7, which puts the list's end cell at 8.
    EXPECT_EQ(cells_[2].value, 3 * static_cast<PqWord>(sizeof(OperandCell)));
    EXPECT_EQ(OpAt(cells_, 3), MicroOp::PushConst);
    EXPECT_EQ(cells_[3].value, 1);
    EXPECT_EQ(OpAt(cells_, 6), MicroOp::PushVar);
    EXPECT_EQ(cells_[6].value, reinterpret_cast<PqWord>(&x));
    EXPECT_EQ(cells_[8].type, interp::kCellEnd);
    EXPECT_EQ(OpAt(cells_, 9), MicroOp::IntAddConst);
    EXPECT_EQ(OpAt(cells_, 10), MicroOp::Return);
    EXPECT_EQ(cells_[0].value, 11 * static_cast<PqWord>(sizeof(OperandCell)));

    // A float function makes a numeric expression float and its result is
    // converted back for the numeric consumer.
    Compile("Ratio(2) + 1", kPqTypeInteger);
    EXPECT_EQ(cells_[0].type, kPqTypeFloat);
    EXPECT_EQ(OpAt(cells_, 1), MicroOp::CallFunction);
    EXPECT_EQ(LastOp(cells_), MicroOp::ReturnToInt);
    Compile("Two(1, 2)", kPqTypeFloat);
    // The conversion of an integer function's result to float is part of the call's own
    // micro-operation.
    EXPECT_EQ(OpAt(cells_, 1), MicroOp::CallFunctionToFloat);
}

// A call's end cell tells what the run just before it computes when that
// run is one variable alone or plus or minus a constant; any other run, and
// a run of another kind, leaves the end cell as it was.
TEST_F(ExpressionCompile, AnArgumentListsEndCellMarksAVariablePlusOrMinusAConstantBeforeIt) {
    Global("x", kVariableNumber);
    struct Case {
        const char* call;
        std::optional<uint32_t> addend;  // none: unmarked
    };
    // Only the last run before the end cell can mark it, so "Two(1, %x - 2)" is marked and "Two(%x
    // - 2, 1)" is not. The form matters and not the value: "%x - 1 + 1" and "1 + %x" stay
    // unmarked.
    const Case cases[] = {
        {"Good(%x)", 0u},
        {"Good(%x - 1)", static_cast<uint32_t>(-1)},
        {"Good(%x + 7)", 7u},
        {"Good(%x + 2147483647)", 2147483647u},
        {"Two(1, %x - 2)", static_cast<uint32_t>(-2)},
        {"Two(%x - 2, 1)", std::nullopt},
        {"Good(%x * 2)", std::nullopt},
        {"Good(5)", std::nullopt},
        {"Good(%x - 1 + 1)", std::nullopt},
        {"Good(1 + %x)", std::nullopt},
        {"Ratio(%x)", std::nullopt},  // converted to a float
        {"Wrong(\"%x\")", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string call = c.call;
        line_ = Line(call);
        const size_t open = call.find('(');
        ProcedureEntry* const procedure = Procedure(call.substr(0, open).c_str());
        ASSERT_NE(procedure, nullptr);
        CellWriter writer{cells_.data(), cells_.data() + kRoom};
        // Compiling starts at the opening parenthesis. The offset found in the original text also
        // holds for the compacted line because nothing before the parenthesis can be shortened.
        auto position = static_cast<int32_t>(open);
        const int32_t count = CompileProcedureArguments(*procedure, line_.c_str(), position, writer);
        const OperandCell& end = cells_[static_cast<size_t>(count) - 1];
        EXPECT_EQ(end.type, interp::kCellEnd);
        // The addend is widened from an unsigned 32-bit value, so -1 fills only the low 32 bits
        // and leaves the tag above it intact. An unmarked end cell holds -1 as a full word.
        EXPECT_EQ(end.value, c.addend ? interp::kArgumentMarkTag | PqWord{*c.addend} : PqWord{-1});
    }
}

TEST_F(ExpressionCompile, AProcedureArgumentCarriesThePassedAndTheDeclaredProcedure) {
    ProcedureEntry* each = Procedure("Each");
    ASSERT_NE(each, nullptr);
    ASSERT_NE(each->parameterProcedures, nullptr);
    line_ = Line("Each(Good, 3)");
    CellWriter writer{cells_.data(), cells_.data() + kRoom};
    // "Each" has four characters, so this is the offset of the opening parenthesis.
    int32_t position = 4;
    const int32_t count = CompileProcedureArguments(*each, line_.c_str(), position, writer);
    EXPECT_EQ(line_[static_cast<size_t>(position)], ')') << "the caller passes the closing parenthesis";
    ASSERT_GE(count, 6);
    EXPECT_EQ(cells_[0].type, interp::kCellVariable);
    EXPECT_EQ(cells_[0].value, 1);
    EXPECT_EQ(cells_[1].type, interp::kCellProcedureData);
    EXPECT_EQ(cells_[1].value, reinterpret_cast<PqWord>(Procedure("Good")));
    EXPECT_EQ(cells_[2].type, interp::kCellProcedureData);
    // The declared parameter is carried beside the passed procedure: its address in Each's own
    // table identifies Visit.
    EXPECT_EQ(cells_[2].value, reinterpret_cast<PqWord>(&each->parameterProcedures[0]));
    EXPECT_EQ(cells_[3].type, interp::kCellEnd);
    EXPECT_EQ(cells_[4].type, kPqTypeInteger);  // the numeric run
    EXPECT_EQ(cells_[static_cast<size_t>(count) - 1].type, interp::kCellEnd);

    struct Case {
        std::string_view arguments;
        int32_t code;
    };
    // Good fits Visit because both take one number, whereas Wrong takes a string. The last case
    // lacks the opening parenthesis, which is a syntax error before any argument is looked at.
    const Case cases[] = {
        {"(Missing,3)", kErrorProcedureArgument},
        {"(Wrong,3)", kErrorProcedureArgument},  // its parameter kinds differ
        {"(3,3)", kErrorProcedureArgument},
        {"(Good)", kErrorTooFewArguments},
        {"(Good,3,4)", kErrorTooManyArguments},
        {"Good,3)", kErrorSyntax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string arguments(c.arguments);
        const testing::Outcome outcome = Run([&] {
            CellWriter w{cells_.data(), cells_.data() + kRoom};
            int32_t at = 0;
            CompileProcedureArguments(*each, arguments.c_str(), at, w);
        });
        EXPECT_EQ(outcome.code, c.code);
    }
}

TEST_F(ExpressionCompile, AnLArgumentHandsOverTheProceduresCallableEntry) {
    Compile("event.bound(Show)", kPqTypeInteger);
    // Generated: the call cell, then the run {1, 1} {10, proc} {-1, 0} and its separator.
    EXPECT_EQ(interp::MicroOpOf(cells_[1].type), MicroOp::CallInstr);
    EXPECT_EQ(cells_[2].type, interp::kCellVariable);
    EXPECT_EQ(cells_[2].value, 1);
    EXPECT_EQ(cells_[3].type, interp::kCellCodeAddress);
    // The cell holds the address of the nativeStub field within the procedure's entry, not the
    // field's contents.
    EXPECT_EQ(cells_[3].value, reinterpret_cast<PqWord>(&Procedure("Show")->nativeStub));
    EXPECT_EQ(cells_[4].type, interp::kCellEnd);
    EXPECT_EQ(cells_[5].type, interp::kCellEnd);
}

}  // namespace
}  // namespace engine::compiler
