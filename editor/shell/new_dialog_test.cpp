/*
 * Tests the New dialog's model from its list to the steps a choice sets off, and the samples
 * opened at the first start. An in-memory file system takes the place of the disk and can be told
 * to fail its next operation. The plain tests drive the model and the planning functions directly.
 * The fixtures hand in callbacks that record each call as a string, so that one comparison checks
 * which steps ran, in what order and with which arguments.
 */
#include "editor/shell/new_dialog.h"

#include <gtest/gtest.h>

#include "base/testing/memory_file_system.h"
#include "base/testing/memory_settings_store.h"
#include "editor/shell/later_parts.h"
#include "editor/shell/launcher.h"
#include "editor/shell/prefs_record.h"

namespace shell {
namespace {

// Ends in a separator because the code under test appends subfolder names to it directly.
constexpr char kEditor[] = "c:\\ed\\";
// The order matters: FillNewDialog numbers the menu items by position, so the last caption belongs
// to "InternalPlugin4".
const std::vector<std::string> kTools = {"Production Assistant", "AVOs editor", "Audio synchronization",
                                         "DBF table editor"};

// Reads through ListedEntries, so the captions are those of the model's current kind, in the order
// the window would show them.
std::vector<std::string> Captions(const NewDialogModel& model) {
    std::vector<std::string> captions;
    for (const NewListEntry* entry : model.ListedEntries()) captions.push_back(entry->caption);
    return captions;
}

// The three templates lie one folder deep, directly in the templates folder and two folders deep.
// The first one alone may show up in the list.
TEST(NewDialog, FileModeListsBuiltInsToolsPluginsAndTemplatesOneFolderDeep) {
    base::testing::MemoryFileSystem fs;
    fs.Put("c:\\ed\\Templates\\Files\\Shows\\slides.pqt", "TITLE=Slide show\r\n");
    fs.Put("c:\\ed\\Templates\\Files\\loose.pqt", "TITLE=Loose\r\n");
    fs.Put("c:\\ed\\Templates\\Files\\Shows\\deeper\\hidden.pqt", "TITLE=Hidden\r\n");
    NewDialogModel model("c:\\work");
    FillNewDialog(model, kNewFileKind, fs, kEditor, kTools, {{"Drawing", "P000001000"}});

    EXPECT_EQ(model.Caption(), "New File");
    EXPECT_EQ(Captions(model), (std::vector<std::string>{"Empty Script", "Empty Text File", "Empty Template",
                                                         "Production Assistant", "AVOs editor",
                                                         "Audio synchronization", "DBF table editor", "Drawing",
                                                         "Slide show"}));
    // Templates are added after the built-in entries, tools and plug-in commands, so the single
    // template found is the last entry.
    const NewListEntry& slides = *model.ListedEntries().back();
    EXPECT_EQ(slides.defaultName, "slides");
    EXPECT_EQ(slides.templatePath, "c:\\ed\\Templates\\Files\\Shows\\slides.pqt");
    // The three empty documents take positions 0 to 2 and the tools 3 to 6, so position 6 is the
    // fourth tool.
    EXPECT_EQ(model.ListedEntries()[6]->menuItemName, "InternalPlugin4");
}

TEST(NewDialog, SelectingAndTypingDriveTheFieldsAndOk) {
    base::testing::MemoryFileSystem fs;
    NewDialogModel model("c:\\work");
    FillNewDialog(model, kNewFileKind, fs, kEditor, kTools, {});
    // Filling the model selects nothing, so OK starts off.
    EXPECT_FALSE(model.OkEnabled());

    model.Select(0);
    EXPECT_EQ(model.Name(), "ScriptFilename");
    EXPECT_EQ(model.Folder(), "c:\\ed\\projects\\");
    EXPECT_TRUE(model.OkEnabled());
    // "Empty Script" has a default name, so clearing the name turns OK off and typing "demo" turns
    // it on again. Result below relies on that, since it returns an empty result while OK is off.
    model.EditName("");
    EXPECT_FALSE(model.OkEnabled());
    model.EditName("demo");
    model.EditFolder("d:\\shows");
    // The typed folder has no trailing separator; Result adds it before the name.
    EXPECT_EQ(model.Result(), (NewResult{kNewEmptyScript, "Empty Script", "d:\\shows\\demo", "", ""}));

    model.Select(3);  // a tool has no default name: OK stays on
    model.EditName("");
    EXPECT_TRUE(model.OkEnabled());

    // Dropping the selection clears the name and turns OK off, and the result falls back to typeId
    // 0.
    model.Select(-1);
    EXPECT_EQ(model.Name(), "");
    EXPECT_FALSE(model.OkEnabled());
    EXPECT_EQ(model.Result().typeId, 0);
}

TEST(NewDialog, ProjectModeFollowsTheProjectName) {
    base::testing::MemoryFileSystem fs;
    // The template is empty and so has no TITLE line; its entry is expected under the file name
    // without extension, "kiosk".
    fs.Put("c:\\ed\\Templates\\Projects\\Kiosk\\kiosk.pqt", "");
    NewDialogModel model("c:\\work");
    // This is the constructor's proposal, built from the current directory before any entry is
    // selected.
    EXPECT_EQ(model.ProjectFolder(), "c:\\work\\NewProject");
    FillNewDialog(model, kNewProjectKind, fs, kEditor, kTools, {});
    EXPECT_EQ(model.Caption(), "New Project");
    // The tool captions passed in do not appear, because FillNewDialog adds tools for the file
    // kind alone.
    EXPECT_EQ(Captions(model), (std::vector<std::string>{"Empty Project", "kiosk"}));

    model.Select(0);
    EXPECT_EQ(model.ProjectFolder(), "c:\\ed\\projects\\ProjectName");
    model.EditProjectName("Tour");
    // Typing a project name swaps the last part of the folder and keeps its parent.
    EXPECT_EQ(model.ProjectFolder(), "c:\\ed\\projects\\Tour");
    model.ChooseFolder("d:\\p");
    // The chosen folder becomes the parent, and the name typed earlier is appended to it.
    EXPECT_EQ(model.ProjectFolder(), "d:\\p\\Tour");
    const NewAction action = PlanNew(model.Result());
    EXPECT_EQ(action.kind, NewAction::kProject);
    EXPECT_EQ(action.projectName, "Tour");
    // The plan cuts the folder out of the result's path "d:\p\Tour\Tour", which is why it ends in
    // a separator here although the model's own field does not.
    EXPECT_EQ(action.projectFolder, "d:\\p\\Tour\\");
}

// A fresh model has no types at all, so AddEntry must return its message and leave the list empty.
TEST(NewDialog, UnregisteredTypeIsRefused) {
    NewDialogModel model;
    EXPECT_EQ(model.AddEntry(9, "x", "", "", ""), "Entry type not registered: 9");
    EXPECT_TRUE(model.ListedEntries().empty());
}

TEST(NewDialog, PlansGiveTheExtensionAndTheFolderToMake) {
    struct Case {
        int32_t typeId;
        std::string path;
        NewAction::Kind kind;
        std::string target, folder;
    };
    // The rows cover a name without an extension, one whose extension has to be replaced
    // ("notes.pq" as a text file), a tool, and the empty result.
    const Case cases[] = {
        {kNewEmptyScript, "d:\\new\\demo", NewAction::kScriptPage, "d:\\new\\demo.pq", "d:\\new\\"},
        {kNewEmptyText, "d:\\new\\notes.pq", NewAction::kTextPage, "d:\\new\\notes.txt", "d:\\new\\"},
        {kNewEmptyTemplate, "d:\\t\\mine", NewAction::kTemplatePage, "d:\\t\\mine.pqt", "d:\\t\\"},
        {kNewFileFromTemplate, "d:\\new\\slides", NewAction::kFileFromTemplate, "d:\\new\\slides.pq", "d:\\new\\"},
        {kNewTool, "c:\\work\\", NewAction::kTool, "", ""},  // a tool makes no folder
        {0, "", NewAction::kNothing, "", ""},
    };
    for (const Case& c : cases) {
        // Caption, template and menu item stay empty because the fields compared below depend on
        // the type id and the path alone.
        const NewAction action = PlanNew(NewResult{c.typeId, "", c.path, "", ""});
        EXPECT_EQ(action.kind, c.kind) << c.path;
        EXPECT_EQ(action.target, c.target) << c.path;
        EXPECT_EQ(action.folderToMake, c.folder) << c.path;
    }
}

TEST(NewDialog, ExistingTargetIsReportedAndFoldersAreMadeWithParents) {
    base::testing::MemoryFileSystem fs;
    fs.Put("d:\\new\\demo.pq", "kept");
    // The result's path has no extension. The plan adds ".pq" before the lookup, and so it meets
    // the existing demo.pq.
    EXPECT_TRUE(PlanOverwrites(fs, PlanNew(NewResult{kNewEmptyScript, "", "d:\\new\\demo", "", ""})));
    EXPECT_FALSE(PlanOverwrites(fs, PlanNew(NewResult{kNewEmptyScript, "", "d:\\new\\other", "", ""})));

    // None of the three folders exists yet, and the trailing separator must not count as a
    // further, empty folder.
    ASSERT_TRUE(MakeFolders(fs, "d:\\a\\b\\c\\").IsOk());
    EXPECT_TRUE(fs.IsFolder("d:\\a\\b\\c"));
    EXPECT_TRUE(fs.IsFolder("d:\\a\\b"));

    ASSERT_TRUE(CreateEmptyTarget(fs, "d:\\a\\b\\c\\gen.pq").IsOk());
    EXPECT_EQ(fs.Get("d:\\a\\b\\c\\gen.pq"), "");
    // The next write is made to fail, to check that a failed replacement returns an error and
    // leaves the old content in place.
    fs.FailNext(base::testing::FsOp::kWrite);
    EXPECT_FALSE(CreateEmptyTarget(fs, "d:\\new\\demo.pq").IsOk());
    EXPECT_EQ(fs.Get("d:\\new\\demo.pq"), "kept");
}

TEST(NewDialog, TheProjectMenusItemOpensProjectsUnlessOneIsOpen) {
    EXPECT_EQ(ModeForNewClick(0, false), NewClickMode::kFiles);
    // An open project blocks the project item alone; the file item opens the files either way.
    EXPECT_EQ(ModeForNewClick(0, true), NewClickMode::kFiles);
    EXPECT_EQ(ModeForNewClick(1, false), NewClickMode::kProjects);
    EXPECT_EQ(ModeForNewClick(1, true), NewClickMode::kProjectAlreadyOpen);
}

// Records what carrying a result out asked of the main window.
class CarryOutNewTest : public ::testing::Test {
protected:
    // Each callback captures the fixture and appends to calls_. The answers are read when a step
    // is called, so a test can change replace_ or projectMade_ between runs.
    NewSteps Steps() {
        NewSteps steps;
        steps.askReplace = [this](const std::string& path) {
            calls_.push_back("ask " + path);
            return replace_;
        };
        steps.reportFailure = [this](const std::string&) { calls_.emplace_back("failure"); };
        steps.newSavedPage = [this](NewAction::Kind, const std::string& path) {
            calls_.push_back("page " + path);
            return true;
        };
        steps.clickMenuItem = [this](const std::string& name) { calls_.push_back("click " + name); };
        steps.createProject = [this](const std::string& name, const std::string& folder,
                                     bool withMainScript) {
            // The last word shows the withMainScript flag: "main" for an empty project, "bare" for
            // one that a template is going to fill.
            calls_.push_back("project " + name + " " + folder + (withMainScript ? " main" : " bare"));
            return projectMade_;
        };
        // Judges the header by the file's name, so the tests need no real template: "headed.pqt"
        // leads to 15 header lines and any other name to 0.
        steps.validFileHeader = [](const std::string& path) { return path.ends_with("headed.pqt"); };
        steps.doTemplate = [this](const std::string& path, int headerLines, const std::string& destination) {
            calls_.push_back("template " + path + " " + std::to_string(headerLines) + " " + destination);
        };
        return steps;
    }
    // Takes a result through PlanNew and CarryOutNew as the window does. The record is cleared for
    // each run, while fs_ keeps its files from one run to the next within a test.
    std::vector<std::string> Run(const NewResult& result) {
        calls_.clear();
        CarryOutNew(fs_, PlanNew(result), Steps());
        return calls_;
    }

    base::testing::MemoryFileSystem fs_;
    std::vector<std::string> calls_;
    bool replace_ = true;
    bool projectMade_ = true;
};

TEST_F(CarryOutNewTest, ProjectsAreMadeInTheirFolderAndATemplateFillsOnlyAMadeOne) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Run({kNewEmptyProject, "", "d:\\p\\Tour\\Tour", "", ""}), V{"project Tour d:\\p\\Tour\\ main"});
    // The recorded createProject makes nothing on disk, so this folder comes from CarryOutNew
    // itself, which makes it before the project step.
    EXPECT_TRUE(fs_.IsFolder("d:\\p\\Tour"));

    const NewResult kiosk{kNewProjectFromTemplate, "", "d:\\p\\Kiosk\\Kiosk", "c:\\t\\headed.pqt", ""};
    EXPECT_EQ(Run(kiosk),
              (V{"project Kiosk d:\\p\\Kiosk\\ bare", "template c:\\t\\headed.pqt 15 d:\\p\\Kiosk\\"}));
    projectMade_ = false;  // the user kept the project that was there
    // createProject was asked and answered false, so no template call may follow it.
    EXPECT_EQ(Run(kiosk), V{"project Kiosk d:\\p\\Kiosk\\ bare"});
}

TEST_F(CarryOutNewTest, AFileTemplateRunsIntoItsEmptyTargetOnlyWhenAllowed) {
    using V = std::vector<std::string>;
    fs_.Put("d:\\new\\slides.pq", "mine");
    const NewResult slides{kNewFileFromTemplate, "", "d:\\new\\slides", "c:\\t\\plain.pqt", ""};
    replace_ = false;
    // A refusal ends the run after the question, with no template call and no change to the file.
    EXPECT_EQ(Run(slides), V{"ask d:\\new\\slides.pq"});
    EXPECT_EQ(fs_.Get("d:\\new\\slides.pq"), "mine");
    replace_ = true;
    EXPECT_EQ(Run(slides), (V{"ask d:\\new\\slides.pq", "template c:\\t\\plain.pqt 0 d:\\new\\slides.pq"}));
    // The recorded template writes nothing, so the empty content shows that the target was emptied
    // before the template ran.
    EXPECT_EQ(fs_.Get("d:\\new\\slides.pq"), "");

    // Nothing is made when the folder cannot be.
    fs_.FailNext(base::testing::FsOp::kMakeFolder);
    // The folder "e:\gone" is missing, so making it is the operation that fails. The run reports
    // that and does not reach the page step.
    EXPECT_EQ(Run({kNewEmptyScript, "", "e:\\gone\\demo", "", ""}), V{"failure"});
    // A tool's plan has no folder to make and no file to ask about, so the click is its single
    // step.
    EXPECT_EQ(Run({kNewTool, "", "c:\\work\\", "", "InternalPlugin1"}), V{"click InternalPlugin1"});
}

// Sets up a small editor folder and runs OpenFirstSamples on it, with a callback that records each
// path and answers loads_.
class FirstSamplesTest : public ::testing::Test {
protected:
    void Install() {
        fs_.Put("c:\\ed\\orbelin-ed.ini", "");
        // Key 3 is empty although key 4 has a value, so "late.pq" shows whether reading stops at
        // the gap.
        fs_.Put("c:\\ed\\BasicSamples\\FirstSamples.ini", "[Samples]\r\n1=hello.pq\r\n2=shapes.pq\r\n3=\r\n4=late.pq\r\n");
    }
    bool Run() {
        return OpenFirstSamples(settings_, fs_, kEditor, [&](const std::string& path) {
            opened_.push_back(path);
            return loads_;
        });
    }
    // Checks that the value can be read at all, not what number it holds.
    bool Remembered() { return settings_.ReadInteger(kEditorKey, kShowSamplesValue).IsOk(); }

    base::testing::MemoryFileSystem fs_;
    base::testing::MemorySettingsStore settings_;
    std::vector<std::string> opened_;
    bool loads_ = true;
};

TEST_F(FirstSamplesTest, OpensTheListUpToTheFirstEmptyKeyOnce) {
    Install();
    EXPECT_TRUE(Run());
    EXPECT_EQ(opened_, (std::vector<std::string>{"c:\\ed\\BasicSamples\\hello.pq", "c:\\ed\\BasicSamples\\shapes.pq"}));
    EXPECT_TRUE(Remembered());
    opened_.clear();
    // The first run left its mark in settings_, so the second opens nothing and returns false.
    EXPECT_FALSE(Run());
    EXPECT_TRUE(opened_.empty());
}

TEST_F(FirstSamplesTest, NothingIsRememberedUntilASampleReallyOpens) {
    Install();
    // The callback now refuses each file. Remembering the attempt anyway would keep the samples
    // from being tried at the next start.
    loads_ = false;
    EXPECT_FALSE(Run());
    EXPECT_FALSE(Remembered());

    base::testing::MemoryFileSystem bare;  // no samples folder, or no editor ini
    bare.Put("c:\\ed\\BasicSamples\\FirstSamples.ini", "[Samples]\r\n1=hello.pq\r\n");
    // The sample list is there, but orbelin-ed.ini is not, and that alone must leave the list of
    // paths empty.
    EXPECT_TRUE(FirstSamplePaths(bare, kEditor).empty());
}

// The start-up call opens the samples as pages and brings the first forward.
class RecordingPages : public PageOperations {
public:
    // Reports success so that the samples count as opened; the order of loading and activating is
    // read from calls.
    bool LoadFile(const std::string& path, const std::string&) override {
        calls.push_back("load " + path);
        return true;
    }
    std::vector<ModifiedPageEntry> ModifiedPages() override { return {}; }
    void ActivatePage(int pageNo) override { calls.push_back("activate " + std::to_string(pageNo)); }
    bool SavePage(int) override { return false; }
    void ClosePages() override {}
    bool MenuCommand(std::string_view, int) override { return false; }
    std::vector<std::string> calls;
};

TEST_F(FirstSamplesTest, StartUpOpensTheSamplesAsPagesAndActivatesTheFirst) {
    Install();
    RecordingPages pages;
    LaterParts later;
    later.AttachPages(&pages);
    later.FirstSamples();  // nothing handed over yet: nothing happens
    EXPECT_TRUE(pages.calls.empty());
    // Attached after the pages and after a first call that did nothing, which shows that the early
    // call does not use up the one chance to open the samples.
    later.AttachStarts(&settings_, &fs_, kEditor);
    later.FirstSamples();
    // The activation comes once, after both loads, so the later sample does not stay in front.
    EXPECT_EQ(pages.calls, (std::vector<std::string>{"load c:\\ed\\BasicSamples\\hello.pq",
                                                     "load c:\\ed\\BasicSamples\\shapes.pq", "activate 1"}));
    EXPECT_TRUE(Remembered());
}

}  // namespace
}  // namespace shell
