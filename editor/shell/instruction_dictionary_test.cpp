/*
 * Runs the dictionary readers on small texts held in a memory file system. Most cases go through a
 * fixture that stores a text under a path and selects that path, after which the lookups read it
 * back. The expectations fix the exact page names, the display lines with their blanks, and the
 * end marks between forms. Malformed lines and a missing file are tried as well, since the readers
 * must answer those with empty or partial results.
 */
#include "editor/shell/instruction_dictionary.h"

#include <gtest/gtest.h>

#include <string>

#include "base/testing/memory_file_system.h"

namespace shell {
namespace {

using ::testing::ElementsAre;

class DictionaryTest : public ::testing::Test {
protected:
    // Storing the text and selecting its path belong together. A second call with the same name
    // replaces the text, and the next lookup sees it because the file is read on every call.
    void Use(std::string_view fileName, std::string_view text) {
        std::string path = "c:\\help\\";
        path += fileName;
        files_.Put(path, text);
        dictionary_.SetDictionaryFile("c:\\help\\", fileName);
    }

    // Must stay declared before dictionary_, which keeps a reference to it: members are built in
    // this order and destroyed in reverse.
    base::testing::MemoryFileSystem files_;
    InstructionDictionary dictionary_{files_};
};

// "(x,y,z) " has two commas and so counts 3. "1;2;3;(" has its three separators but nothing after
// the bracket, so it counts 0.
TEST(CountParameters, CountsTheNamesInsideTheBrackets) {
    struct Case {
        std::string_view line;
        int want;
    };
    const Case cases[] = {
        {"1;;mesh.show;() ", 0},
        {"1;integer;mesh.position.set;(x,y,z) ", 3},
        {"1;;a.b;(one) ", 1},
        // Malformed lines count nothing and read nothing outside the text.
        {"", 0}, {";", 0}, {";;;", 0}, {"1;2;3;", 0}, {"1;2;3;(", 0}, {"1;2;3;()", 0}, {"x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CountParameters(c.line), c.want);
    }
}

// Several keywords share one anchor, as "if" and "endif" do. "se" matches inside "else," and so
// gets the page of "else".
TEST_F(DictionaryTest, HelpPagesOfControlWordsComeFromTheTable) {
    struct Case {
        std::string_view keyword;
        std::string_view page;
    };
    const Case cases[] = {
        {"if", "candl.htm#if"},         {"endif", "candl.htm#if"},     {"next", "candl.htm#for"},
        {"loop", "candl.htm#doloop"},   {"caseelse", "candl.htm#caseelse"}, {"return", "candl.htm#ret"},
        {"se", "candl.htm#else"},       {"endswitch", "candl.htm#switch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        // No dictionary is needed for a control word.
        EXPECT_EQ(dictionary_.GetHelpPage(c.keyword, 0, false), c.page);
    }
}

// The two lines that start with "0" take no number, so the Get line is the second and the Set line
// the third. The mixed case in the file does not hinder the match, and the page name is built from
// the keyword.
TEST_F(DictionaryTest, HelpPagesOfInstructionsNameTheCountedLine) {
    Use(kMemberDictionaryName,
        "0;header\r\n"
        "1;;mesh.show;() \r\n"
        "0;hidden;mesh.position.x.get;() \r\n"
        "1;float;Mesh.Position.X.Get;() \r\n"
        "1;;mesh.position.x.set;(x) \r\n");
    EXPECT_EQ(dictionary_.GetHelpPage("mesh.position.x.get", 0, false), "1_object/mesh/MeshPositionXGet2.html");
    EXPECT_EQ(dictionary_.GetHelpPage("mesh.position.x.get", 0, true), "1_object\\mesh\\MeshPositionXGet2.html");
    EXPECT_EQ(dictionary_.GetHelpPage("mesh.position.x.set", 1, false), "1_object/mesh/MeshPositionXSet3.html");
    // The parameter count must match too.
    EXPECT_EQ(dictionary_.GetHelpPage("mesh.position.x.set", 2, false), "");
    EXPECT_EQ(dictionary_.GetHelpPage("mesh.hide", 0, false), "");
    EXPECT_EQ(dictionary_.GetHelpPage("", 0, false), "");
}

TEST_F(DictionaryTest, CommentLinesDoNotShiftPageNumbers) {
    const std::string body = "1;;a.x;() \n1;;a.y;() \n";
    Use(kMemberDictionaryName, body);
    // Read before the second Use, which overwrites the same file.
    const std::string before = dictionary_.GetHelpPage("a.y", 0, false);
    Use(kMemberDictionaryName, "0;inserted\n" + body);
    EXPECT_EQ(dictionary_.GetHelpPage("a.y", 0, false), before);
    EXPECT_EQ(before, "1_object/a/AY2.html");
}

TEST_F(DictionaryTest, AMissingFileGivesNothing) {
    dictionary_.SetDictionaryFile("c:\\nowhere\\", kMemberDictionaryName);
    EXPECT_EQ(dictionary_.GetHelpPage("mesh.show", 0, false), "");
    EXPECT_TRUE(dictionary_.GetMemberList("mesh.").names.empty());
    EXPECT_TRUE(dictionary_.GetParameterList("mesh.show").empty());
}

// The lines are unsorted on purpose of the check on order, and mesh.show stands there twice: the
// form with "()" comes first and is the one displayed. The line that starts with "0" must not
// bring in "secret".
TEST_F(DictionaryTest, MemberListsObjectsAndInstructionsOnceEachSorted) {
    Use(kMemberDictionaryName,
        "1;integer;number.random.get;(low,high) \n"
        "1;;mesh.show;() \n"
        "1;;mesh.position.set;(x,y,z) \n"
        "1;float;mesh.position.x.get;() \n"
        "1;;mesh.hide;() \n"
        "1;;mesh.show;(mode) \n"
        "0;;mesh.secret;() \n"
        "1;;a.b.c.get;() \n");
    const MemberList mesh = dictionary_.GetMemberList("mesh.");
    EXPECT_THAT(mesh.names, ElementsAre("hide", "position", "show"));
    EXPECT_THAT(mesh.displayLines, ElementsAre("hide : procedure() ", "position...", "show : procedure() "));

    // Below one path an instruction and an object can stand side by side: "set" ends at its ";",
    // while "x" is followed by a dot and gets the three points.
    const MemberList position = dictionary_.GetMemberList("mesh.position.");
    EXPECT_THAT(position.displayLines, ElementsAre("set : procedure(x,y,z) ", "x..."));
    EXPECT_THAT(dictionary_.GetMemberList("mesh.position.x.").displayLines,
                ElementsAre("get : function() : float"));
    EXPECT_THAT(dictionary_.GetMemberList("number.random.").displayLines,
                ElementsAre("get : function(low,high) : integer"));
    // A path finds the objects below it.
    EXPECT_THAT(dictionary_.GetMemberList("a.").names, ElementsAre("b"));
    EXPECT_TRUE(dictionary_.GetMemberList("sound.").names.empty());
}

// ";mesh.x" has no closing ";", so its member runs to the end of the line and is kept. "mesh."
// with nothing after it and "mesh.." both give an empty member and are skipped. The two lists must
// still be equally long.
TEST_F(DictionaryTest, MemberListSurvivesMalformedLines) {
    Use(kMemberDictionaryName, "\n;\n;mesh.\n;mesh.x\n1;;mesh.\n;;;\n1;;mesh.ok;() \n;mesh..\n");
    const MemberList list = dictionary_.GetMemberList("mesh.");
    EXPECT_THAT(list.names, ElementsAre("ok", "x"));
    EXPECT_EQ(list.displayLines.size(), 2u);
}

// The first form of mesh.show has no parameters and leaves only its mark, followed by "mode" and a
// second mark. The comment line, the upper-case name and mesh.showall add nothing.
TEST_F(DictionaryTest, ParameterListHoldsEveryFormEndedByAMark) {
    Use(kParameterDictionaryName,
        "1;mesh.position.set;(x, y, z)\r\n"
        "1;mesh.show;()\r\n"
        "1;mesh.show;(mode)\r\n"
        "0;mesh.show;(hidden)\r\n"
        "1;MESH.SHOW;(upper)\r\n"
        "1;mesh.showall;(other)\r\n");
    EXPECT_THAT(dictionary_.GetParameterList("mesh.position.set"), ElementsAre("x", " y", " z", "***"));
    EXPECT_THAT(dictionary_.GetParameterList("mesh.show"), ElementsAre("***", "mode", "***"));
    EXPECT_TRUE(dictionary_.GetParameterList("mesh.hide").empty());
}

// Each of the four lines holds the name and so leaves a mark. Only "(,)" has text between its
// brackets, and its single comma splits that into two empty entries.
TEST_F(DictionaryTest, ParameterListSurvivesMalformedLines) {
    Use(kParameterDictionaryName, ";a.b;\n;a.b;(\n;a.b;(,)\nx;a.b;\n");
    EXPECT_THAT(dictionary_.GetParameterList("a.b"), ElementsAre("***", "***", "", "", "***", "***"));
}

}  // namespace
}  // namespace shell
