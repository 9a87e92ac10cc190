/*
 * Checks the menu rebuild on a real menu model and the tool start against an in-memory file system
 * and a fake process runner, so no program is really run.
 */
#include "editor/shell/external_tools.h"

#include <gtest/gtest.h>

#include "base/testing/fake_process_runner.h"
#include "base/testing/memory_file_system.h"

namespace shell {
namespace {

std::vector<std::string> Captions(const ui::MenuItem& menu) {
    std::vector<std::string> captions;
    for (size_t i = 0; i < menu.Count(); ++i) captions.push_back(menu.At(i).Caption());
    return captions;
}

TEST(ExternalMenu, ReplacesTheToolsAfterTheBuiltInEntries) {
    ui::MenuModel model;
    ui::MenuItem& tools = model.Root().Add({.caption = "&Tools"});
    tools.Add({.caption = "MPEG preview"});
    tools.Add({.caption = "-"});
    tools.Add({.caption = "Old tool"});
    std::vector<int> clicked;
    // The old separator and "Old tool" must go, and a new separator and the two tools take their
    // place behind "MPEG preview".
    UpdateExternalMenu(tools, {{"Paint", "Notes"}, {"c:\\paint.exe", "c:\\notes.exe"}},
                       [&](int tag) { clicked.push_back(tag); });
    EXPECT_EQ(Captions(tools), (std::vector<std::string>{"MPEG preview", "-", "Paint", "Notes"}));
    // Menu position 3 is "Notes", but its tag is 1: tags count the tools from 0 and leave out the
    // built-in entry and the separator.
    EXPECT_EQ(tools.At(3).Tag(), 1);
    tools.At(3).Click();
    EXPECT_EQ(clicked, (std::vector<int>{1}));

    // With no tools the separator goes too, so the menu does not end in a bare line. The null
    // callback is fine because no item is made.
    UpdateExternalMenu(tools, {}, nullptr);
    EXPECT_EQ(Captions(tools), (std::vector<std::string>{"MPEG preview"}));
}

TEST(ExternalMenu, ASeparatorThatIsTheFirstItemStays) {
    ui::MenuModel model;
    ui::MenuItem& tools = model.Root().Add({.caption = "&Tools"});
    tools.Add({.caption = "-"});
    // The only separator is at index 0 and counts as built in, so the rebuild adds its own behind
    // it and two stand side by side.
    UpdateExternalMenu(tools, {{"Paint"}, {"c:\\paint.exe"}}, nullptr);
    EXPECT_EQ(Captions(tools), (std::vector<std::string>{"-", "-", "Paint"}));
}

TEST(ExternalTool, StartsTheQuotedProgramWithThePagesFile) {
    base::testing::MemoryFileSystem files;
    files.Put("c:\\Program Files\\paint.exe", "");
    base::testing::FakeProcessRunner runner;
    // Two children are scripted, one for each of the two starts below.
    runner.Script({});
    runner.Script({});
    ASSERT_TRUE(StartExternalTool(runner, files, "Paint", "c:\\Program Files\\paint.exe", "c:\\s\\my page.pq"));
    ASSERT_TRUE(StartExternalTool(runner, files, "Paint", "c:\\Program Files\\paint.exe", ""));
    ASSERT_EQ(runner.Starts().size(), 2u);
    EXPECT_EQ(runner.Starts()[0].commandLine, "\"c:\\Program Files\\paint.exe\" \"c:\\s\\my page.pq\"");
    // The empty file still appears as a quoted empty argument and is not dropped.
    EXPECT_EQ(runner.Starts()[1].commandLine, "\"c:\\Program Files\\paint.exe\" \"\"");
    EXPECT_EQ(runner.Starts()[0].args.program, "c:\\Program Files\\paint.exe");
}

TEST(ExternalTool, AMissingOrFailingProgramIsAClearError) {
    base::testing::MemoryFileSystem files;
    base::testing::FakeProcessRunner runner;
    // The file system is empty, so the start must fail before the runner is asked; the empty list
    // of starts below proves it.
    const base::Status missing = StartExternalTool(runner, files, "Paint", "c:\\gone.exe", "a.pq");
    EXPECT_EQ(missing.Message(), "The external tool \"Paint\" cannot be started: the program is not there (c:\\gone.exe)");
    EXPECT_TRUE(runner.Starts().empty());

    // The program exists this time, so the file check passes and the error has to come from the
    // runner.
    files.Put("c:\\broken.exe", "");
    base::testing::ScriptedChild failing;
    failing.failsToStart = true;
    runner.Script(failing);
    const base::Status failed = StartExternalTool(runner, files, "Broken", "c:\\broken.exe", "a.pq");
    EXPECT_FALSE(failed);
    // Only the beginning is compared, since the reason after it is the runner's own text.
    EXPECT_TRUE(failed.Message().starts_with("The external tool \"Broken\" cannot be started: ")) << failed.Message();

    EXPECT_FALSE(StartExternalTool(runner, files, "Empty", "", "a.pq"));
}

}  // namespace
}  // namespace shell
