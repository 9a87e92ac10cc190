// The preprocessing pass and included files: #define directives, the four
// forms of an include name, the two file lists, archives and modules, the
// place of every declaration and error, and what an include may not do.
#include "engine/compiler/preprocessor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/compiler/compiler_test_support.h"
#include "engine/compiler/declarations.h"
#include "engine/compiler/define_table.h"

#if defined(_WIN32)
#include <winsock2.h>
#endif

namespace engine::compiler {
namespace {

using testing::CompilerTest;
using testing::Outcome;

// Shared by several refusals: a file that includes itself, includes nested too deep and full file
// lists. The tests that expect it therefore compare the message as well, since the code alone
// can't tell these cases apart.
constexpr int32_t kPreprocessorLimitReached = 1;

// {flag, source pointer, name} of each entry of the file-name list.
std::vector<std::tuple<int, const char*, std::string>> FileNames() {
    std::vector<std::tuple<int, const char*, std::string>> list;
    const EngineState& s = State();
    // An entry is a flag byte, an unaligned source pointer and the name with its closing zero.
    // With 8-byte pointers the header is 9 bytes, so "main.pq" takes 9 + 7 + 1 = 17.
    constexpr auto kHeader = static_cast<int32_t>(1 + sizeof(const char*));
    // The null check covers a state that has no table yet; the list is then empty. The walk relies
    // on each entry's name being closed by a zero, because the name's length decides where the
    // next entry starts.
    for (int32_t at = 0; s.fileTable != nullptr && at < s.fileTableLength;) {
        const std::string name = s.fileTable + at + kHeader;
        // SourceOfFileName takes the offset of the name, past the header, not that of the entry.
        // The cast keeps a flag byte of 128 or more from coming out negative.
        list.emplace_back(static_cast<unsigned char>(s.fileTable[at]), SourceOfFileName(at + kHeader), name);
        at += kHeader + static_cast<int32_t>(name.size()) + 1;
    }
    return list;
}

using Preprocessor = CompilerTest;

TEST_F(Preprocessor, RefusesBadDefinitionsAtTheirLine) {
    // One character more than the name of 62 that the next test accepts. A name this long is
    // refused with the same code as a repeated one.
    const std::string longName(63, 'n');
    struct Case {
        std::string text;
        int32_t code;
        int32_t lineNo;
    };
    // Twice and TWICE clash because names are compared without regard to case. "\r\n" counts as a
    // single line end, and blanks behind a name don't make a value, so NOTHING has none.
    const Case cases[] = {
        {"#define FALSE 2", kErrorDefineTwice, 1},  // the standard include file defines it
        {"#define Twice 1\r\n#define TWICE 2", kErrorDefineTwice, 2},
        {"\r\n#define " + longName + " 1", kErrorDefineTwice, 2},
        {"#define 1abc 2", kErrorDefineWithoutName, 1},
        {"#define (x) 2", kErrorDefineWithoutName, 1},
        {"; first\n#define", kErrorDefineWithoutName, 2},
        {"#define NOTHING   \r\n", kErrorDefineWithoutValue, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome outcome = Declare(c.text);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.file, "main.pq");
        EXPECT_EQ(outcome.lineNo, c.lineNo);
    }
}

// The value runs to the line end, so a semicolon behind it doesn't start a comment here. A tab
// parts name and value as well as a blank does, and a name may open with a brace.
TEST_F(Preprocessor, TakesTheRestOfTheLineAsTheValue) {
    const std::string name62(62, 'n');
    const std::string longValue(300, 'v');
    ASSERT_EQ(Declare("#define Sum 1 + 2 ; and a comment\r\n#define " + name62 + " ok\n#define Long " +
                      longValue + "\n#define {dir}\tc:\\media")
                  .code,
              std::nullopt);
    // Must stop the test on a null result, because the next line reads through the pointer.
    ASSERT_NE(FindDefineNamed("sum"), nullptr);
    EXPECT_STREQ(FindDefineNamed("sum")->value, "1 + 2 ; and a comment");
    ASSERT_NE(FindDefineNamed(name62), nullptr);
    // A value that is too long is cut to kMaxDefineValueLength without an error; the compile above
    // still succeeds with 300 characters.
    EXPECT_EQ(std::string(FindDefineNamed("Long")->value), std::string(kMaxDefineValueLength, 'v'));
    EXPECT_STREQ(FindDefineNamed("{dir}")->value, "c:\\media");
    EXPECT_STREQ(FindDefineNamed("TRUE")->value, "1");
}

TEST_F(Preprocessor, NeverTakesTheInsideOfAStringLiteralForACommentOrADirective) {
    // The line left open is refused when the declaration pass reads it,
    // after the preprocessing pass has made every definition.
    const Outcome outcome = Declare(
        "$a = \"#define HIDDEN 1\"\r\n"
        "$b = \"/*\" ; a comment that isn't one for the apostrophe\r\n"
        "#define SEEN 2\r\n"
        "$c = 'say \"#include nowhere.pqi\"' + \"// #define ALSO_HIDDEN 3\" #define AFTER 4\r\n"
        "$d = \"open at the line end\r\n"
        "#define NEXT_LINE 5\r\n");
    EXPECT_EQ(outcome.code, kErrorLiteralNotClosed);
    EXPECT_EQ(outcome.lineNo, 5);
    EXPECT_EQ(FindDefineNamed("HIDDEN"), nullptr);
    EXPECT_EQ(FindDefineNamed("ALSO_HIDDEN"), nullptr);
    EXPECT_NE(FindDefineNamed("SEEN"), nullptr);
    EXPECT_NE(FindDefineNamed("AFTER"), nullptr);
    EXPECT_NE(FindDefineNamed("NEXT_LINE"), nullptr);
}

// The pass moves over a word in one step; whatever may follow a word
// directly must still be seen where it starts.
TEST_F(Preprocessor, SeesADirectiveACommentOrAQuoteRightBehindAWord) {
    struct Case {
        std::string text;
        bool defined;
    };
    // The single slash in b/c and the star in a*b check that half of a comment mark doesn't hide
    // the directive behind it. In the false cases the comment or literal starts right at the end
    // of the word and must swallow the directive.
    const Case cases[] = {
        {"word#define GLUED 1", true},           {"%a=b/c#define GLUED 1", true},
        {"a*b #define GLUED 1", true},           {"word;#define GLUED 1", false},
        {"word//#define GLUED 1", false},        {"word/*#define GLUED 1*/", false},
        {"word\"#define GLUED 1\"", false},      {"word'#define GLUED 1'", false},
        {"word\tnext\r\n#define GLUED 1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Declare(c.text).code, std::nullopt);
        // Each compile starts a new table, so GLUED from an earlier case can't make a later one
        // pass.
        EXPECT_EQ(FindDefineNamed("GLUED") != nullptr, c.defined);
    }
}

// The lines of an output block are text the script prints: a directive or
// a comment written there is printed, never carried out. Only a statement
// that opens a block does so: "<<" further on in a line is no block.
TEST_F(Preprocessor, ReadsTheLinesOfAnOutputBlockAsText) {
    struct Case {
        std::string text;
        bool defined;  // whether SEEN is defined
    };
    // "<<" and output() both open a block, in either case of letters and with blanks between their
    // characters. The near misses are "<<" inside a comment or a string and the longer word
    // outputs; after those the definition must count.
    const Case cases[] = {
        {"<<\r\n#define SEEN 1\r\n>>\r\n", false},
        {"output()\r\n#define SEEN 1\r\n>>\r\n", false},
        {"  OUTPUT ( ) ; with a comment\n  #define SEEN 1\n  >> text after the end\n", false},
        {"< <\r\n#define SEEN 1\r\n>>\r\n", false},
        {"<<\r\n#include nowhere.pqi\r\n#external 'nowhere.pqi'\r\n>>\r\n#define SEEN 1\r\n", true},
        {"<<\r\n/* not a comment\r\n>>\r\n#define SEEN 1\r\n", true},
        {"<<\r\nit's text\r\n>>\r\n#define SEEN 1\r\n", true},
        {"/* a comment */ <<\r\n#define SEEN 1\r\n>>\r\n", false},
        {"%a = 1\r\n<<\r\n>>\r\n#define SEEN 1\r\n", true},
        {"%word = 1 ; <<\r\n#define SEEN 1\r\n", true},
        {"$a = \"<<\"\r\n#define SEEN 1\r\n", true},
        {"outputs = 1\r\n#define SEEN 1\r\n", true},
        {"<<\r\n#define SEEN 1\r\n", false},  // never ends: the main pass reports it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Success matters as much as the definition: were the #include of nowhere.pqi inside a
        // block carried out, the compile would fail with a missing file. A block left open isn't
        // an error at this stage either.
        ASSERT_EQ(Declare(c.text).code, std::nullopt);
        EXPECT_EQ(FindDefineNamed("SEEN") != nullptr, c.defined);
    }
}

// Lookups go through a filter of the names' first letters and lengths; it
// must follow every new definition and every new table.
TEST_F(Preprocessor, FindsEveryDefinitionOfTheCurrentTableOnly) {
    // AX stands in the text before Ax is defined, so whatever the filter held at that point must
    // not hide the later definition.
    ASSERT_EQ(Declare("#define Ab 1\r\n$x = Ab + aB + AX\r\n#define Ax 2\r\n#define b2 3").code,
              std::nullopt);
    for (const char* name : {"AB", "ab", "Ax", "aX", "B2", "TRUE"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(FindDefineNamed(name), nullptr);
    }
    // Ay has the first letter and length of Ab and Ax, and b3 those of b2. The filter can't rule
    // these out, so the full comparison has to. A and Abc share the letter but not the length.
    for (const char* name : {"Ay", "A", "Abc", "b", "b3", "1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FindDefineNamed(name), nullptr);
    }
    ASSERT_EQ(Declare("#define Ay 4").code, std::nullopt);
    // The new table holds Ay, so the filter lets Ab and Ax through; the lookup must still miss
    // them because their entries are gone.
    EXPECT_EQ(FindDefineNamed("Ab"), nullptr) << "a new compile starts a new table";
    EXPECT_EQ(FindDefineNamed("Ax"), nullptr);
    EXPECT_NE(FindDefineNamed("Ay"), nullptr);
}

TEST_F(Preprocessor, ReadsTheFourFormsOfAnIncludeName) {
    folder_.Write("lib.pqi", "function FromLib()\r\nendfunction\r\n");
    // The blank behind "<" is skipped and doesn't count as a blank inside the name, which the main
    // pass would refuse. The last directive varies the case of the keyword and uses a tab.
    for (const char* directive : {"#include \"lib.pqi\"", "#include 'lib.pqi'", "#include < lib.pqi>",
                                  "#include lib.pqi ; bare", "#INCLUDE\t\"lib.pqi\""}) {
        SCOPED_TRACE(directive);
        const Outcome outcome = CompileForRun(std::string("; first\r\n") + directive + "\r\n");
        EXPECT_EQ(outcome.code, std::nullopt) << outcome.message;
        // The file is read in both passes, yet its function is entered once: the main pass
        // compiles the text without declaring it again.
        ASSERT_EQ(Procedures().size(), 1u);
        EXPECT_STREQ(Procedures()[0]->name, "FromLib");
    }
}

TEST_F(Preprocessor, RefusesIncludeNamesThatAreNotClosedOrHoldBlanksInTheMainPass) {
    // Both files exist, so an error in the cases below comes from the form of the name and not
    // from a missing file.
    folder_.Write("lib.pqi", "");
    folder_.Write("my lib.pqi", "function Spaced()\nendfunction\n");
    struct Case {
        std::string text;
        std::optional<int32_t> declareCode;
        std::optional<int32_t> runCode;
    };
    // In the first case the closing quote comes on the next line, which is too late; in the third
    // the name opens with an apostrophe and a quote doesn't close it. Names with a blank pass
    // Declare and fail in the main pass.
    const Case cases[] = {
        {"\n#include \"lib.pqi\r\n\"", kErrorSyntax, kErrorSyntax},
        {"\n#include <lib.pqi", kErrorSyntax, kErrorSyntax},
        {"\n#external 'lib.pqi\"", kErrorSyntax, kErrorSyntax},
        {"\n#include \"my lib.pqi\"", std::nullopt, kErrorSyntax},
        {"\n#include <my lib.pqi>", std::nullopt, kErrorSyntax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome declared = Declare(c.text);
        EXPECT_EQ(declared.code, c.declareCode);
        const Outcome run = CompileForRun(c.text);
        EXPECT_EQ(run.code, c.runCode);
        EXPECT_EQ(run.lineNo, 2);
        EXPECT_EQ(run.file, "main.pq");
    }
}

TEST_F(Preprocessor, AMissingIncludeIsFileNotFoundAtTheDirective) {
    const Outcome outcome = Declare("; first\r\n#include missing.pqi\r\n");
    EXPECT_EQ(outcome.code, kErrorFileNotFound);
    // The report pairs the name of the file that was asked for with the line of the directive in
    // the script. The line doesn't belong to the named file, which was never read.
    EXPECT_EQ(outcome.file, "missing.pqi");
    EXPECT_EQ(outcome.lineNo, 2);
    EXPECT_STREQ(State().sourceText, "; first\r\n#include missing.pqi\r\n") << "the script's text is back";
}

TEST_F(Preprocessor, RecordsEachFileOnceInBothListsWithItsFlags) {
    folder_.Write("lib.pqi", "; a library\r\n");
    folder_.Write("ext.pqx", "; an external file\r\n");
    // A file that starts with these four letters is listed with 5, where a plain include has 1.
    folder_.Write("packed.pqi", std::string("CMOS") + std::string(20, '\0'));
    const Outcome outcome =
        Declare("#include lib.pqi\r\n#external ext.pqx\r\n#include packed.pqi\r\n#external lib.pqi\r\n");
    ASSERT_EQ(outcome.code, std::nullopt) << outcome.message;
    // The script and the standard include file come first, then the files in the order they are
    // met. The later #external of lib.pqi adds no entry and leaves its flag at 1.
    const std::vector<std::pair<int, std::string>> wantIncluded = {
        {1, "main.pq"}, {1, "Orbelin.pqi"}, {1, "lib.pqi"}, {2, "ext.pqx"}, {5, "packed.pqi"}};
    EXPECT_EQ(IncludedFiles(), wantIncluded);

    const auto names = FileNames();
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(std::get<2>(names[0]), "main.pq");
    // The script's text is still held after the compile, unlike those of the includes, so its
    // entry keeps a valid pointer.
    EXPECT_EQ(std::get<1>(names[0]), State().sourceText);
    for (size_t i = 1; i < names.size(); ++i) {
        SCOPED_TRACE(std::get<2>(names[i]));
        // The preprocessing pass freed these texts: nothing points at them.
        EXPECT_EQ(std::get<1>(names[i]), nullptr);
    }
    // currentFileOffset counts to the name, past the entry's header, and is back on the script
    // once the includes are done.
    EXPECT_EQ(State().fileTable + State().currentFileOffset, std::get<2>(names[0]));
}

TEST_F(Preprocessor, FullFileListsEndTheCompileInsteadOfNamingTheWrongFile) {
    // Each include takes 164 bytes of the 4096 of the file-name list; the
    // script and the standard include file take 38.
    std::string script;
    for (int i = 0; i < 30; ++i) {
        // Counting from 100 keeps the number at three digits, so every name has 146 + 1 + 3 + 4 =
        // 154 characters and every entry 154 + 10 = 164 bytes.
        const std::string name = testing::Numbered(std::string(146, 'f') + "_", 100 + i) + ".pqi";
        folder_.Write(name, "");
        script += "#include " + name + "\r\n";
    }
    const Outcome outcome = Declare(script);
    EXPECT_EQ(outcome.code, kPreprocessorLimitReached);
    EXPECT_EQ(outcome.message, "Too many files for the file lists");
    EXPECT_EQ(outcome.lineNo, 25);
    EXPECT_LE(State().fileTableLength, 4096);
}

TEST_F(Preprocessor, AFileIncludedFromTwoFilesIsListedOnceAndCompiledTwice) {
    folder_.Write("a.pqi", "#include c.pqi\r\n");
    folder_.Write("b.pqi", "#include \"c.pqi\"\r\n");
    // The function is private so that the two declarations don't clash: each inclusion gets a
    // scope number of its own.
    folder_.Write("c.pqi", "privatefunction Helper()\r\nendfunction\r\n");
    const Outcome outcome = CompileForRun("#include a.pqi\r\n#include b.pqi\r\n");
    ASSERT_EQ(outcome.code, std::nullopt) << outcome.message;

    int listed = 0;
    for (const auto& [flag, name] : IncludedFiles()) listed += name == "c.pqi" ? 1 : 0;
    EXPECT_EQ(listed, 1);
    // The preprocessing pass declared it in both places, as two files.
    ASSERT_EQ(Procedures().size(), 2u);
    EXPECT_NE(Procedures()[0]->scopeNumber, Procedures()[1]->scopeNumber);
    // The main pass compiled it in both places: the prelude's file, a, c, b, c.
    std::vector<std::string> chained;
    // The chain runs in the order the files are entered, so a file stands before those it
    // includes. Each inclusion has its own record with its own text, even when the file lists name
    // the file once.
    for (const IncludeRecord* r = State().includeChain; r != nullptr; r = r->includeChain) {
        chained.emplace_back(r->sourceText, static_cast<size_t>(r->sourceLength));
    }
    ASSERT_EQ(chained.size(), 5u);
    EXPECT_EQ(chained[2], "privatefunction Helper()\r\nendfunction\r\n");
    EXPECT_EQ(chained[4], chained[2]);
}

TEST_F(Preprocessor, AFileThatIncludesItselfIsAnErrorNotARecursion) {
    folder_.Write("self.pqi", "; first\r\n#include self.pqi\r\n");
    folder_.Write("b.pqi", "#include c.pqi\r\n");
    // Differs from b.pqi in case and by a leading ".\"; both are ignored when names are compared,
    // so the loop is caught here, in c.pqi.
    folder_.Write("c.pqi", "\r\n\r\n#include \".\\B.PQI\"\r\n");
    folder_.Write("spelled.pqi", "#include sub/../spelled.pqi\r\n");
    // Written just so that the folder sub exists for the path above.
    folder_.Write("sub/keep.txt", "");
    struct Case {
        std::string text;
        std::string file;
        int32_t lineNo;
        std::string message;
    };
    // "sub/.." isn't folded away: spelled.pqi first includes itself under the longer spelling,
    // which passes as another file. That file's own directive then repeats the same spelling and
    // is refused, which is why the report names sub/../spelled.pqi and not spelled.pqi.
    const Case cases[] = {
        {"#include self.pqi", "self.pqi", 2, "File includes itself: self.pqi"},
        {"#include b.pqi", "c.pqi", 3, "File includes itself: .\\B.PQI"},
        {"\r\n#include <main.pq>", "main.pq", 2, "File includes itself: main.pq"},
        {"#include spelled.pqi", "sub/../spelled.pqi", 1, "File includes itself: sub/../spelled.pqi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (bool forRun : {false, true}) {
            const Outcome outcome = forRun ? CompileForRun(c.text) : Declare(c.text);
            EXPECT_EQ(outcome.code, kPreprocessorLimitReached);
            EXPECT_EQ(outcome.message, c.message);
            EXPECT_EQ(outcome.file, c.file);
            EXPECT_EQ(outcome.lineNo, c.lineNo);
            // The ActiveFile objects must take their marks back while the error unwinds. A mark
            // left behind would make a later compile refuse a harmless include of that file.
            EXPECT_TRUE(Context().activeFiles.empty());
        }
    }
}

TEST_F(Preprocessor, IncludesNestAtMostThirtyTwoDeep) {
    // Each file includes the next, n40 none.
    for (int i = 0; i < 40; ++i) {
        folder_.Write(testing::Numbered("n", i) + ".pqi",
                      testing::Numbered("#include n", i + 1) + ".pqi\r\n");
    }
    folder_.Write("n40.pqi", "");
    // From n9 to n40 is 40 - 9 + 1 = 32 files, exactly the limit. Starting at n0 would need 41.
    Outcome outcome = Declare("#include n9.pqi");
    EXPECT_EQ(outcome.code, std::nullopt) << outcome.message;
    outcome = Declare("#include n0.pqi");
    EXPECT_EQ(outcome.code, kPreprocessorLimitReached);
    EXPECT_EQ(outcome.message, "Included files nested too deep (at most 32)");
}

TEST_F(Preprocessor, AnArchiveStandsForItsFirstScript) {
    folder_.Write("intro.pqs", "\r\nfunction FromArchive()\r\nendfunction\r\n");
    folder_.Write("later.pq", "function Later()\r\nendfunction\r\n");
    folder_.Write("readme.txt", "not a script");
    PqListWriter* writer = CreatePqListForm(folder_.File("media.pqc").c_str(), PQ_ID_LFRM);
    ASSERT_NE(writer, nullptr);
    ASSERT_NE(CreatePqForm(writer, PQ_ID_FORM), 0);
    // The order is the point: readme.txt comes first but is no script and must be skipped, and
    // later.pq is a script but comes second.
    for (const char* entry : {"readme.txt", "intro.pqs", "later.pq"}) {
        ASSERT_NE(PqListPutFileFromFile(writer, PQ_ID_FILE, 0, 0, 1, entry, folder_.File(entry).c_str()), 0);
    }
    ASSERT_EQ(ClosePqListForm(writer), 1);
    // With the file gone from the folder, its text can come from nowhere but the archive.
    std::filesystem::remove(folder_.File("intro.pqs"));

    const Outcome outcome = Declare("#include \"media.pqc\"\r\n");
    ASSERT_EQ(outcome.code, std::nullopt) << outcome.message;
    ASSERT_EQ(Procedures().size(), 1u);
    EXPECT_STREQ(Procedures()[0]->name, "FromArchive");
    // The declaration names the entry, not the archive, so that name and line together lead to the
    // right text.
    EXPECT_STREQ(Procedures()[0]->fileName, "intro.pqs");
    EXPECT_EQ(Procedures()[0]->declarationLineNo, 2);
    const std::vector<std::pair<int, std::string>> wantIncluded = {
        {1, "main.pq"}, {1, "Orbelin.pqi"}, {1, "media.pqc"}, {5, "intro.pqs"}};
    EXPECT_EQ(IncludedFiles(), wantIncluded);
}

TEST_F(Preprocessor, EveryDeclarationNamesItsFileAndLine) {
    folder_.Write("lib.pqi", "\n\nfunction Lib(%a)\nendfunction\n");
    const Outcome outcome = Declare(
        "; header\r\n"                // 1
        "#define X 1\r\n"             // 2
        "$s = \"a\"\r\n   \"b\"\r\n"  // 3, 4
        "function First()\r\n"        // 5
        "endfunction\r\n"             // 6
        "#include \"lib.pqi\"\r\n"    // 7
        "procedure Second(%a)\n\r"    // 8
        "endprocedure\r"              // 9
        "function Third():numeric\n"  // 10
        "/* two\r\n lines */ endfunction\r\n"
        "function Fourth()\r\n"  // 13
        "endfunction");
    ASSERT_EQ(outcome.code, std::nullopt) << outcome.message;
    struct Want {
        const char* name;
        int32_t lineNo;
        const char* file;
    };
    // Lib comes before First although its directive stands further down: the preprocessing pass
    // declares what the includes hold before the script's own declarations are read.
    const Want wants[] = {{"Lib", 3, "lib.pqi"},
                          {"First", 5, "main.pq"},
                          {"Second", 8, "main.pq"},
                          {"Third", 10, "main.pq"},
                          {"Fourth", 13, "main.pq"}};
    const auto procedures = Procedures();
    // Must hold before the loop, which uses the index of one list to read the other.
    ASSERT_EQ(procedures.size(), std::size(wants));
    for (size_t i = 0; i < procedures.size(); ++i) {
        SCOPED_TRACE(wants[i].name);
        EXPECT_STREQ(procedures[i]->name, wants[i].name);
        EXPECT_EQ(procedures[i]->declarationLineNo, wants[i].lineNo);
        EXPECT_STREQ(procedures[i]->fileName, wants[i].file);
    }
}

TEST_F(Preprocessor, AnErrorInsideAnIncludeNamesThatFileAndLeavesTheScriptsText) {
    folder_.Write("bad.pqi", "; fine\r\n/* never closed");
    const std::string text = "\r\n#include bad.pqi\r\n";
    for (bool forRun : {false, true}) {
        const Outcome outcome = forRun ? CompileForRun(text) : Declare(text);
        EXPECT_EQ(outcome.code, kErrorCommentNotClosed);
        // File and line stay those of the failure, while the source text goes back to the
        // script's. A caller must not look up this line in sourceText.
        EXPECT_EQ(outcome.file, "bad.pqi");
        EXPECT_EQ(outcome.lineNo, 2);
        EXPECT_EQ(std::string(State().sourceText), text);
        // The failed file's text is freed: its entry no longer points at it.
        for (const auto& [flag, source, name] : FileNames()) {
            if (name == "bad.pqi") {
                EXPECT_EQ(source, nullptr);
            }
        }
    }
}

TEST_F(Preprocessor, ModulesAndIncludesTakeTheSameNumberInBothPasses) {
    folder_.Write("m.pqm", "privatefunction Hidden()\r\nendfunction\r\n#bogus\r\n");
    folder_.Write("b.pqi", "privatefunction Hidden()\r\nendfunction\r\n");
    ASSERT_EQ(Declare("#include m.pqm\r\n#include b.pqi\r\n").code, std::nullopt);
    const auto procedures = Procedures();
    ASSERT_EQ(procedures.size(), 2u);
    // The standard include file is file 2.
    EXPECT_EQ(procedures[0]->scopeNumber, 3);
    EXPECT_EQ(procedures[1]->scopeNumber, 4);
    EXPECT_EQ(State().compileMode, 1);
    // Once both includes are done the number is back at 1, the script's own, so the lookup below
    // is made from the script.
    EXPECT_EQ(State().moduleNumber, 1);
    EXPECT_EQ(FindProcedure("Hidden"), nullptr) << "private to its files";
    // Set by hand to look from inside b.pqi. Of the two procedures called Hidden the lookup must
    // pick the one with scope number 4, and it accepts the name with its parentheses.
    State().moduleNumber = 4;
    EXPECT_EQ(FindProcedure("Hidden()"), procedures[1]);

    // The main pass stops in m.pqm at its bad directive, with the module's
    // number and flag still set.
    const Outcome outcome = CompileForRun("#include m.pqm\r\n");
    EXPECT_EQ(outcome.code, kErrorSyntax);
    EXPECT_EQ(outcome.file, "m.pqm");
    EXPECT_EQ(outcome.lineNo, 3);
    // The same number 3 that the preprocessing pass gave m.pqm; if the passes counted differently,
    // private procedures wouldn't be found from their own file.
    EXPECT_EQ(State().moduleNumber, 3);
    EXPECT_EQ(State().compileMode, 2);
}

TEST_F(Preprocessor, TheEditorsCompileReadsIncludesFromThisMachineOnly) {
    folder_.Write("lib.pqi", "function Lib()\r\nendfunction\r\n");
    // A value other than the default, so that the check after the failed compile can tell a
    // restored option from a cleared one.
    SetCacheOptions(kCacheRefresh);
    // Two URLs and two network shares, quoted and bare. The upper-case scheme must be recognised
    // too, and the bare "//" must be read as a name and not as a comment.
    for (const char* name : {"\"http://127.0.0.1:9/remote.pqi\"", "HTTPS://127.0.0.1:9/remote.pqi",
                             "\"\\\\127.0.0.1\\share\\remote.pqi\"", "//127.0.0.1/share/remote.pqi"}) {
        SCOPED_TRACE(name);
        const Outcome outcome = Declare(std::string("#include lib.pqi\r\n#include ") + name + "\r\n");
        // A failed fetch could end in the same code, so this alone doesn't show that nothing was
        // contacted; the listening socket in the next test does.
        EXPECT_EQ(outcome.code, kErrorFileNotFound);
        EXPECT_EQ(outcome.lineNo, 2);
        ASSERT_EQ(Procedures().size(), 1u) << "what came before stays";
        EXPECT_EQ(CacheOptions(), kCacheRefresh) << "the player's option is back";
        EXPECT_FALSE(Context().localOnly);
    }
    // The option outlives a compile, so it is put back for the tests that follow.
    SetCacheOptions(0);
}

#if defined(_WIN32)
// A loopback port that listens but never answers: an information compile
// that tried to fetch from it would leave a connection waiting.
TEST_F(Preprocessor, TheEditorsCompileNeverConnectsForAUrl) {
    WSADATA data;
    ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &data), 0);
    const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(listener, INVALID_SOCKET);
    // Zeroed, so the port is 0 and the system picks a free one at bind; getsockname then reads
    // back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // The port is held in network byte order and must be turned round before it goes into the URL
    // as a number.
    const std::string url = testing::Numbered("http://127.0.0.1:", ntohs(address.sin_port)) + "/remote.pqi";

    EXPECT_EQ(Declare("#include \"" + url + "\"\r\n").code, kErrorFileNotFound);
    fd_set pending;
    FD_ZERO(&pending);
    FD_SET(listener, &pending);
    timeval now{0, 0};
    // A connection would wait in the listener's queue without being accepted, and select would
    // count the socket as readable. The zero timeout makes this a poll that returns at once.
    // Windows ignores the first argument.
    EXPECT_EQ(::select(0, &pending, nullptr, nullptr, &now), 0) << "a connection was attempted";
    ::closesocket(listener);
    ::WSACleanup();
}
#endif

}  // namespace
}  // namespace engine::compiler
