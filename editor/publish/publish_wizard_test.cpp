/*
 * Tests PublishWizard the way a window would drive it: events go in through its public methods,
 * and the checks read the state it offers for display. Scripted doubles answer for the editor and
 * the dialogs and record what they were asked, while files go through the real file system in a
 * scratch folder, so sizes, copies and output come from disk. The fixture's wizard starts with
 * intro.pq set; a test picks a type, moves on with Next and queues dialog answers before the event
 * that asks. Item indexes in the tests depend on the strings and files set up here.
 */
#include "editor/publish/publish_wizard.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

#include "base/testing/fake_process_runner.h"
#include "base/testing/scratch_folder.h"
#include "editor/publish/publish_plan.h"
#include "editor/publish/system_seams.h"

namespace publish {
namespace {

// Answers for the editor from plain fields that a test can set. String and locate requests are
// logged by file name without the folder, so expectations do not depend on where the scratch
// folder lies.
class FakeServices : public PublishServices {
public:
    std::string EditorFolder() override { return editorFolder; }
    std::vector<std::string> GetScriptStrings(const std::string& scriptPath) override {
        stringRequests.push_back(std::string(FileNameOf(scriptPath)));
        return strings;
    }
    // Runs the hook first, so a test can look at the wizard in the middle of generation. It then
    // writes a real file whose text holds the script's name and its production flags, and a failed
    // write goes back to the caller as a failed pack.
    base::Status PackScript(const std::string& scriptPath, const std::string& outputPath,
                            uint16_t publishFlags) override {
        onPack();
        return base::RealFileSystem().WriteAll(outputPath, "packed " + std::string(FileNameOf(scriptPath)) + " " +
                                                               std::to_string(ProductionFlagsOf(publishFlags)));
    }
    bool LocateInScript(const std::string& scriptPath, const std::string& text) override {
        located.push_back(std::string(FileNameOf(scriptPath)) + ": " + text);
        return locateFinds;
    }

    std::string editorFolder;
    std::vector<std::string> strings;
    // Gets one entry per call, so its size tells how often a list was built from the script
    // instead of being kept or loaded.
    std::vector<std::string> stringRequests;
    std::vector<std::string> located;
    bool locateFinds = false;
    // Starts as a function that does nothing because PackScript calls it unchecked, and calling an
    // empty std::function throws.
    std::function<void()> onPack = [] {};
};

// Logs messages, questions and file dialogs in one list, in the order they come, with a prefix for
// the kind. Replies come from queues that a test must fill in the order the wizard will ask.
class FakeDialogs : public WizardDialogs {
public:
    void ShowError(const std::string& message) override { shown.push_back("error: " + message); }
    void ShowWarning(const std::string& message) override { shown.push_back("warning: " + message); }
    void ShowInformation(const std::string& message) override { shown.push_back("information: " + message); }
    // The two-way questions treat anything but kYes as a refusal, so a queued kNo and a queued
    // kCancel have the same effect here and in ConfirmWarning.
    bool Confirm(const std::string& question) override { return Ask(question) == Answer::kYes; }
    bool ConfirmWarning(const std::string& warning) override { return Ask(warning) == Answer::kYes; }
    Answer AskYesNoCancel(const std::string& question) override { return Ask(question); }
    std::optional<std::string> ChooseOpenFile(const std::string& folder, const std::string& filter,
                                              const std::string& fileName) override {
        shown.push_back("open: " + filter + " [" + fileName + "]");
        static_cast<void>(folder);
        return Choose();
    }
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string& filter) override {
        shown.push_back("save: " + filter);
        return Choose();
    }
    std::optional<std::string> ChooseFolder(const std::string& title) override {
        shown.push_back("folder: " + title);
        return Choose();
    }
    void Idle() override {}
    // Not logged in shown; the hook gets the flag, so a test can examine the wizard's state at the
    // very moment the notice changes.
    void ShowGenerating(bool shown_) override { onGenerating(shown_); }

    // With no answer queued the reply is Yes, so an unplanned question does not halt a test but
    // may change its course. The logged "ask: " entry is then the trace of it.
    Answer Ask(const std::string& question) {
        shown.push_back("ask: " + question);
        if (answers.empty()) return Answer::kYes;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // An empty queue stands for a cancelled dialog. Open, save and folder dialogs share this
    // queue, so a path goes to whichever of them opens next.
    std::optional<std::string> Choose() {
        if (chosen.empty()) return std::nullopt;
        std::string path = chosen.front();
        chosen.pop_front();
        return path;
    }

    std::vector<std::string> shown;
    std::deque<Answer> answers;
    std::deque<std::string> chosen;
    std::function<void(bool)> onGenerating = [](bool) {};
};

// Writes the letters MZ followed by the bundle's bytes, so the result depends on the bundle alone
// and needs no real program maker.
class WizardTarnwick : public ProgramMaker {
public:
    base::Status MakeExe(const std::string& bundlePath, const std::string& programPath) override {
        return base::RealFileSystem().WriteAll(programPath, "MZ" + base::testing::ReadBytes(bundlePath));
    }
};

// Hands out the same fixed text on each call, which keeps generation repeatable.
class WizardKey : public KeyBlockMaker {
public:
    base::Result<std::string> MakeKeyBlock() override { return std::string("WRAPPED KEY"); }
};

// Holds a small project on disk and one wizard wired to the doubles. Tests that need an untouched
// wizard build another one on the same seams, services and dialogs, so the logs and queues are
// shared between the two.
class Wizard : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_.Write("proj/intro.pq", "<<\r\nhello\r\n>>\r\n");
        // The lengths of these texts are used as expected sizes: b.gif has 5 bytes, logo.gif 11
        // and screen.bmp 2, together 18. Changing a text changes the totals in the tests below.
        scratch_.Write("proj/b.gif", "GIF b");
        scratch_.Write("proj/gfx/logo.gif", "GIF logo 12");
        scratch_.Write("proj/skin/screen.bmp", "BM");
        project_ = scratch_.File("proj") + kSep;
        services_.editorFolder = scratch_.File("editor") + kSep;
        // Covers the cases the list has to tell apart: two files that exist, a plain word that
        // must not be listed, a file that is not on disk, and cross.fx, which is not on disk
        // either but does not count as missing.
        services_.strings = {"gfx\\logo.gif", "readme", "b.gif", "missing.gif", "cross.fx"};
        wizard_.SetScriptFile(project_ + "intro.pq");
    }

    // The step with the buttons Prev, Next and OK as "P", "N", "O" or "-".
    static std::string Where(const PublishWizard& wizard) {
        // For example, step 3 with Prev and Next enabled and OK disabled gives "3PN-".
        const WizardButtons& b = wizard.Buttons();
        std::string where = std::to_string(wizard.Step());
        where += b.prev ? 'P' : '-';
        where += b.next ? 'N' : '-';
        where += b.ok ? 'O' : '-';
        return where;
    }
    // Picks the type first, then flips each box from the state it has at that moment. A box that
    // the type or an earlier click has already ticked is therefore unticked, so the order of the
    // clicks can matter.
    void Choose(int type, const std::vector<int>& clicks) {
        wizard_.ClickBox(type, true);
        for (int box : clicks) wizard_.ClickBox(box, !wizard_.Options().Ticked(box));
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const ListItem& item : wizard_.Files().Items()) captions.push_back(item.caption);
        return captions;
    }

#if defined(_WIN32)
    // The platform's separator, as expected in the folder paths the wizard shows. The captions in
    // the file list use a backslash on both platforms.
    static constexpr const char* kSep = "\\";
#else
    static constexpr const char* kSep = "/";
#endif
    // The order of the members matters: they are constructed from top to bottom, seams_ is built
    // from the five before it, and wizard_ comes last because it takes the others. It also exists
    // before SetUp runs, so the editor's folder is still empty when it is constructed.
    base::testing::ScratchFolder scratch_;
    std::string project_;
    base::FileSystem& files_ = base::RealFileSystem();
    base::testing::FakeProcessRunner processes_;
    SystemContainerMaker containers_;
    WizardTarnwick tarnwick_;
    WizardKey keys_;
    GenerationSeams seams_{files_, processes_, containers_, tarnwick_, keys_};
    FakeServices services_;
    FakeDialogs dialogs_;
    PublishWizard wizard_{files_, seams_, services_, dialogs_, scratch_.Text()};
};

// Checks that steps 3 and 4 are passed over in both directions when the chosen options give them
// nothing to show, and that going back visits the same steps in reverse.
TEST_F(Wizard, EveryTypeWalksItsStepsForwardAndBack) {
    struct Case {
        int type;
        std::vector<int> clicks;
        std::string forward;   // from step 1, Next until the summary
        std::string backward;  // from the summary, Prev until step 1
    };
    // Type 1 without clicks goes straight from 2 to 5; box 9 brings in step 3, and box 8 brings in
    // step 4 without step 3. Type 2 has step 3 anyway and gains step 4 with box 12, while box 10
    // adds no step to type 4.
    const Case cases[] = {
        {1, {}, "1-N- 2PN- 5P-O", "5P-O 2PN- 1-N-"},
        {1, {9}, "1-N- 2PN- 3PN- 5P-O", "5P-O 3PN- 2PN- 1-N-"},
        {1, {8}, "1-N- 2PN- 4PN- 5P-O", "5P-O 4PN- 2PN- 1-N-"},
        {1, {5, 8}, "1-N- 2PN- 4PN- 5P-O", "5P-O 4PN- 2PN- 1-N-"},
        {2, {}, "1-N- 2PN- 3PN- 5P-O", "5P-O 3PN- 2PN- 1-N-"},
        {2, {12}, "1-N- 2PN- 3PN- 4PN- 5P-O", "5P-O 4PN- 3PN- 2PN- 1-N-"},
        {3, {}, "1-N- 2PN- 3PN- 5P-O", "5P-O 3PN- 2PN- 1-N-"},
        {3, {16, 20, 10}, "1-N- 2PN- 3PN- 4PN- 5P-O", "5P-O 4PN- 3PN- 2PN- 1-N-"},
        {4, {}, "1-N- 2PN- 3PN- 5P-O", "5P-O 3PN- 2PN- 1-N-"},
        {4, {10}, "1-N- 2PN- 3PN- 5P-O", "5P-O 3PN- 2PN- 1-N-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " with " + std::to_string(c.clicks.size()) + " clicks");
        // A new wizard for each case, since ticked boxes would otherwise carry over and the
        // clicks, being toggles, would undo them.
        PublishWizard wizard(files_, seams_, services_, dialogs_, scratch_.Text());
        wizard.SetScriptFile(project_ + "intro.pq");
        wizard.ClickBox(c.type, true);
        for (int box : c.clicks) wizard.ClickBox(box, !wizard.Options().Ticked(box));
        std::string forward = Where(wizard);
        // The length limit ends the loop if the wizard gets stuck. The text starts with 4
        // characters and grows by 5 per move, so it stops after eight moves, while the longest
        // expected walk takes four.
        while (wizard.Step() != 5 && forward.size() < 40) {
            wizard.Next();
            forward += ' ';
            forward += Where(wizard);
        }
        EXPECT_EQ(forward, c.forward);
        EXPECT_EQ(wizard.Caption(), "Step 5/5");
        EXPECT_EQ(wizard.MainPage(), 2);
        std::string backward = Where(wizard);
        while (wizard.Step() != 1 && backward.size() < 40) {
            wizard.Prev();
            backward += ' ';
            backward += Where(wizard);
            if (wizard.Step() == 2) {
                EXPECT_EQ(wizard.UpperPage(), c.type);
                EXPECT_EQ(wizard.LowerPage(), 1);
            }
        }
        EXPECT_EQ(backward, c.backward);
        EXPECT_EQ(wizard.UpperPage(), 0);
    }
}

// With no script the name labels shrink to the bare extension and the output folder becomes
// relative; the fixture's wizard at the end shows the same values for a real script.
TEST_F(Wizard, UnsavedPageAndMissingScript) {
    PublishWizard wizard(files_, seams_, services_, dialogs_, scratch_.Text());
    wizard.SetScriptFile("");
    EXPECT_EQ(wizard.ScriptBox(), "");
    EXPECT_EQ(wizard.NameLabel(5), ".pqb");
    EXPECT_EQ(wizard.NameLabel(19), ".exe");
    EXPECT_EQ(wizard.OutputFolderBox(), std::string("published") + kSep);
    EXPECT_FALSE(wizard.Buttons().next);
    EXPECT_EQ(wizard.Caption(), "Step 1/5");

    // Any text in the box enables Next; whether the file exists is checked when Next is pressed,
    // which then reports the error and stays on step 1.
    wizard.ScriptBoxChanged(project_ + "gone.pq");
    EXPECT_TRUE(wizard.Buttons().next);
    EXPECT_EQ(wizard.Next(), WizardAction::kFocusScriptButton);
    EXPECT_EQ(wizard.Step(), 1);
    EXPECT_EQ(dialogs_.shown, std::vector<std::string>{"error: Script file not found."});

    EXPECT_EQ(wizard_.NameLabel(7), "intro.pqs");
    EXPECT_EQ(wizard_.NameLabel(12), "intro.dat");
    EXPECT_EQ(wizard_.OutputFolderBox(), project_ + "published" + kSep);
}

TEST_F(Wizard, TheListsAreBuiltOnceForAScriptAndTypeAndRebuiltWhenTheTypeChanges) {
    Choose(2, {12});
    wizard_.Next();
    wizard_.Next();
    ASSERT_EQ(wizard_.Step(), 3);
    // "readme" has been left out, missing.gif stays although it is not on disk, and screen.bmp
    // comes from the skin folder, not from the script's strings.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"gfx\\logo.gif", "b.gif", "missing.gif", "cross.fx",
                                                    std::string("skin") + "\\screen.bmp"}));
    // 11 for the logo, 5 for b.gif and 2 for screen.bmp. The plus stands there while missing.gif
    // and cross.fx, which add no bytes, are listed.
    EXPECT_EQ(wizard_.Files().TotalText(), "18 +");
    EXPECT_EQ(wizard_.OutputName(), "intro");
    EXPECT_EQ(wizard_.OutputNameComment(), "Enter here your ZPH filename");

    wizard_.SelectItem(1);  // b.gif
    wizard_.Remove();
    wizard_.OutputNameChanged("bundle");
    wizard_.Next();  // step 4: the data file's list starts empty
    EXPECT_EQ(wizard_.Step(), 4);
    EXPECT_TRUE(Captions().empty());
    EXPECT_EQ(wizard_.OutputNameComment(), "Enter here your DAT filename");
    wizard_.SelectNode(0);
    // Looks the node up by its path, so the test does not rely on the order of the tree.
    for (size_t node = 0; node < wizard_.Files().Nodes().size(); ++node) {
        if (wizard_.Files().Nodes()[node].path == "b.gif") wizard_.SelectNode(static_cast<int>(node));
    }
    wizard_.Add();
    EXPECT_EQ(Captions(), std::vector<std::string>{"b.gif"});

    wizard_.Prev();  // back to the bundle's list with its totals
    EXPECT_EQ(wizard_.Step(), 3);
    EXPECT_EQ(wizard_.OutputName(), "bundle");
    EXPECT_EQ(Captions().size(), 4u);
    EXPECT_EQ(wizard_.Files().TotalText(), "13 +");
    // A saved list starts with the output name, and the files follow it. Leaving step 4 with Prev
    // is what stored this one.
    EXPECT_EQ(wizard_.SecondList(), (std::vector<std::string>{"intro", "b.gif"}));

    wizard_.Prev();
    wizard_.Next();  // same script and type: kept
    // Still the one request from the first visit, which shows that the removal of b.gif and the
    // new name were not overwritten by a rebuild.
    EXPECT_EQ(services_.stringRequests.size(), 1u);
    EXPECT_EQ(Captions().size(), 4u);
    wizard_.Prev();
    wizard_.Prev();
    Choose(3, {});
    wizard_.Next();
    wizard_.Next();  // another type: both lists emptied and built again
    EXPECT_EQ(services_.stringRequests.size(), 2u);
    EXPECT_TRUE(wizard_.SecondList().empty());
    // Five again: b.gif, removed from the earlier list, is back because the list was made afresh
    // from the script's strings.
    EXPECT_EQ(Captions().size(), 5u);
}

// Compares the whole structure for a type 3 production with two output files, then spot-checks a
// type 1 production left at its defaults. The names are typed at steps 3 and 4, and the summary
// adds the extensions.
TEST_F(Wizard, SummaryValues) {
    Choose(3, {18, 10, 16});
    wizard_.Next();
    wizard_.Next();
    wizard_.OutputNameChanged("movie");
    wizard_.Next();
    wizard_.OutputNameChanged("extra");
    wizard_.Next();
    ASSERT_EQ(wizard_.Step(), 5);
    SummaryValues expected;
    expected.productionType = "Lumiweave Video (LWV)";
    expected.fileLabel = "LWV file";
    expected.fileName = "movie.lwv";
    expected.fileSize = "18";  // logo 11, b 5, screen 2; the missing ones have no size
    expected.dataFileName = "extra.dat";
    // Nothing was added to the list at step 4, so the data file counts zero bytes.
    expected.dataFileSize = "0";
    expected.mpegCompatible = "No";
    expected.customSkin = "No";
    expected.skinQuestionShown = true;
    expected.viewSource = "No";
    expected.contextMenu = "No";
    expected.introduction = "Yes";
    EXPECT_EQ(wizard_.Summary(), expected);

    // The project has skin/screen.bmp, so the message names just the four other files.
    wizard_.ShowMissingSkinFiles();
    EXPECT_EQ(dialogs_.shown.back(),
              "information: Missing file(s):\r\n\r\nskin\\buttons.bmp\r\nskin\\control.bmp\r\nskin\\status.bmp\r\n"
              "skin\\vmenu.bmp\r\n");

    // Without clicks type 1 has neither step 3 nor step 4, so two Next calls reach the summary.
    PublishWizard plain(files_, seams_, services_, dialogs_, scratch_.Text());
    plain.SetScriptFile(project_ + "intro.pq");
    plain.Next();
    plain.Next();
    const SummaryValues summary = plain.Summary();
    EXPECT_EQ(summary.productionType, "General orbelin script");
    EXPECT_EQ(summary.fileLabel, "Orbelin file");
    EXPECT_EQ(summary.fileName, "intro.pqv");
    EXPECT_EQ(summary.dataFileName, "none");
    EXPECT_EQ(summary.viewSource, "Yes");
    EXPECT_EQ(summary.contextMenu, "Yes");
    EXPECT_EQ(summary.customSkin, "No");
    EXPECT_FALSE(summary.skinQuestionShown);
}

TEST_F(Wizard, AMissingFileIsOfferedForCopyBeforeItIsRemoved) {
    scratch_.Write("elsewhere/missing.gif", "GIF from elsewhere");
    Choose(2, {});
    wizard_.Next();
    wizard_.Next();
    wizard_.SelectItem(2);  // missing.gif
    // One answer for each Remove that asks: Cancel keeps the entry as it is, Yes goes on to the
    // file dialog, and No must still be in the queue at the end.
    dialogs_.answers = {WizardDialogs::Answer::kCancel, WizardDialogs::Answer::kYes, WizardDialogs::Answer::kNo};
    wizard_.Remove();
    EXPECT_EQ(Captions().size(), 5u);
    EXPECT_EQ(dialogs_.shown.back(),
              "ask: Copy \"missing.gif\" from another location ?\r\n\r\n(choose \"No\" to remove this file from list)");

    dialogs_.chosen = {scratch_.File("elsewhere/missing.gif")};
    wizard_.Remove();
    EXPECT_EQ(dialogs_.shown.back(), "open: .gif files|*.gif [missing.gif]");
    EXPECT_EQ(base::testing::ReadBytes(project_ + "missing.gif"), "GIF from elsewhere");
    // The copy has landed in the project folder under the listed name, and the entry stays at
    // index 2 with its state read again.
    EXPECT_EQ(wizard_.Files().InfoOf(2).state, EntryState::kExists);

    wizard_.SelectItem(3);  // cross.fx: a standard object, never missing
    wizard_.Remove();
    EXPECT_EQ(Captions().size(), 4u);
    // The unused kNo proves that removing cross.fx raised no question.
    EXPECT_EQ(dialogs_.answers.size(), 1u);
}

TEST_F(Wizard, LocateKeysAndLegend) {
    Choose(4, {});
    wizard_.Next();
    wizard_.Next();
    wizard_.SelectItem(0);
    EXPECT_EQ(wizard_.Locate(), WizardAction::kFocusList);
    services_.locateFinds = true;
    EXPECT_EQ(wizard_.Locate(), WizardAction::kClose);
    EXPECT_EQ(services_.located.back(), "intro.pq: gfx\\logo.gif");

    wizard_.SwapSelected(true);  // the first item has nothing above it
    EXPECT_EQ(Captions().front(), "gfx\\logo.gif");
    wizard_.SwapSelected(false);
    EXPECT_EQ(Captions()[1], "gfx\\logo.gif");
    // The selection follows the moved item from index 0 to 1, so the size shown is still the
    // logo's 11 bytes and pressing the key again would move the same file.
    EXPECT_EQ(wizard_.SelectedItem(), 1u);
    EXPECT_EQ(wizard_.SelectedSizeText(), "11");

    wizard_.ToggleLegend();
    EXPECT_TRUE(wizard_.LegendShown());
    wizard_.Next();  // the summary closes it
    EXPECT_FALSE(wizard_.LegendShown());
}

TEST_F(Wizard, OkGeneratesWithTheButtonsDisabledAndRefusesToCloseMeanwhile) {
    Choose(2, {14});
    wizard_.Next();
    wizard_.Next();
    wizard_.SelectItem(2);  // missing.gif: removed without a copy
    dialogs_.answers = {WizardDialogs::Answer::kNo};
    wizard_.Remove();
    // Index 2 again, because removing missing.gif moved cross.fx up from index 3.
    wizard_.SelectItem(2);  // cross.fx
    wizard_.Remove();
    wizard_.Next();
    ASSERT_EQ(wizard_.Step(), 5);

    std::vector<std::string> during;
    // Notes at each change of the notice whether the window could close and whether all seven
    // buttons were off.
    dialogs_.onGenerating = [&](bool shown) {
        during.push_back(std::string(shown ? "shown" : "hidden") + (wizard_.CanClose() ? " closable" : " busy") +
                         (wizard_.Buttons() == WizardButtons{false, false, false, false, false, false, false}
                              ? " disabled"
                              : ""));
    };
    services_.onPack = [&] { during.push_back(wizard_.CanClose() ? "pack closable" : "pack busy"); };
    EXPECT_EQ(wizard_.Ok(), WizardAction::kClose);
    // The notice is hidden while the wizard is still busy and its buttons still disabled; both are
    // released after that, before Ok returns.
    EXPECT_EQ(during, (std::vector<std::string>{"shown busy disabled", "pack busy", "hidden busy disabled"}));
    EXPECT_TRUE(wizard_.CanClose());
    EXPECT_FALSE(wizard_.Buttons().next);
    EXPECT_TRUE(wizard_.Buttons().ok);

    // Searches the raw bytes for the stored names, which shows that the entries are in the bundle
    // but does not check their contents.
    const std::string bundle = base::testing::ReadBytes(project_ + "published" + kSep + "intro.zph");
    for (const char* stored : {"intro.pqs", "gfx\\logo.gif", "b.gif", "skin\\screen.bmp"})
        EXPECT_NE(bundle.find(stored), std::string::npos) << stored;
    // The packed script belongs inside the bundle and must not be left beside it in the output
    // folder.
    EXPECT_FALSE(files_.Exists(project_ + "published" + kSep + "intro.pqs"));
}

// Saves a profile with an edited list, loads it into a second wizard that has no script, and then
// checks that refused loads leave that wizard as it was.
TEST_F(Wizard, ProfilesKeepEveryChoiceAndTheLoadedListsStay) {
    Choose(3, {20, 17});
    wizard_.PictureChanged(project_ + "info.jpg");
    wizard_.Next();
    wizard_.Next();
    wizard_.SelectItem(2);
    dialogs_.answers = {WizardDialogs::Answer::kNo};
    wizard_.Remove();  // missing.gif
    ASSERT_EQ(Captions().size(), 5u);  // logo, b, cross, info.jpg, skin
    const std::string profile = project_ + "intro.pup";
    ASSERT_TRUE(wizard_.SaveProfile(profile));
    const std::string text = base::testing::ReadBytes(profile);
    EXPECT_NE(text.find("SELcheck=3\r\nedit1=intro.pq\r\n"), std::string::npos);
    EXPECT_NE(text.find("cb17=1\r\n"), std::string::npos);
    // The count of 6 is the output name at index 0 plus the five listed files.
    EXPECT_NE(text.find("cb20=1\r\nedit2=info.jpg\r\ncb19=1\r\n\r\n[first]\r\nn=6\r\n0=intro\r\n"), std::string::npos);

    PublishWizard loaded(files_, seams_, services_, dialogs_, scratch_.Text());
    loaded.SetScriptFile("");
    ASSERT_TRUE(loaded.LoadProfile(profile));
    EXPECT_EQ(loaded.Step(), 1);
    EXPECT_EQ(loaded.Options().ProductionType(), 3);
    EXPECT_TRUE(loaded.Options().Ticked(3));
    EXPECT_FALSE(loaded.Options().Ticked(1));
    EXPECT_TRUE(loaded.Options().PictureEnabled());
    // The profile holds bare file names, yet both boxes come back with full paths in the project
    // folder, although this wizard had no script and was given another current folder.
    EXPECT_EQ(loaded.ScriptBox(), project_ + "intro.pq");
    EXPECT_EQ(loaded.PictureBox(), project_ + "info.jpg");
    EXPECT_EQ(loaded.Buttons(), (WizardButtons{true, true, false, true, false, true, true}));
    loaded.Next();
    loaded.Next();
    EXPECT_EQ(loaded.Step(), 3);
    // The single request was made by the first wizard. Reading the strings again here would bring
    // missing.gif back into the list.
    EXPECT_EQ(services_.stringRequests.size(), 1u);  // the profile's list, not the script's strings
    EXPECT_EQ(loaded.Files().Items().size(), 5u);

    // This profile has values but no list section; the load fails with an error that gives the
    // file's name without its folder, and the five items stay.
    ASSERT_TRUE(files_.WriteAll(project_ + "nolist.pup", "[values]\r\nSELcheck=1\r\n"));
    EXPECT_FALSE(loaded.LoadProfileList(project_ + "nolist.pup"));
    EXPECT_EQ(dialogs_.shown.back(), "error: No list found in nolist.pup");
    EXPECT_EQ(loaded.Files().Items().size(), 5u);

    // This one asks for type 2 and a script that is not in the project. The load is refused as a
    // whole, so neither the type nor the step changes.
    ASSERT_TRUE(files_.WriteAll(project_ + "broken.pup", "[values]\r\nSELcheck=2\r\nedit1=other.pq\r\n"));
    EXPECT_FALSE(loaded.LoadProfile(project_ + "broken.pup"));
    EXPECT_EQ(loaded.Options().ProductionType(), 3);
    EXPECT_EQ(loaded.Step(), 3);
}

}  // namespace
}  // namespace publish
