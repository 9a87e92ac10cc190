/*
 * Tests the highlighter from the keyword table through single lines to token lookup. The Lexer
 * tests build a Document, attach a Lexer that follows its edits, and compare the runs it returns
 * with golden text, with a fresh lexer or with expected tokens. The count of lexed lines shows
 * whether styling was really incremental, which the runs alone cannot tell. In each test the
 * keywords and the document are declared before the lexer, so they outlive it. The golden test
 * reads its sample and expected result from the test data folder.
 */
#include "ui/textedit/lexer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace textedit {
namespace {

// Seven words in the end: "if", "endif", "while", "mesh", "position", "x" and "get". The second
// "mesh" is turned down.
KeywordTable TestKeywords() {
    KeywordTable table;
    table.Add("if", TokenClass::kInstruction);
    table.Add("endif", TokenClass::kInstruction);
    table.Add("while", TokenClass::kInstruction);
    table.Add("Mesh", TokenClass::kObject);
    table.AddNameParts("MESH.Position.x.get", TokenClass::kProperty);  // "mesh" stays an object
    return table;
}

// The text with "{class}" before each change of class and "{{" for "{";
// line ends come out as LF.
std::string Render(Document& doc, Lexer& lexer) {
    std::string out;
    // No class has this number, so the first run always writes its marker. The value is kept
    // across lines: a comment that goes on over a line break is marked once, at its start.
    int current = -1;
    for (int line = 0; line < doc.LineCount(); ++line) {
        // The break is written here and not taken from the document, so texts with CR LF and with
        // LF can render alike.
        if (line > 0) out += '\n';
        const std::string_view text = doc.Line(line);
        for (const StyleRun& run : lexer.RunsOf(line)) {
            if (static_cast<int>(run.tokenClass) != current) {
                current = static_cast<int>(run.tokenClass);
                out += '{';
                out += std::to_string(current);
                out += '}';
            }
            for (char c : text.substr(static_cast<size_t>(run.start), static_cast<size_t>(run.length))) {
                out += c;
                if (c == '{') out += '{';
            }
        }
    }
    return out;
}

// Binary mode keeps the CR LF line ends, which the golden test relies on. A file that cannot be
// opened comes back as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(KeywordTable, FirstTableWinsAndCaseDoesNotMatter) {
    const KeywordTable table = TestKeywords();
    EXPECT_EQ(table.Find("MESH"), TokenClass::kObject);
    EXPECT_EQ(table.Find("position"), TokenClass::kProperty);
    EXPECT_EQ(table.Find("X"), TokenClass::kProperty);
    EXPECT_EQ(table.Find("If"), TokenClass::kInstruction);
    // A word that merely begins with a keyword is not found.
    EXPECT_EQ(table.Find("ifx"), std::nullopt);
    EXPECT_EQ(table.Size(), 7);
}

TEST(StyleLine, ClassesOfTheLanguage) {
    const KeywordTable keywords = TestKeywords();
    struct Case {
        std::string_view line;
        LexState start;
        std::vector<StyleRun> want;
        LexState end;
    };
    using enum TokenClass;
    const Case cases[] = {
        {"if a; x",
         LexState::kNormal,
         {{0, 2, kInstruction}, {2, 1, kDefault}, {3, 1, kIdentifier}, {4, 3, kLineCommentSemicolon}},
         LexState::kNormal},
        {"y=\"a;b\"//c",
         LexState::kNormal,
         {{0, 1, kIdentifier}, {1, 1, kOperator}, {2, 5, kString}, {7, 3, kLineCommentSlashes}},
         LexState::kNormal},
        {"a /* b",
         LexState::kNormal,
         {{0, 1, kIdentifier}, {1, 1, kDefault}, {2, 4, kBlockComment}},
         LexState::kInBlockComment},
        {"b */ 0x1F 2.5e-3 7.",
         LexState::kInBlockComment,
         {{0, 4, kBlockComment},
          {4, 1, kDefault},
          {5, 4, kNumber},
          {9, 1, kDefault},
          {10, 6, kNumber},
          {16, 1, kDefault},
          {17, 1, kNumber},
          {18, 1, kDot}},
         LexState::kNormal},
        {"#include \"a.pqi\"",
         LexState::kNormal,
         {{0, 8, kDirective}, {8, 1, kDefault}, {9, 7, kString}},
         LexState::kNormal},
        {"%n !f $s @h % 1",
         LexState::kNormal,
         {{0, 2, kVariableInteger},
          {2, 1, kDefault},
          {3, 2, kVariableFloat},
          {5, 1, kDefault},
          {6, 2, kVariableString},
          {8, 1, kDefault},
          {9, 2, kVariableHandle},
          {11, 1, kDefault},
          {12, 1, kOperator},
          {13, 1, kDefault},
          {14, 1, kNumber}},
         LexState::kNormal},
        {"mesh.Position(1)",
         LexState::kNormal,
         {{0, 4, kObject},
          {4, 1, kDot},
          {5, 8, kProperty},
          {13, 1, kOperator},
          {14, 1, kNumber},
          {15, 1, kOperator}},
         LexState::kNormal},
        {"'open", LexState::kNormal, {{0, 5, kString}}, LexState::kNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new vector for each case, since StyleLine appends and would join a first run to what
        // is already there if the two met.
        std::vector<StyleRun> runs;
        EXPECT_EQ(StyleLine(c.line, c.start, keywords, runs), c.end);
        EXPECT_EQ(runs, c.want);
    }
}

// Styling the whole file, the file built up line by line, and the file with
// LF line ends must all give the golden result.
TEST(Lexer, GoldenSampleStylesTheSameEveryWay) {
    const std::string folder = ORBELIN_TEXTEDIT_TESTDATA;
    const std::string source = ReadFile(folder + "/sample.pq");
    // Stops here when the sample is missing; otherwise an empty sample and an empty golden file
    // would agree.
    ASSERT_FALSE(source.empty());
    ASSERT_NE(source.find("\r\n"), std::string::npos) << "the sample keeps CR LF line ends";
    const KeywordTable keywords = TestKeywords();

    Document whole;
    whole.SetText(source);
    Lexer wholeLexer(whole, keywords);
    const std::string styled = Render(whole, wholeLexer);

    const std::string want = ReadFile(folder + "/sample.pq.styled");
    // On a mismatch the actual result is written next to the golden file for comparison; the test
    // still fails below.
    if (styled != want) {
        std::ofstream(folder + "/sample.pq.styled.new", std::ios::binary) << styled;
    }
    EXPECT_EQ(styled, want) << "the result is in sample.pq.styled.new";

    Document growing;
    // This lexer is attached before there is any text, so all it knows of the lines comes through
    // LinesChanged.
    Lexer growingLexer(growing, keywords);
    Document reference;
    reference.SetText(source);
    // The break goes to the end of the line above first, so that the line to fill exists. Styling
    // after each step means that the next break changes a line whose state is already known, which
    // is the case that sets a hint.
    for (int line = 0; line < reference.LineCount(); ++line) {
        if (line > 0) growing.Insert({line - 1, growing.LineLength(line - 1)}, "\r\n");
        growing.Insert({line, 0}, reference.Line(line));
        growingLexer.EnsureStyled(line);
    }
    EXPECT_EQ(Render(growing, growingLexer), styled);

    std::string lf;
    // Dropping each CR turns CR LF into LF. The runs must not depend on which line end the
    // document holds.
    for (char c : source) {
        if (c != '\r') lf += c;
    }
    Document unix;
    unix.SetText(lf);
    Lexer unixLexer(unix, keywords);
    EXPECT_EQ(Render(unix, unixLexer), styled);
}

// Counts lexed lines rather than comparing runs: a lexer that restyled everything after each edit
// would give correct runs and still fail here.
TEST(Lexer, RestylingStopsWhereTheOldStateHoldsAgain) {
    const KeywordTable keywords = TestKeywords();
    Document doc;
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "w = 1 ; line\r\n";
    doc.SetText(text);
    Lexer lexer(doc, keywords);
    lexer.EnsureStyled(999);
    const int64_t before = lexer.LinesLexed();

    doc.Insert({500, 0}, "y");  // no state change: only that line again
    lexer.EnsureStyled(999);
    EXPECT_EQ(lexer.LinesLexed() - before, 1);

    doc.Insert({500, 0}, "/*");  // opens a comment: every line below changes
    EXPECT_EQ(lexer.RunsOf(999)[0].tokenClass, TokenClass::kBlockComment);
    doc.Delete({500, 0}, {500, 2});
    // Taking the opener away must undo this all the way down, although the states stored in
    // between were those of a comment.
    EXPECT_EQ(lexer.RunsOf(999)[0].tokenClass, TokenClass::kIdentifier);

    // A line break and a join keep the lines below as they were.
    lexer.EnsureStyled(doc.LineCount() - 1);
    const int64_t mark = lexer.LinesLexed();
    doc.Insert({200, 3}, "\r\n");
    doc.Delete({200, 3}, {201, 0});
    lexer.EnsureStyled(doc.LineCount() - 1);
    EXPECT_EQ(lexer.LinesLexed() - mark, 1);
}

// Random edits full of comment openers and closers, styled partly between
// them as a view scrolling about would: the kept states must always agree
// with styling the text afresh.
TEST(Lexer, IncrementalStylingAgreesWithAFreshStart) {
    const KeywordTable keywords = TestKeywords();
    static const char* const kPieces[] = {"/*", "*/", "\r\n", "a", " ; x", "\"", "\r\n/* b\r\n", "*/\r\n"};
    // The fixed seed makes a failing round come back the same on the next run.
    std::mt19937 random(12345);
    Document doc;
    doc.SetText("start\r\nof\r\nthe\r\ntext");
    Lexer lexer(doc, keywords);
    for (int round = 0; round < 2000; ++round) {
        const int line = static_cast<int>(random() % static_cast<unsigned>(doc.LineCount()));
        // The added 1 lets the position fall at the line's end and keeps the divisor above zero on
        // an empty line.
        const Position at{line, static_cast<int>(random() % static_cast<unsigned>(doc.LineLength(line) + 1))};
        if (random() % 3 == 0) {
            // Up to four characters go, which is enough to take out a comment mark or a line
            // break; zero makes an empty deletion.
            doc.Delete(at, doc.PositionAt(doc.OffsetOf(at) + static_cast<int64_t>(random() % 5)));
        } else {
            doc.Insert(at, kPieces[random() % std::size(kPieces)]);
        }
        // Styling to a random line in about a quarter of the rounds lets edits land above, inside
        // and below the known part, and lets several of them pile up on one hint.
        if (random() % 4 == 0)
            lexer.EnsureStyled(static_cast<int>(random() % static_cast<unsigned>(doc.LineCount())));
        // Comparing every line also makes all states of the lexer under test known, so it is done
        // in one round of 50, 40 times in all. Doing it each round would leave no partly styled
        // state to test.
        if (round % 50 != 0) continue;
        Lexer fresh(doc, keywords);
        for (int i = 0; i < doc.LineCount(); ++i) {
            ASSERT_EQ(lexer.RunsOf(i), fresh.RunsOf(i)) << "round " << round << ", line " << i;
        }
    }
}

TEST(Lexer, StylesOnlyAsFarAsAsked) {
    const KeywordTable keywords = TestKeywords();
    Document doc;
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "a\r\n";
    doc.SetText(text);
    Lexer lexer(doc, keywords);
    lexer.RunsOf(40);
    EXPECT_EQ(lexer.StyledLineCount(), 40);
}

TEST(Lexer, TokenAtAnOffset) {
    const KeywordTable keywords = TestKeywords();
    Document doc;
    doc.SetText("w\r\nobj.sub.( 3\r\n/* a\r\nb");
    Lexer lexer(doc, keywords);
    struct Case {
        int64_t offset;
        int64_t start;
        std::string_view text;
        TokenClass tokenClass;
    };
    const Case cases[] = {
        {3, 3, "obj", TokenClass::kIdentifier},   {6, 6, ".", TokenClass::kDot},
        {8, 7, "sub", TokenClass::kIdentifier},   {11, 11, "(", TokenClass::kOperator},
        {13, 13, "3", TokenClass::kNumber},       {18, 16, "/* a", TokenClass::kBlockComment},
        {23, 22, "b", TokenClass::kBlockComment}, {1, 0, "w", TokenClass::kIdentifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const Token token = lexer.TokenAt(c.offset);
        EXPECT_EQ(token.startOffset, c.start);
        EXPECT_EQ(token.text, c.text);
        EXPECT_EQ(token.tokenClass, c.tokenClass);
    }
}

// Runs of one class merge ("((", "=(", ".."), but code assist reads "("
// and "." as tokens of their own; the other characters of such a run stay
// together.
TEST(Lexer, BracketsAndDotsAreTokensOfTheirOwnInsideLongerRuns) {
    const KeywordTable keywords = TestKeywords();
    Document doc;
    // The runs that merge here are "((" at 1, "=(" at 4, "+-(" at 7 and ".." at 11.
    const std::string text = "f((a=(b+-(c..d";
    doc.SetText(text);
    Lexer lexer(doc, keywords);
    struct Case {
        std::string_view at;  // the text from the offset looked at on
        std::string_view token;
        int64_t start;
    };
    // Both "+-(" and "-(c" expect "+-" at 7: a token is the same from whichever of its characters
    // it is asked for.
    const Case cases[] = {
        {"((a", "(", 1}, {"(a=", "(", 2}, {"=(b", "=", 4}, {"(b+", "(", 5},
        {"+-(", "+-", 7}, {"-(c", "+-", 7}, {"(c.", "(", 9},  {"..d", ".", 11},
        {".d", ".", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // find returns the first match, so the text of a case has to be long enough to occur just
        // once; "(" alone would always give offset 1.
        const Token token = lexer.TokenAt(static_cast<int64_t>(text.find(c.at)));
        EXPECT_EQ(token.text, c.token);
        EXPECT_EQ(token.startOffset, c.start);
    }
    // At the line's end: the last token, itself cut at a dot.
    EXPECT_EQ(lexer.TokenAt(static_cast<int64_t>(text.size())).text, "d");
}

}  // namespace
}  // namespace textedit
