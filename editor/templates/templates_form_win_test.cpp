// The wizard under wine: the shipped template with every item kind walked
// page by page with posted clicks, finished, and its script run through the
// staged player; an include part's error shown with its line.
#include "editor/templates/templates_form_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/testing/scratch_folder.h"
#include "editor/templates/template_generator.h"
#include "ui/harness/harness_win.h"
#include "ui/win/application_win.h"
#include "ui/win/form_win.h"

namespace templates {
namespace {

namespace harness = ui::harness;

class QuietHost : public GenerationHost {
public:
    void ShowMessage(std::string_view message) override { messages.emplace_back(message); }
    void Idle() override {}
    void SetIdlePriority(bool) override {}
    std::vector<std::string> messages;
};

// A copy of a folder of templates, so the temporary scripts of the runs go
// into the test's own folder.
std::string CopyTemplates(const base::testing::ScratchFolder& folder, const char* from) {
    std::filesystem::copy(std::filesystem::path(ORBELIN_TEMPLATES_SOURCE) / from, folder.Path(),
                          std::filesystem::copy_options::recursive);
    return folder.Path().string() + "\\";
}

void Screenshot(HWND window, const std::string& name) {
    EXPECT_TRUE(harness::SaveScreenshot(window, std::string(ORBELIN_SCREENSHOT_DIR) + "/" + name + ".png"));
}

HWND Button(HWND window, const char* caption) {
    return harness::FindChildWindow(window, "Button", caption);
}

// Clicks the button and waits for a text of the next page.
void ClickAndWaitFor(HWND window, const char* caption, const char* shownText) {
    harness::Click(Button(window, caption));
    EXPECT_TRUE(harness::PumpUntil([&] { return harness::FindChildWindow(window, "", shownText) != nullptr; }))
        << shownText;
    harness::PumpUntilIdle();
}

TEST(TemplatesForm, WalksEveryPageOfTheShippedTemplateAndItsScriptRuns) {
    base::testing::ScratchFolder folder;
    const std::string templates = CopyTemplates(folder, "shipped/Script");
    const std::string answer = "He said \"yes\" \\0x41";

    TTemplatesForm form;
    form.playerPath = ORBELIN_STAGED_PLAYER;
    std::vector<std::string> visited;
    harness::WhenWindowShown(std::string(kTemplatesFormClass), [&](HWND window) {
        harness::PumpUntilIdle();
        visited.push_back(harness::WindowText(window));
        EXPECT_FALSE(IsWindowEnabled(Button(window, "&Prev")));
        EXPECT_FALSE(IsWindowEnabled(Button(window, "&Finish")));
        SetWindowTextA(harness::FindChildWindow(window, "Edit", "My \"first\" script"), answer.c_str());
        Screenshot(window, "templates_page0");
        ClickAndWaitFor(window, "&Next", "How many");
        Screenshot(window, "templates_page1");
        // Back and forth keeps the answers.
        ClickAndWaitFor(window, "&Prev", "Title of the script");
        EXPECT_NE(harness::FindChildWindow(window, "Edit", answer), nullptr);
        ClickAndWaitFor(window, "&Next", "How many");
        ClickAndWaitFor(window, "&Next", "Music file");
        Screenshot(window, "templates_page2");
        // The page's JUMP leads to the last page, where Finish is enabled.
        ClickAndWaitFor(window, "&Next", "Press Finish to write the script.");
        EXPECT_FALSE(IsWindowEnabled(Button(window, "&Next")));
        EXPECT_TRUE(IsWindowEnabled(Button(window, "&Finish")));
        Screenshot(window, "templates_page3");
        harness::Click(Button(window, "&Finish"));
    });
    int32_t errorLine = -1;
    std::string files = "untouched";
    const std::string text = form.RunTemplate(templates + "Answers.pqt", 0, folder.Path().string(), errorLine, files);
    form.Free();
    ASSERT_EQ(visited, (std::vector<std::string>{"Template - Every question"}));
    EXPECT_EQ(errorLine, 0);
    EXPECT_EQ(files, "");
    EXPECT_NE(text.find("$title = \"He said \\0x00000022yes\\0x00000022 \\0x0000005c0x41\""), std::string::npos)
        << text;

    // The generated script, run through the player, holds the answer unchanged.
    ParsedTemplate checking;
    checking.scriptPart = SplitTemplateLines(text);
    for (const char* line : {"if($title == \"He said \\0x22yes\\0x22 \\0x0000005c0x41\")", "if(%back == 0x00004080)"}) {
        checking.scriptPart.push_back(line);
        checking.scriptPart.insert(checking.scriptPart.end(), {"<<", "ok", ">>", "endif()"});
    }
    QuietHost host;
    PageHistory history;
    TemplateGenerator generator(base::RealFileSystem(), RealScriptFiles(), base::RealProcessRunner(), host);
    const GenerationResult run =
        generator.Generate(checking, history, {ORBELIN_STAGED_PLAYER, templates, templates, ""});
    // The player's console on Windows writes each line end as CR CR LF,
    // which reads as a line and an empty one.
    std::vector<std::string> printed;
    for (std::string& line : SplitTemplateLines(run.text)) {
        if (!line.empty()) printed.push_back(std::move(line));
    }
    EXPECT_EQ(printed, (std::vector<std::string>{"ok", "ok"})) << text;
}

TEST(TemplatesForm, AnIncludePartsErrorStaysShownWithItsLine) {
    base::testing::ScratchFolder folder;
    const std::string templates = CopyTemplates(folder, "testdata");
    TTemplatesForm form;
    EXPECT_EQ(ui::Application::Get().HintPauseMs(), 0);
    form.playerPath = ORBELIN_STAGED_PLAYER;
    bool shown = false;
    harness::WhenWindowShown(std::string(kTemplatesFormClass), [&](HWND window) {
        harness::PumpUntilIdle();
        harness::Click(Button(window, "&Finish"));
        shown = harness::PumpUntil(
            [&] { return harness::FindChildWindow(window, "", "*** Error *** line 4") != nullptr; }, 20000);
        harness::PumpUntilIdle();
        EXPECT_FALSE(IsWindowEnabled(Button(window, "&Cancel")));
        Screenshot(window, "templates_include_error");
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    int32_t errorLine = -1;
    const std::string text = form.RunTemplate(templates + "include_error.pqt", 0, folder.Path().string(), errorLine,
                                              *std::make_unique<std::string>());
    form.Free();
    EXPECT_EQ(ui::Application::Get().HintPauseMs(), 500);
    EXPECT_TRUE(shown);
    EXPECT_EQ(text, "");
    EXPECT_EQ(errorLine, -1);  // a run that did not finish sets nothing
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "broken.txt"));
}

}  // namespace
}  // namespace templates
