/*
 * Checks template parsing from raw bytes to the item table, and the value syntaxes beneath it,
 * against literal expectations. Template texts pass through Parse, which splits them into lines
 * before calling the parser; MustParse wraps it for texts expected to succeed and hands back the
 * template itself. The value functions are called directly, mostly over tables of cases, with
 * SCOPED_TRACE naming the failing text. The tests share no state, and the one that needs a file
 * builds its own in-memory file system.
 */
#include "editor/templates/template_parser.h"

#include <gtest/gtest.h>

#include "base/testing/memory_file_system.h"

namespace templates {
namespace {

// The folder is fixed, so joined paths in the expectations start with "c:\t\". The defaults stand
// for a template with no script header above it and no destination file, which leaves the SCRIPT
// line's number and OPENFILES= as the text gives them.
base::Result<ParsedTemplate> Parse(std::string_view text, int32_t headerLines = 0, std::string destination = {}) {
    return ParseTemplate({SplitTemplateLines(text), "c:\\t\\", headerLines, std::move(destination)});
}

ParsedTemplate MustParse(std::string_view text) {
    base::Result<ParsedTemplate> parsed = Parse(text);
    // EXPECT_TRUE records a failure and goes on, and the fallback is an empty template, so a
    // caller that indexes items must assert their number first.
    EXPECT_TRUE(parsed.IsOk()) << parsed.Message();
    return parsed ? *parsed : ParsedTemplate{};
}

TEST(SplitTemplateLines, CountsEachKindOfLineEnd) {
    using Lines = std::vector<std::string>;
    // CR LF has to be taken as a pair: read as two line ends it would put an empty line between a
    // and b.
    EXPECT_EQ(SplitTemplateLines("a\r\nb\rc\nd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitTemplateLines("a\r\n"), (Lines{"a"}));     // a final line end adds no line
    EXPECT_EQ(SplitTemplateLines("a\n\rb"), (Lines{"a", "", "b"}));  // LF CR is two line ends
    // No bytes give no lines, not one empty line.
    EXPECT_EQ(SplitTemplateLines(""), Lines{});
    EXPECT_EQ(SplitTemplateLines("\r\n\r\n"), (Lines{"", ""}));
}

TEST(LoadTemplate, ReadsTheFileAndAMissingOneHasNoLines) {
    base::testing::MemoryFileSystem fs;
    fs.Put("c:\\t\\a.pqt", "TITLE=x\r\nSCRIPT\r\n");
    EXPECT_EQ(LoadTemplate(fs, "c:\\t\\a.pqt"), (std::vector<std::string>{"TITLE=x", "SCRIPT"}));
    // The caller gets the same empty list for a missing file as for an empty one, with no status
    // to tell them apart.
    EXPECT_TRUE(LoadTemplate(fs, "c:\\t\\none.pqt").empty());
}

TEST(ParseTemplate, RefusesTemplatesWithTheirMessages) {
    // The breaks in this message are LF CR and the comparison is byte for byte, so writing them as
    // CR LF would fail the test.
    const std::string missing = "TEMPLATE ERROR\n\r\n\rSCRIPT or INCLUDE is missing";
    struct Case {
        std::string_view text;
        std::string message;
    };
    // SCRIPT needs a line after it, so the first row is refused; the item rows end in "x" to get
    // past that check and reach their own fault. An entry defaults to its value: in the first
    // duplicate row VALUE=a already shows "a" when b claims it, and the gap before the comma is
    // the absent REFNAME. SIZE=50% is stored as width -1 and height 50, which a BOX cannot use.
    // The last row clashes although the two kinds differ, because page and name are equal.
    const Case cases[] = {
        {"; only a comment\r\nSCRIPT", missing},
        {"TITLE=x", missing},
        {"DIALOG=0\r\nTYPE=STRING\r\nSCRIPT\r\nx", "ERROR: STRING refname missing"},
        {"DIALOG=0\r\nTYPE=text\r\nSCRIPT\r\nx", "ERROR: TEXT refname missing"},
        {"DIALOG=0\r\nTYPE=FLOAT\r\nSCRIPT\r\nx", "ERROR: FLOAT refname missing"},
        {"DIALOG=0\r\nTYPE=INTEGER\r\nSCRIPT\r\nx", "ERROR: INTEGER refname missing"},
        {"DIALOG=0\r\nTYPE=BOOLEAN\r\nSCRIPT\r\nx", "ERROR: BOOLEAN refname missing"},
        {"DIALOG=0\r\nTYPE=COLOR\r\nSCRIPT\r\nx", "ERROR: COLOR refname missing"},
        {"DIALOG=0\r\nTYPE=FILE\r\nSCRIPT\r\nx", "ERROR: FILE refname missing"},
        {"DIALOG=0\r\nTYPE=FONT\r\nSCRIPT\r\nx", "ERROR: FONT refname missing"},
        {"DIALOG=0\r\nTYPE=FILES\r\nSCRIPT\r\nx", "ERROR: FILES refname missing"},
        {"DIALOG=0\r\nTYPE=SELECT\r\nREFNAME=S\r\nSCRIPT\r\nx", "ERROR: SELECT value missing"},
        // Several faults of a SELECT: the last one found is shown.
        {"DIALOG=0\r\nTYPE=SELECT\r\nVALUE=a\r\nVALUE=b\r\nENTRY=a\r\nSCRIPT\r\nx", "ERROR: duplicated ENTRY , a"},
        {"DIALOG=0\r\nTYPE=SELECT\r\nREFNAME=S\r\nVALUE=a\r\nENTRY=\r\nVALUE=x\r\nENTRY=a\r\nSCRIPT\r\nx",
         "ERROR: duplicated ENTRY S, a"},
        {"DIALOG=0\r\nTYPE=BOX\r\nSIZE=50%\r\nSCRIPT\r\nx", "ERROR: BOX size missing"},
        {"DIALOG=0\r\nTYPE=BOX\r\nSIZE=100,-1\r\nSCRIPT\r\nx", "ERROR: BOX size missing"},
        {"DIALOG=0\r\nTYPE=LABEL\r\nSCRIPT\r\nx", "ERROR: LABEL description missing"},
        {"DIALOG=0\r\nTYPE=PICTURE\r\nSCRIPT\r\nx", "ERROR: PICTURE refname or filename missing"},
        {"DIALOG=0\r\nTYPE=JUMP\r\nSCRIPT\r\nx", "ERROR: JUMP target missing"},
        {"DIALOG=1\r\nTYPE=STRING\r\nREFNAME=A\r\nDIALOG=1\r\nTYPE=INTEGER\r\nREFNAME=A\r\nSCRIPT\r\nx",
         "ERROR: duplicated REFNAME A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        base::Result<ParsedTemplate> parsed = Parse(c.text);
        // ASSERT leaves the whole test at the first template that parses, so the rows after it are
        // not run then.
        ASSERT_FALSE(parsed.IsOk());
        EXPECT_EQ(parsed.Message(), c.message);
    }
}

TEST(ParseTemplate, AnIncludeWithoutOutputAddsNoPartButStandsForTheScript) {
    // TITLE= follows here where OUTPUT= would complete the part, so none is kept, yet the line
    // still meets the demand for SCRIPT or INCLUDE.
    base::Result<ParsedTemplate> parsed = Parse("INCLUDE=a.pqi\r\nTITLE=x");
    ASSERT_TRUE(parsed.IsOk());
    EXPECT_TRUE(parsed->options.includes.empty());
    EXPECT_TRUE(Parse("INCLUDE=a.pqi").IsOk());
}

TEST(ParseTemplate, ReadsTheHeaderKeys) {
    const ParsedTemplate t = MustParse(
        "; comment\r\n"
        "\r\n"
        "TITLE=  First  \r\n"
        "TITLE= My wizard \r\n"  // a repeated key: the last wins
        "WINDOWSIZE= 500, 300 \r\n"
        "PLUGINS= on\r\n"
        "OPENFILES= a.pq, b.pq \r\n"
        "INCLUDE= inc\\one.pqi \r\n"
        "OUTPUT= one.txt \r\n"
        "INCLUDE=dropped.pqi\r\n"
        "TITLE=not an output\r\n"
        "SCRIPTFILE= main.pq \r\n"
        "SCRIPT\r\n"
        "TITLE=in the script\r\n"
        "a::b\r\n");
    // Three header lines set the title and the last wins, even directly after an INCLUDE= where an
    // OUTPUT= could stand. The TITLE= below SCRIPT is script text and changes nothing.
    EXPECT_EQ(t.options.title, "not an output");
    EXPECT_EQ(t.options.windowWidth, 500);
    EXPECT_EQ(t.options.windowHeight, 300);
    EXPECT_TRUE(t.options.plugins);
    EXPECT_EQ(t.options.openFiles, "a.pq, b.pq");
    EXPECT_EQ(t.options.includes, (std::vector<IncludePart>{{"c:\\t\\inc\\one.pqi", "one.txt"}}));
    EXPECT_EQ(t.options.scriptFile, "main.pq");
    // In the header "::" separates several keys on one line, as the LABEL item of a later test
    // does; script lines stay whole.
    EXPECT_EQ(t.scriptPart, (std::vector<std::string>{"TITLE=in the script", "a::b"}));
    // SCRIPT is the 13th line with the comment and the empty line counted, so script line n is
    // line n + 13 of the template.
    EXPECT_EQ(t.scriptLineOffset, 13);
}

TEST(ParseTemplate, ScriptLineOffsetCountsCommentsAndTheCallersHeader) {
    EXPECT_EQ(MustParse("; a\r\n\r\nSCRIPT\r\nx").scriptLineOffset, 3);
    base::Result<ParsedTemplate> headed = Parse("1\r\n2\r\n3\r\nSCRIPT\r\nx", 2);
    ASSERT_TRUE(headed.IsOk());
    EXPECT_EQ(headed->scriptLineOffset, 2);
    base::Result<ParsedTemplate> includeOnly = Parse("INCLUDE=a\r\nOUTPUT=b");
    ASSERT_TRUE(includeOnly.IsOk());
    EXPECT_EQ(includeOnly->scriptLineOffset, 0);
    EXPECT_TRUE(includeOnly->scriptPart.empty());
}

// One line after SCRIPT is enough even when it is just "<<", and a template without items is
// valid.
TEST(ParseTemplate, AnOnlyScriptLineWithOneLineAfterItGivesAnEmptyPageZero) {
    const ParsedTemplate t = MustParse("SCRIPT\r\n<<");
    EXPECT_TRUE(t.items.empty());
    EXPECT_EQ(t.lastPage, 0);
}

TEST(ParseTemplate, ReadsTheItemKeysOfEveryKind) {
    const ParsedTemplate t = MustParse(
        "DIALOG=2\r\n"
        "REFNAME= NAME \r\n"
        "TYPE= string \r\n"
        "DEFAULT= a \r\n"
        "DEFAULT=\r\n"
        "DEFAULT=b\r\n"
        "BOUNDARIES= 2..10 \r\n"
        "DESCRIPTION=Your name\r\n"
        "DESCRIPTION=please SIZE=7,8\r\n"  // a key anywhere in a line counts, read from its length
        "POSITION= 30,40\r\n"
        "FONT=Arial,12,b,U\r\n"
        "QUOTES=off\r\n"
        "DIALOG=0::TYPE=LABEL::DESCRIPTION=x::ALIGN=center::SIZE=120,30\r\n"
        "DIALOG=1\r\nTYPE=BOOLEAN\r\nREFNAME=B\r\nONTRUE=END\r\nONFALSE= END\r\n"
        "DIALOG=1\r\nTYPE=JUMP\r\nTARGET=3\r\n"
        "DIALOG=3\r\nTYPE=PICTURE\r\nFILENAME= pic.bmp \r\nSIZE=50%\r\n"
        "DIALOG=3\r\nTYPE=SELECT\r\nREFNAME=S\r\nPICTURENAME=P\r\n"
        "VALUE= one \r\nENTRY= First \r\nGOTO=END\r\nPICTUREFILE=one.bmp\r\n"
        "VALUE=two\r\nREFNAME=ignored in the value list\r\nGOTO=4\r\n"
        "DIALOG=-5\r\nTYPE=nonsense\r\n"
        "DIALOG=0\r\nTYPE=BOX\r\nDESCRIPTION=Frame\r\nALIGN=RIGHT\r\n"
        "SCRIPT\r\nx\r\n");
    // Items keep the order of the template, not of their pages: the pages run 2, 0, 1, 1, 3, 3,
    // -5, 0. The assertion guards the indexing below.
    ASSERT_EQ(t.items.size(), 8u);
    const TCommand& s = t.items[0];
    EXPECT_EQ(s.kind, ItemKind::kString);
    EXPECT_EQ(s.page, 2);
    EXPECT_EQ(s.refName, "NAME");
    // Repeated DEFAULT= lines are trimmed and joined with CR LF; the empty one in the middle still
    // counts and becomes an empty line of the text.
    EXPECT_EQ(s.defaultText, "a\r\n\r\nb");
    EXPECT_EQ(s.value, s.defaultText);
    EXPECT_EQ(s.boundaries.kind, BoundsKind::kRange);
    EXPECT_EQ(s.description, "Your name\r\nplease SIZE=7,8");
    EXPECT_EQ(s.sizeWidth, 0);  // "IPTION=please SIZE=7,8" reads 0
    EXPECT_EQ(s.positionX, 30);
    EXPECT_EQ(s.positionY, 40);
    // Style letters count in either case: "b" sets bold and "U" underline.
    EXPECT_EQ(s.font, (TTemplateFont{"Arial", 12, true, false, true}));
    EXPECT_FALSE(s.quotes);
    // The slots exist right after parsing, sized by kind: three for a STRING, none for the JUMP
    // below.
    EXPECT_EQ(s.controlSlots.size(), 3u);

    const TCommand& label = t.items[1];
    EXPECT_EQ(label.kind, ItemKind::kLabel);
    EXPECT_EQ(label.align, TextAlign::kCenter);
    EXPECT_EQ(label.sizeWidth, 120);
    EXPECT_EQ(label.sizeHeight, 30);

    EXPECT_EQ(t.items[2].onTrue, kEndPage);
    EXPECT_EQ(t.items[2].onFalse, 0);  // not trimmed: " END" reads as page 0
    EXPECT_EQ(t.items[3].target, 3);
    EXPECT_EQ(t.items[3].controlSlots.size(), 0u);

    const TCommand& picture = t.items[4];
    EXPECT_EQ(picture.fileName, "c:\\t\\pic.bmp");
    // A percentage has no width of its own: -1 marks it and the height carries the 50.
    EXPECT_EQ(picture.sizeWidth, -1);
    EXPECT_EQ(picture.sizeHeight, 50);

    const TCommand& select = t.items[5];
    EXPECT_EQ(select.refName, "S");
    EXPECT_EQ(select.pictureName, "P");
    // VALUE= opens a new entry, and the ENTRY=, GOTO= and PICTUREFILE= after it belong to that
    // entry. The second has no ENTRY= and so shows its value, "two". A REFNAME= inside the list
    // does not rename the item, which is why refName is still "S".
    EXPECT_EQ(select.values, (std::vector<TSelValue>{{"one", "First", kEndPage, "c:\\t\\one.bmp"},
                                                      {"two", "two", 4, ""}}));

    // An unlisted type name is no error; the item stays in the table as kOther.
    EXPECT_EQ(t.items[6].kind, ItemKind::kOther);
    EXPECT_EQ(t.items[6].page, -5);
    EXPECT_EQ(t.items[7].align, TextAlign::kRight);
    // The highest page that holds an item counts; the jump to page 4 in GOTO= does not raise it.
    EXPECT_EQ(t.lastPage, 3);
}

// The counterpart of the duplicate REFNAME A above: names must be unique within a page, not across
// the template.
TEST(ParseTemplate, SameRefNameOnDifferentPagesIsAccepted) {
    EXPECT_TRUE(Parse("DIALOG=1\r\nTYPE=STRING\r\nREFNAME=A\r\nDIALOG=2\r\nTYPE=STRING\r\nREFNAME=A\r\nSCRIPT\r\nx")
                    .IsOk());
}

TEST(ParseTemplate, AnExistingDestinationFileHeadsTheFilesToOpen) {
    base::Result<ParsedTemplate> alone = Parse("SCRIPT\r\nx", 0, "c:\\d\\new.pq");
    ASSERT_TRUE(alone.IsOk());
    // With no OPENFILES= the destination stands alone, without a trailing comma.
    EXPECT_EQ(alone->options.openFiles, "c:\\d\\new.pq");
    base::Result<ParsedTemplate> joined = Parse("OPENFILES=a.pq\r\nSCRIPT\r\nx", 0, "c:\\d\\new.pq");
    ASSERT_TRUE(joined.IsOk());
    EXPECT_EQ(joined->options.openFiles, "c:\\d\\new.pq,a.pq");
}

TEST(ValueSyntaxes, IntegersWrapAndReadTheirLongestValidBeginning) {
    struct Case {
        std::string_view text;
        int32_t want;
    };
    // 4294967297 is 2^32 + 1 and wraps to 1; 0xFFFFFFFF has all 32 bits set and reads -1. "0x"
    // without a digit is the decimal 0 followed by text.
    const Case cases[] = {
        {"  42", 42},   {"-7x", -7},        {"+3", 3},          {"$1F", 31},        {"x10", 16},
        {"X10", 16},    {"0x1f", 31},       {"0XfF", 255},      {"0x", 0},          {"abc", 0},
        {"", 0},        {"-$10", -16},      {"4294967297", 1},  {"2147483648", INT32_MIN},
        {"12.9", 12},   {"0xFFFFFFFF", -1}, {"\t5", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ValueToInt(c.text), c.want);
    }
}

TEST(ValueSyntaxes, DecimalNumbersReadTheirLongestValidBeginning) {
    struct Case {
        std::string_view text;
        double want;
    };
    // An exponent mark without digits is dropped along with its sign, so "1e+" is 1. The decimal
    // sign is the point alone: "7,5" stops at the comma.
    const Case cases[] = {{" 1.5", 1.5}, {"-2e3", -2000}, {"+.5", 0.5}, {"3.", 3},  {"1e", 1},
                          {"1e+", 1},    {"x", 0},        {".", 0},     {"7,5", 7}, {"2.5E-1z", 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ValueToFloat(c.text), c.want);
    }
}

TEST(ValueSyntaxes, ColoursReadBothFormsAndWriteEveryForm) {
    struct Case {
        std::string_view text;
        TemplateColor want;
    };
    const Case cases[] = {
        {"255,128,0", 0x0080FF},  {"0x00FF8000", 0x0080FF}, {"??0x0a0B0c", 0x0C0B0A},
        {"0x00FF80", kWhite},     {"red", kWhite},          {"256,-1", 0x00FF00},
        {"1", kWhite},            {"1,2", 0x000201},        {"0x00GG8000", 0x008000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToColor(c.text), c.want);
    }
    // The three channels differ (255, 128, 0), so a swap of any two would show.
    const TemplateColor c = 0x0080FF;
    EXPECT_EQ(ColorToText(c, ColorForm::kRed), "255");
    EXPECT_EQ(ColorToText(c, ColorForm::kGreen), "128");
    EXPECT_EQ(ColorToText(c, ColorForm::kBlue), "0");
    EXPECT_EQ(ColorToText(c, ColorForm::kDecimal), "255,128,0");
    EXPECT_EQ(ColorToText(c, ColorForm::kHex), "0x00FF8000");
}

TEST(ValueSyntaxes, FontsReadAndWriteTheirStyles) {
    // The written form is compared after a round trip, so it shows the normal order B, I, U and
    // the size even where the text had none. "Tahoma,B" puts B in the size's place, which reads 0
    // and sets no style.
    auto check = [](std::string_view text, const TTemplateFont& want, std::string_view written) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TextToFont(text), want);
        EXPECT_EQ(FontToText(TextToFont(text)), written);
    };
    check("Arial,12", {"Arial", 12, false, false, false}, "Arial,12");
    check("Arial,10,u,I,b", {"Arial", 10, true, true, true}, "Arial,10,B,I,U");
    check("Courier New", {"Courier New", 0, false, false, false}, "Courier New,0");
    check("Tahoma,B", {"Tahoma", 0, false, false, false}, "Tahoma,0");
}

TEST(ValueSyntaxes, BoundariesParseTestAndRead) {
    struct Case {
        std::string_view text;
        BoundsKind kind;
        double low, high;
        std::string mode0, mode1;
    };
    // The -1.5 row separates the two modes: cutting gives -1, flooring gives -2. A bound after a
    // sign is read as an integer, so ">2.5" is kept as 2 and its hint says 3.
    const Case cases[] = {
        {"1.5..9", BoundsKind::kRange, 1.5, 9, "1 to 9 chars", "1 to 9"},
        {"-1.5..2", BoundsKind::kRange, -1.5, 2, "-1 to 2 chars", "-2 to 2"},
        {">2.5", BoundsKind::kGreater, 2, 0, "min 3 chars", "min 3"},
        {"<5", BoundsKind::kLess, 0, 5, "max 4 chars", "max 4"},
        {">= 5", BoundsKind::kAtLeast, 5, 0, "min 5 chars", "min 5"},
        {"<=7", BoundsKind::kAtMost, 0, 7, "max 7 chars", "max 7"},
        {"!=3", BoundsKind::kNotEqual, 3, 0, "not 3 chars", "not 3"},
        {"maybe", BoundsKind::kNone, 0, 0, "maybe", "maybe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TBoundaries b{std::string(c.text)};
        ParseBoundaries(b);
        EXPECT_EQ(b.kind, c.kind);
        EXPECT_DOUBLE_EQ(b.low, c.low);
        EXPECT_DOUBLE_EQ(b.high, c.high);
        EXPECT_EQ(BoundariesText(b, 0), c.mode0);
        EXPECT_EQ(BoundariesText(b, 1), c.mode1);
    }
    TBoundaries greater{">5"};
    ParseBoundaries(greater);
    // The test compares decimal numbers as they are: 5.5 passes although the hint for ">5" says
    // "min 6".
    EXPECT_FALSE(WithinBoundaries(greater, 5));
    EXPECT_TRUE(WithinBoundaries(greater, 5.5));
}

}  // namespace
}  // namespace templates
