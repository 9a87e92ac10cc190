/*
 * Exercises CallInstructionCells, which turns the cell runs behind a call into an array of words
 * and hands it to an instruction's handler. A test builds the cells with Runs, pairs a signature
 * with a handler through Entry and sends both through Call, or through CallErrorOf when it looks
 * at the error raised. Raw handlers leave what they saw in received and handlerCalls, and freed
 * argument strings land in releases; the fixture resets all three before each test. The last tests
 * also evaluate whole expressions holding a call and compare arguments read in place with
 * evaluated ones.
 */
#include "engine/interp/instruction_call.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/abi/plugin_api.h"
#include "engine/core/engine_core.h"
#include "engine/interp/argument_run.h"
#include "engine/interp/expression_test_support.h"
#include "engine/interp/threaded_code.h"

namespace engine::interp {
namespace {

using testing::FloatBits;
using testing::TokenList;

// The argument runs of one call, written as the compiler lays them out
// behind the call cell: each run, then its separator.
class Runs {
public:
    Runs& Number(int32_t value) { return Generated(TokenList().Int(value)); }
    Runs& Float(float value) { return Generated(TokenList(kPqTypeFloat).Float(value)); }
    // Closes the expression with its own end before adding the separator, so a caller passes the
    // list still open; ending it first would leave one end too many.
    Runs& Generated(TokenList list) {
        Append(list.End().Generated());
        return Separator();
    }
    // The cell holds the address of text rather than its characters, so text must outlive every
    // call made with these runs.
    Runs& Text(const char* text) {
        cells_.push_back({kPqTypeString, kPqTypeString});
        cells_.push_back({kCellWord, reinterpret_cast<PqWord>(text)});
        cells_.push_back({kCellEnd, -1});
        return Separator();
    }
    Runs& Procedure(const PqScriptProc& proc) {
        cells_.push_back({kPqTypeInteger, kPqTypeInteger});
        cells_.push_back({kCellCodeAddress, reinterpret_cast<PqWord>(&proc)});
        cells_.push_back({kCellEnd, 0});
        return Separator();
    }
    // Called by itself, with no run before it, this stands for an argument that was left out.
    Runs& Separator() {
        cells_.push_back({kCellEnd, -1});
        return *this;
    }
    void Append(const std::vector<OperandCell>& cells) {
        cells_.insert(cells_.end(), cells.begin(), cells.end());
    }
    const std::vector<OperandCell>& cells() const { return cells_; }

private:
    std::vector<OperandCell> cells_;
};

// The argument count is the signature's length, one letter for each argument, so "sns" gives 3.
// Either s or S anywhere in it sets the string flag.
InstructionEntry Entry(const char* signature, PqInstructionHandler handler,
                       uint32_t resultType = kPqTypeInteger) {
    InstructionEntry entry{};
    entry.name = "x";
    entry.signature = signature;
    entry.argumentCount = static_cast<int32_t>(std::strlen(signature));
    entry.stringArguments = std::strpbrk(signature, "sS") != nullptr ? uint32_t{kPqHasStringArguments} : 0u;
    entry.resultType = resultType;
    entry.handler = handler;
    return entry;
}

// Calls entry on runs and checks that the whole run list was consumed.
PqWord Call(const InstructionEntry& entry, const Runs& runs) {
    // CallInstructionCells moves position through its reference. Ending short of the list's end or
    // beyond it means a run was misread, even if the result is right. When the call raises, the
    // exception skips this check.
    const OperandCell* position = runs.cells().data();
    const PqWord result = CallInstructionCells(entry, position);
    EXPECT_EQ(position, runs.cells().data() + runs.cells().size());
    return result;
}

// Gives 0 when nothing was raised, so an expected 0 means the call succeeded.
int32_t CallErrorOf(const InstructionEntry& entry, const Runs& runs) {
    try {
        Call(entry, runs);
    } catch (const ScriptError& e) {
        return e.code();
    }
    return 0;
}

// What the last raw handler received.
std::vector<PqWord> received;
int32_t handlerCalls = 0;

PqWord Record(const PqWord* args, size_t count) {
    ++handlerCalls;
    // The words are copied because the array belongs to the call and may not be looked at once it
    // returns.
    received.assign(args, args + count);
    return 0;
}
// A raw handler is given no count, so N says how many slots to copy. It may exceed the signature's
// length, which is how a test looks at the slots behind the last argument.
template <size_t N>
PqWord RecordN(const PqWord* args) {
    return Record(args, N);
}

float Scale(int32_t count, float factor) {
    return static_cast<float>(count) * factor;
}
float Same(float value) {
    return value;
}
int32_t Negate(int32_t value) {
    return -value;
}

class InstructionCall : public ::testing::Test {
protected:
    void SetUp() override {
        received.clear();
        handlerCalls = 0;
        releases.clear();
        // With no routine for evaluating strings, the call makes string arguments by its own
        // simpler means, and each one it frees passes through CountingRelease.
        SetStringArgumentRoutines({nullptr, &CountingRelease});
    }
    void TearDown() override {
        SetStringArgumentRoutines({nullptr, nullptr});
        // The routines are shared by the whole process, and one test installs call routines;
        // clearing them here keeps them from reaching the next test.
        SetCallRoutines(nullptr, nullptr);
    }

    static void CountingRelease(char* text) {
        // The address is noted before the block goes. Afterwards the list serves for counting and
        // comparing addresses, not for reading the texts.
        releases.push_back(text);
        FreeBlock(text);
    }
    static inline std::vector<const char*> releases;
};

TEST_F(InstructionCall, NumbersAndFloatsTravelBitExact) {
    // Integers arrive sign-extended, float bits untouched in the low half.
    const InstructionEntry raw = Entry("nfh", RecordN<3>);
    // Negative zero compares equal to zero as a float, so only its bits, 0x80000000, show that the
    // sign survived. The -7 must fill the upper half of its word with ones.
    Call(raw, Runs().Number(-7).Float(-0.0f).Number(0x7FFFFFFF));
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0], PqWord{-7});
    EXPECT_EQ(received[1], static_cast<PqWord>(FloatBits(-0.0f)));
    EXPECT_EQ(received[2], PqWord{0x7FFFFFFF});

    const InstructionEntry scale = Entry("nf", pq::AdaptHandler<Scale>, kPqTypeFloat);
    EXPECT_EQ(Call(scale, Runs().Number(3).Float(0.1f)), static_cast<PqWord>(FloatBits(3 * 0.1f)));

    const InstructionEntry same = Entry("f", pq::AdaptHandler<Same>, kPqTypeFloat);
    // The smallest denormal has a single bit set and would turn into zero if anything on the way
    // flushed it.
    const float smallest = std::numeric_limits<float>::denorm_min();
    EXPECT_EQ(Call(same, Runs().Float(smallest)), static_cast<PqWord>(FloatBits(smallest)));
    EXPECT_EQ(Call(same, Runs().Float(-1e30f)), static_cast<PqWord>(FloatBits(-1e30f)));

    // An integer result keeps only its 32 bits.
    const InstructionEntry negate = Entry("n", pq::AdaptHandler<Negate>);
    // The result -5 is expected as 0xFFFFFFFB with a zero upper half, unlike an integer argument,
    // which arrives sign-extended.
    EXPECT_EQ(Call(negate, Runs().Number(5)), PqWord{0xFFFFFFFB});
}

void StoreAll(int32_t* number, float* real, int32_t* object) {
    *number = -2;
    *real = 1.5f;
    *object = 44;
}

TEST_F(InstructionCall, VariableArgumentsWriteIntoTheVariable) {
    VariableEntry number = testing::MakeVariable(kVariableNumber, 9);
    VariableEntry real = testing::MakeVariable(kVariableFloat);
    std::vector<uint32_t> cells;
    VariableEntry objects = testing::MakeArray(kVariableObject, cells, 4, 3);
    // The capital letters pass the address of the variable's value instead of the value itself, so
    // StoreAll's writes show up in the records and in the array.
    const InstructionEntry store = Entry("NFH", pq::AdaptHandler<StoreAll>);
    Call(store,
         Runs()
             .Generated(TokenList().Var(number))
             .Generated(TokenList(kPqTypeFloat).Var(real))
             .Generated(
                 TokenList(kPqTypeObject).Var(objects).Index(TokenList().Int(2)).Index(TokenList().Int(3))));
    EXPECT_EQ(static_cast<int32_t>(number.value), -2);
    EXPECT_EQ(real.value, FloatBits(1.5f));
    EXPECT_EQ(cells[2 * 4 + 1], 44u);  // origin 1: column 2, row 3
    // Once the written element is cleared, all 12 cells of the 4 by 3 array must be zero, which
    // proves that no neighbour was touched.
    cells[2 * 4 + 1] = 0;
    EXPECT_EQ(std::count(cells.begin(), cells.end(), 0u), 12);

    // An element outside the array raises before the handler runs.
    const int32_t error =
        CallErrorOf(Entry("N", RecordN<1>),
                Runs().Generated(TokenList(kPqTypeObject).Var(objects).Index(TokenList().Int(5))));
    // The first dimension is 4, so index 5 lies outside it.
    EXPECT_EQ(error, 50);
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(InstructionCall, AStringElementArgumentIsItsRowWithThePositionSet) {
    StringCell rows[2 * 3] = {};
    VariableEntry text = testing::MakeVariable(kVariableString | kVariableArray);
    text.data = rows;
    text.dimension1 = 2;
    text.dimension2 = 3;
    text.origin1 = -1;
    text.origin2 = -1;
    Call(Entry("N", RecordN<1>),
         Runs().Generated(TokenList().Var(text).Index(TokenList().Int(3)).Index(TokenList().Int(4))));
    ASSERT_EQ(received.size(), 1u);
    // The word is the address of a StringCell, not of its text. Evaluating the run also writes
    // that cell's position, which started as zero like the others.
    EXPECT_EQ(received[0], reinterpret_cast<PqWord>(&rows[2 * 2]));
    EXPECT_EQ(rows[4].position, 3);
}

// Checks the texts it receives and then spoils its argument array, as a
// handler may, or raises.
PqWord SpoilStrings(const PqWord* args) {
    ++handlerCalls;
    EXPECT_STREQ(reinterpret_cast<const char*>(args[0]), "first");
    EXPECT_EQ(args[1], 12);
    EXPECT_STREQ(reinterpret_cast<const char*>(args[2]), "");
    // The words are saved before the array is spoiled, so the test can still match the addresses
    // against those released.
    received.assign(args, args + 3);
    PqWord* writable = const_cast<PqWord*>(args);  // the call's own array
    // Zeroing the string slots shows that the call frees the copies from its own record: if it
    // read the addresses back from this array, neither would be released.
    writable[0] = 0;
    writable[2] = 0;
    return 1;
}
PqWord RaiseAfterReading(const PqWord* args) {
    SpoilStrings(args);
    RaiseError(77);
}

TEST_F(InstructionCall, StringArgumentsAreFreshCopiesFreedAfterTheCall) {
    static const char kFirst[] = "first";
    // The cell's text pointer is null, yet SpoilStrings expects an empty string in its slot.
    StringCell emptyCell{};
    VariableEntry empty = testing::MakeVariable(kVariableString | kVariableArray);
    empty.data = &emptyCell;
    // Separator returns a reference to the local list, but the lambda's deduced return type is a
    // plain Runs, so a copy leaves it.
    const auto runs = [&] {
        Runs list;
        list.Text(kFirst).Number(12);
        list.Append({{kPqTypeString, kPqTypeString}, {kCellVariable, reinterpret_cast<PqWord>(&empty)}});
        list.Append({{kCellEnd, -1}});
        return list.Separator();
    }();

    // One handler returns and the other raises 77 after the same reading; both strings must be
    // released either way, in argument order and once each.
    for (const PqInstructionHandler handler : {&SpoilStrings, &RaiseAfterReading}) {
        received.clear();
        releases.clear();
        const int32_t error = CallErrorOf(Entry("sns", handler), runs);
        EXPECT_EQ(error, handler == &SpoilStrings ? 0 : 77);
        ASSERT_EQ(received.size(), 3u);
        EXPECT_NE(received[0], reinterpret_cast<PqWord>(kFirst)) << "a copy, not the literal";
        EXPECT_EQ(releases, (std::vector<const char*>{reinterpret_cast<const char*>(received[0]),
                                                      reinterpret_cast<const char*>(received[2])}));
    }

    // A run that raises after a string was made still frees it.
    releases.clear();
    handlerCalls = 0;
    std::vector<uint32_t> cells;
    VariableEntry array = testing::MakeArray(kVariableNumber, cells, 2, 2);
    Runs failing;
    // The first run makes its copy, then index 3 misses an array whose first dimension is 2. That
    // gives error 50, one release and no handler call.
    failing.Text(kFirst).Generated(TokenList().Var(array).Index(TokenList().Int(3)));
    EXPECT_EQ(CallErrorOf(Entry("sN", RecordN<2>), failing), 50);
    EXPECT_EQ(handlerCalls, 0);
    EXPECT_EQ(releases.size(), 1u);
}

// Until string expressions are evaluated here, a run is one literal or one
// string variable; a longer one raises 8 and what was made so far is freed.
TEST_F(InstructionCall, StringRunsBeyondOneOperandRaise8) {
    // The length 3 counts the two letters and the terminating zero.
    StringCell cell{3, 0, const_cast<char*>("Hi")};
    VariableEntry text = testing::MakeVariable(kVariableString | kVariableArray);
    text.data = &cell;
    Runs variable;
    variable.Append({{kPqTypeString, kPqTypeString}, {kCellVariable, reinterpret_cast<PqWord>(&text)}});
    variable.Append({{kCellEnd, -1}});
    variable.Separator();
    const auto firstText = [](const PqWord* args) -> PqWord {
        EXPECT_STREQ(reinterpret_cast<const char*>(args[0]), "Hi");
        return 0;
    };
    Call(Entry("S", firstText), variable);
    EXPECT_EQ(releases.size(), 1u);

    releases.clear();
    Runs concatenation;
    concatenation.Text("a");
    // The second run joins "b" and "c" with an operator, so it has more than one operand. By then
    // "a" has been copied, which accounts for the single release.
    concatenation.Append({{kPqTypeString, kPqTypeString},
                          {kCellWord, reinterpret_cast<PqWord>("b")},
                          {kCellOperator, kOpAdd},
                          {kCellWord, reinterpret_cast<PqWord>("c")},
                          {kCellEnd, -1}});
    concatenation.Separator();
    EXPECT_EQ(CallErrorOf(Entry("ss", RecordN<2>), concatenation), 8);
    EXPECT_EQ(releases.size(), 1u);
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(InstructionCall, ALetterWithoutARunPassesZeroAndAMissingHandlerRaises8) {
    // The lone separator keeps the second place, so 5 arrives in the third slot instead of sliding
    // down into the second.
    Call(Entry("nxn", RecordN<3>), Runs().Number(4).Separator().Number(5));
    EXPECT_EQ(received, (std::vector<PqWord>{4, 0, 5}));
    EXPECT_EQ(CallErrorOf(Entry("", nullptr), Runs()), 8);
}

TEST_F(InstructionCall, TheSlotsPastTheSignatureReadZero) {
    // Signatures that end inside the first group of slots, on a group's
    // boundary and inside a later group, each after a call that filled every slot.
    for (const size_t letters : {size_t{0}, size_t{3}, size_t{8}, size_t{9}, size_t{31}}) {
        SCOPED_TRACE(letters);
        const std::string full(32, 'n');
        Runs fullRuns;
        for (int32_t i = 0; i < 32; ++i) fullRuns.Number(-1);
        // Filling all 32 slots with -1 first means that any word left over from this call would
        // show as nonzero in the next one.
        Call(Entry(full.c_str(), RecordN<32>), fullRuns);

        const std::string signature(letters, 'n');
        Runs runs;
        for (size_t i = 0; i < letters; ++i) runs.Number(static_cast<int32_t>(i) + 1);
        // The handler reads 32 slots whatever the signature says. With three letters it must see
        // 1, 2, 3 and then 29 zeros.
        Call(Entry(signature.c_str(), RecordN<32>), runs);
        ASSERT_EQ(received.size(), 32u);
        for (size_t i = 0; i < 32; ++i)
            EXPECT_EQ(received[i], i < letters ? static_cast<PqWord>(i) + 1 : 0) << i;
    }
}

TEST_F(InstructionCall, AnInstructionsOwnStringResultIsPassedOnAndKept) {
    static char own[] = "own";
    const auto handler = [](const PqWord*) -> PqWord { return reinterpret_cast<PqWord>(own); };
    EXPECT_EQ(Call(Entry("", handler, kPqTypeString), Runs()), reinterpret_cast<PqWord>(own));
    // Only strings made for arguments are released; a result pointing at the handler's own static
    // text must stay untouched.
    EXPECT_TRUE(releases.empty());
}

TEST_F(InstructionCall, LabelArgumentsPassTheirScriptProc) {
    const PqScriptProc proc{nullptr, nullptr};
    Call(Entry("nl", RecordN<2>), Runs().Number(1).Procedure(proc));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], reinterpret_cast<PqWord>(&proc));
}

TEST_F(InstructionCall, AtMost32Arguments) {
    const std::string longest(32, 'n');
    Runs runs;
    for (int32_t i = 0; i < 32; ++i) runs.Number(i * 3);
    Call(Entry(longest.c_str(), RecordN<32>), runs);
    ASSERT_EQ(received.size(), 32u);
    // The last of the 32 runs has i = 31, and 31 * 3 is 93.
    EXPECT_EQ(received[31], 93);

    const std::string tooLong(33, 'n');
    // The list gets a 33rd run to match the longer signature, so the error comes from the count
    // and not from a missing argument. The handler's count stays at 1, from the call before.
    runs.Number(99);
    EXPECT_EQ(CallErrorOf(Entry(tooLong.c_str(), RecordN<32>), runs), 2);
    EXPECT_EQ(handlerCalls, 1);
}

int32_t Product(int32_t count, float factor) {
    return static_cast<int32_t>(static_cast<float>(count) * factor);
}

TEST_F(InstructionCall, ThreadedCodeCallsThroughTheInstalledRoutine) {
    InstallInstructionCalls();
    InstructionEntry product = Entry("nf", pq::AdaptHandler<Product>);
    // 1 + product(20, 2.5) * 2, then the same with a float result in an
    // integer expression.
    TokenList list;
    // The product is 50, doubled to 100 before 1 is added, giving 101; adding first would give
    // 102.
    list.Int(1).Op(kOpAdd).Instruction(product);
    list.Run(TokenList().Int(20)).End().Run(TokenList(kPqTypeFloat).Float(2.5f)).End().End();
    list.Op(kOpMultiply).Int(2).End();
    std::vector<OperandCell> code = list.Generated();
    const OperandCell* cursor = code.data();
    EXPECT_EQ(EvaluateNumber(cursor), 101u);
    EXPECT_EQ(cursor, code.data() + code.size());

    InstructionEntry scale = Entry("nf", pq::AdaptHandler<Scale>, kPqTypeFloat);
    TokenList converted;
    // The three ends that follow the last argument close that argument, the argument list and the
    // whole expression.
    converted.Instruction(scale).Run(TokenList().Int(5)).End();
    converted.Run(TokenList(kPqTypeFloat).Float(0.5f)).End().End().End();
    code = converted.Generated();
    cursor = code.data();
    // The float result has to be converted for an integer expression; its raw bits would read as
    // 0x40200000.
    EXPECT_EQ(EvaluateNumber(cursor), 2u);  // 2.5 to the even 2
}

TEST_F(InstructionCall, PlainArgumentRunsPassWhatTheEvaluatorGives) {
    // Runs of one variable, or a variable plus or minus a constant, are read
    // in place once the shapes are published; anything else is evaluated.
    // Each run must give the same word both ways, wrapping included, through
    // the one-number path, the numbers path and the general one.
    struct Row {
        uint32_t value;
        PqWord op;  // 0: the variable alone
        int32_t constant;
        uint32_t expected;
    };
    const Row rows[] = {
        {7, 0, 0, 7},
        {7, kOpSubtract, 1, 6},
        {7, kOpAdd, 2, 9},
        {0x80000000u, kOpSubtract, 1, 0x7FFFFFFFu},
        {0x7FFFFFFFu, kOpAdd, 1, 0x80000000u},
        {5, kOpSubtract, -3, 8},
        {7, kOpMultiply, 3, 21},  // no shape of its own
    };
    VariableEntry variable = testing::MakeVariable(kVariableNumber);
    // The cells refer to the variable itself, so each row's value, stored before the calls, is
    // what the run reads.
    const auto run = [&](const Row& row) {
        TokenList list;
        list.Var(variable);
        if (row.op != 0) list.Op(row.op).Int(row.constant);
        return list;
    };
    const InstructionEntry one = Entry("n", RecordN<1>);
    const InstructionEntry numbers = Entry("nn", RecordN<2>);
    const InstructionEntry mixed = Entry("sn", RecordN<2>);
    for (const bool published : {false, true}) {
        if (published) {
            PublishArgumentShapes();
        } else {
            // An earlier test may have published the shapes, so they are cleared explicitly for
            // the evaluated half, which runs first.
            g_argumentShapes = {};
        }
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << "published " << published << ", value " << row.value
                                              << ", op " << row.op << ", constant " << row.constant);
            variable.value = row.value;
            // The cast through int32_t sign-extends as the call does: 0x80000000 becomes
            // 0xFFFFFFFF80000000.
            const auto expected = static_cast<PqWord>(static_cast<int32_t>(row.expected));
            Call(one, Runs().Generated(run(row)));
            EXPECT_EQ(received, (std::vector<PqWord>{expected}));
            Call(numbers, Runs().Number(1).Generated(run(row)));
            EXPECT_EQ(received, (std::vector<PqWord>{1, expected}));
            Call(mixed, Runs().Text("t").Generated(run(row)));
            ASSERT_EQ(received.size(), 2u);
            // Only the number is compared, because the first word is the address of a string copy
            // made for this call.
            EXPECT_EQ(received[1], expected);
        }
    }
}

TEST_F(InstructionCall, PlainArgumentRunsCheckTheValueStacksRoom) {
    // A run claiming more room than the stack has raises 1 before the
    // handler runs, read in place or evaluated.
    PublishArgumentShapes();
    VariableEntry variable = testing::MakeVariable(kVariableNumber, 4);
    for (const bool withConstant : {false, true}) {
        SCOPED_TRACE(withConstant);
        TokenList list;
        list.Var(variable);
        if (withConstant) list.Op(kOpSubtract).Int(1);
        std::vector<OperandCell> code = list.End().Generated();
        // The return cell states the room its run needs. Asking for one word more than the whole
        // stack makes the check fail however empty the stack is.
        code.back().value = LeanReturnOperand(kValueStackWords + 1);
        Runs runs;
        // The list is already ended and its last cell changed, so the cells are appended as they
        // are; Runs::Generated would end the list again.
        runs.Append(code);
        runs.Separator();
        EXPECT_EQ(CallErrorOf(Entry("n", RecordN<1>), runs), 1);
        EXPECT_EQ(handlerCalls, 0);
    }
}

}  // namespace
}  // namespace engine::interp
