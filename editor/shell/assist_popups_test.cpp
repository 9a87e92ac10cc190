/*
 * Checks the calculations behind the two pop-ups without opening a window or using a real font.
 * The member list tests call free functions on literal input: a row count gives a height, a caret
 * gives a position, a display line gives its drawn parts and the inserted text. The hint tests
 * feed entries through ParameterGroups or a ParameterHintModel and read back groups, size and
 * painting plan. A fixed-width measure takes the place of GDI there, so each pixel position can be
 * worked out by hand.
 */
#include "editor/shell/assist_popups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

using ::testing::ElementsAre;
using Groups = std::vector<std::vector<std::string>>;

TEST(MemberList, HeightFollowsTheRowsUpToFive) {
    EXPECT_EQ(MemberListHeight(1), 18);
    EXPECT_EQ(MemberListHeight(5), 74);
    // Six rows come to 4 + 6 * 14 = 88, exactly the cap, so more rows add nothing.
    EXPECT_EQ(MemberListHeight(6), 88);
    EXPECT_EQ(MemberListHeight(40), 88);
}

TEST(MemberList, PlacedAtTheCaretOrMovedLeftAndAbove) {
    CaretPlace place{.clientOrigin = {100, 200}, .caret = {50, 30}, .lineHeight = 16, .width = 600, .height = 400};
    const ui::Size form{300, 88};
    // x is 100 + 50 + 2 and y is 200 + 30 + 16.
    EXPECT_EQ(PlaceMemberList(place, form), (ui::Point{152, 246}));
    place.caret = {450, 30};  // 100 + 452 + 300 passes 100 + 600
    // Moved left, the list ends at the caret and the 2 pixels are dropped: 100 + 450 - 300 = 250.
    EXPECT_EQ(PlaceMemberList(place, form), (ui::Point{250, 246}));
    place.caret = {50, 350};  // 200 + 366 + 88 passes 200 + 400
    // Moved above, its bottom meets the top of the caret line: 200 + 350 - 88 = 462.
    EXPECT_EQ(PlaceMemberList(place, form), (ui::Point{152, 462}));
}

TEST(MemberList, RowsSplitIntoNameAndRest) {
    struct Case {
        std::string_view line, name, rest;
    };
    // The mark that splits the line stays with the rest, and the space before ":" stays with the
    // name.
    const Case cases[] = {
        {"position...", "position", "..."},
        {"get : function() : float", "get ", ": function() : float"},
        {"plain", "plain", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const MemberRowText row = SplitMemberRow(c.line);
        EXPECT_EQ(row.name, c.name);
        EXPECT_EQ(row.rest, c.rest);
    }
    std::string longLine = "x : ";
    longLine.append(400, 'p');
    // The rest starts at the ":", so it would be 402 characters long without the cut.
    EXPECT_EQ(SplitMemberRow(longLine).rest.size(), 255u);
}

TEST(MemberList, ChoiceInsertsTheNameWithItsSuffix) {
    const MemberInsertion object = InsertionFor("position", "position...");
    EXPECT_EQ(object.text, "position.");
    EXPECT_TRUE(object.isObject);
    const MemberInsertion instruction = InsertionFor("set", "set : procedure(x,y,z) ");
    EXPECT_EQ(instruction.text, "set (");
    EXPECT_FALSE(instruction.isObject);
}

TEST(ParameterHint, GroupsFromTheFormEnds) {
    struct Case {
        std::vector<std::string> entries;
        Groups groups;
    };
    // The last case has no closing "***": its entry stays and kNoParameter joins it in the same
    // group.
    const Case cases[] = {
        {{}, {{"*** unknown ***"}}},
        {{"***"}, {{"*** no parameter ***"}}},
        {{"x", " y", "***"}, {{"x", " y"}}},
        {{"x", "***", "***", "z", "***"}, {{"x"}, {}, {"z"}}},
        {{"***", "x", "***"}, {{"*** no parameter ***"}, {"x"}}},
        {{"x", "***", "***"}, {{"x"}, {"*** no parameter ***"}}},
        {{"x"}, {{"x", "*** no parameter ***"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.entries));
        EXPECT_EQ(ParameterGroups(c.entries), c.groups);
    }
}

// Every character 6 pixels wide, 7 in bold.
int Measure(std::string_view text, bool bold) {
    return static_cast<int>(text.size()) * (bold ? 7 : 6);
}

TEST(ParameterHint, SizeCountsTheWidestGroupWithItsWidestEntryBold) {
    ParameterHintModel hint;
    hint.SetParameters({"ab", "abcd", "***", "a", "***"});
    // Group 1: 12 + 24 -> 4 bold chars 28, + 4 + 6 + 4 = 54; + 8.
    EXPECT_EQ(hint.Size(Measure), (ui::Size{62, 34}));
    hint.SetParameters({});
    EXPECT_EQ(hint.Size(Measure), (ui::Size{8 + 15 * 7, 18}));
}

TEST(ParameterHint, PlanWritesTheCurrentParameterBoldInEveryGroup) {
    ParameterHintModel hint;
    // Three groups, the middle one empty: it has no texts but still takes its 16 pixels, so the
    // third group is drawn at y 2 + 2 * 16 = 34.
    hint.SetParameters({"x", "y", "***", "***", "a", "b", "c", "***"});
    EXPECT_FALSE(hint.SetCurrentParameter(1));
    EXPECT_TRUE(hint.SetCurrentParameter(2));
    const HintPaintPlan plan = hint.Plan(Measure);
    std::vector<std::string> drawn;
    for (const HintText& t : plan.texts) {
        drawn.push_back(std::string(t.text) + (t.bold ? "*" : "") + "@" + std::to_string(t.at.x) + "," +
                        std::to_string(t.at.y));
    }
    // A bold "b" is 7 wide, which puts the next ";" at 23 + 7 + 4 = 34 instead of 33.
    EXPECT_THAT(drawn, ElementsAre("x@3,2", ";@13,2", "y*@23,2", "a@3,34", ";@13,34", "b*@23,34", ";@34,34",
                                   "c@44,34"));
    EXPECT_THAT(plan.separatorYs, ElementsAre(17, 33));
    EXPECT_EQ(plan.size.height, 50);
    // New parameters start again at the first.
    hint.SetParameters({"q", "***"});
    EXPECT_EQ(hint.CurrentParameter(), 1);
}

TEST(ParameterHint, PlacedAtTheCaretRightAlignedOrAbove) {
    CaretPlace place{.clientOrigin = {100, 200}, .caret = {50, 30}, .lineHeight = 16, .width = 600,
                     .height = 400, .clientWidth = 580};
    const ui::Size form{200, 34};
    EXPECT_EQ(PlaceParameterHint(place, form), (ui::Point{150, 246}));
    place.caret = {500, 30};
    // 100 + 500 + 200 passes 700, so the hint ends at the client edge: 100 + 580 - 200 = 480.
    EXPECT_EQ(PlaceParameterHint(place, form), (ui::Point{480, 246}));
    place.clientOrigin = {-300, 200};  // never left of the screen
    place.clientWidth = 100;
    // Right-aligning would give -300 + 100 - 200 = -400, which is raised to 0.
    EXPECT_EQ(PlaceParameterHint(place, form).x, 0);
    place.clientOrigin = {100, 200};
    place.caret = {50, 390};
    EXPECT_EQ(PlaceParameterHint(place, form), (ui::Point{150, 556}));
}

}  // namespace
}  // namespace shell
