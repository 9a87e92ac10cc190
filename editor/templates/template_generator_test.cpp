/*
 * Checks template generation, from the spelling of single defines up to whole runs on a real disk.
 * The first tests call the free functions with literal input. The Generation fixture then puts a
 * small template on an in-memory disk, scripts what each player child prints, and compares the
 * saved files, the returned text and the recorded host calls. Children have to be scripted in the
 * order the parts run: includes first, script part last. Where a staged player is configured
 * outside Windows, two more tests run it, so the escapes are judged by the engine's own reading of
 * them.
 */
#include "editor/templates/template_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/testing/fake_process_runner.h"
#include "base/testing/memory_file_system.h"
#include "base/testing/scratch_folder.h"

namespace templates {
namespace {

using Lines = std::vector<std::string>;

// Keeps messages and priority changes in call order, so a test can compare the whole sequence.
class RecordingHost : public GenerationHost {
public:
    void ShowMessage(std::string_view message) override { messages.emplace_back(message); }
    void Idle() override {}
    void SetIdlePriority(bool idle) override { priorities.push_back(idle); }
    Lines messages;
    std::vector<bool> priorities;
};

// The page stays at its default, page 0, so a history holding 0 is enough for the item's defines
// to be made.
TCommand Item(ItemKind kind, std::string name, std::string value) {
    TCommand item;
    item.kind = kind;
    item.refName = std::move(name);
    item.value = std::move(value);
    return item;
}

TEST(DefineLines, SpellEveryAnswerKind) {
    struct Case {
        TCommand item;
        Lines want;
    };
    // Without quotes the define loses the literal's surrounding quotes, but a quote inside the
    // answer is still escaped.
    TCommand unquoted = Item(ItemKind::kString, "U", "a\"b");
    unquoted.quotes = false;
    // A SELECT's answer is the index of a value: "1" gives the second one, and the define takes
    // its first field, not "2nd".
    TCommand select = Item(ItemKind::kSelect, "S", "1");
    select.values = {{"first", "1st", kNoPage, ""}, {"second", "2nd", kNoPage, ""}};
    // Index 5 lies past the two values, so the define falls back to the first.
    TCommand outside = select;
    outside.value = "5";
    // A STRING keeps CR and LF as two escapes; a TEXT turns each CR LF into one CR escape and
    // loses its last line break. The 2 after TEXT's escaped quote stays a character of its own
    // because an escape has exactly eight digits. An INTEGER has no literal to hold a break, so CR
    // and LF become a space each. The colour 0x00FF8000 splits into FF, 80 and 00, that is 255,
    // 128 and 0.
    const Case cases[] = {
        {Item(ItemKind::kString, "N", "say \"hi\"\r\nC:\\0x41\\b"),
         {"#define {N} \"say \\0x00000022hi\\0x00000022\\0x0000000d\\0x0000000aC:\\0x0000005c0x41\\b\""}},
        {Item(ItemKind::kString, "E", ""), {"#define {E} \"\""}},
        {unquoted, {"#define {U} a\\0x00000022b"}},
        {Item(ItemKind::kFile, "F", "c:\\a.pq"), {"#define {F} \"c:\\a.pq\""}},
        {Item(ItemKind::kText, "T", "one\r\ntwo \"2\"\r\n"), {"#define {T} \"one\\0x0000000dtwo \\0x000000222\\0x00000022\""}},
        {Item(ItemKind::kText, "T", ""), {"#define {T} \"\""}},
        {Item(ItemKind::kFloat, "X", "1.5"), {"#define {X} 1.5"}},
        {Item(ItemKind::kInteger, "I", "4\r\n2"), {"#define {I} 4  2"}},
        {Item(ItemKind::kBoolean, "B", "TRUE"), {"#define {B} TRUE"}},
        {Item(ItemKind::kFiles, "L", "a.pq;b.pq;"), {"#define {L} a.pq;b.pq;"}},
        {Item(ItemKind::kColor, "C", "0x00FF8000"),
         {"#define {C} 0x00FF8000", "#define {C_PACKED} 0x00FF8000", "#define {C_RGB} 255,128,0", "#define {C_B} 0",
          "#define {C_G} 128", "#define {C_R} 255"}},
        {Item(ItemKind::kFont, "T", "Arial,12,B,U"),
         {"#define {T} Arial", "#define {T_NAME} Arial", "#define {T_SIZE} 12", "#define {T_BOLD} TRUE",
          "#define {T_ITALIC} FALSE", "#define {T_UNDERLINE} TRUE"}},
        {select, {"#define {S} second"}},
        {outside, {"#define {S} first"}},
        {Item(ItemKind::kLabel, "", "x"), {}},
        {Item(ItemKind::kJump, "", ""), {}},
        {Item(ItemKind::kOther, "O", "x"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.refName + " " + c.item.value);
        EXPECT_EQ(DefineLines(c.item), c.want);
    }
}

TEST(MakePartText, PutsTheDefinesOfVisitedPagesBottomUpAboveTheBody) {
    std::vector<TCommand> items = {Item(ItemKind::kString, "A", "a"), Item(ItemKind::kInteger, "B", "2"),
                                   Item(ItemKind::kInteger, "C", "3")};
    items[1].page = 1;
    items[2].page = 2;
    PageHistory history;
    history.Add(0);
    history.Add(2);
    const PartText part = MakePartText(items, history, {"body"}, "c:\\t\\", "c:\\d\\");
    // Each define goes on top of the one before: srcdir, destdir, A, then C, which ends uppermost.
    // B is absent because page 1 is not in the history, and both folders lose their final
    // separator.
    EXPECT_EQ(part.lines, (Lines{"#define {C} 3", "#define {A} \"a\"", "#define {destdir} c:\\d",
                                 "#define {srcdir} c:\\t", "body"}));
    EXPECT_EQ(part.insertedLines, 4);
}

TEST(ReportedErrorLine, ReadsTheLineInsideTheReport) {
    // The first line has a number in parentheses but no error marker, so 7 must not be taken.
    EXPECT_EQ(ReportedErrorLine({"(7) not this", "**Error** TemplatesTmp.pq(12) Unknown instruction"}), 12);
    EXPECT_EQ(ReportedErrorLine({"done"}), std::nullopt);
    // A report without a number is still an error: 0 here, where nullopt would mean that nothing
    // was reported.
    EXPECT_EQ(ReportedErrorLine({"**Error** without a line"}), 0);
}

TEST(PathInside, KeepsBatchCommandsInTheDestinationFolder) {
    EXPECT_EQ(PathInside("c:\\d\\", "sub\\a.txt"), "c:\\d\\sub\\a.txt");
    // Drive paths compare without regard to case, ".." is folded before the comparison, and the
    // result takes the folder's own spelling.
    EXPECT_EQ(PathInside("c:\\d\\", "C:\\D\\x\\..\\a.txt"), "c:\\d\\a.txt");
    EXPECT_EQ(PathInside("/tmp/d/", "a/./b"), "/tmp/d/a/b");
    EXPECT_EQ(PathInside("c:\\d\\", "..\\evil.txt"), std::nullopt);
    EXPECT_EQ(PathInside("c:\\d\\", "c:\\windows\\x"), std::nullopt);
    // "c:\dx" starts with the same characters as "c:\d", so the match has to end at a separator.
    EXPECT_EQ(PathInside("c:\\d\\", "c:\\dx\\y"), std::nullopt);
    // "." and the empty name both resolve to the folder itself, which does not count as lying
    // inside it.
    EXPECT_EQ(PathInside("c:\\d\\", "."), std::nullopt);
    EXPECT_EQ(PathInside("c:\\d\\", ""), std::nullopt);
}

// A template with two include parts and a script part, played by scripted
// children on an in-memory disk.
class Generation : public ::testing::Test {
protected:
    void SetUp() override {
        fs_.Put("c:\\player\\orbelin.exe", "");
        fs_.Put("c:\\t\\one.pqi", "<<\r\none\r\n>>");
        fs_.Put("c:\\t\\two.pqi", "<<\r\ntwo\r\n>>");
        parsed_ = *ParseTemplate({SplitTemplateLines("DIALOG=0\r\nTYPE=STRING\r\nREFNAME=A\r\nDEFAULT=x\r\n"
                                                     "INCLUDE=one.pqi\r\nOUTPUT=one.txt\r\n"
                                                     "INCLUDE=two.pqi\r\nOUTPUT=two.txt\r\n"
                                                     "SCRIPT\r\n<<\r\nmain\r\n>>"),
                                  "c:\\t\\", 0, ""});
        history_.Add(0);
    }
    // The generator lives for one call and borrows the fixture's disk, runner and host, which can
    // therefore be inspected afterwards.
    GenerationResult Run(std::string destinationFile = {}) {
        TemplateGenerator generator(fs_, scripts_, runner_, host_);
        return generator.Generate(parsed_, history_,
                                  {"c:\\player\\orbelin.exe", "c:\\t\\", "c:\\d\\", std::move(destinationFile)});
    }
    // One call stands for one child; the pieces are the portions in which its output arrives.
    void Script(std::vector<std::string> pieces) { runner_.Script({std::move(pieces)}); }

    base::testing::MemoryFileSystem fs_;
    // Has to follow fs_, since members are initialized in declaration order and this one is built
    // on that disk.
    FileSystemScriptFiles scripts_{fs_};
    base::testing::FakeProcessRunner runner_;
    RecordingHost host_;
    ParsedTemplate parsed_;
    PageHistory history_;
};

TEST_F(Generation, APlayerWritingCrCrLfGivesTheSameLines) {
    Script({"one\r\r\n"});
    Script({"two\r\r\n"});
    // The last CR CR LF is cut between two pieces, so the line ends come out right only if they
    // are judged across the cut. The blank line in the middle must survive as a line.
    Script({"main\r\r\n\r\r\nend\r", "\r\n"});
    const GenerationResult result = Run();
    EXPECT_EQ(result.text, "main\r\n\r\nend\r\n");
    EXPECT_EQ(fs_.Get("c:\\d\\one.txt"), "one\r\n");
}

TEST_F(Generation, SavesIncludeOutputsAndReturnsTheScriptOutput) {
    Script({"one\r\n"});
    Script({"tw", "o\r\n"});
    Script({"main\r\n"});
    const GenerationResult result = Run();
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.text, "main\r\n");
    EXPECT_EQ(result.errorLine, 0);
    EXPECT_EQ(fs_.Get("c:\\d\\one.txt"), "one\r\n");
    EXPECT_EQ(fs_.Get("c:\\d\\two.txt"), "two\r\n");
    ASSERT_EQ(runner_.Starts().size(), 3u);
    const base::StartArgs& args = runner_.Starts()[0].args;
    // The script is passed by name alone; the player finds it through its current folder, which is
    // given without the final separator.
    EXPECT_EQ(args.arguments, (Lines{"-e", "-q", "-n", "TemplatesTmp.pq"}));
    EXPECT_EQ(args.currentFolder, "c:\\t");
    EXPECT_FALSE(fs_.Get("c:\\t\\TemplatesTmp.pq").has_value());  // removed after each run
}

TEST_F(Generation, PluginsOnLeavesOutTheNoPluginsOption) {
    parsed_.options.plugins = true;
    // Three parts run, so three children are needed even though they print nothing.
    for (int i = 0; i < 3; ++i) Script({""});
    Run();
    EXPECT_EQ(runner_.Starts()[0].commandLine, "\"c:\\player\\orbelin.exe\" -e -q TemplatesTmp.pq");
}

TEST_F(Generation, TheFirstOutputGoesIntoAnExistingDestinationFile) {
    fs_.Put("c:\\d\\new.pq", "old");
    Script({"one\r\n"});
    Script({"two\r\n"});
    Script({"main\r\n"});
    const GenerationResult result = Run("c:\\d\\new.pq");
    EXPECT_EQ(fs_.Get("c:\\d\\new.pq"), "one\r\n");
    // The destination file takes the place of one.txt. Only the first output is redirected;
    // two.txt keeps its own name.
    EXPECT_FALSE(fs_.Get("c:\\d\\one.txt").has_value());
    EXPECT_EQ(fs_.Get("c:\\d\\two.txt"), "two\r\n");
    EXPECT_EQ(result.text, "main\r\n");
}

TEST_F(Generation, AnIncludeErrorStopsWithItsLineInTheIncludeFile) {
    Script({"**Error** TemplatesTmp.pq(6) Unknown instruction\r\n"});
    const GenerationResult result = Run();
    EXPECT_FALSE(result.finished);
    // 3 defines were put in front: srcdir, destdir and A.
    EXPECT_EQ(result.errorLine, 3);
    EXPECT_EQ(result.status, "*** Error *** line 3");
    // The second include and the script part are not started after the error.
    EXPECT_EQ(runner_.Starts().size(), 1u);
    EXPECT_FALSE(fs_.Get("c:\\d\\one.txt").has_value());
}

TEST_F(Generation, AScriptErrorMapsToTheTemplateLineAndReplacesNoFile) {
    // With the includes gone, the one child scripted below plays the script part.
    parsed_.options.includes.clear();
    parsed_.options.scriptFile = "main.pq";
    fs_.Put("c:\\d\\main.pq", "kept");
    Script({"partial\r\n**Error** TemplatesTmp.pq(5) Syntax error\r\n"});
    const GenerationResult result = Run();
    // Unlike an include error, an error in the script part lets the wizard finish, and the caller
    // gets the line.
    EXPECT_TRUE(result.finished);
    // Player line 5 - 3 inserted lines = script line 2; SCRIPT is line 9.
    EXPECT_EQ(result.errorLine, 11);
    // The output printed before the error is dropped as well, so the earlier file keeps its
    // content.
    EXPECT_EQ(fs_.Get("c:\\d\\main.pq"), "kept");
}

TEST_F(Generation, AMissingPlayerStopsAtOnceAndWritesNothing) {
    fs_.Put("c:\\player\\orbelin.exe", "");
    // The removal has to succeed, or the run would find the player put there by SetUp.
    ASSERT_TRUE(fs_.Remove("c:\\player\\orbelin.exe").IsOk());
    const GenerationResult result = Run();
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(host_.messages, (Lines{"Error: Orbelin Viewer not found."}));
    EXPECT_TRUE(runner_.Starts().empty());
    // Just the two include files are left, so no temporary script stays behind either.
    EXPECT_EQ(fs_.Files(), (Lines{"c:\\t\\one.pqi", "c:\\t\\two.pqi"}));
}

TEST_F(Generation, ATemporaryScriptInTheWayIsNeitherRunNorRemoved) {
    fs_.Put("c:\\t\\TemplatesTmp.pq", "someone else's");
    parsed_.options.includes.clear();
    Script({"main\r\n"});
    Run();
    // A taken name is passed over for the same name with a number, and that name is also the one
    // handed to the player.
    EXPECT_EQ(runner_.Starts()[0].args.arguments.back(), "TemplatesTmp1.pq");
    EXPECT_EQ(fs_.Get("c:\\t\\TemplatesTmp.pq"), "someone else's");
    EXPECT_FALSE(fs_.Get("c:\\t\\TemplatesTmp1.pq").has_value());
}

TEST_F(Generation, EachRunIsAtIdlePriorityAndHoldsItsScriptUntilThePlayerHasGone) {
    // The host sees, whenever the user interface gets its turn, whether the
    // script is held and still there.
    class WatchingHost : public RecordingHost {
    public:
        WatchingHost(FileSystemScriptFiles& scripts, base::testing::MemoryFileSystem& fs) : scripts_(scripts), fs_(fs) {}
        // The optional counts as true when the file exists, so an entry is true only if the script
        // is both held and on the disk.
        void Idle() override { held.push_back(scripts_.Holding() == 1 && fs_.Get("c:\\t\\TemplatesTmp.pq")); }
        std::vector<bool> held;

    private:
        FileSystemScriptFiles& scripts_;
        base::testing::MemoryFileSystem& fs_;
    } host(scripts_, fs_);
    Script({"o", "ne\r\n"});
    Script({"tw", "o\r\n"});
    Script({"ma", "in\r\n"});
    // Made here because Run would hand over the fixture's own host instead of the watching one.
    TemplateGenerator generator(fs_, scripts_, runner_, host);
    const GenerationResult result =
        generator.Generate(parsed_, history_, {"c:\\player\\orbelin.exe", "c:\\t\\", "c:\\d\\", ""});
    EXPECT_TRUE(result.finished);
    // One pair for each of the three parts: priority returns to normal between runs, not just at
    // the end.
    EXPECT_EQ(host.priorities, (std::vector<bool>{true, false, true, false, true, false}));
    // Without an idle turn the count of false entries below would be zero too and prove nothing.
    ASSERT_FALSE(host.held.empty());
    EXPECT_EQ(std::count(host.held.begin(), host.held.end(), false), 0);
    EXPECT_EQ(scripts_.Holding(), 0);
    EXPECT_FALSE(fs_.Get("c:\\t\\TemplatesTmp.pq").has_value());
}

TEST_F(Generation, BatchOutputsCopyAndMakeFoldersOnlyInTheDestination) {
    fs_.Put("c:\\t\\asset.bmp", "BM");
    fs_.Put("c:\\secret.txt", "secret");
    // The first line, BATCH, marks the output as commands. Copy sources are looked up in the
    // template folder and targets in the destination folder. The last MKDIR lacks its closing
    // quote.
    Script({"BATCH\r\nMKDIR \"media\"\r\nCOPY \"asset.bmp\" \"media\\asset.bmp\"\r\n"
            "COPY \"c:\\secret.txt\" \"..\\stolen.txt\"\r\nMKDIR \"odd\r\n"});
    Script({"two\r\n"});
    Script({"main\r\n"});
    const GenerationResult result = Run();
    EXPECT_TRUE(result.finished);
    EXPECT_FALSE(fs_.Get("c:\\d\\one.txt").has_value());
    EXPECT_EQ(fs_.Get("c:\\d\\media\\asset.bmp"), "BM");
    // "c:\d\" with "..\stolen.txt" would come to this path.
    EXPECT_FALSE(fs_.Get("c:\\stolen.txt").has_value());
    // The refused copy gives the one message; the MKDIR without its closing quote gives none, and
    // neither stops the run.
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_NE(host_.messages[0].find("..\\stolen.txt\": refused"), std::string::npos);
}

TEST_F(Generation, AFailedSaveStopsWithTheFileMessage) {
    fs_.FailNext(base::testing::FsOp::kReplace);
    Script({"one\r\n"});
    const GenerationResult result = Run();
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(host_.messages.size(), 1u);
    // The save of the first include's output fails, so the two later parts are not run.
    EXPECT_EQ(runner_.Starts().size(), 1u);
}

#ifdef ORBELIN_STAGED_PLAYER
#ifndef _WIN32
// The real player: answers with quotes, line breaks, backslashes and
// hexadecimal digits after an escape reach the script unchanged, and an
// error's line maps back to the template.
TEST(GenerationWithThePlayer, AnswersReachTheScriptUnchanged) {
    base::testing::ScratchFolder folder;
    const std::string templateFolder = folder.Path().string() + "/";
    const std::string answer = "say \"hi\"\r\nC:\\0x41\\b 0x22";
    // Each byte spelt with an escape of its own, independent of the define's spelling.
    std::string expected;
    for (char c : answer) {
        char escape[16];
        // The cast keeps a char with its high bit set from being sign-extended to more digits. An
        // escape takes 11 characters and the terminator, which fits the 16.
        std::snprintf(escape, sizeof escape, "\\0x%08x", static_cast<unsigned char>(c));
        expected += escape;
    }
    // Each "ok" line is printed only if the engine finds the decoded answer equal to the expected
    // literal, so a wrongly spelt define shows up as missing output.
    const std::string script =
        "SCRIPT\r\n$s = {A}\r\n$t = {T}\r\nif($s == \"" + expected + "\")\r\n<<\r\nok string\r\n>>\r\nendif()\r\n"
        "if($t == \"one\\0x0000000dtwo\\0x00000022\")\r\n<<\r\nok text\r\n>>\r\nendif()\r\n";
    base::Result<ParsedTemplate> parsed = ParseTemplate({SplitTemplateLines(script), templateFolder, 0, ""});
    ASSERT_TRUE(parsed.IsOk());
    TCommand text = Item(ItemKind::kText, "T", "one\r\ntwo\"");
    parsed->items = {Item(ItemKind::kString, "A", answer), text};
    PageHistory history;
    history.Add(0);
    RecordingHost host;
    TemplateGenerator generator(base::RealFileSystem(), RealScriptFiles(), base::RealProcessRunner(), host);
    GenerationResult result = generator.Generate(*parsed, history, {ORBELIN_STAGED_PLAYER, templateFolder,
                                                                    templateFolder, ""});
    EXPECT_TRUE(result.finished) << result.status;
    EXPECT_EQ(result.errorLine, 0);
    EXPECT_EQ(result.text, "ok string\r\nok text\r\n");

    parsed->scriptPart.push_back("nonsense(");
    result = generator.Generate(*parsed, history, {ORBELIN_STAGED_PLAYER, templateFolder, templateFolder, ""});
    EXPECT_EQ(result.errorLine, 1 + static_cast<int32_t>(parsed->scriptPart.size()));
    EXPECT_FALSE(base::RealFileSystem().Exists(templateFolder + "TemplatesTmp.pq"));
}

// The shipped template with every item kind, answered with its defaults:
// the script it writes runs and holds the answers unchanged.
TEST(GenerationWithThePlayer, TheShippedTemplateWritesAScriptThatRuns) {
    base::testing::ScratchFolder folder;
    // A copy, so the temporary scripts go into the test's own folder.
    std::filesystem::copy(std::string(ORBELIN_TEMPLATES_SOURCE) + "/shipped/Script", folder.Path() / "t");
    const std::string templateFolder = (folder.Path() / "t").string() + "/";
    const std::string destination = folder.Path().string() + "/";
    base::Result<ParsedTemplate> parsed = ParseTemplate(
        {LoadTemplate(base::RealFileSystem(), templateFolder + "Answers.pqt"), templateFolder, 0, ""});
    ASSERT_TRUE(parsed.IsOk()) << parsed.Message();
    PageHistory history;
    // Visits all pages, so no item's define is left out for its page.
    for (int32_t page = 0; page <= parsed->lastPage; ++page) history.Add(page);
    // As leaving its page stores it.
    for (TCommand& item : parsed->items) {
        if (item.kind == ItemKind::kColor) item.value = ColorToText(TextToColor(item.value), ColorForm::kHex);
    }
    RecordingHost host;
    TemplateGenerator generator(base::RealFileSystem(), RealScriptFiles(), base::RealProcessRunner(), host);
    const GenerationResult result =
        generator.Generate(*parsed, history, {ORBELIN_STAGED_PLAYER, templateFolder, destination, ""});
    ASSERT_TRUE(result.finished) << result.status;
    EXPECT_EQ(result.errorLine, 0);
    EXPECT_FALSE(base::RealFileSystem().Exists(templateFolder + "TemplatesTmp.pq"));

    // The generated script with checks of its own, as a second part.
    std::vector<std::string> checks = SplitTemplateLines(result.text);
    for (const char* line : {"if($title == \"My \\0x00000022first\\0x00000022 script\")",
                             "if($notes == \"First line\\0x0000000dSecond line\")", "if(%count == 3)",
                             "if(%sound == 1)", "if(%back == 0x00004080)", "if($font == \"Arial\")",
                             "if($layout == \"square\")", "if($pictures == \"title.bmp;end.bmp;\")"}) {
        checks.push_back(line);
        checks.insert(checks.end(), {"<<", "ok", ">>", "endif()"});
    }
    ParsedTemplate checking;
    // This template has no items or includes, so only the folder defines go in front of the
    // checks.
    checking.scriptPart = checks;
    const GenerationResult run =
        generator.Generate(checking, history, {ORBELIN_STAGED_PLAYER, destination, destination, ""});
    EXPECT_EQ(run.errorLine, 0) << result.text << run.text;
    // Eight checks give eight lines. A failed check would leave its "ok" out, and anything the
    // generated script printed itself would show here too.
    EXPECT_EQ(run.text, "ok\r\nok\r\nok\r\nok\r\nok\r\nok\r\nok\r\nok\r\n");
}
#endif
#endif

}  // namespace
}  // namespace templates
