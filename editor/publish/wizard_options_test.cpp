#include "editor/publish/wizard_options.h"

#include <gtest/gtest.h>

#include "editor/publish/publish_plan.h"

namespace publish {
namespace {

// The boxes 5 to 9 as a word: "t" ticked, "-" unticked, "x" disabled.
std::string TypeOneBoxes(const WizardOptions& options) {
    std::string boxes;
    for (int box = 5; box <= 9; ++box) boxes += !options.Enabled(box) ? 'x' : options.Ticked(box) ? 't' : '-';
    return boxes;
}

// Clicks as the window does: the box toggles, then its rule runs.
std::optional<bool> Click(WizardOptions& options, int box) {
    options.SetTicked(box, !options.Ticked(box));
    return options.Click(box);
}

TEST(WizardOptions, TypeOneBoxesFollowTheirRules) {
    struct Case {
        std::vector<int> clicks;
        std::string boxes;
        bool next;
    };
    const Case cases[] = {
        {{}, "-t---", true},
        {{5}, "t---x", true},             // 5 unticks 6 and 7, and disables 9
        {{7}, "--t--", true},
        {{8}, "-t-t-", true},
        {{9}, "-t--t", true},
        {{8, 9}, "-t--t", true},          // 9 unticks 8
        {{9, 8}, "-t-t-", true},          // 8 unticks 9
        {{6}, "-----", false},            // nothing ticked: no output
        {{6, 9}, "-t--t", true},          // 9 with neither 6 nor 7 ticks 6
        {{7, 9}, "--t-t", true},          // 9 keeps the protected form
        {{9, 5}, "t---x", true},          // 5 disables and unticks 9
        {{9, 5, 5}, "-----", false},      // 9 is enabled again, still unticked
    };
    for (const Case& c : cases) {
        WizardOptions options;
        std::optional<bool> next = true;
        for (int box : c.clicks) next = Click(options, box);
        EXPECT_EQ(TypeOneBoxes(options), c.boxes) << "clicks " << c.clicks.size();
        EXPECT_EQ(next.value_or(true), c.next) << "clicks " << c.clicks.size();
    }
}

TEST(WizardOptions, OneTypeIsAlwaysChosenAndEachOutputBoxGatesNext) {
    WizardOptions options;
    options.SetTicked(3, false);  // the window may untick; the click ticks it again
    EXPECT_FALSE(options.Click(3).has_value());
    EXPECT_EQ(options.ProductionType(), 3);
    for (int box = 1; box <= 4; ++box) EXPECT_EQ(options.Ticked(box), box == 3);

    for (int box : {11, 15, 19}) {
        EXPECT_EQ(Click(options, box), false) << box;
        EXPECT_EQ(Click(options, box), true) << box;
    }
    EXPECT_FALSE(options.PictureEnabled());
    Click(options, 20);
    EXPECT_TRUE(options.PictureEnabled());
}

TEST(WizardOptions, FlagsOfEveryTypeAndBox) {
    struct Case {
        int type;
        std::vector<int> ticked;
        uint16_t flags;
    };
    const Case cases[] = {
        {1, {6}, kScriptViewable},
        {1, {5}, kScriptCopy},
        {1, {5, 6, 7}, kScriptProtected},  // the strongest form wins when a profile sets several
        {1, {}, 0},
        {1, {6, 8}, kScriptViewable | kWriteDataFile},
        {1, {7, 9, 10}, kScriptProtected | kSingleBundle | kNoContextMenus},
        {2, {}, kZephorinBundle | kScriptViewable},
        {2, {12, 13, 14}, kZephorinBundle | kWriteDataFile | kNoIntroduction | kScriptProtected},
        {3, {}, kLumiweaveBundle | kScriptViewable},
        {3, {16, 17, 18, 20, 10},
         kLumiweaveBundle | kWriteDataFile | kNoIntroduction | kScriptProtected | kInformationFrame | kNoContextMenus},
        {3, {12, 13}, kLumiweaveBundle | kScriptViewable},  // another type's boxes do not count
        {4, {7, 14, 18}, kStandaloneProgram},
        {4, {10}, kStandaloneProgram | kNoContextMenus},
    };
    for (const Case& c : cases) {
        WizardOptions options;
        options.SetType(c.type);
        for (int box = 5; box < kBoxCount; ++box) options.SetTicked(box, false);
        for (int box : c.ticked) options.SetTicked(box, true);
        EXPECT_EQ(options.PublishFlags(), c.flags) << "type " << c.type << " case flags " << c.flags;
    }
}

}  // namespace
}  // namespace publish
