// The publishing wizard under wine: a Zephorin production with a data file
// walked through every step with posted clicks, generated with OK, and its
// bundle and data file read back through the System library; screenshots of
// each page on the way, the legend and the summary.
#include "editor/publish/publish_wizard_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "base/testing/scratch_folder.h"
#include "editor/publish/publish_plan.h"
#include "editor/publish/system_seams.h"
#include "editor/publish/test_container.h"
#include "editor/publish/test_content_key.h"
#include "ui/harness/harness_win.h"
#include "ui/win/control_win.h"
#include "ui/win/form_win.h"

namespace publish {
namespace {

namespace harness = ui::harness;

// Stands in for the editor's services with fixed answers, so both tests run without the real
// script packer. The editor folder is only a name here, and no script is ever found to contain a
// searched text.
class FixtureServices : public PublishServices {
public:
    std::string EditorFolder() override { return "C:\\editor\\"; }
    std::vector<std::string> GetScriptStrings(const std::string&) override {
        // The fixture script names neither image, so this list is what ties them to the
        // production. The first test writes both under proj and later expects both in the bundle
        // under these same stored names.
        return {"gfx\\logo.gif", "b.gif"};
    }
    // Writes a readable line in place of a packed script, through the real file system, so the
    // bundle can later prove which script was packed and with which flags. For intro.pq in the
    // first test the line is "packed intro.pq 327680".
    base::Status PackScript(const std::string& scriptPath, const std::string& outputPath, uint16_t flags) override {
        std::string text = "packed ";
        text += FileNameOf(scriptPath);
        text += ' ';
        text += std::to_string(ProductionFlagsOf(flags));
        return base::RealFileSystem().WriteAll(outputPath, text);
    }
    bool LocateInScript(const std::string&, const std::string&) override { return false; }
};

// Fails each request for a stand-alone program. Neither test generates one: the first generates a
// Zephorin bundle and the second cancels.
class NoPrograms : public ProgramMaker {
public:
    base::Status MakeExe(const std::string&, const std::string&) override {
        return base::Status::Error("no program in this test");
    }
};

// A failed save marks the test as failed but lets the walk go on, so later pages are still
// checked.
void Screenshot(HWND window, const std::string& name) {
    EXPECT_TRUE(harness::SaveScreenshot(window, std::string(ORBELIN_SCREENSHOT_DIR) + "/" + name + ".png"));
}

// Finds a control by its name in the form's own control tree, for check boxes and other controls
// the tests don't look up by caption. Gives null when the window belongs to no control or the form
// has no such child.
HWND Named(HWND window, const char* name) {
    ui::Control* form = ui::Control::FromHandle(window);
    ui::Control* control = form == nullptr ? nullptr : form->FindChild(name);
    return control == nullptr ? nullptr : control->Handle();
}

// The caption "Step n/5" is the sign that the page has changed, so the click is followed by
// pumping until it appears and then until the queue is idle. Acting sooner could hit the page
// being left. If the caption never comes, the failure prints the one that was expected.
void ClickAndWaitForCaption(HWND window, HWND control, const std::string& caption) {
    harness::Click(control);
    EXPECT_TRUE(harness::PumpUntil([&] { return harness::WindowText(window) == caption; })) << caption;
    harness::PumpUntilIdle();
}

TEST(PublishWizardWindow, ZephorinWithDataFileWalkedAndGenerated) {
    base::testing::ScratchFolder scratch;
    scratch.Write("proj/intro.pq", "<<\r\nhello\r\n>>\r\n");
    scratch.Write("proj/b.gif", "GIF b");
    scratch.Write("proj/gfx/logo.gif", "GIF logo");
    scratch.Write("proj/extra.txt", "extra text");
    const std::string project = scratch.Text() + "\\proj\\";

    FixtureServices services;
    NoPrograms programs;
    SystemContainerMaker containers;
    // The real key block maker runs here with the test key, so generation goes through the System
    // library's wrapping as well.
    WrappedKeyBlockMaker keys({testing::FromHex(testing::kTestModulus), testing::kTestPublicExponent});
    GenerationSeams seams{base::RealFileSystem(), base::RealProcessRunner(), containers, programs, keys};
    // The services and seams are declared ahead of the form, so they are destroyed after it.
    TNewPublishForm form(services, seams);
    // The walk finds buttons and pages by their English captions, so the language must be set
    // before the window is shown.
    form.Localize("English");
    form.SetScriptFile(project + "intro.pq");

    std::vector<std::string> steps;
    // Registered before ShowModal, since the whole walk has to happen while the modal form is
    // open. The checks on the written files come after ShowModal has returned.
    harness::WhenWindowShown(std::string(kPublishFormClass), [&](HWND window) {
        harness::PumpUntilIdle();
        steps.push_back(harness::WindowText(window));
        EXPECT_FALSE(IsWindowEnabled(harness::FindChildWindow(window, "Button", "&Prev")));
        EXPECT_FALSE(IsWindowEnabled(harness::FindChildWindow(window, "Button", "&OK")));
        // Box 2 chooses production type 2, the Zephorin bundle, which decides the option page
        // shown in step 2.
        harness::Click(Named(window, "CheckBox2"));
        harness::PumpUntilIdle();
        Screenshot(window, "publish_step1");
        // These two handles are used for the rest of the walk, so the buttons must remain the same
        // windows from page to page.
        const HWND next = harness::FindChildWindow(window, "Button", "&Next");
        const HWND prev = harness::FindChildWindow(window, "Button", "&Prev");
        ClickAndWaitForCaption(window, next, "Step 2/5");
        // Box 12 is type 2's data file option; it adds kWriteDataFile to the flags, and step 4
        // then asks for the DAT filename.
        harness::Click(Named(window, "CheckBox12"));
        harness::PumpUntilIdle();
        Screenshot(window, "publish_step2_zephorin");
        ClickAndWaitForCaption(window, next, "Step 3/5");
        EXPECT_NE(harness::FindChildWindow(window, "", "Enter here your ZPH filename"), nullptr);
        harness::Click(Named(window, "LegendButton"));
        // The legend is a window of its own on this thread, not a child of the wizard, so the test
        // waits for it by its class.
        EXPECT_TRUE(harness::PumpUntil([] { return harness::FindThreadWindow(kLegendFormClass) != nullptr; }));
        harness::PumpUntilIdle();
        Screenshot(window, "publish_step3_avo");
        Screenshot(harness::FindThreadWindow(kLegendFormClass), "publish_legend");

        ClickAndWaitForCaption(window, next, "Step 4/5");
        EXPECT_NE(harness::FindThreadWindow(kLegendFormClass), nullptr);  // still shown on the data file's list
        EXPECT_NE(harness::FindChildWindow(window, "", "Enter here your DAT filename"), nullptr);
        // The tree's extra.txt into the data file's list.
        PublishWizard& model = form.Model();
        // The node is chosen through the model by its path, because its index depends on how the
        // tree was filled. The Add button then acts on that selection.
        for (size_t node = 0; node < model.Files().Nodes().size(); ++node) {
            if (model.Files().Nodes()[node].path == "extra.txt") model.SelectNode(static_cast<int>(node));
        }
        harness::Click(harness::FindChildWindow(window, "Button", "<<< Add <<<"));
        harness::PumpUntilIdle();
        Screenshot(window, "publish_step4_data");
        // Going back and forward again must not lose the data file's list: extra.txt is still
        // expected in intro.dat at the end.
        ClickAndWaitForCaption(window, prev, "Step 3/5");
        ClickAndWaitForCaption(window, next, "Step 4/5");
        ClickAndWaitForCaption(window, next, "Step 5/5");
        EXPECT_EQ(harness::FindThreadWindow(kLegendFormClass), nullptr);  // the summary closed it
        EXPECT_NE(harness::FindChildWindow(window, "", "intro.zph"), nullptr);
        EXPECT_NE(harness::FindChildWindow(window, "", "intro.dat"), nullptr);
        Screenshot(window, "publish_step5_summary");
        harness::Click(harness::FindChildWindow(window, "Button", "&OK"));
    });
    form.ShowModal();
    // Shows that the callback ran exactly once and began on the first page. If it never ran, the
    // list is empty and the test stops here instead of looking for files nobody generated.
    ASSERT_EQ(steps, std::vector<std::string>{"Step 1/5"});

    using testing::EntryText;
    const std::string bundle = project + "published\\intro.zph";
    EXPECT_EQ(EntryText(bundle, "intro.pqv"), "packed intro.pq 327680");
    EXPECT_EQ(EntryText(bundle, "gfx\\logo.gif"), "GIF logo");
    EXPECT_EQ(EntryText(bundle, "b.gif"), "GIF b");
    EXPECT_EQ(EntryText(project + "published\\intro.dat", "extra.txt"), "extra text");
    // The packed script belongs inside the bundle only; no loose copy may remain beside it.
    EXPECT_FALSE(base::RealFileSystem().Exists(project + "published\\intro.pqv"));
}

TEST(PublishWizardWindow, EachTypeShowsItsOptionPageAndCancelCloses) {
    base::testing::ScratchFolder scratch;
    scratch.Write("proj/intro.pq", "<<\r\nhello\r\n>>\r\n");
    FixtureServices services;
    NoPrograms programs;
    SystemContainerMaker containers;
    // An empty key is enough, because this test leaves with Escape and never generates.
    WrappedKeyBlockMaker keys({});
    GenerationSeams seams{base::RealFileSystem(), base::RealProcessRunner(), containers, programs, keys};
    TNewPublishForm form(services, seams);
    form.Localize("English");
    form.SetScriptFile(scratch.Text() + "\\proj\\intro.pq");

    harness::WhenWindowShown(std::string(kPublishFormClass), [&](HWND window) {
        harness::PumpUntilIdle();
        const HWND next = harness::FindChildWindow(window, "Button", "&Next");
        const HWND prev = harness::FindChildWindow(window, "Button", "&Prev");
        // A text each option page alone shows.
        const char* texts[] = {"My Script Settings", "Bundle together AVOs and script into a single Zephorin file",
                               "Bundle together AVOs, video, and script into a single Lumiweave Video file",
                               "Generate stand-alone executable file"};
        // Each round starts and ends on step 1, so the next type box can be clicked there.
        for (int type = 1; type <= 4; ++type) {
            harness::Click(Named(window, ("CheckBox" + std::to_string(type)).c_str()));
            ClickAndWaitForCaption(window, next, "Step 2/5");
            const HWND shown = harness::FindChildWindow(window, "Static", texts[type - 1]);
            EXPECT_TRUE(shown != nullptr && IsWindowVisible(shown)) << type;
            // Next is enabled at once because the options start with an output ticked for each
            // type: boxes 6, 11, 15 and 19.
            EXPECT_TRUE(IsWindowEnabled(next)) << type;
            if (type == 3) {
                // The picture box follows box 20, which starts unticked, so one click must enable
                // it.
                EXPECT_FALSE(IsWindowEnabled(Named(window, "PictureBox")));
                harness::Click(Named(window, "CheckBox20"));
                harness::PumpUntilIdle();
                EXPECT_TRUE(IsWindowEnabled(Named(window, "PictureBox")));
            }
            if (type == 1) {
                // Ticking the plain copy disables the single bundle.
                harness::Click(Named(window, "CheckBox5"));
                harness::PumpUntilIdle();
                EXPECT_FALSE(IsWindowEnabled(Named(window, "CheckBox9")));
            }
            Screenshot(window, "publish_step2_type" + std::to_string(type));
            ClickAndWaitForCaption(window, prev, "Step 1/5");
        }
        // Escape cancels the form, which lets ShowModal below return.
        harness::PressKey(window, VK_ESCAPE);
    });
    form.ShowModal();
    EXPECT_FALSE(IsWindowVisible(form.Window().Handle()));
}

}  // namespace
}  // namespace publish
