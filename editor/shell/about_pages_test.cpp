/*
 * Runs the page builders and the splash bar on literal input and compares exact strings and
 * numbers, with no window involved. English() serves the built-in table for both lookups, and the
 * product case swaps one of them to tell translated lines from the English ones. Stored statistics
 * are written by FormatStats and read back by SumWithStored, so the sums hold only while the two
 * agree on the format.
 */
#include "editor/shell/about_pages.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

AboutTexts English() {
    const auto text = [](int i) { return std::string(AboutEnglishTexts()[static_cast<size_t>(i)]); };
    return {text, text};
}

TEST(AboutPages, TheEngineVersionReadsAsItsTwoBytes) {
    EXPECT_EQ(ScriptVersionText(0x0450), "4.50");
    EXPECT_EQ(ScriptVersionText(0x1205), "12.05");
    EXPECT_EQ(ScriptVersionText(0x0001), "0.01");
}

TEST(AboutPages, StatisticsSumTheStoredSessionsWithThisOne) {
    const UsageStats session{90061, 1, 2, 0, 30, 0};  // 1 day, 1 hour, 1 minute, 1 second
    const UsageStats alone = SumWithStored(session, "");
    EXPECT_EQ(alone.uses, 1);
    const auto lines = StatisticsLines(English(), alone);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], "   editing sessions: 1");
    EXPECT_EQ(lines[2], "   total runnig time (d:h:m:s): 1 : 01 : 01 : 01");
    // One session of 90061 seconds: the average keeps counting hours past 24, where the total
    // above turns them into a day.
    EXPECT_EQ(lines[3], "   average running time (h:m:s): 25 : 01 : 01");
    EXPECT_EQ(lines[7], "   key strokes: 30");

    // Each counter differs, so a mixed-up field would show. The last one becomes 4 from 3 stored
    // uses plus this session, although the session's own field is 0.
    const UsageStats summed = SumWithStored(session, FormatStats({10, 4, 5, 6, 70, 3}));
    EXPECT_EQ(summed, (UsageStats{90071, 5, 7, 6, 100, 4}));
    EXPECT_EQ(SumWithStored(session, "damaged"), alone);
    EXPECT_EQ(AverageTimeText(7200, 0), "2 : 00 : 00");
}

TEST(AboutPages, ToolsAndPluginsAreListedWithTheirFileTypes) {
    const ListedTool tool{"AVO editor", "2.0", "edits objects", {"*.AVO", "*.Spr"}};
    EXPECT_EQ(BuiltInToolLines(tool, "Version ", "Supported files : "),
              (std::vector<std::string>{"   AVO editor (*)", "   Version 2.0", "   edits objects",
                                        "   Supported files : ", "   *.avo;", "   *.spr;", ""}));
    const ListedTool bare{"Dev", "1.0", "", {}};
    EXPECT_EQ(BuiltInToolLines(bare, "Version ", "Supported files : ")[4], "   ---");
    const ListedTool plugin{"Viewer", PluginVersionText(0x0102), "shows", {"PNG"}};
    EXPECT_EQ(plugin.version, "1.2");
    EXPECT_EQ(PluginLines(plugin, "Version ", "Supported files : ")[4], "   *.png;");
}

TEST(AboutPages, TheProductTabAlwaysCarriesTheEnglishCredits) {
    AboutTexts texts = English();
    // Only the lookup in use is replaced, so entry 4 reads "T4" and, joined with "4.50", gives
    // "T44.50"; texts from the English lookup stay unchanged.
    texts.text = [](int i) { return std::string("T").append(std::to_string(i)); };
    const auto product = ProductLines(texts, "4.50");
    EXPECT_EQ(product[1], std::string(AboutEnglishTexts()[6]));
    EXPECT_EQ(product[3], "   T44.50");
    EXPECT_EQ(LegalLines(texts)[3], std::string(AboutEnglishTexts()[8]));
}

TEST(AboutPages, TheSplashBarGrowsByWholeStepsAndStopsAtTheLast) {
    SplashProgress bar;
    EXPECT_EQ(bar.WidthPx(), 0);
    bar.SetStepCount(19);
    for (int i = 0; i < 14; ++i) bar.Step();
    // 367 / 19 is 19 whole pixels, and 14 steps make 266.
    EXPECT_EQ(bar.WidthPx(), 266);
    for (int i = 0; i < 10; ++i) bar.Step();
    // 24 calls in all, but the position stops at 19.
    EXPECT_EQ(bar.WidthPx(), 19 * 19);
    SplashProgress none;
    none.SetStepCount(0);
    none.Step();
    EXPECT_EQ(none.WidthPx(), 0);
}

}  // namespace
}  // namespace shell
