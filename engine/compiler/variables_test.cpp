// Variables: creation on first use, lookup by name and type, the scopes of
// procedures, files and modules, local and private, and the table limit.
#include "engine/compiler/variables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/compiler/compiler_test_support.h"
#include "engine/compiler/declarations.h"

namespace engine::compiler {
namespace {

using testing::CompilerTest;
using testing::Outcome;

// Gives each test a fresh compile with an empty global table, and wraps the calls under test so
// that a case states only names, types and expected codes.
class Variables : public CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        Load("");
        SetUpCompile();
    }

    // Takes the name without its sigil, since UseVariable expects position to be past it; the type
    // argument stands in for the sigil.
    static VariableEntry& Use(const char* name, uint32_t type) {
        int32_t position = 0;
        return UseVariable(name, position, type);
    }

    // A procedure that the main pass is inside.
    static ProcedureEntry& EnterProcedure() {
        // Declares a real procedure record and makes it current, which is what sends later lookups
        // to its own table first. The pointer stays set until the test clears it.
        int32_t position = 0;
        ProcedureEntry& procedure = DeclareProcedure("Work()", position, State().procedures,
                                                     kProcedureCapacity, kPqProcedureKindProcedure, 0, 1);
        Context().currentProcedure = &procedure;
        return procedure;
    }

    // Runs one of the two item list routines from position 0 and returns the code it raised, or
    // nullopt when it raised none.
    static std::optional<int32_t> ErrorOf(void (*declare)(const char*, int32_t&), const char* items) {
        return Run([&] {
                   int32_t position = 0;
                   declare(items, position);
               })
            .code;
    }
};

TEST_F(Variables, AreMadeOnFirstUseAndFoundByNameAndType) {
    // Starts behind the "%". The five letters of the name move position from 1 to 6, onto the "="
    // that ends it.
    int32_t position = 1;
    VariableEntry& count = DeclareVariable("%count=1", position, kVariableNumber, GlobalVariables());
    EXPECT_EQ(position, 6);
    EXPECT_STREQ(count.name, "count");
    EXPECT_EQ(count.flags, kVariableNumber);
    // Both words are copied from the engine state when the record is made, so this also pins their
    // values after compile setup.
    EXPECT_EQ(count.origin1, -1);
    EXPECT_EQ(count.origin2, -1);
    // Letter case is folded, so this must return the same record and leave the count as it is.
    EXPECT_EQ(&Use("COUNT", kVariableNumber), &count);

    // The number record lacks the string bit, so the search passes it by and a second "count" is
    // made.
    VariableEntry& text = Use("count", kVariableString);
    EXPECT_NE(&text, &count) << "another type is another variable";
    EXPECT_EQ(text.flags, kVariableArray | kVariableString);
    EXPECT_EQ(text.dimension1, 1);
    EXPECT_EQ(text.dimension2, 1);
    ASSERT_NE(text.data, nullptr);
    const auto* cell = static_cast<const StringCell*>(text.data);
    EXPECT_EQ(cell->length, kNewStringCellLength);
    EXPECT_NE(cell->text, nullptr);

    EXPECT_EQ(Use("ratio", kVariableFloat).flags, kVariableFloat);
    EXPECT_EQ(Use("sprite", kVariableObject).flags, kVariableObject);
    // Two records named count, one ratio and one sprite; the repeated use in capitals added none.
    EXPECT_EQ(State().globalCount, 4);
    // Type 0 accepts either "count", and the number was made first.
    EXPECT_EQ(FindVariable("count", GlobalVariables(), 0), &count) << "the first match in block order";
    EXPECT_EQ(FindVariable("ratio", GlobalVariables(), kVariableNumber), nullptr);
    EXPECT_EQ(FindVariable("coun", GlobalVariables(), 0), nullptr) << "a name is matched whole";
    EXPECT_EQ(FindVariable("counts", GlobalVariables(), 0), nullptr);
    // The host's callback, with the global table.
    EXPECT_EQ(State().findVariable("Sprite", State().globalBlocks, kVariableObject, 0), &Use("sprite", 4));
    EXPECT_EQ(State().findVariable("nothing", State().globalBlocks, 0, 0), nullptr);
}

TEST_F(Variables, NamesHaveOneToThirtyCharacters) {
    const std::string name30(30, 'v');
    // Thirty characters are the longest accepted name. One more raises, and so does "=1", where no
    // name character comes first.
    EXPECT_EQ(Run([&] { Use(name30.c_str(), kVariableNumber); }).code, std::nullopt);
    EXPECT_EQ(Run([&] { Use((name30 + "w").c_str(), kVariableNumber); }).code, kErrorBadVariableName);
    EXPECT_EQ(Run([] { Use("=1", kVariableNumber); }).code, kErrorBadVariableName);
}

TEST_F(Variables, AModulesTopLevelVariablesArePrivateToIt) {
    EngineState& s = State();
    // Switches the two state fields that visibility depends on, as if another file were being
    // compiled; mode 2 marks a module.
    const auto enterFile = [&s](int32_t number, bool module) {
        s.moduleNumber = number;
        s.compileMode = module ? 2 : 1;
    };
    enterFile(3, true);
    VariableEntry& inModule = Use("shared", kVariableNumber);
    EXPECT_EQ(inModule.flags, kVariableNumber | kVariableFilePrivate);
    EXPECT_EQ(inModule.scopeNumber, 3);

    enterFile(1, false);
    // The only record has scope number 3 and the current number is 1, so the script can't see it
    // and the next use makes a second record.
    EXPECT_EQ(FindVariable("shared", GlobalVariables(), kVariableNumber), nullptr);
    VariableEntry& inScript = Use("shared", kVariableNumber);
    EXPECT_NE(&inScript, &inModule);
    EXPECT_EQ(inScript.flags, kVariableNumber) << "the script's later variables stay public";

    enterFile(3, true);
    // The public record is hidden in module mode, while the private one matches scope 3 again.
    EXPECT_EQ(&Use("shared", kVariableNumber), &inModule) << "a module sees no public global";
    enterFile(4, true);
    // Module 4 finds neither: the first record belongs to scope 3, and the second is public.
    EXPECT_EQ(FindVariable("shared", GlobalVariables(), kVariableNumber), nullptr);
    enterFile(2, false);
    // Another script file passes over the private record and shares the public one, so the table
    // still holds two.
    EXPECT_EQ(&Use("shared", kVariableNumber), &inScript);
    EXPECT_EQ(s.globalCount, 2);
}

TEST_F(Variables, InsideAProcedureOnlyLocalAndPrivateOnesAreItsOwn) {
    ProcedureEntry& work = EnterProcedure();
    // Used before any local declaration, the name isn't in the procedure's table and falls through
    // to the global one.
    VariableEntry& global = Use("total", kVariableNumber);
    EXPECT_EQ(State().globalCount, 1) << "without local a variable is global";
    EXPECT_EQ(work.variableCount, 0);

    EXPECT_EQ(ErrorOf(DeclareLocalItems, "%total,$name"), std::nullopt);
    // The same name now resolves to the procedure's own record, because that table is searched
    // before the global one.
    VariableEntry& local = Use("total", kVariableNumber);
    EXPECT_NE(&local, &global);
    EXPECT_EQ(local.flags, kVariableNumber | kVariableLocal);
    EXPECT_EQ(ErrorOf(DeclarePrivateItems, "!kept"), std::nullopt);
    EXPECT_EQ(Use("kept", kVariableFloat).flags, kVariableFloat | kVariableKept);
    // Counts total, name and kept; none of these declarations touched the global table.
    EXPECT_EQ(work.variableCount, 3);

    // These two find the existing record in the procedure's table, and its flag conflicts with the
    // one about to be set.
    EXPECT_EQ(ErrorOf(DeclareLocalItems, "!kept"), kErrorLocalAndPrivate);
    EXPECT_EQ(ErrorOf(DeclarePrivateItems, "$name"), kErrorLocalAndPrivate);
    // The first item is fine; the error comes from "#", which is not a sigil.
    EXPECT_EQ(ErrorOf(DeclareLocalItems, "%a,#b"), kErrorSyntax);
    Context().currentProcedure = nullptr;
}

TEST_F(Variables, OutsideAProcedurePrivateKeepsAGlobalToItsFileAndLocalIsRefused) {
    State().moduleNumber = 5;
    // Raised before the item is read, so no variable is made by this call.
    EXPECT_EQ(ErrorOf(DeclareLocalItems, "%a"), kErrorLocalOutsideProcedure);
    EXPECT_EQ(ErrorOf(DeclarePrivateItems, "%a,@b"), std::nullopt);
    const VariableEntry* a = FindVariable("a", GlobalVariables(), kVariableNumber);
    ASSERT_NE(a, nullptr);
    // The file-private flag is set here by the declaration itself, not by module mode; the scope
    // number is the module number of that moment, 5.
    EXPECT_EQ(a->flags, kVariableNumber | kVariableKept | kVariableFilePrivate);
    EXPECT_EQ(a->scopeNumber, 5);
    State().moduleNumber = 1;
    // The second item of the list was made private too, so it disappears once the module number
    // changes.
    EXPECT_EQ(FindVariable("b", GlobalVariables(), kVariableObject), nullptr);
}

TEST_F(Variables, ATableHoldsTenBlocksOf128) {
    const Outcome outcome = Run([] {
        // The 1281st call finds a count of 1280, and 1280 / 128 gives block 10, one past the last
        // index, 9.
        for (int i = 0; i < 1281; ++i) Use(testing::Numbered("v", i).c_str(), kVariableString);
    });
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.message, "Too many variables (at most 1280 in one table)");
    // The limit is raised before the count goes up, so the refused variable leaves the table full
    // but intact.
    EXPECT_EQ(State().globalCount, 1280);
    EXPECT_NE(State().globalBlocks[9], nullptr);
    EXPECT_NE(FindVariable("v1279", GlobalVariables(), kVariableString), nullptr);
}

// Blocks are carved from shared chunks: each must be a whole block of its
// own however many are out (past the small first chunk and past a large
// one), a released block is handed out again, and a block the System
// library made (as a host's may be) is still freed by the release. Every
// chunk goes back once its blocks are released.
TEST(VariableBlocks, AreDistinctWholeBlocksThatGoBackToTheHeapWhenAllAreReleased) {
    // The size of a whole block, so that the fills below reach its last byte and would show an
    // overlap at either end.
    constexpr size_t kBytes = sizeof(VariableEntry) * kVariablesPerBlock;
    const int64_t before = OutstandingBlocks();
    std::vector<VariableEntry*> blocks;
    for (int i = 0; i < 600; ++i) {
        blocks.push_back(AllocateVariableBlock());
        // Gives fill values from 1 to 251, which fit a byte and are never zero. Block 0 gets 1 and
        // block 250 gets 251; block 251 starts again at 1, so neighbours always differ.
        std::memset(blocks.back(), i % 251 + 1, kBytes);
    }
    const auto holds = [&](size_t i) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(blocks[i]);
        return std::all_of(bytes, bytes + kBytes, [&](unsigned char b) { return b == i % 251 + 1; });
    };
    for (size_t i = 0; i < blocks.size(); ++i) ASSERT_TRUE(holds(i)) << "block " << i << " was overwritten";

    // Every other block goes (its first record cleared: an empty table), and
    // as many come back: they must not overlap the ones still out.
    for (size_t i = 0; i < blocks.size(); i += 2) {
        // The fill bytes would read as a used record. Clearing the first one makes the block an
        // empty table, as a table ends at its first nameless entry.
        std::memset(blocks[i], 0, sizeof(VariableEntry));
        ReleaseVariableBlock(blocks[i]);
        blocks[i] = AllocateVariableBlock();
        // Refilled with the value for its index, so the check after the loop covers both the
        // reissued blocks and those that stayed out.
        std::memset(blocks[i], static_cast<int>(i % 251 + 1), kBytes);
    }
    for (size_t i = 0; i < blocks.size(); ++i) ASSERT_TRUE(holds(i)) << "block " << i << " was overwritten";

    // Joins the list so that the same release loop handles a block from the general allocator
    // along with the others.
    auto* hosts = static_cast<VariableEntry*>(AllocateOrRaise(static_cast<int32_t>(kBytes)));
    blocks.push_back(hosts);
    for (VariableEntry* block : blocks) {
        std::memset(block, 0, sizeof(VariableEntry));
        ReleaseVariableBlock(block);
    }
    // Compared with the count taken at the start, so a chunk still held after its last block was
    // released would show up here.
    EXPECT_EQ(OutstandingBlocks(), before);
}

}  // namespace
}  // namespace engine::compiler
