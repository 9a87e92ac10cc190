/*
 * Checks the searches against small documents whose words differ in case and in their neighbours,
 * comparing exact positions, counts and the text left behind.
 */
#include "ui/textedit/search.h"

#include <gtest/gtest.h>

namespace textedit {
namespace {

TEST(FindForward, MatchCaseAndWholeWord) {
    Document doc;
    doc.SetText("Mesh meshes\r\n_mesh mesh.x\r\nMESH");
    struct Case {
        Position from;
        FindOptions options;
        std::optional<Position> want;
    };
    // With wholeWord, the search from 0:1 passes over "meshes", which has an "e" behind the match,
    // and "_mesh", and stops at 1:6, where a dot follows.
    const Case cases[] = {
        {{0, 0}, {}, Position{0, 0}},
        {{0, 1}, {}, Position{0, 5}},
        {{0, 1}, {.matchCase = false, .wholeWord = true}, Position{1, 6}},  // "_mesh" is one word
        {{0, 0}, {.matchCase = true, .wholeWord = false}, Position{0, 5}},
        {{1, 7}, {.matchCase = true, .wholeWord = false}, std::nullopt},
        {{1, 7}, {}, Position{2, 0}},
        {{0, 99}, {}, Position{1, 1}},  // a column past the end starts at the line end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.line << ":" << c.from.column);
        EXPECT_EQ(FindForward(doc, "mesh", c.from, c.options), c.want);
    }
    EXPECT_EQ(FindForward(doc, "", {0, 0}, {}), std::nullopt);
    EXPECT_EQ(FindForward(doc, "x\r\nM", {0, 0}, {}), std::nullopt);
}

TEST(ReplaceAll, ReplacesFromTheStartAsOneStep) {
    Document doc;
    doc.SetText("ab ab\r\nxab");
    EXPECT_EQ(ReplaceAll(doc, "ab", "abab", {}, 34), 3);  // inserted text is not searched again
    EXPECT_EQ(doc.Text(), "abab abab\r\nxabab");
    doc.Undo();
    EXPECT_EQ(doc.Text(), "ab ab\r\nxab");

    // Both words of the first line go and leave its blank; "xab" stays, as the "x" makes its "ab"
    // part of a longer word.
    EXPECT_EQ(ReplaceAll(doc, "AB", "", {.matchCase = false, .wholeWord = true}, 34), 2);
    EXPECT_EQ(doc.Text(), " \r\nxab");
    EXPECT_EQ(ReplaceAll(doc, "zz", "y", {}, 34), 0);
}

}  // namespace
}  // namespace textedit
