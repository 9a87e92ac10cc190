/*
 * Runs the shared install flow and the two programs built on it, RunSprigmoor and RunSprigwell,
 * from start to exit code over a FakeMachine. A test first arranges settings, files, the user's
 * answers and the server's replies, then makes one run and inspects what the fakes recorded. The
 * log matters most, as it shows the order of steps across different fakes. Exit code 0 covers
 * success and the user's own refusal, 1 covers errors.
 */
#include "bootstrap/common/install_flow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bootstrap/sprigmoor/sprigmoor_flow.h"
#include "bootstrap/sprigwell/sprigwell_flow.h"
#include "bootstrap/testing/fake_install_services.h"

namespace bootstrap {
namespace {

using ::testing::ElementsAre;
using testing::FakeAnswer;
using ::testing::HasSubstr;

// Written into the settings by the fixtures; the addresses below must match what PackageUrl builds
// from it, or the scripted replies are not found.
constexpr std::string_view kServer = "http://127.0.0.1:8123";
constexpr std::string_view kEditorFolder = "C:\\Program Files\\Orbelin Editor";
constexpr std::string_view kViewerFolder = "C:\\Program Files\\Orbelin Viewer";

std::string EditorUrl() {
    return std::string(kServer) + "/packages/packages.php?pkg=OrbelinMarlinset.exe";
}
std::string ViewerUrl() {
    return std::string(kServer) + "/packages/packages.php?pkg=OrbelinViewer.exe";
}

// A package of more than one read chunk that the fake accepts.
std::string SignedPackage() {
    // 26 + 10000 = 10026 bytes, which takes three reads of the 4096-byte chunk, the last one
    // partly filled.
    return "signed by Orbelin Software" + std::string(10000, 'p');
}

// The stated length equals the body, so the download itself counts as complete. The body needs at
// least 5000 bytes, since substr throws when its start lies past the end; that is why even the
// refused packages are padded. The cut at 5000 does not fall on a chunk boundary, so the second
// chunk spans both pieces.
FakeAnswer Serving(const std::string& body) {
    return FakeAnswer().Length(std::to_string(body.size())).Pieces({body.substr(0, 5000), body.substr(5000)});
}

TEST(ArgumentsAfterProgram, DropsTheProgramAndOneBlank) {
    struct Case {
        std::string_view line, want;
    };
    // Only one blank is removed, so the second of two stays with the arguments. Quotation marks
    // around an argument are kept. A name whose quotation mark is never closed swallows the whole
    // line and leaves no arguments.
    const Case cases[] = {
        {"\"C:\\Program Files\\V\\system\\Sprigmoor.exe\" a.pq b", "a.pq b"},
        {"\"C:\\V\\Sprigmoor.exe\" \"c:\\my scripts\\a.pq\"", "\"c:\\my scripts\\a.pq\""},
        {"Sprigmoor.exe  two blanks", " two blanks"},
        {"\"C:\\V\\Sprigmoor.exe\"", ""},
        {"Sprigmoor.exe", ""},
        {"\"C:\\unclosed a.pq", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ArgumentsAfterProgram(c.line), c.want);
    }
}

TEST(PackageUrl, TakesTheServerSettingOrTheDefault) {
    base::testing::MemorySettingsStore settings;
    EXPECT_EQ(PackageUrl(settings, "a.exe"), "http://download.orbelin.net/packages/packages.php?pkg=a.exe");
    EXPECT_EQ(ExpectedPublisher(settings), "Orbelin Software");
    // The slash at the end must not be doubled in the address expected below.
    ASSERT_TRUE(settings.WriteString(kInstallerKey, kDownloadServerName, "https://mirror.example:8443/"));
    ASSERT_TRUE(settings.WriteString(kInstallerKey, kPublisherName, "Test Signer"));
    EXPECT_EQ(PackageUrl(settings, "a.exe"), "https://mirror.example:8443/packages/packages.php?pkg=a.exe");
    EXPECT_EQ(ExpectedPublisher(settings), "Test Signer");
}

// A machine whose download server is set and whose editor could be started but is not installed
// yet. Google Test builds a new fixture for each test, so nothing carries over between them.
class SprigmoorTest : public ::testing::Test {
protected:
    SprigmoorTest() {
        EXPECT_TRUE(m_.settings.WriteString(kInstallerKey, kDownloadServerName, kServer));
        m_.host.commandLine =
            "\"C:\\Program Files\\Orbelin Viewer\\system\\Sprigmoor.exe\" \"c:\\my scripts\\a.pq\"";
        m_.host.startable = {JoinPath(kEditorFolder, "OrbelinEditor.exe")};
    }
    // Sets both the registry value and the file, since the flow needs to find the two together.
    void InstallEditor() {
        EXPECT_TRUE(m_.settings.WriteString(kEditorKey, "InstallPath", kEditorFolder));
        m_.files.Put(JoinPath(kEditorFolder, "OrbelinEditor.exe"), "editor");
    }
    // The package, when it runs, installs the editor.
    void PackageInstallsTheEditor() {
        // Scripts one successful run of the package. Without it the runner refuses the start,
        // which the error tests use on purpose.
        m_.runner.scripted.Script({});
        m_.runner.onInstall = [this] { InstallEditor(); };
    }

    testing::FakeMachine m_;
};

TEST_F(SprigmoorTest, StartsAnInstalledEditorWithItsArgumentsUnchanged) {
    InstallEditor();
    EXPECT_EQ(RunSprigmoor(m_.services), 0);
    ASSERT_EQ(m_.host.started.size(), 1u);
    EXPECT_EQ(m_.host.started[0].program, "C:\\Program Files\\Orbelin Editor\\OrbelinEditor.exe");
    EXPECT_EQ(m_.host.started[0].commandLine,
              "\"C:\\Program Files\\Orbelin Editor\\OrbelinEditor.exe\" \"c:\\my scripts\\a.pq\"");
    EXPECT_THAT(m_.log, ElementsAre("start editor"));
    // No request was opened, so an installed editor starts without touching the network.
    EXPECT_TRUE(m_.transport.Targets().empty());
}

TEST_F(SprigmoorTest, AnEmptyInstallPathIsNoEditor) {
    EXPECT_TRUE(m_.settings.WriteString(kEditorKey, "InstallPath", ""));
    // Joining an empty folder gives just OrbelinEditor.exe, and this file exists under that name.
    // It would be taken for the editor if the empty path were not refused first.
    m_.files.Put("OrbelinEditor.exe", "planted");
    EXPECT_EQ(InstalledEditor(m_.settings, m_.files), std::nullopt);
    EXPECT_EQ(RunSprigmoor(m_.services), 0);  // the question is declined
    EXPECT_THAT(m_.ui.questions,
                ElementsAre(HasSubstr("Warning: Orbelin Editor is not Currently install on your "
                                      "computer. \n        Would you like to download and install "
                                      "it ?")));
    EXPECT_TRUE(m_.host.started.empty());
    EXPECT_THAT(m_.log, ElementsAre("ask: no"));
}

TEST_F(SprigmoorTest, DownloadsVerifiesInstallsAndStartsTheEditor) {
    m_.ui.answers = {true};
    m_.transport.Answer(EditorUrl(), Serving(SignedPackage()));
    PackageInstallsTheEditor();

    EXPECT_EQ(RunSprigmoor(m_.services), 0);
    EXPECT_THAT(m_.package.finished, ElementsAre(SignedPackage()));
    ASSERT_EQ(m_.runner.scripted.Starts().size(), 1u);
    const base::StartArgs& args = m_.runner.scripted.Starts()[0].args;
    EXPECT_EQ(args.program, "C:\\Temp\\Orbelin1\\OrbelinEditor1234.exe");
    EXPECT_THAT(args.arguments, ElementsAre("/VERYSILENT"));
    EXPECT_EQ(args.currentFolder, "C:\\Temp\\Orbelin1\\");
    // The order is the point here. The package is verified before it starts and released only
    // after the start, so it cannot be swapped in between. The cleanup then removes the file and
    // closes the dialog before the editor starts.
    EXPECT_THAT(m_.log, ElementsAre("ask: yes", "dialog", "create", "verified", "start package", "release",
                                    "discard", "close dialog", "start editor"));
    EXPECT_THAT(m_.ui.Statuses(), ::testing::Contains("Starting installation"));
    EXPECT_EQ(m_.host.started.at(0).commandLine,
              "\"C:\\Program Files\\Orbelin Editor\\OrbelinEditor.exe\" \"c:\\my scripts\\a.pq\"");
}

TEST_F(SprigmoorTest, AnUntickedBoxRunsThePackageWithItsOwnDialogs) {
    m_.ui.answers = {true};
    // The fake's box is ticked by default, which is why the previous test sees /VERYSILENT.
    m_.ui.automatic = false;
    m_.transport.Answer(EditorUrl(), Serving(SignedPackage()));
    PackageInstallsTheEditor();
    EXPECT_EQ(RunSprigmoor(m_.services), 0);
    EXPECT_TRUE(m_.runner.scripted.Starts().at(0).args.arguments.empty());
}

TEST_F(SprigmoorTest, AFailedDownloadIsOfferedAgainUntilItWorks) {
    struct Case {
        std::string_view name;
        FakeAnswer first;
        std::string_view shown;
    };
    // Each row fails at a different check. The truncated body carries the accepted signature text,
    // so only the missing bytes (26 of 20000) can reject it. The unsigned one is complete and
    // fails only at the signer.
    const Case cases[] = {
        {"truncated", FakeAnswer().Length("20000").Pieces({"signed by Orbelin Software"}),
         "Download incomplete"},
        {"404", FakeAnswer().Statuses({"404"}), "Error HTTP status 404"},
        {"unsigned", Serving("signed by Somebody Else" + std::string(5000, 'x')),
         "The installation program is not signed by Orbelin Software"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A machine of its own per row, because questions, starts and requests are counted below.
        testing::FakeMachine m;
        EXPECT_TRUE(m.settings.WriteString(kInstallerKey, kDownloadServerName, kServer));
        m.host.startable = {JoinPath(kEditorFolder, "OrbelinEditor.exe")};
        // The first answer accepts the installation, the second asks for the retry.
        m.ui.answers = {true, true};
        m.transport.Answer(EditorUrl(), c.first);
        // Replies for one address are used up in order, so the second try gets the good package.
        m.transport.Answer(EditorUrl(), Serving(SignedPackage()));
        m.runner.scripted.Script({});
        m.runner.onInstall = [&] {
            EXPECT_TRUE(m.settings.WriteString(kEditorKey, "InstallPath", kEditorFolder));
            m.files.Put(JoinPath(kEditorFolder, "OrbelinEditor.exe"), "editor");
        };

        EXPECT_EQ(RunSprigmoor(m.services), 0);
        ASSERT_EQ(m.ui.questions.size(), 2u);
        // questions[0] is the offer to install; the retry question follows it and must carry the
        // reason for the failure.
        EXPECT_EQ(m.ui.questions[1], "ERROR:       Installation error :  \n " + std::string(c.shown) +
                                         "\nWould you like to try again ");
        EXPECT_EQ(m.runner.scripted.Starts().size(), 1u);
        EXPECT_EQ(m.host.started.size(), 1u);
        EXPECT_EQ(m.package.Exists(), false);
        EXPECT_EQ(m.transport.Targets().size(), 2u);
    }
}

TEST_F(SprigmoorTest, CancelAfterARefusedPackageRunsNothing) {
    m_.ui.answers = {true, false};
    m_.transport.Answer(EditorUrl(), Serving("MZ unsigned" + std::string(6000, 'x')));
    EXPECT_EQ(RunSprigmoor(m_.services), 0);
    EXPECT_TRUE(m_.runner.scripted.Starts().empty());
    EXPECT_TRUE(m_.host.started.empty());
    // The dialog stays up after Cancel until the user closes it, and only then does the cleanup
    // run. The refused package never reaches the runner.
    EXPECT_THAT(m_.log, ElementsAre("ask: yes", "dialog", "create", "refused", "ask: no", "wait for close",
                                    "discard", "close dialog"));
}

TEST_F(SprigmoorTest, ErrorsEndWithABoxAndCodeOne) {
    struct Case {
        std::string_view name;
        std::function<void(testing::FakeMachine&)> arrange;
        std::string_view box;
    };
    // Create is tried twice, so it takes two failures to show the box, which then names the second
    // folder, Orbelin2. The row that will not start scripts no run at all. The row without an
    // editor lets the package run to its end but installs nothing, so the error comes from
    // Sprigmoor's own check afterwards.
    const Case cases[] = {
        {"no dialog", [](testing::FakeMachine& m) { m.ui.dialogError = "Not enough memory"; },
         "Error: Not enough memory"},
        {"no temporary file", [](testing::FakeMachine& m) { m.package.createFailures = 2; },
         "ERROR: Error creating temporary file on disk \n C:\\Temp\\Orbelin2\\OrbelinEditor1234.exe"},
        {"disk full", [](testing::FakeMachine& m) { m.package.failAppend = true; },
         "ERROR: Error writing temporary file on disk"},
        {"package will not start", [](testing::FakeMachine&) {},
         "ERROR: Error cannot start full installation"},
        {"package installs no editor", [](testing::FakeMachine& m) { m.runner.scripted.Script({}); },
         "ERROR: Error cannot execute Orbelin Editor"},
        {"local server",
         [](testing::FakeMachine& m) {
             // A drive letter makes the package address a local path, for which no download is
             // started.
             EXPECT_TRUE(m.settings.WriteString(kInstallerKey, kDownloadServerName, "c:\\packages"));
         },
         "ERROR: Error can download the installation program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeMachine m;
        EXPECT_TRUE(m.settings.WriteString(kInstallerKey, kDownloadServerName, kServer));
        m.ui.answers = {true};
        m.transport.Answer(EditorUrl(), Serving(SignedPackage()));
        // Applied after the common setup so that a row can override it, as the local server does.
        c.arrange(m);
        EXPECT_EQ(RunSprigmoor(m.services), 1);
        // Exactly one box: an error already reported must not be reported again on the way out.
        EXPECT_THAT(m.ui.boxes, ElementsAre(c.box));
        EXPECT_FALSE(m.package.Exists());
        EXPECT_TRUE(m.host.started.empty());
    }
}

TEST_F(SprigmoorTest, ClosingTheDialogStopsWithoutInstalling) {
    m_.ui.answers = {true};
    // The pump right after the dialog opens uses up the one allowed, so the close is noticed while
    // the download is under way. Stopping is the user's choice and therefore ends with 0.
    m_.ui.pumpsBeforeQuit = 1;
    m_.transport.Answer(EditorUrl(), Serving(SignedPackage()));
    EXPECT_EQ(RunSprigmoor(m_.services), 0);
    EXPECT_TRUE(m_.runner.scripted.Starts().empty());
    EXPECT_FALSE(m_.package.Exists());
}

// Sprigwell starts a file beside itself and needs the viewer, not the editor, to be installed. The
// tests begin without a viewer.
class SprigwellTest : public ::testing::Test {
protected:
    SprigwellTest() {
        EXPECT_TRUE(m_.settings.WriteString(kInstallerKey, kDownloadServerName, kServer));
        m_.host.commandLine = "\"C:\\Tools\\Editor\\Sprigwell.exe\" -project \"my one.opj\"";
        m_.host.environment["Path"] = "C:\\Windows";
        m_.host.startable = {"C:\\Tools\\Editor\\OrbelinEditor.dat"};
    }
    // Path, version and player file together make a viewer usable; the tests below leave out or
    // vary one of them.
    void InstallViewer(std::string_view version) {
        EXPECT_TRUE(m_.settings.WriteString(kViewerKey, "InstallPath", kViewerFolder));
        EXPECT_TRUE(m_.settings.WriteString(kViewerKey, "Version", version));
        m_.files.Put(JoinPath(kViewerFolder, "system\\orbelin.exe"), "player");
    }

    testing::FakeMachine m_;
};

TEST_F(SprigwellTest, ViewerVersionsCompareAsText) {
    struct Case {
        std::string_view version;
        bool suitable;
    };
    // The limit is 1.71. Text order decides at the first differing character, so 1.8 passes
    // because 8 is above 7, whereas comparing 8 with 71 as numbers would reject it. 1.7 is a mere
    // beginning of 1.71 and so sorts below it, as does the empty version.
    const Case cases[] = {{"1.8", true},  {"1.71", true}, {"1.72", true},
                          {"1.7", false}, {"1.0", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        InstallViewer(c.version);
        EXPECT_EQ(SuitableViewer(m_.settings, m_.files).has_value(), c.suitable);
    }
}

TEST_F(SprigwellTest, AViewerWithoutItsPlayerIsOfferedAgain) {
    EXPECT_TRUE(m_.settings.WriteString(kViewerKey, "InstallPath", kViewerFolder));
    EXPECT_TRUE(m_.settings.WriteString(kViewerKey, "Version", "1.8"));
    // The registry entries alone look fine; the missing player file is what triggers the question.
    // No answer is scripted, so the offer is declined and the editor stays unstarted.
    EXPECT_EQ(RunSprigwell(m_.services), 0);
    EXPECT_THAT(m_.ui.questions,
                ElementsAre("Orbelin Editor Error: Orbelin Editor requires Orbelin Viewer 1.71 on "
                            "your computer to work properly. \n                    Would you like to "
                            "install it?"));
    EXPECT_TRUE(m_.host.started.empty());
}

TEST_F(SprigwellTest, StartsTheEditorFileFromItsOwnFolderWithTheViewerOnThePath) {
    InstallViewer("1.71");
    EXPECT_EQ(RunSprigwell(m_.services), 0);
    ASSERT_EQ(m_.host.started.size(), 1u);
    const testing::StartedProgram& editor = m_.host.started[0];
    EXPECT_EQ(editor.program, "C:\\Tools\\Editor\\OrbelinEditor.dat");
    // The line is passed on untouched, so the editor sees Sprigwell.exe as its first item although
    // the file started is OrbelinEditor.dat.
    EXPECT_EQ(editor.commandLine, m_.host.commandLine);
    EXPECT_EQ(editor.folder, "C:\\Tools\\Editor\\");
    // The path is recorded at the start of the editor, so the viewer's folder has to be appended
    // before that. The existing entries stay in front.
    EXPECT_EQ(editor.path, "C:\\Windows;C:\\Program Files\\Orbelin Viewer\\system\\");
    EXPECT_TRUE(m_.ui.questions.empty());
}

TEST_F(SprigwellTest, InstallsTheViewerThenStartsTheEditor) {
    m_.ui.answers = {true};
    m_.transport.Answer(ViewerUrl(), Serving(SignedPackage()));
    m_.runner.scripted.Script({});
    // The viewer appears only when the package runs, so the editor can start only if Sprigwell
    // goes on after the installation.
    m_.runner.onInstall = [this] { InstallViewer("1.71"); };
    EXPECT_EQ(RunSprigwell(m_.services), 0);
    EXPECT_EQ(m_.runner.scripted.Starts().at(0).args.program, "C:\\Temp\\Orbelin1\\OrbelinViewer1234.exe");
    EXPECT_THAT(m_.log, ElementsAre("ask: yes", "dialog", "create", "verified", "start package", "release",
                                    "discard", "close dialog", "start editor"));
}

TEST_F(SprigwellTest, DecliningStartsNothingAndAFailureEndsWithOne) {
    EXPECT_EQ(RunSprigwell(m_.services), 0);
    EXPECT_THAT(m_.log, ElementsAre("ask: no"));

    // A second machine, so that the declined run above leaves no trace in these checks.
    testing::FakeMachine m;
    EXPECT_TRUE(m.settings.WriteString(kInstallerKey, kDownloadServerName, kServer));
    m.ui.answers = {true};
    m.transport.Answer(ViewerUrl(), Serving(SignedPackage()));
    EXPECT_EQ(RunSprigwell(m.services), 1);  // the package cannot start
    EXPECT_THAT(m.ui.boxes, ElementsAre("ERROR: Error cannot start full installation"));
    EXPECT_TRUE(m.host.started.empty());
}

TEST_F(SprigwellTest, AnEditorThatCannotStartEndsWithOne) {
    InstallViewer("1.8");
    // The viewer is suitable and nothing is downloaded; the failing start alone produces the 1.
    m_.host.startable.clear();
    EXPECT_EQ(RunSprigwell(m_.services), 1);
}

}  // namespace
}  // namespace bootstrap
