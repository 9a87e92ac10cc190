// The declaration pass, procedure declarations with their parameters and
// result types, and the procedure, label and parameter lookups.
#include "engine/compiler/declarations.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/compiler/compiler_test_support.h"
#include "engine/compiler/define_table.h"
#include "engine/compiler/variables.h"

namespace engine::compiler {
namespace {

using testing::CompilerTest;
using testing::Outcome;

// The code that goes with the limit messages; the tests tell the limits apart by their text.
constexpr int32_t kLimitReached = 1;

// A list of count number parameters: Parameters(3) gives "%p0,%p1,%p2".
std::string Parameters(int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += testing::Numbered(i == 0 ? "%p" : ",%p", i);
    return list;
}

// The kinds in use, up to the first 0, which ends the list in an entry.
std::vector<int> KindsOf(const ProcedureEntry& entry) {
    std::vector<int> kinds;
    for (uint8_t kind : entry.parameterKinds) {
        if (kind == 0) break;
        kinds.push_back(kind);
    }
    return kinds;
}

using Declarations = CompilerTest;

TEST_F(Declarations, EnterKindParametersAndResultType) {
    struct Case {
        std::string header;
        int32_t kind;
        // As plain numbers: 1 for "%", 2 for "!", 3 for "$", 5 for a procedure and 6 for "@".
        std::vector<int> kinds;
        int32_t resultType;
        uint32_t flags;
    };
    // Besides the plain forms, these cover letter case in keywords and types, a type name with
    // letters left over ("NUMERICAL"), a missing result type, which leaves kPqTypeNone, and a list
    // of exactly 31 parameters, the most allowed.
    const Case cases[] = {
        {"function Add(%a, %b) : numeric", kPqProcedureKindFunction, {1, 1}, kPqTypeInteger, 0},
        {"procedure Show(@o, $s)", kPqProcedureKindProcedure, {6, 3}, kPqTypeNone, 0},
        {"function Scale(!x):NUMERICAL", kPqProcedureKindFunction, {2}, kPqTypeInteger, 0},
        {"function Make():ObjectId", kPqProcedureKindFunction, {}, kPqTypeObject, 0},
        {"function Half(%n):float", kPqProcedureKindFunction, {1}, kPqTypeFloat, 0},
        {"function Name():String", kPqProcedureKindFunction, {}, kPqTypeString, 0},
        {"PrivateFunction Own()", kPqProcedureKindFunction, {}, kPqTypeNone, kPqProcedurePrivate},
        {"privateprocedure Mine(%a)", kPqProcedureKindProcedure, {1}, kPqTypeNone, kPqProcedurePrivate},
        {"procedure Each(%n, Visit(%i):numeric)", kPqProcedureKindProcedure, {1, 5}, kPqTypeNone, 0},
        {"procedure Wide(" + Parameters(31) + ")", kPqProcedureKindProcedure, std::vector<int>(31, 1), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // Each header needs the end of its own kind, or the pass would raise an error before the
        // entry could be looked at.
        const char* end = c.kind == kPqProcedureKindFunction ? "endfunction" : "endprocedure";
        const Outcome outcome = Declare("; one\r\n" + c.header + "\r\n" + end + "\r\n");
        ASSERT_EQ(outcome.code, std::nullopt) << outcome.message;
        ASSERT_EQ(Procedures().size(), 1u);
        const ProcedureEntry& entry = *Procedures()[0];
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(KindsOf(entry), c.kinds);
        EXPECT_EQ(entry.resultType, c.resultType);
        EXPECT_EQ(entry.flags, c.flags);
        // Holds for the private cases too, as the main script is compiled as module 1.
        EXPECT_EQ(entry.scopeNumber, 1);
        EXPECT_EQ(entry.declarationLineNo, 2);
        EXPECT_STREQ(entry.fileName, "main.pq");
        EXPECT_EQ(entry.labels, nullptr);
        // The stub must lead back to this very entry, since its address is all a call from outside
        // brings along.
        EXPECT_EQ(entry.nativeStub.context, &entry);
    }
}

// Two levels deep: Visit stands in the table of Each, and Done in the table of Visit.
TEST_F(Declarations, AProcedureParameterIsDeclaredInTheProceduresOwnTable) {
    ASSERT_EQ(Declare("procedure Each(%n, Visit(%i, Done(@o)):numeric, $s)\r\nendprocedure").code,
              std::nullopt);
    const ProcedureEntry& each = *Procedures()[0];
    EXPECT_EQ(KindsOf(each), (std::vector<int>{1, 5, 3}));
    ASSERT_NE(each.parameterProcedures, nullptr);
    const ProcedureEntry& visit = each.parameterProcedures[0];
    EXPECT_STREQ(visit.name, "Visit");
    // Exactly this flag: a parameter procedure is neither private nor a callback.
    EXPECT_EQ(visit.flags, uint32_t{kPqProcedureParameter});
    EXPECT_EQ(KindsOf(visit), (std::vector<int>{1, 5}));
    EXPECT_EQ(visit.resultType, kPqTypeInteger);
    ASSERT_NE(visit.parameterProcedures, nullptr);
    EXPECT_STREQ(visit.parameterProcedures[0].name, "Done");
    // Done must not turn up beside Visit, so the second entry of the outer table is still empty.
    EXPECT_EQ(each.parameterProcedures[1].name[0], '\0');
}

// Each text fails at one known place, and the reported line shows that the error is raised while
// that line is being read.
TEST_F(Declarations, RefuseBadDeclarationsAtTheirLine) {
    // The longest name allowed; one more letter is too long.
    const std::string name62(62, 'p');
    struct Case {
        std::string text;
        int32_t code;
        int32_t lineNo;
    };
    const Case cases[] = {
        {"function 1f()", kErrorBadProcedureName, 1},
        {"\nfunction ()", kErrorBadProcedureName, 2},
        {"procedure p(%a, 9x())", kErrorBadProcedureName, 1},
        {"function " + name62 + "x()", kErrorProcedureNameTooLong, 1},
        {"function f()\nendfunction\nfunction F()\nendfunction", kErrorDeclaredTwice, 3},
        {"function f()\nfunction g()\nendfunction", kErrorProcedureInsideProcedure, 2},
        {"function f()\n\n", kErrorProcedureNotClosed, 3},
        {"procedure p()\nendfunction", kErrorEndfunctionClosesProcedure, 2},
        {"endfunction", kErrorEndfunctionClosesProcedure, 1},
        {"function f()\n  endprocedure", kErrorEndprocedureClosesFunction, 2},
        {"function f():text\nendfunction", kErrorUnknownResultType, 1},
        {"function f():\nendfunction", kErrorUnknownResultType, 1},
        {"function f\nendfunction", kErrorSyntax, 1},
        {"function f(#)\nendfunction", kErrorSyntax, 1},
        {"function f(%a,)\nendfunction", kErrorSyntax, 1},
        {"function f(%a ; )\nendfunction", kErrorParenthesisMissing, 1},
        {"function f(g(%a)\nendfunction", kErrorParenthesisMissing, 1},
        {"procedure p(" + Parameters(32) + ")", kErrorTooManyParameters, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome outcome = Declare(c.text);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.lineNo, c.lineNo);
    }
    // The limit itself passes: 62 characters raise nothing.
    EXPECT_EQ(Declare("function " + name62 + "()\nendfunction").code, std::nullopt);
}

// Lines that declare nothing still raise what reading them raises, and
// what they hide or join (comments, literals over line ends) stays hidden or
// joined, whatever letter or sign begins them.
TEST_F(Declarations, LinesThatDeclareNothingAreReadAsStatementsAre) {
    // Over the 4096 characters a declaration line can hold, even without its blanks.
    const std::string tooLong = "%a = " + std::string(4100, '1') + "\n";
    // Long, but well within that limit, so it must be passed over without an error.
    const std::string longButFitting = "%a = " + std::string(2100, '1') + "\n";
    struct Case {
        std::string text;
        std::optional<int32_t> code;
        int32_t lineNo;      // of the error
        size_t procedures;   // declared when there is none
    };
    const Case cases[] = {
        {"%a = \"open\nfunction f()\nendfunction\n", kErrorLiteralNotClosed, 1, 0},
        {"next(%a = 'open)\n", kErrorLiteralNotClosed, 1, 0},
        {"%a = 1 /* from here\nfunction f()\n*/ %b = 2\nfunction g()\nendfunction\n", std::nullopt, 0, 1},
        {"%a = 1 / 2 /* never closed\n", kErrorCommentNotClosed, 2, 0},
        {"$a = \"x\"\n  \"y\"\nfunction f()\nendfunction\n", std::nullopt, 0, 1},
        {"$a = \"x\"\n  \"y\nfunction f()\nendfunction\n", kErrorLiteralNotClosed, 2, 0},
        {"#define OPEN \"x\n%a = 1 + OPEN\n", kErrorLiteralNotClosed, 2, 0},
        {"#define {N} \"x\nx.y({N})\n", kErrorLiteralNotClosed, 2, 0},
        {"%a = 1 ; \"\nfunction f()\nendfunction\n", std::nullopt, 0, 1},
        {"case(%a // \"\nfunction f()\nendfunction\n", std::nullopt, 0, 1},
        {"\n" + tooLong, kErrorTextTooLong, 2, 0},
        {longButFitting + "function f()\nendfunction\n", std::nullopt, 0, 1},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters, as two of the texts run to thousands.
        SCOPED_TRACE(c.text.substr(0, 60));
        const Outcome outcome = Declare(c.text);
        EXPECT_EQ(outcome.code, c.code) << outcome.message;
        // After an error the number of procedures is not compared; the line of the error is.
        if (c.code.has_value()) {
            EXPECT_EQ(outcome.lineNo, c.lineNo);
        } else {
            EXPECT_EQ(Procedures().size(), c.procedures);
        }
    }
    // Declared at the line it stands on after the lines passed over.
    ASSERT_EQ(Declare("%a = 1\nif(%a > 2)\nnext()\n!f = !f / 2\nfunction f()\nendfunction\n").code,
              std::nullopt);
    // None of the four lines in front begins with a letter or sign that may declare. They still
    // have to be counted: the index stands at 4 when the header is read, and the entry gets 5.
    ASSERT_EQ(Procedures().size(), 1u);
    EXPECT_EQ(Procedures()[0]->declarationLineNo, 5);
}

// Included files enter their procedures into the same table as the script, and names are compared
// without regard to letter case. The error carries the place of the second declaration, not of the
// first.
TEST_F(Declarations, APublicProcedureInTwoIncludedFilesIsDeclaredTwice) {
    folder_.Write("a.pqi", "function Shared()\r\nendfunction\r\n");
    folder_.Write("b.pqi", "\r\nfunction SHARED()\r\nendfunction\r\n");
    const Outcome outcome = Declare("#include a.pqi\r\n#include b.pqi\r\n");
    EXPECT_EQ(outcome.code, kErrorDeclaredTwice);
    EXPECT_EQ(outcome.file, "b.pqi");
    EXPECT_EQ(outcome.lineNo, 2);
}

TEST_F(Declarations, TheTablesAndTheNestingOfParametersHaveLimits) {
    std::string script;
    for (int i = 0; i < 257; ++i) script += testing::Numbered("procedure p", i) + "()\nendprocedure\n";
    Outcome outcome = Declare(script);
    EXPECT_EQ(outcome.code, kLimitReached);
    EXPECT_EQ(outcome.message, "Too many procedures (at most 256)");
    EXPECT_EQ(outcome.lineNo, 2 * 256 + 1);
    // The refused declaration leaves the 256 before it in place.
    EXPECT_EQ(Procedures().size(), 256u);

    // Puts depth parameter procedures inside each other: nested(2) is "procedure p(q0(q1(%a)))"
    // and its end line. The one extra ")" closes the list of p itself.
    const auto nested = [](int depth) {
        std::string header = "procedure p(";
        for (int i = 0; i < depth; ++i) header += testing::Numbered("q", i) + "(";
        return header + "%a" + std::string(static_cast<size_t>(depth) + 1, ')') + "\nendprocedure";
    };
    EXPECT_EQ(Declare(nested(16)).code, std::nullopt);
    outcome = Declare(nested(17));
    EXPECT_EQ(outcome.code, kLimitReached);
    EXPECT_EQ(outcome.message, "Procedure parameters nested too deep (at most 16 levels)");
    // The levels entered before the error have all been left again, so the next compile starts
    // from 0.
    EXPECT_EQ(Context().parameterDepth, 0);

    // The callbacks of a procedure share its table of parameter procedures.
    ASSERT_EQ(Declare("procedure Owner(Hook())\nendprocedure").code, std::nullopt);
    ProcedureEntry& owner = *State().procedures;
    const Outcome full = Run([&owner] {
        // Hook already has entry 0, so Callback1 to Callback31 fill entries 1 to 31 and the 32nd
        // callback finds no room.
        for (int i = 1; i <= 32; ++i) {
            const std::string callback = testing::Numbered("Callback", i) + "()";
            int32_t position = 0;
            DeclareProcedure(callback.c_str(), position, owner.parameterProcedures,
                             kParameterProcedureCapacity, 0, kPqProcedureCallback, 1);
        }
    });
    EXPECT_EQ(full.code, kLimitReached);
    EXPECT_EQ(full.message, "Too many procedure parameters and callbacks in one procedure (at most 32)");
    // The last entry of the table was usable: the limit is 32, not 31.
    EXPECT_STREQ(owner.parameterProcedures[31].name, "Callback31");
}

// The tables of the first compile stay after it ends, so the definition is still there for the
// direct call. "hook" against "Hook" shows that letter case does not matter here either.
TEST_F(Declarations, ANameThatIsADefinitionCannotNameAProcedure) {
    ASSERT_EQ(Declare("#define Hook 1").code, std::nullopt);
    const Outcome outcome = Run([] {
        int32_t position = 0;
        DeclareProcedure("hook()", position, State().procedures, kProcedureCapacity,
                         kPqProcedureKindProcedure, 0, 1);
    });
    EXPECT_EQ(outcome.code, kErrorNameIsDefine);
}

// Procedures are looked up as they stand in a statement, with their arguments behind the name.
TEST_F(Declarations, FindProcedureReadsTheNameAndFallsBackToParameterProcedures) {
    ASSERT_EQ(Declare("function Total.Sum(%a)\nendfunction\nprocedure Each(Visit(%i))\nendprocedure").code,
              std::nullopt);
    const auto procedures = Procedures();
    EXPECT_EQ(FindProcedure("total.sum(1)"), procedures[0]);
    // Only whole names count: neither a part in front of a "." nor a longer name that begins like
    // a declared one finds anything.
    EXPECT_EQ(FindProcedure("Total"), nullptr);
    EXPECT_EQ(FindProcedure("EachOther()"), nullptr);
    // Visit is a parameter of Each and unknown as long as no procedure is current.
    EXPECT_EQ(FindProcedure("Visit(3)"), nullptr);
    EXPECT_EQ(FindProcedure(std::string(63, 'a').c_str()), nullptr);
    // The second entry, Each. With it as the current procedure, the search goes on to its
    // parameter procedures.
    Context().currentProcedure = State().procedures + 1;
    EXPECT_EQ(FindProcedure("visit(3)"), &State().procedures[1].parameterProcedures[0]);
    // Set back so that the searches below run as outside any procedure; FindLabel would otherwise
    // look in the labels of Each.
    Context().currentProcedure = nullptr;

    EXPECT_EQ(FindScriptProcedure("EACH"), procedures[1]);
    // Unlike FindProcedure, this lookup takes a bare name and refuses anything behind it.
    EXPECT_EQ(FindScriptProcedure("Each("), nullptr);
    EXPECT_EQ(FindLabel("start:"), nullptr) << "no statement makes labels";
    EXPECT_EQ(FindLabel("a.b"), nullptr);
}

TEST_F(Declarations, BindParametersMakesTheProceduresOwnVariables) {
    // The main pass binds the compact line of the header.
    const char* header = "Each(%count,$title,Visit(%i):numeric,@target)";
    ASSERT_EQ(Declare("procedure Each(%count, $title, Visit(%i):numeric, @target)\nendprocedure").code,
              std::nullopt);
    ProcedureEntry& each = State().procedures[0];
    int32_t position = 5;  // behind "Each("
    const Outcome outcome = Run([&] { BindParameters(each, header, position); });
    ASSERT_EQ(outcome.code, std::nullopt) << outcome.message;
    // The closing ")" has been passed as well.
    EXPECT_EQ(header[position], '\0');
    // Three value parameters and the hidden variable that stands for Visit.
    EXPECT_EQ(each.variableCount, 4);

    const VariableTable own = ProcedureVariables(each);
    VariableEntry* count = FindVariable("COUNT", own, kVariableNumber);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(each.parameters[0].variable, count);
    // A number parameter has its type and the local flag, and nothing else.
    EXPECT_EQ(count->flags, kVariableNumber | kVariableLocal);
    VariableEntry* title = FindVariable("title", own, kVariableString);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(each.parameters[1].variable, title);
    EXPECT_EQ(each.parameters[2].procedure, &each.parameterProcedures[0]);
    // Visit is the third parameter and so has index 2.
    EXPECT_NE(FindVariable("__2", own, kVariableNumber), nullptr);
    EXPECT_EQ(each.parameters[3].variable, FindVariable("target", own, kVariableObject));
    // Binding must not put any of these names among the globals.
    EXPECT_EQ(State().globalCount, 0);

    int32_t wrong = 5;
    // The second parameter was declared as a string, so a "$" is expected where "Other" stands,
    // and the missing sigil is a syntax error.
    EXPECT_EQ(Run([&] { BindParameters(each, "Each(%a,Other(%i),$b,@c)", wrong); }).code, kErrorSyntax);
}

}  // namespace
}  // namespace engine::compiler
