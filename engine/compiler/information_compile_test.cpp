// The editor's information compile through the exports, and the player's
// compile with the stand-in main pass: what each leaves in the state block.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/abi/engine_exports.h"
#include "engine/compiler/compiler_test_support.h"
#include "engine/compiler/define_table.h"
#include "engine/compiler/source_reader.h"

namespace engine::compiler {
namespace {

using testing::CompilerTest;
using testing::Console;
using testing::Outcome;

// A procedure as the editor's structure tree shows it.
struct TreeEntry {
    std::string name;
    int32_t kind;
    int32_t lineNo;
    std::string file;
    bool operator==(const TreeEntry&) const = default;
};

// Reads the table the way the editor does: at most 256 entries, up to the
// first empty name, each with its label list.
std::vector<TreeEntry> ReadAsTheEditorDoes(const EngineState* engine) {
    std::vector<TreeEntry> tree;
    const ProcedureEntry* table = engine->procedures;
    for (int i = 0; table != nullptr && i < 256 && table[i].name[0] != '\0'; ++i) {
        EXPECT_EQ(table[i].labels, nullptr) << "no statement makes labels";
        tree.push_back({table[i].name, table[i].kind, table[i].declarationLineNo, table[i].fileName});
    }
    return tree;
}

using InformationCompile = CompilerTest;

TEST_F(InformationCompile, FillsTheProcedureTableTheEditorReadsAndTheEndEmptiesIt) {
    folder_.Write("tools.pqi", "; tools\r\n\r\nfunction Clamp(%v, %lo, %hi):numeric\r\nendfunction\r\n");
    const std::string page =
        "; page\r\n"
        "#include \"tools.pqi\"\r\n"
        "\r\n"
        "procedure Start()\r\n"
        "endprocedure\r\n"
        "\r\n"
        "function Title() : string\r\n"
        "endfunction\r\n"
        "privateprocedure Helper(@o)\r\n"
        "endprocedure\r\n";
    EngineState* engine = StudioInitPqnet();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(StudioUpdateInfoPqnet("page.pq", page.c_str(), 1), 0);
    const std::vector<TreeEntry> want = {{"Clamp", kPqProcedureKindFunction, 3, "tools.pqi"},
                                         {"Start", kPqProcedureKindProcedure, 4, "page.pq"},
                                         {"Title", kPqProcedureKindFunction, 7, "page.pq"},
                                         {"Helper", kPqProcedureKindProcedure, 9, "page.pq"}};
    EXPECT_EQ(ReadAsTheEditorDoes(engine), want);
    EXPECT_NE(engine->defines, nullptr) << "the declarations-only update keeps its #define table to the end";
    EXPECT_EQ(engine->stringPoolLength, 0);

    EXPECT_EQ(StudioEndUpdateInfoPqnet(), 0);
    EXPECT_EQ(engine->procedures, nullptr);
    EXPECT_EQ(engine->defines, nullptr);
    EXPECT_EQ(engine->fileTable, nullptr);
    EXPECT_TRUE(ReadAsTheEditorDoes(engine).empty());

    // The next update starts from empty tables.
    EXPECT_EQ(StudioUpdateInfoPqnet("other.pq", "function Only()\r\nendfunction", 1), 0);
    EXPECT_EQ(ReadAsTheEditorDoes(engine), (std::vector<TreeEntry>{{"Only", 1, 1, "other.pq"}}));
    EXPECT_EQ(StudioEndUpdateInfoPqnet(), 0);
}

TEST_F(InformationCompile, SwallowsAnErrorAndKeepsWhatWasDeclaredBeforeIt) {
    const std::string page = "function Good()\r\nendfunction\r\nfunction Bad(%a\r\nendfunction\r\n";
    EXPECT_EQ(StudioUpdateInfoPqnet("page.pq", page.c_str(), 1), 0);
    const auto procedures = Procedures();
    ASSERT_FALSE(procedures.empty());
    EXPECT_STREQ(procedures[0]->name, "Good");
    EXPECT_EQ(Console(), "") << "nothing is reported";
    EXPECT_EQ(StudioEndUpdateInfoPqnet(), 0);

    // A script the standard include file cannot precede declares nothing.
    ClosePQDFile(State().systemArchive);
    State().systemArchive = nullptr;
    EXPECT_EQ(StudioUpdateInfoPqnet("page.pq", "function Good()\r\nendfunction\r\n", 1), 0);
    EXPECT_TRUE(Procedures().empty());
    EXPECT_EQ(StudioEndUpdateInfoPqnet(), 0);
}

TEST_F(InformationCompile, TheFullUpdateCompilesTheMainPassToo) {
    EXPECT_EQ(StudioUpdateInfoPqnet("page.pq", "function F()\r\nendfunction\r\n", 0), 0);
    EXPECT_EQ(Procedures().size(), 1u);
    EXPECT_EQ(StudioEndUpdateInfoPqnet(), 0);
    EXPECT_EQ(State().stringPool, nullptr);
}

// The declarations-only update leaves its first code buffer out of memory
// until touched; it must still read as zero wherever a full update that
// came before (likely in the same heap block) wrote code, and at its odd
// ends.
TEST_F(InformationCompile, TheDeclarationsOnlyUpdatesCodeBufferReadsAsZeroAfterAFullOne) {
    std::string page = "function F()\r\n%a = 1\r\nendfunction\r\n";
    for (int i = 0; i < 2000; ++i) page += testing::Numbered("%b = %b * 3 + ", i) + "\r\n";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(StudioUpdateInfoPqnet("page.pq", page.c_str(), 0), 0);
        const auto* code = static_cast<const unsigned char*>(State().codeBuffers[0]);
        ASSERT_NE(code, nullptr);
        EXPECT_NE(std::count(code, code + State().codeBufferSize, 0), State().codeBufferSize)
            << "the full update wrote code";
        EXPECT_EQ(StudioEndUpdateInfoPqnet(), 0);

        ASSERT_EQ(StudioUpdateInfoPqnet("page.pq", page.c_str(), 1), 0);
        code = static_cast<const unsigned char*>(State().codeBuffers[0]);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(std::count(code, code + State().codeBufferSize + 1, 0), State().codeBufferSize + 1);
        EXPECT_EQ(Procedures().size(), 1u);
        EXPECT_EQ(StudioEndUpdateInfoPqnet(), 0);
    }
}

using PlayerCompile = CompilerTest;

// Until the statement compiler exists, the main pass accepts what declares
// and blames the first statement.
TEST_F(PlayerCompile, AcceptsDeclarationsAndDirectivesAndBlamesTheFirstStatement) {
    struct Case {
        std::string text;
        std::optional<int32_t> code;
        int32_t lineNo;
    };
    const Case cases[] = {
        {"", std::nullopt, 0},
        {" \t\r\n; note\r\n// note\r\n", std::nullopt, 0},
        {"/* a\r\nb\n\rc\rd */", std::nullopt, 0},
        {"#define X 1\r\nfunction f(%a)\r\nendfunction\r\n", std::nullopt, 0},
        {"\r\n\n\r\r\nx", kErrorUnknownStatement, 4},  // CR LF, LF CR, CR LF: three line ends
        {"\n\n\nprint", kErrorUnknownStatement, 4},
        {"/* open\r\n", kErrorCommentNotClosed, 2},
        {"  x /* later */", kErrorUnknownStatement, 1},
        {"function f()\r\n  x = 1\r\nendfunction", kErrorUnknownStatement, 2},
        {"#define X 1\r\n\r\n#defined Y 2", kErrorSyntax, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome outcome = CompileForRun(c.text);
        EXPECT_EQ(outcome.code, c.code);
        if (c.code) {
            EXPECT_EQ(outcome.lineNo, c.lineNo);
            EXPECT_EQ(outcome.file, "main.pq");
        }
    }
}

TEST_F(PlayerCompile, LeavesAProgramThatRunsToItsEndAndFreesTheDefinitions) {
    folder_.Write("lib.pqi", "function Lib()\r\nendfunction\r\n");
    ASSERT_EQ(CompileForRun("#include lib.pqi\r\n").code, std::nullopt);
    const EngineState& s = State();
    ASSERT_NE(s.runEntry, nullptr);
    EXPECT_EQ(s.runEntry(s.startNode), 0);
    EXPECT_EQ(s.engineVersion, uint32_t{kPqEngineVersion});
    EXPECT_NE(s.postPlayerEvent, nullptr);
    EXPECT_NE(s.findVariable, nullptr);
    EXPECT_EQ(s.defines, nullptr);
    EXPECT_EQ(s.defineCount, 0);
    EXPECT_EQ(s.compileMode & 1, 1);
    EXPECT_NE(s.procedures, nullptr) << "the procedures stay for the run";
    // The included texts stay with the program: the standard include file's
    // and lib.pqi's.
    int32_t chained = 0;
    for (const IncludeRecord* r = s.includeChain; r != nullptr; r = r->includeChain) ++chained;
    EXPECT_EQ(chained, 2);
}

TEST_F(PlayerCompile, ACompileAgainReplacesTheTablesOfTheFirst) {
    ASSERT_EQ(CompileForRun("function F()\r\nendfunction\r\n").code, std::nullopt);
    ASSERT_EQ(Run([] { compiler::CompileForRun(); }).code, std::nullopt);
    EXPECT_EQ(Procedures().size(), 1u);
}

}  // namespace
}  // namespace engine::compiler
