#include "engine/viewer/source_colouring.h"

#include <gtest/gtest.h>

#include <string>

namespace viewer {
namespace {

constexpr uint32_t kGrey = kCommentColour;
constexpr uint32_t kDir = kDirectiveColour;

TEST(ColourRuns, ColoursCommentsAndDirectivesButNotQuotedTexts) {
    struct Case {
        std::string text;
        std::vector<ColourRun> want;
    };
    const Case cases[] = {
        {"a=1", {}},
        {"a=1 ; note\r\nb=2", {{4, 10, kGrey}}},
        {"a=1 // note\nb=2", {{4, 11, kGrey}}},
        {"x /* one\r\ntwo */ y", {{2, 16, kGrey}}},
        {"x /* never closed", {{2, 17, kGrey}}},
        {"#include <Orbelin.pqi>", {{0, 8, kDir}}},
        {"#define\tX 1", {{0, 7, kDir}}},
        // A directive at the end of a line stops there.
        {"#include\r\nnext", {{0, 8, kDir}}},
        // Comment marks inside quotes are text, in either quote.
        {"print(\"a;b//c\") ; c", {{16, 19, kGrey}}},
        {"print('/*x') // c", {{13, 17, kGrey}}},
        // A quote left open runs to the end and hides what follows.
        {"s=\"open ; not a comment", {}},
        // Everything after ";" is comment, a "#" and a quote included.
        {"; #define 'x", {{0, 12, kGrey}}},
        {"a /*1*/ b ;2", {{2, 7, kGrey}, {10, 12, kGrey}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColourRuns(c.text), c.want);
    }
}

}  // namespace
}  // namespace viewer
