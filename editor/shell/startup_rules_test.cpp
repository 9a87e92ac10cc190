/*
 * Checks the start-up rules by calling them directly with fixed values, without a window. The
 * settings tests run on an in-memory store, where the value one call writes is what the next one
 * reads, so their steps depend on their order. The close gate is likewise driven through one
 * sequence of calls. The other tests compare plain results, mostly at the borders: near misses of
 * an extension, a path at the length limit, or a text with one number too many.
 */
#include "editor/shell/startup_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/testing/memory_settings_store.h"
#include "editor/shell/prefs_record.h"

namespace shell {
namespace {

TEST(StartupRules, SeveralInstancesOnlyWhenTheSettingSaysSo) {
    base::testing::MemorySettingsStore settings;
    EXPECT_FALSE(AllowsSeveralInstances(settings));
    // The missing value has been written by the call above, and a stored bool reads back as an
    // integer.
    EXPECT_EQ(*settings.ReadInteger(kEditorKey, "AMI"), 0);  // written as False
    ASSERT_TRUE(settings.WriteBool(kEditorKey, "AMI", true));
    EXPECT_TRUE(AllowsSeveralInstances(settings));
    // A read error that is not "not found" has to give False as well.
    ASSERT_TRUE(settings.WriteString(kEditorKey, "AMI", "yes"));  // another type
    EXPECT_FALSE(AllowsSeveralInstances(settings));
}

TEST(StartupRules, TheHandOverKeepsTheOrderAndSplitsAtEverySemicolon) {
    EXPECT_EQ(JoinHandOver({}), "");
    EXPECT_TRUE(SplitHandOver("").empty());
    const std::string text = JoinHandOver({"C:\\a.pq", "C:\\odd;name.pq", "D:\\p.pqp"});
    EXPECT_EQ(text, "C:\\a.pq;C:\\odd;name.pq;D:\\p.pqp;");
    // Three arguments come back as four parts, because the ";" in the second file name also
    // splits.
    EXPECT_EQ(SplitHandOver(text),
              (std::vector<std::string>{"C:\\a.pq", "C:\\odd", "name.pq", "D:\\p.pqp"}));
    EXPECT_EQ(SplitHandOver("tail without end"), std::vector<std::string>{});
}

TEST(StartupRules, FilesGoWhereTheirExtensionSays) {
    struct Case {
        std::string_view path;
        bool hasHandler;
        FileRoute route;
    };
    // The rows include clashes and near misses: "A.PQB" stays a script although a handler exists,
    // "x.q" does not match the end of ".pq", and the ".pq" of a folder name is ignored.
    const Case cases[] = {
        {"C:\\s\\a.pq", false, FileRoute::kScript},     {"C:\\s\\A.PQB", true, FileRoute::kScript},
        {"C:\\s\\inc.pqi", false, FileRoute::kScript},  {"x.pqm", false, FileRoute::kScript},
        {"x.pqt", false, FileRoute::kScript},           {"x.pqx", false, FileRoute::kShell},
        {"x.q", false, FileRoute::kShell},              {"C:\\p\\demo.PqP", false, FileRoute::kProject},
        {"C:\\d\\table.dbf", true, FileRoute::kToolOrPlugin}, {"C:\\d.pq\\readme.txt", false, FileRoute::kShell},
        {"C:\\d\\README", false, FileRoute::kShell},  // no extension is no script
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RouteFile(c.path, c.hasHandler), c.route);
    }
}

TEST(StartupRules, LongRecentPathsShowTheirDriveAndFileName) {
    // Built by appending: the cross compiler misreads a chain of + on
    // strings as an overlapping copy.
    const std::string name(23, 'n');
    // 14 characters of folder, 23 of name and 3 of extension make exactly 40, the longest path
    // shown whole; the "x" added below takes it over the limit.
    const std::string forty = std::string("C:\\folder\\sub\\").append(name).append(".pq");
    ASSERT_EQ(forty.size(), 40u);
    EXPECT_EQ(RecentCaption(1, forty), std::string("&1  ").append(forty));
    EXPECT_EQ(RecentCaption(2, std::string(forty).append("x")),
              std::string("&2  C:\\...\\").append(name).append(".pqx"));
    // This path has 42 characters; server and share together count as its drive.
    EXPECT_EQ(RecentCaption(3, "\\\\server\\share\\deep\\deeper\\deepest\\name.pq"),
              "&3  \\\\server\\share\\...\\name.pq");
}

TEST(StartupRules, CaretTextsAreThreeNumbers) {
    EXPECT_EQ(ParseCaretText("12:3:1"), (CaretText{12, 3, 1}));
    // In turn: empty, a number short, no digits, a number too many and an empty middle part.
    for (std::string_view bad : {"", "12:3", "a:b:c", "1:2:3:4", "1::3"}) EXPECT_FALSE(ParseCaretText(bad)) << bad;
}

TEST(StartupRules, UsageCountersAddUpAcrossRuns) {
    base::testing::MemorySettingsStore settings;
    // The uses given here are 0, yet the stored text ends in 1, because each call counts one use
    // itself.
    ASSERT_TRUE(AddRunToStats(settings, {60, 2, 3, 1, 123456789012, 0}));
    const std::string first = *settings.ReadString(kEditorKey, "stats");
    EXPECT_EQ(first.size(), 54u);
    EXPECT_EQ(first, "       60        2        3        1123456789012     1");
    ASSERT_TRUE(AddRunToStats(settings, {40, 0, 1, 0, 7, 0}));
    EXPECT_EQ(ParseStats(*settings.ReadString(kEditorKey, "stats")),
              (UsageStats{100, 2, 4, 1, 123456789019, 2}));

    // Five characters instead of 54, so the old sums are dropped and only the next run counts.
    ASSERT_TRUE(settings.WriteString(kEditorKey, "stats", "short"));
    ASSERT_TRUE(AddRunToStats(settings, {5, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ParseStats(*settings.ReadString(kEditorKey, "stats")), (UsageStats{5, 0, 0, 0, 0, 1}));

    // Counters that outgrow their fields stay at the largest that fits.
    EXPECT_EQ(FormatStats({1'500'000'000, 1, 1, 1, 5'000'000'000'000, 2'000'000}),
              "999999999        1        1        1999999999999999999");

    EXPECT_EQ(RunLengthSeconds(100, 3600, 100, 3700), 100);
    // 86400 + 400 - 86000 = 800.
    EXPECT_EQ(RunLengthSeconds(100, 86000, 101, 400), 800);  // over midnight
}

TEST(StartupRules, ProgramsOfTheShellAreKnownWhateverTheirCase) {
    for (const char* path : {"C:\\x\\setup.EXE", "run.bat", "a.Cmd", "b.lnk", "c.js", "d.VBS", "e.wsf", "f.ps1",
                             "g.msi", "h.scr", "i.com"})
        EXPECT_TRUE(IsShellProgram(path)) << path;
    // "exe" has no dot, and the ".exe" of a folder or in the middle of a name does not count.
    for (const char* path : {"notes.txt", "pic.bmp", "exe", "C:\\dir.exe\\readme", "x.exe.txt"})
        EXPECT_FALSE(IsShellProgram(path)) << path;
}

TEST(StartupRules, AMissingSkinFallsBackToDefaultThenToNone) {
    // Builds the test for existing skins from a list. The inner lambda holds its own copy, since
    // it is used after this call has ended.
    const auto only = [](std::vector<std::string> present) {
        return [present](std::string_view name) {
            return std::find(present.begin(), present.end(), name) != present.end();
        };
    };
    EXPECT_EQ(ResolveSkinName("blue", only({"blue", "default"})), "blue");
    EXPECT_EQ(ResolveSkinName("blue", only({"default"})), "default");
    EXPECT_EQ(ResolveSkinName("blue", only({})), kNoSkin);
    EXPECT_EQ(ResolveSkinName(kNoSkin, only({"default"})), kNoSkin);  // chosen on purpose
}

TEST(StartupRules, ACloseDuringARunWaitsForTheOutermostPollLoop) {
    CloseGate gate;
    EXPECT_FALSE(gate.DeferClose());  // no run: close at once
    gate.EnterRunLoop();
    gate.EnterRunLoop();  // a nested run started from inside the poll loop
    EXPECT_TRUE(gate.DeferClose());
    // Depth goes from 2 to 1, and the close keeps waiting.
    EXPECT_FALSE(gate.LeaveRunLoop());  // the outer loop is still on the stack
    EXPECT_TRUE(gate.ClosePending());
    // Depth reaches 0, so the waiting close is handed out, once.
    EXPECT_TRUE(gate.LeaveRunLoop());
    EXPECT_FALSE(gate.ClosePending());
    EXPECT_FALSE(gate.InRunLoop());
    gate.EnterRunLoop();
    EXPECT_FALSE(gate.LeaveRunLoop());  // no close was asked for this time
}

}  // namespace
}  // namespace shell
