// Running scripts: what F11 decides, the player's command line, the output
// drained through scripted children, and the error line found and marked.
#include "editor/shell/script_run.h"

#include <gtest/gtest.h>

#include <map>

#include "base/testing/fake_process_runner.h"
#include "base/testing/memory_file_system.h"

namespace shell {
namespace {

using base::testing::FakeProcessRunner;
using base::testing::ScriptedChild;

// The trailing backslash is part of the value, since the tests expect "system\orbelin.exe" to
// follow it directly. The blank in "Program Files" makes quoting of the program matter.
constexpr std::string_view kViewer = "C:\\Program Files\\Orbelin Viewer\\";

TEST(PlayerStartArgs, QuotesTheProgramAndStartsInTheScriptsFolder) {
    struct Case {
        PlayerMode mode;
        std::string_view commandLine;
    };
    // The modes differ only in the switches before the script: "-s -e" when output is shown, "-e"
    // when it is hidden and none for a tool run. The script path has blanks, so it is quoted in
    // all three.
    const Case cases[] = {
        {PlayerMode::kOutputShown,
         "\"C:\\Program Files\\Orbelin Viewer\\system\\orbelin.exe\" -s -e \"C:\\my (old) scripts\\a.pq\""},
        {PlayerMode::kOutputHidden,
         "\"C:\\Program Files\\Orbelin Viewer\\system\\orbelin.exe\" -e \"C:\\my (old) scripts\\a.pq\""},
        {PlayerMode::kToolRun,
         "\"C:\\Program Files\\Orbelin Viewer\\system\\orbelin.exe\" \"C:\\my (old) scripts\\a.pq\""},
    };
    for (const Case& c : cases) {
        FakeProcessRunner runner;
        runner.Script({});
        // Going through Start, and not looking at PlayerStartArgs alone, lets the test compare the
        // finished command line after quoting.
        ASSERT_TRUE(ScriptRun::Start(runner, PlayerStartArgs(kViewer, "C:\\my (old) scripts\\a.pq", c.mode)));
        ASSERT_EQ(runner.Starts().size(), 1u);
        EXPECT_EQ(runner.Starts()[0].commandLine, c.commandLine);
        // The folder is the script's path up to and including its last backslash, so the file name
        // "a.pq" is cut off and the separator stays.
        EXPECT_EQ(runner.Starts()[0].args.currentFolder, "C:\\my (old) scripts\\");
        EXPECT_TRUE(runner.Starts()[0].args.captureOutput);
    }
    // Even a path without blanks reaches the command line quoted.
    EXPECT_EQ(base::BuildCommandLine(PlayerPath("C:\\v\\"), {}), "\"C:\\v\\system\\orbelin.exe\"");
}

// Builds a request that passes each check of FirstRunStep, so a test spoils one field and knows
// that field decided the result. Fields not set here keep their RunRequest defaults.
RunRequest RunScriptPage(std::string path) {
    RunRequest r;
    r.viewerFolder = std::string(kViewer);
    r.playerExists = true;
    r.hasPages = true;
    r.activePath = std::move(path);
    r.activeIsScript = true;
    return r;
}

// When two conditions hold at once, the earlier check wins. A run in progress comes before the
// template, and the template comes before the missing player, which is why a template can open
// with no player at all.
TEST(FirstRunStep, ChecksInTheOrderTheUserCanMend) {
    RunRequest running = RunScriptPage("c:\\s\\a.pq");
    running.scriptRunning = true;
    RunRequest templateRunning = RunScriptPage("c:\\s\\wizard.PQT");
    templateRunning.scriptRunning = true;
    RunRequest noFolder = RunScriptPage("c:\\s\\a.pq");
    noFolder.viewerFolder.clear();
    noFolder.playerExists = true;  // a "system\orbelin.exe" below the current directory
    RunRequest noPlayer = RunScriptPage("c:\\s\\a.pq");
    noPlayer.playerExists = false;
    RunRequest templateNoPlayer = RunScriptPage("c:\\s\\wizard.pqt");
    templateNoPlayer.playerExists = false;
    RunRequest untitled = RunScriptPage("");
    untitled.activeUntitled = true;
    RunRequest noPages = RunScriptPage("");
    noPages.hasPages = false;
    // Left true on purpose: with no pages the flag must not count. Expecting kChooseTarget and not
    // kSaveAsFirst shows that hasPages is weighed before activeUntitled.
    noPages.activeUntitled = true;

    struct Case {
        const char* name;
        // A reference, so the requests above must outlive the table. The last row binds it to a
        // temporary, which brace initialization of the aggregate keeps alive as long as the array.
        const RunRequest& request;
        RunStep want;
    };
    const Case cases[] = {
        {"a run is in progress", running, RunStep::kNothing},
        {"a template waits for the run too", templateRunning, RunStep::kNothing},
        {"viewer folder not set", noFolder, RunStep::kViewerFolderNotSet},
        {"player missing", noPlayer, RunStep::kPlayerMissing},
        {"a template needs no player", templateNoPlayer, RunStep::kTemplate},
        {"untitled", untitled, RunStep::kSaveAsFirst},
        {"no pages", noPages, RunStep::kChooseTarget},
        {"a script page", RunScriptPage("c:\\s\\a.pq"), RunStep::kChooseTarget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirstRunStep(c.request), c.want);
    }
}

// The page and the project's main file differ in path, folder and header flag, so each part of the
// target shows which of the two it was taken from. An open project alone does not redirect the
// run; projectItem does.
TEST(ChooseRunTarget, RunsTheProjectFromF12AndThePageFromF11) {
    RunRequest r = RunScriptPage("c:\\s\\other.pq");
    r.activeHasHeader = true;
    r.projectOpen = true;
    r.projectMainFile = "c:\\p\\main.pq";
    r.projectFolder = "c:\\p\\";
    r.mainFileHasHeader = false;

    EXPECT_EQ(ChooseRunTarget(r), (RunTarget{"c:\\s\\other.pq", "c:\\s\\", true}));
    // Only this field changes between the two calls. The header flag turns from true to false with
    // it, because it now comes from mainFileHasHeader and no longer from activeHasHeader.
    r.projectItem = true;
    EXPECT_EQ(ChooseRunTarget(r), (RunTarget{"c:\\p\\main.pq", "c:\\p\\", false}));

    // The untitled page whose "Save As" was cancelled runs nothing.
    RunRequest cancelled = RunScriptPage("");
    cancelled.activeUntitled = true;
    EXPECT_EQ(ChooseRunTarget(cancelled), std::nullopt);
    RunRequest textPage = RunScriptPage("c:\\s\\notes.txt");
    textPage.activeIsScript = false;
    EXPECT_EQ(ChooseRunTarget(textPage), std::nullopt);
    // The running check is repeated here although FirstRunStep answers kNothing for the same
    // state, so ChooseRunTarget gives no target even when called by itself.
    RunRequest busy = RunScriptPage("c:\\s\\a.pq");
    busy.scriptRunning = true;
    EXPECT_EQ(ChooseRunTarget(busy), std::nullopt);
}

// Polls until the run ends, as the window's timer does.
std::string PollToEnd(ScriptRun& run) {
    std::string shown;
    // The limit of 1,000,000 polls turns a run that never finishes into a failed comparison in the
    // caller, not a hanging test. Text returned by the poll that ends the run is still added,
    // since Finished is asked before the next poll.
    for (int polls = 0; !run.Finished() && polls < 1'000'000; ++polls) shown += run.Poll();
    return shown;
}

// Compares two views of the same output: the pieces handed out by Poll, joined, and the whole text
// kept by Output. Both must equal the lines written, with nothing lost or doubled where a line was
// split.
TEST(ScriptRun, ShowsEveryLineInOrder) {
    ScriptedChild child;
    std::string expected;
    for (int i = 1; i <= 10'000; ++i) {
        std::string line = "line " + std::to_string(i) + "\r\n";
        expected += line;
        // Lines arrive split anywhere, as a pipe hands them over.
        if (i % 3 == 0) {
            child.pieces.back() += line.substr(0, 2);
            child.pieces.push_back(line.substr(2));
        } else {
            child.pieces.push_back(line);
        }
    }
    FakeProcessRunner runner;
    runner.Script(child);
    auto run = ScriptRun::Start(runner, PlayerStartArgs(kViewer, "c:\\s\\a.pq", PlayerMode::kOutputShown));
    ASSERT_TRUE(run);
    EXPECT_EQ(PollToEnd(**run), expected);
    EXPECT_EQ((*run)->Output(), expected);
    EXPECT_FALSE(RunFailed((*run)->Output()));
}

TEST(ScriptRun, KillEndsALoopingPlayerAndKeepsItsOutput) {
    ScriptedChild looping;
    looping.pieces = {"tick\r\n", "tick\r\n"};
    looping.hangs = true;
    FakeProcessRunner runner;
    runner.Script(looping);
    auto run = ScriptRun::Start(runner, PlayerStartArgs(kViewer, "c:\\s\\a.pq", PlayerMode::kOutputShown));
    ASSERT_TRUE(run);
    // Ten polls are well over the two scripted pieces, so the output has been offered in full and
    // the run is unfinished only because the child hangs.
    for (int i = 0; i < 10; ++i) (void)(*run)->Poll();
    EXPECT_FALSE((*run)->Finished());
    ASSERT_TRUE((*run)->Kill());
    EXPECT_TRUE(runner.WasKilled(0));
    (void)(*run)->Poll();
    // One more poll comes between Kill and this check, as the run learns of the child's end by
    // polling. The text collected before the kill must survive it.
    EXPECT_TRUE((*run)->Finished());
    EXPECT_EQ((*run)->Output(), "tick\r\ntick\r\n");
}

// The two runs separate the destructor's cases: dropping a run whose player still hangs must kill
// it, while dropping one that has already ended must not.
TEST(ScriptRun, EndsThePlayerWhenDroppedDuringARun) {
    ScriptedChild looping;
    looping.hangs = true;
    FakeProcessRunner runner;
    runner.Script(looping);
    // Children are used in the order they are scripted, so this one serves the second Start and
    // has index 1 in WasKilled.
    runner.Script({});
    {
        // The inner block ends the life of the run before the check below it. The runner stands
        // outside the block and can still be asked afterwards.
        auto run = ScriptRun::Start(runner, PlayerStartArgs(kViewer, "c:\\s\\a.pq", PlayerMode::kOutputShown));
        ASSERT_TRUE(run);
        (void)(*run)->Poll();
    }
    EXPECT_TRUE(runner.WasKilled(0));
    {
        auto run = ScriptRun::Start(runner, PlayerStartArgs(kViewer, "c:\\s\\a.pq", PlayerMode::kOutputShown));
        ASSERT_TRUE(run);
        // Polled to its end before the block closes, so nothing is left for the destructor to
        // kill.
        PollToEnd(**run);
    }
    EXPECT_FALSE(runner.WasKilled(1));
}

TEST(ScriptRun, ReportsAPlayerThatCannotStart) {
    ScriptedChild missing;
    missing.failsToStart = true;
    FakeProcessRunner runner;
    runner.Script(missing);
    auto run = ScriptRun::Start(runner, PlayerStartArgs(kViewer, "c:\\s\\a.pq", PlayerMode::kOutputShown));
    ASSERT_FALSE(run);
    // The message has to name the program, since it is what tells the user which file could not be
    // started.
    EXPECT_NE(run.Message().find("orbelin.exe"), std::string::npos) << run.Message();
}

TEST(FindRunError, TakesAnErrorLineAmongTheLastLines) {
    struct Case {
        std::string_view output;
        std::optional<int> lineNo;
    };
    // The search covers the last three lines, blank ones included. An error followed by "one" and
    // "two" is third from the end and found; adding "three" makes it fourth and it no longer
    // counts. With two error lines inside that range the later one wins, hence 4 and not 3.
    const Case cases[] = {
        {"hello\r\n**Error** c:\\s\\a.pq(20) Unknown instruction\r\n", 20},
        {"**Error** c:\\s\\a.pq(20) Unknown instruction", 20},
        // The player may add lines after the error line, but not many.
        {"**Error** a.pq(3) x\r\nPlayer ended\r\n\r\n", 3},
        {"**Error** a.pq(3) x\r\none\r\ntwo\r\n", 3},
        {"**Error** a.pq(3) x\r\none\r\ntwo\r\nthree\r\n", std::nullopt},
        // A script that prints an error line early on did not fail.
        {"**Error** a.pq(3) printed\r\n1\r\n2\r\n3\r\n4\r\nDone.\r\n", std::nullopt},
        {"**Error** a.pq(3) first\n**Error** b.pq(4) last\n", 4},
        {"", std::nullopt},
        {"\r\n\r\n", std::nullopt},
        {"Done.\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const auto error = FindRunError(c.output);
        EXPECT_EQ(error ? std::optional<int>(error->lineNo) : std::nullopt, c.lineNo);
        // RunFailed must agree with FindRunError on each output, otherwise a run could be reported
        // as failed with no line to mark, or the reverse.
        EXPECT_EQ(RunFailed(c.output), c.lineNo.has_value());
    }
}

TEST(OutputLines, SplitsAtEveryKindOfLineEnd) {
    EXPECT_EQ(OutputLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    // A line end closes a line and does not open another, so the final CR LF adds no empty entry.
    // The empty line in the middle is kept.
    EXPECT_EQ(OutputLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    // CR CR LF counts as a single line end, so no empty line appears between "a" and "b". Without
    // the LF, as in the next check, the two CRs are two ends and do leave an empty line.
    EXPECT_EQ(OutputLines("a\r\r\nb\r\r\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(OutputLines("a\r\rb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(OutputLines(""), std::vector<std::string>{});
}

TEST(ErrorFilePath, FindsTheNamedFileFromTheScriptsFolder) {
    struct Case {
        std::string_view file;
        std::string_view script;
        std::string_view want;
    };
    // A relative name is appended to the script's folder: "inc\lib.pqi" with "c:\s\a.pq" gives
    // "c:\s\inc\lib.pqi". An absolute name is returned in its own spelling, capitals included.
    const Case cases[] = {
        {"c:\\s\\a.pq", "c:\\s\\a.pq", "c:\\s\\a.pq"},
        {"lib.pqi", "c:\\s\\a.pq", "c:\\s\\lib.pqi"},
        {"inc\\lib.pqi", "c:\\s\\a.pq", "c:\\s\\inc\\lib.pqi"},
        {"d:\\shared\\lib.pqi", "c:\\s\\a.pq", "d:\\shared\\lib.pqi"},
        {"C:\\S\\lib.pqi", "c:\\s\\a.pq", "C:\\S\\lib.pqi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(ErrorFilePath(c.file, c.script), c.want);
    }
    // Case, slash direction and the "." and ".." parts are evened out before comparing: both sides
    // come down to c:\s\lib.pqi. The name alone is not enough, as the next check shows with two
    // folders.
    EXPECT_TRUE(SamePath("C:\\S\\inc\\..\\Lib.pqi", "c:/s/./lib.pqi"));
    EXPECT_FALSE(SamePath("c:\\s\\lib.pqi", "c:\\t\\lib.pqi"));
}

// Pages by path: which exist, which carry the script header, which line is
// marked.
class FakePages : public ErrorPages {
public:
    std::map<std::string, bool> pages;  // path -> has header
    std::map<std::string, bool> onDisk;  // openable files -> has header
    std::string active;
    std::vector<std::pair<std::string, int>> marks;

    bool ActivatePageOf(const std::string& path) override {
        // Open pages are compared with SamePath, so "C:\S\A.PQ" finds "c:\s\a.pq". The page's own
        // spelling becomes active, and that is the path the expected results carry.
        for (const auto& [page, header] : pages) {
            if (SamePath(page, path)) {
                active = page;
                return true;
            }
        }
        auto file = onDisk.find(path);
        // A failed lookup leaves the active page as it was, and MarkRunError then marks that page.
        // Unlike the pages above, files on disk are found only by their exact spelling.
        if (file == onDisk.end()) return false;
        pages[path] = file->second;
        active = path;
        return true;
    }
    std::string ActivePath() override { return active; }
    // The operator[] would add a page without a header for an unknown path, so active has to name
    // an entry of pages before this is called.
    bool ActiveHasHeader() override { return pages[active]; }
    // Stores the page that is active at the moment of the call, so marking before activating would
    // show up as the wrong path.
    void MarkActiveLine(int lineNo) override { marks.emplace_back(active, lineNo); }
};

TEST(MarkRunError, MarksTheLineInThePageOfTheNamedFile) {
    struct Case {
        const char* name;
        std::string_view output;
        bool scriptHeader;
        bool includeHeader;
        bool includeOnDisk;
        std::optional<MarkedError> want;
    };
    // The header is 15 lines here, and the number is lowered only when the named file's page was
    // found and has a header: 35 becomes 20, 22 becomes 7 and 40 becomes 25. For gone.pqi the
    // active page stands in and 22 stays, although that page has a header. The returned text
    // carries the same number as the mark.
    const Case cases[] = {
        {"the script's own error", "**Error** c:\\s\\a.pq(20) Unknown instruction\r\n", false, false, true,
         MarkedError{"c:\\s\\a.pq", 20, "**Error** c:\\s\\a.pq(20) Unknown instruction"}},
        {"under the header", "x\r\n**Error** c:\\s\\a.pq(35) Unknown instruction\r\n", true, false, true,
         MarkedError{"c:\\s\\a.pq", 20, "**Error** c:\\s\\a.pq(20) Unknown instruction"}},
        {"an included file opens in its own page", "**Error** lib.pqi(7) Syntax error\r\n", true, false, true,
         MarkedError{"c:\\s\\lib.pqi", 7, "**Error** lib.pqi(7) Syntax error"}},
        {"an included file with a header of its own", "**Error** lib.pqi(22) Syntax error\r\n", false, true,
         true, MarkedError{"c:\\s\\lib.pqi", 7, "**Error** lib.pqi(7) Syntax error"}},
        {"a file that cannot be opened: the active page, unshifted", "**Error** gone.pqi(22) x\r\n", true, false,
         false, MarkedError{"c:\\s\\a.pq", 22, "**Error** gone.pqi(22) x"}},
        {"the same file spelt otherwise", "**Error** C:\\S\\A.PQ(40) x\r\n", true, false, true,
         MarkedError{"c:\\s\\a.pq", 25, "**Error** C:\\S\\A.PQ(25) x"}},
        {"a folder with parentheses", "**Error** c:\\t (2)\\b.pq(3) x\r\n", false, false, false,
         MarkedError{"c:\\s\\a.pq", 3, "**Error** c:\\t (2)\\b.pq(3) x"}},
        {"no error", "Done.\r\n", true, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePages pages;
        pages.pages["c:\\s\\a.pq"] = c.scriptHeader;
        pages.active = "c:\\s\\a.pq";
        // Only lib.pqi can ever be opened from disk, so gone.pqi and the file in the folder "t
        // (2)" take the path where activation fails.
        if (c.includeOnDisk) pages.onDisk["c:\\s\\lib.pqi"] = c.includeHeader;
        EXPECT_EQ(MarkRunError(c.output, "c:\\s\\a.pq", 15, pages), c.want);
        if (c.want) {
            ASSERT_EQ(pages.marks.size(), 1u);
            EXPECT_EQ(pages.marks[0], std::make_pair(c.want->path, c.want->lineNo));
        } else {
            EXPECT_TRUE(pages.marks.empty());
        }
    }
}

TEST(ErrorLineJump, JumpsOnlyToTheActivePagesOwnLines) {
    struct Case {
        std::string_view line;
        std::string_view active;
        std::optional<int> want;
    };
    // A bare name is resolved from the active page's folder, so "a.pq" matches c:\s\a.pq, while
    // d:\t\a.pq has the same name but another folder and gives no jump. The number is used
    // unshifted, which suits lines that MarkRunError has already rewritten.
    const Case cases[] = {
        {"**Error** a.pq(20) Unknown instruction", "c:\\s\\a.pq", 20},
        {"**Error** c:\\s\\A.PQ(20) Unknown instruction", "c:\\s\\a.pq", 20},
        {"**Error** lib.pqi(4) x", "c:\\s\\a.pq", std::nullopt},
        {"**Error** d:\\t\\a.pq(4) x", "c:\\s\\a.pq", std::nullopt},
        {"just output (3)", "c:\\s\\a.pq", std::nullopt},
        {"**Error** a.pq(20) x", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ErrorLineJump(c.line, c.active), c.want);
    }
}

TEST(WithLineNo, ChangesOnlyTheNumber) {
    // Three pairs of parentheses compete: "(1)" in the folder and "(x)" in the message stay, and
    // only the "(35)" after the file name is replaced.
    EXPECT_EQ(WithLineNo("**Error** c:\\a (1)\\b.pq(35) Bad (x) y", 20), "**Error** c:\\a (1)\\b.pq(20) Bad (x) y");
    EXPECT_EQ(WithLineNo("no error", 3), "no error");
}

TEST(RunToolScript, RunsFromTheEditorFolderAndAgreesOnFailure) {
    struct Case {
        std::vector<std::string> pieces;
        bool ok;
        std::vector<std::string> lines;
    };
    // An error in the middle of three lines still fails the run, being within the lines
    // FindRunError looks at. The output is handed back whole either way, and no output at all
    // counts as success.
    const Case cases[] = {
        {{"1\r\n", "2\r\n"}, true, {"1", "2"}},
        {{"**Error** c:\\e\\tmp.pq(2) Unknown instruction\r\n"},
         false,
         {"**Error** c:\\e\\tmp.pq(2) Unknown instruction"}},
        {{"a\r\n**Error** c:\\e\\tmp.pq(2) x\r\nb\r\n"}, false, {"a", "**Error** c:\\e\\tmp.pq(2) x", "b"}},
        {{}, true, {}},
    };
    for (const Case& c : cases) {
        base::testing::MemoryFileSystem fs;
        // A leftover script from before is put in place, to show that it is overwritten and not
        // appended to or run.
        fs.Put("c:\\e\\tmp.pq", "old");
        FakeProcessRunner runner;
        runner.Script({c.pieces});
        int polls = 0;
        ToolRunResult result = RunToolScript(fs, runner, kViewer, "c:\\e\\", {"print(1)", "print(2)"},
                                             [&](ScriptRun&) {
                                                 ++polls;
                                                 // The script can be inspected only from inside the
                                                 // callback, since the file is deleted before
                                                 // RunToolScript returns. Each line gets its own CR
                                                 // LF, the last one too.
                                                 EXPECT_EQ(fs.Get("c:\\e\\tmp.pq"), "print(1)\r\nprint(2)\r\n");
                                             });
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.lines, c.lines);
        // Without this, a callback that was never called would let the check of the file's
        // contents pass unnoticed.
        EXPECT_GT(polls, 0);
        ASSERT_EQ(runner.Starts().size(), 1u);
        EXPECT_EQ(runner.Starts()[0].commandLine,
                  "\"C:\\Program Files\\Orbelin Viewer\\system\\orbelin.exe\" c:\\e\\tmp.pq");
        EXPECT_EQ(runner.Starts()[0].args.currentFolder, "c:\\e\\");
        EXPECT_FALSE(fs.Exists("c:\\e\\tmp.pq"));
    }
}

TEST(RunToolScript, FailsWhenTheScriptCannotBeSavedOrRun) {
    base::testing::MemoryFileSystem fs;
    FakeProcessRunner runner;
    // Makes the write of the script fail. No child is scripted yet, and none is needed, because
    // the run must stop before a player is started.
    fs.FailNext(base::testing::FsOp::kWrite);
    ToolRunResult unsaved = RunToolScript(fs, runner, kViewer, "c:\\e\\", {"x"}, nullptr);
    EXPECT_FALSE(unsaved.ok);
    EXPECT_TRUE(runner.Starts().empty());

    ScriptedChild missing;
    missing.failsToStart = true;
    runner.Script(missing);
    // The write succeeds this time and the start fails. The start message becomes the only output
    // line, and the script is deleted on this path as well.
    ToolRunResult unstarted = RunToolScript(fs, runner, kViewer, "c:\\e\\", {"x"}, nullptr);
    EXPECT_FALSE(unstarted.ok);
    ASSERT_EQ(unstarted.lines.size(), 1u);
    EXPECT_NE(unstarted.lines[0].find("orbelin.exe"), std::string::npos);
    EXPECT_FALSE(fs.Exists("c:\\e\\tmp.pq"));
}

}  // namespace
}  // namespace shell
