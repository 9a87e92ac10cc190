// The lexical rules: skipping, line counting, keyword matching, and the
// statement-line reader with its #define substitution.
#include "engine/compiler/source_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/compiler/compiler_test_support.h"
#include "engine/compiler/define_table.h"
#include "engine/compiler/preprocessor.h"
#include "engine/compiler/string_pool.h"

namespace engine::compiler {
namespace {

// A keyword counts only when the text right after it cannot continue a name.
// CompileKeywordStatement depends on this: its table lists "case" before "caseelse", so a plain
// prefix test would take "caseelse()" for a "case" and the later row would never be tried.
TEST(KeywordMatch, NeedsTheWholeKeywordAndAnEndAfterIt) {
    struct Case {
        const char* text;
        const char* keyword;
        bool want;
    };
    const Case cases[] = {
        {"endif()", "endif", true},
        {"ENDIF()", "endif", true},
        {"if(%a)", "if", true},
        {"ifx(%a)", "if", false},
        {"caseelse()", "case", false},
        {"case(1)", "case", true},
        {"function f()", "function", true},
        {"function\tf", "function", true},
        {"end", "endif", false},
        {"#define X 1", "#define", true},
        {"#defineX 1", "#define", false},
        {"repeat\r\n", "repeat", true},
        {"", "if", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.keyword);
        EXPECT_EQ(KeywordMatch(c.text, c.keyword), c.want);
        // The arguments are swapped here: the result may not depend on which side holds the source
        // text and which the bare keyword.
        EXPECT_EQ(KeywordMatch(c.keyword, c.text), c.want);
    }
}

// The length includes the line end. CR and LF in either order form one end, so "abc\r\ndef" gives
// 3 + 2 = 5, but two LFs are two ends and "abc\n\ndef" gives 3 + 1 = 4. Without a line end, the
// length is that of the text.
TEST(LineLength, CountsTheLineEndWithItsPartner) {
    EXPECT_EQ(LineLength("abc\r\ndef"), 5);
    EXPECT_EQ(LineLength("abc\n\rdef"), 5);
    EXPECT_EQ(LineLength("abc\n\ndef"), 4);
    EXPECT_EQ(LineLength("abc"), 3);
    EXPECT_EQ(LineLength(""), 0);
}

TEST(Skip, CountsEveryKindOfLineEndTheSame) {
    for (const char* end : {"\r\n", "\n\r", "\r", "\n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        std::string text;
        for (const char* line : {"  ; one", "// two", "/* three", " */", "", "\tx"})
            text += std::string(line) + end;
        // The line index is a global that Skip adds to, so it must start from zero for each kind
        // of line end.
        g_compilerLineIndex = 0;
        SourceCursor cursor = CursorOver(text.c_str(), static_cast<int32_t>(text.size()));
        EXPECT_TRUE(Skip(cursor));
        EXPECT_EQ(cursor.Peek(), 'x');
        // Five line ends stand before the x: after the two line comments, inside the block
        // comment, after its close, and after the empty line. A pair such as CR LF adds one, not
        // two.
        EXPECT_EQ(g_compilerLineIndex, 5);
        // Only the tab lies between the start of the last line and the x, which shows that
        // lineStart moved along with the line count.
        EXPECT_EQ(cursor.position - cursor.lineStart, 1);
    }
    g_compilerLineIndex = 0;
}

TEST(Skip, StopsAtTheLengthOrTheFirstNulAndRefusesAnOpenBlockComment) {
    const char text[] = "  x";
    // The length of 2 covers just the blanks, so the x behind them must stay out of reach.
    SourceCursor cursor = CursorOver(text, 2);
    EXPECT_TRUE(Skip(cursor));
    EXPECT_TRUE(cursor.AtEnd());

    // The explicit length keeps the NUL and the two characters after it in the string. The cursor
    // may therefore read five characters, and it is the NUL at offset 2 that has to end the text.
    const std::string withNul("  \0 x", 5);
    cursor = CursorOver(withNul.c_str(), 5);
    Skip(cursor);
    EXPECT_TRUE(cursor.AtEnd());

    cursor = CursorOver("/* never closed\r\n", 17);
    try {
        Skip(cursor);
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.code(), kErrorCommentNotClosed);
    }
    // The comment holds a line end that Skip may have counted before it raised the error, so the
    // global index is put back for later tests.
    g_compilerLineIndex = 0;
}

class StatementLine : public testing::CompilerTest {
protected:
    void SetUp() override {
        CompilerTest::SetUp();
        SetUpCompile();
    }

    // Runs the directives through the same preprocessing pass a script gets, so that a following
    // ReadLine finds the names defined.
    static void Define(const std::string& directives) {
        SourceCursor cursor = CursorOver(directives.c_str(), static_cast<int32_t>(directives.size()));
        Preprocess(cursor);
    }

    // The compact line read from the start of text, and what was consumed.
    struct Read {
        std::string line;
        int32_t consumed;
    };
    static Read ReadLine(const std::string& text, int32_t flags = 0, int32_t capacity = 4096) {
        // The fill is a nonzero byte so that a missing terminator shows: in a zeroed buffer the
        // line would look ended even if the reader wrote no NUL.
        std::vector<char> output(static_cast<size_t>(capacity) + 1, '\x7f');
        // Starting at zero lets a test read g_compilerLineIndex after the call as the number of
        // line ends this one read has passed.
        g_compilerLineIndex = 0;
        SourceCursor cursor = CursorOver(text.c_str(), static_cast<int32_t>(text.size()));
        const int32_t consumed = ReadStatementLine(cursor, output.data(), capacity, flags);
        EXPECT_EQ(consumed, cursor.position);
        return {output.data(), consumed};
    }

    // Gives the code of the ScriptError that reading the text raises, or nullopt when the line is
    // accepted, so a test can compare both outcomes the same way.
    static std::optional<int32_t> ErrorOf(const std::string& text, int32_t flags = 0,
                                          int32_t capacity = 4096) {
        try {
            ReadLine(text, flags, capacity);
            return std::nullopt;
        } catch (const ScriptError& e) {
            return e.code();
        }
    }
};

TEST_F(StatementLine, DropsBlanksAndCommentsAndStopsBeforeTheLineEnd) {
    struct Case {
        std::string text;
        std::string want;
        int32_t consumed;
    };
    // Reading stops before a trailing comment, with the blanks ahead of it consumed: "if ( %a > 1
    // ) " is 14 characters. A block comment that spans a line end does not end the statement, so
    // the third case runs on to the 2 at offset 27. One blank survives after "function", as it
    // separates keyword and name. A "#" line is copied unchanged with its line end, 23 + 2 = 25,
    // which is why MainPass restores the line index around CompileDirective.
    const Case cases[] = {
        {"if ( %a > 1 ) ; note\r\nnext", "if(%a>1)", 14},
        {"  $s = $t // note", "$s=$t", 10},
        {"%a /* one */ = /* two\r\n */ 2\r\n", "%a=2", 28},
        {"function  Total ( %a , $b ) : numeric", "function Total(%a,$b):numeric", 37},
        {"PrivateProcedure p()", "PrivateProcedure p()", 20},
        {"functionx(1)", "functionx(1)", 12},
        {"#include <a.pqi> ; kept\r\nnext", "#include <a.pqi> ; kept\r\n", 25},
        {"x.y . z ! = 2", "x.y.z!=2", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Read read = ReadLine(c.text);
        EXPECT_EQ(read.line, c.want);
        EXPECT_EQ(read.consumed, c.consumed);
    }
}

TEST_F(StatementLine, JoinsLiteralsWrittenNextToEachOtherAndCountsTheirLines) {
    struct Case {
        std::string text;
        std::string want;
        int32_t lineIndex;
    };
    // Joining looks past comments, line ends and empty lines for a literal with the same quote,
    // and the lines it crosses count: two in the third case. When the next literal uses another
    // quote, nothing is joined and the index must stay 0, or later statements would carry wrong
    // line numbers.
    const Case cases[] = {
        {"$a = \"one\" \"two\"", "$a=\"onetwo\"", 0},
        {"$a = \"one\"\r\n   \"two\" + 'x;y'", "$a=\"onetwo\"+'x;y'", 1},
        {"$a = \"o n e\" ; gap\r\n\r\n /* c */ \"two\"\r\n", "$a=\"o n etwo\"", 2},
        {"$a = \"one\"\r\n'two'", "$a=\"one\"", 0},  // another quote: the line ends after the first
        {"$a = \"/* no comment */ // nor this\"", "$a=\"/* no comment */ // nor this\"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadLine(c.text).line, c.want);
        EXPECT_EQ(g_compilerLineIndex, c.lineIndex);
    }
}

TEST_F(StatementLine, RefusesALiteralOpenAtTheLineEndAndALineTooLong) {
    EXPECT_EQ(ErrorOf("$a = \"open"), kErrorLiteralNotClosed);
    // A literal must close on its own line; the quote on the next line does not rescue it.
    EXPECT_EQ(ErrorOf("$a = \"open\r\n\"closed\""), kErrorLiteralNotClosed);
    EXPECT_EQ(ErrorOf("$a = \"one\" \"open"), kErrorLiteralNotClosed);
    // Nine characters and their NUL fill a capacity of 10 exactly. The next text is one character
    // longer and is refused.
    EXPECT_EQ(ErrorOf("%abcdef=1", 0, 10), std::nullopt);
    EXPECT_EQ(ErrorOf("%abcdefg=1", 0, 10), kErrorTextTooLong);
}

TEST_F(StatementLine, ReplacesDefinedNamesWhereATokenStarts) {
    Define("#define FALSE 0\n#define {srcdir} c:\\media\n#define Twice FALSE+FALSE\n#define dir{x} 9\n");
    struct Case {
        std::string text;
        int32_t flags;
        std::string want;
    };
    // Names match without regard to case, but not after a sigil or a dot, inside a literal, or as
    // part of a longer name. Values are expanded again, so Twice becomes FALSE+FALSE and then 0+0.
    // Text mode keeps blanks, comments and lone quotes, and here replaces the braced name while
    // bare ones stay; its "#" line stops before the line end like other text.
    const Case cases[] = {
        {"until(FALSE)", 0, "until(0)"},
        {"until ( false )", 0, "until(0)"},
        {"until(FALSEX)", 0, "until(FALSEX)"},
        {"%FALSE = $FALSE + !FALSE + @FALSE", 0, "%FALSE=$FALSE+!FALSE+@FALSE"},
        {"x.FALSE(1)", 0, "x.FALSE(1)"},
        {"if(Twice)", 0, "if(0+0)"},
        {"$p = {srcdir}", 0, "$p=c:\\media"},
        {"%a = dir{x} + dir + dir{y}", 0, "%a=9+dir+dir{y}"},
        {"$p = \"FALSE\"", 0, "$p=\"FALSE\""},
        {"open {srcdir}\\intro.avi ; FALSE", kTextMode, "open c:\\media\\intro.avi ; FALSE"},
        {"srcdir is not {srcdir}x", kTextMode, "srcdir is not c:\\mediax"},
        {"don't stop at the apostrophe", kTextMode, "don't stop at the apostrophe"},
        {"#1: this function  prints {srcdir}\r\nnext", kTextMode, "#1: this function  prints c:\\media"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadLine(c.text, c.flags).line, c.want);
    }
}

TEST_F(StatementLine, ExpandsSeventeenLevelsAndNoMore) {
    // D0 expands to D1, ... D16 to 7.
    std::string chain;
    for (int level = 0; level < 17; ++level) {
        chain.append("#define D").append(std::to_string(level)).append(" ");
        chain.append(level < 16 ? testing::Numbered("D", level + 1) : "7").append("\n");
    }
    Define(chain);
    EXPECT_EQ(ReadLine("%a=D1").line, "%a=7") << "the line and 16 nested values";
    EXPECT_EQ(ErrorOf("%a=D0"), kErrorTextTooLong);
    // The error leaves from the deepest level, so the depth has to be unwound on that path too;
    // otherwise later lines would start with fewer levels to use.
    EXPECT_EQ(Context().expansionDepth, 0);
    EXPECT_EQ(State().stringPoolLength, 0) << "every scratch went back to the pool";
}

TEST_F(StatementLine, BoundsExpansionThatProducesNothing) {
    // Each level multiplies the work by eight while the output stays empty.
    std::string defines = "#define E0 ; nothing\n";
    for (int level = 1; level < 12; ++level) {
        const std::string previous = testing::Numbered("E", level - 1);
        defines.append("#define E").append(std::to_string(level));
        for (int i = 0; i < 8; ++i) defines.append(" ").append(previous);
        defines.append("\n");
    }
    Define(defines);
    EXPECT_EQ(ReadLine("%a=E2").line, "%a=");
    // E11 would need 8^11, about 8.6 billion, expansions of E0. It nests only 13 levels, counting
    // the line, and writes nothing, so neither the depth limit nor the line capacity can stop it:
    // the amount of work itself has to be bounded.
    EXPECT_EQ(ErrorOf("%a=E11"), kErrorTextTooLong);
}

TEST_F(StatementLine, NeedsRoomInTheStringPoolToExpand) {
    Define("#define ONE 1\n");
    // Setting the length makes the pool look nearly full without filling it. With exactly 1024
    // bytes left an expansion is refused; with 1025 it succeeds and returns what it took.
    State().stringPoolLength = kStringPoolSizeBytes - 1024;
    EXPECT_EQ(ErrorOf("%a=ONE"), kErrorStringPoolFull);
    State().stringPoolLength = kStringPoolSizeBytes - 1025;
    EXPECT_EQ(ReadLine("%a=ONE").line, "%a=1");
    EXPECT_EQ(State().stringPoolLength, kStringPoolSizeBytes - 1025);
}

// Line buffers are handed on from one pass to the next: whatever the last
// owner read into one, and however that read ended, the next owner finds it
// zeroed, and two buffers open at once never share their bytes.
TEST_F(StatementLine, ALineBufferAfterAClosedOneReadsAsZeroWhateverTheLastOneRead) {
    struct Case {
        const char* name;
        std::string text;
        int32_t capacity;
        int32_t sizeBytes;
    };
    const std::string longLiteral = std::string("$a=\"").append(3000, 'x').append("\"");
    // The first and last texts are 3005 characters long and fit, while the other two raise an
    // error after part of the line was read. The last case has a size well above its capacity, so
    // the bytes beyond the capacity are checked as well.
    const Case cases[] = {
        {"a long line", longLiteral, 4096, 4096},
        {"a line refused half way", std::string("%a=").append(5000, '1'), 4096, 4096},
        {"a literal left open", std::string("$a=\"").append(2000, 'y'), 4096, 4096},
        {"room past the capacity", longLiteral, 3100, 8192},
    };
    const auto allZero = [](const LineBuffer& line, int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i) {
            if (line[static_cast<size_t>(i)] != '\0') return false;
        }
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared ahead of the buffers, so it outlives all three of them.
        const LineBufferReuse reuse;
        {
            LineBuffer first(c.capacity, c.sizeBytes);
            SourceCursor cursor = CursorOver(c.text.c_str(), static_cast<int32_t>(c.text.size()));
            // Two of the cases are meant to fail here. The error is swallowed because what matters
            // is the state in which the buffer is left when the block closes it.
            try {
                ReadStatementLine(cursor, first, 0);
            } catch (const ScriptError&) {
            }
        }
        LineBuffer second(c.capacity, c.sizeBytes);
        LineBuffer third(c.capacity, c.sizeBytes);
        EXPECT_NE(second.data(), third.data());
        EXPECT_TRUE(allZero(second, 0, c.sizeBytes));
        EXPECT_TRUE(allZero(third, 0, c.sizeBytes));
        const std::string shortLine = "%b = 1";
        SourceCursor cursor = CursorOver(shortLine.c_str(), static_cast<int32_t>(shortLine.size()));
        ReadStatementLine(cursor, second, 0);
        EXPECT_STREQ(second.data(), "%b=1");
        // "%b=1" takes indexes 0 to 3; everything from its NUL onward must still be zero, so a
        // short line leaves no trace of a longer one behind it.
        EXPECT_TRUE(allZero(second, 4, c.sizeBytes));
    }
}

}  // namespace
}  // namespace engine::compiler
