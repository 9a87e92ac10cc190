/*
 * Runs Generate against real files in a scratch folder and reads back what it left there. The
 * host, encoder, program maker and key block are fakes that record their calls, while the
 * containers are the real ones unless a test swaps in a failing maker. Each test adjusts the
 * inputs, calls Run with a flag word, then compares the folder's names, the container items and
 * the messages shown. Fakes keep their records and unused answers from one Run to the next within
 * a test. The last tests check RunHidden, the engine packer and the key block maker directly,
 * without the fixture's inputs.
 */
#include "editor/publish/production_generator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>

#include "base/testing/fake_process_runner.h"
#include "base/testing/scratch_folder.h"
#include "editor/publish/engine_packer.h"
#include "editor/publish/publish_plan.h"
#include "editor/publish/system_seams.h"
#include "editor/publish/test_container.h"
#include "editor/publish/test_content_key.h"
#include "system/big_number.h"
#include "system/system.h"

namespace publish {
namespace {

using base::testing::ReadBytes;
using testing::EntryText;

// Copies instead of casting, since items follow each other without padding and a word may start at
// any offset. There is no bounds check, so the caller must know that four bytes remain.
uint32_t Word(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// One item of a container as its layout holds it.
struct Item {
    // The defaults matter to the comparison: whatever does not apply to an item keeps them, both
    // here and in the two builders below, so the defaulted equality works for blocks and files
    // alike.
    uint32_t id = 0;
    bool isFile = false;
    int32_t mode = -1;
    std::string name;  // a file entry's stored name
    std::string body;  // a block's bytes
    bool operator==(const Item&) const = default;
};

Item Block(uint32_t id, std::string body) { return {id, false, -1, "", std::move(body)}; }
// The body stays empty because ItemsOf does not fill it for a file entry; tests compare a stored
// file's content through EntryText.
Item File(int32_t mode, std::string name) { return {kFileEntryId, true, mode, std::move(name), ""}; }

// The items of the container's one form, in stored order; empty when the
// file is not a container of one "FORM".
std::vector<Item> ItemsOf(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    // The size test comes first so that the word reads after it stay inside the file. Each stored
    // size counts only what follows it: a file of 100 bytes must hold 92 at offset 4 and 80 at
    // offset 16.
    if (bytes.size() < 20 || Word(bytes, 0) != kListFormId || Word(bytes, 4) != bytes.size() - 8 ||
        Word(bytes, 12) != kFormId || Word(bytes, 16) != bytes.size() - 20) {
        return {};
    }
    std::vector<Item> items;
    // An item is a 12-byte head (id, kind, size) and then its body. An item at 20 with a body of
    // 30 bytes puts the next one at 62; fewer than 12 bytes left end the loop.
    for (size_t at = 20; at + 12 <= bytes.size();) {
        Item item;
        item.id = Word(bytes, at);
        item.isFile = Word(bytes, at + 4) == 2;
        const uint32_t size = Word(bytes, at + 8);
        const std::string body = bytes.substr(at + 12, size);
        if (item.isFile) {
            // A file entry's body opens with 16 fixed bytes, with the mode at 0 and the name's
            // length at 12; the name follows at 16.
            item.mode = static_cast<int32_t>(Word(body, 0));
            item.name = body.substr(16, Word(body, 12));
        } else {
            item.body = body;
        }
        items.push_back(item);
        at += 12 + size;
    }
    return items;
}

// Questions, errors and warnings go into one list with a prefix for each kind, so one comparison
// checks their text, their order and that nothing else was shown.
class RecordingHost : public PublishHost {
public:
    bool Confirm(const std::string& question) override { return Answer(question); }
    bool ConfirmWarning(const std::string& warning) override { return Answer(warning); }
    void ShowError(const std::string& message) override { shown.push_back("error: " + message); }
    void ShowWarning(const std::string& message) override { shown.push_back("warning: " + message); }
    base::Status PackScript(const std::string& scriptPath, const std::string& outputPath,
                            uint16_t publishFlags) override {
        // Recorded before the failure check, so an empty list proves that packing was not even
        // tried.
        packed.push_back(outputPath);
        // The text names the script and the production flags, which lets a test read the flags
        // back from the output file or from a container entry.
        if (packFails) return base::Status::Error(scriptPath + ":3: missing endif");
        const std::string text = "packed " + std::string(FileNameOf(scriptPath)) + " flags " +
                                 std::to_string(ProductionFlagsOf(publishFlags));
        return base::RealFileSystem().WriteAll(outputPath, text);
    }
    void Idle() override { ++idles; }

    bool Answer(const std::string& question) {
        shown.push_back("ask: " + question);
        // With no answer queued the reply is yes, so a test queues only the answers it cares
        // about. Answers are used up in order, one for each question.
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<bool> answers;
    std::vector<std::string> shown;
    std::vector<std::string> packed;
    bool packFails = false;
    int idles = 0;
};

// The encoder as the generation sees it: the frame appears where the
// parameter file's OUTPUT line says, unless the encoder is missing.
class FakeEncoder : public base::ProcessRunner {
public:
    // Reads the parameter file at once, because generation removes it after the encoder has run.
    // The call and the parameters are recorded before the missing check, so a refused start is
    // recorded too.
    base::Result<std::unique_ptr<base::ChildProcess>> Start(const base::StartArgs& args) override {
        starts.push_back(args);
        parameters = ReadBytes(args.arguments.at(0));
        if (missing) return base::Status::Error(args.program + ": cannot start");
        // The path begins 7 characters after the match, the length of "OUTPUT ", and ends before
        // the line break. With the match at 10 and the break at 40 it is 40 - 10 - 7 = 23
        // characters long.
        const size_t at = parameters.find("OUTPUT ");
        const std::string frame = parameters.substr(at + 7, parameters.find("\r\n", at) - at - 7);
        EXPECT_TRUE(base::RealFileSystem().WriteAll(frame, "MPEG FRAME"));
        // The frame is already on disk here; the scripted child only gives the caller a process to
        // wait for.
        children.Script({.pieces = {}, .exitCode = 0});
        return children.Start(args);
    }
    std::vector<base::StartArgs> starts;
    std::string parameters;
    bool missing = false;
    base::testing::FakeProcessRunner children;
};

class FakeTarnwick : public ProgramMaker {
public:
    // Covers the three outcomes the caller must tell apart: an error, success without a file, and
    // a written program. The program carries the bundle's bytes after "MZ", so tests can search it
    // for what went in.
    base::Status MakeExe(const std::string& bundlePath, const std::string& programPath) override {
        calls.push_back(FileNameOf(bundlePath).data() + std::string(" -> ") + FileNameOf(programPath).data());
        if (unloadable) return base::Status::Error("Tarnwick.dll: cannot load the library");
        if (writesNothing) return base::Status::Ok();
        return base::RealFileSystem().WriteAll(programPath, "MZ" + ReadBytes(bundlePath));
    }
    std::vector<std::string> calls;
    bool unloadable = false;
    bool writesNothing = false;
};

class FixedKey : public KeyBlockMaker {
public:
    base::Result<std::string> MakeKeyBlock() override { return std::string("WRAPPED KEY"); }
};

// Null is how the interface says that a container cannot be started.
class FailingContainers : public ContainerMaker {
public:
    std::unique_ptr<ContainerWriter> Create(const std::string&) override { return nullptr; }
};

class Generation : public ::testing::Test {
protected:
    // The output folder is named but not made, so generation has to create it unless a test writes
    // a file there first. The list entries use backslashes, as they are stored, while the files on
    // disk are made with forward slashes.
    void SetUp() override {
        scratch_.Write("proj/intro.pq", "<<\r\nhello\r\n>>\r\n");
        scratch_.Write("proj/b.gif", "GIF b");
        scratch_.Write("proj/gfx/logo.gif", "GIF logo");
        scratch_.Write("proj/movies/intro.mpg", "video one");
        scratch_.Write("proj/clips/a.mpg", "clip a");
        scratch_.Write("proj/data/table.dbf", "table");
        scratch_.Write("pics/info.jpg", "JPEG");
        project_ = scratch_.File("proj") + "/";
        inputs_.scriptPath = project_ + "intro.pq";
        inputs_.scriptFolder = project_;
        inputs_.outputFolder = project_ + "published/";
        inputs_.firstList = {"intro", "b.gif", "gfx\\logo.gif"};
        inputs_.secondList = {"extra"};
        inputs_.framePicture = scratch_.File("pics/info.jpg");
        inputs_.editorFolder = scratch_.File("editor") + "/";
    }

    // The seams hold references and are built anew for each run, so a change of containers_
    // between runs takes effect.
    void Run(uint16_t flags) {
        inputs_.publishFlags = flags;
        GenerationSeams seams{base::RealFileSystem(), encoder_, *containers_, tarnwick_, keys_};
        Generate(inputs_, seams, host_);
    }

    std::string Out(std::string_view name) const { return inputs_.outputFolder + std::string(name); }
    // Sorted because directory iteration has no set order. The iterator throws when the folder
    // does not exist, so an empty result also shows that the folder was made.
    std::vector<std::string> OutNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(inputs_.outputFolder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    base::testing::ScratchFolder scratch_;
    std::string project_;
    PublishInputs inputs_;
    RecordingHost host_;
    FakeEncoder encoder_;
    FakeTarnwick tarnwick_;
    FixedKey keys_;
    SystemContainerMaker systemContainers_;
    // A pointer, so that a test can put another maker in place of the system's.
    ContainerMaker* containers_ = &systemContainers_;
};

// The script form is packed into the output folder, stored in the bundle and then removed, which
// is why packed names intro.pqv but the folder holds only intro.zph.
TEST_F(Generation, ZephorinBundleHoldsKeyBlockViewableScriptAndFilesInListOrder) {
    Run(kZephorinBundle | kScriptViewable);
    EXPECT_EQ(OutNames(), std::vector<std::string>{"intro.zph"});
    const std::string bundle = Out("intro.zph");
    EXPECT_EQ(ItemsOf(bundle), (std::vector<Item>{Block(kKeyBlockId, "WRAPPED KEY"), File(4, "intro.pqv"),
                                                  File(4, "b.gif"), File(4, "gfx\\logo.gif")}));
    EXPECT_EQ(EntryText(bundle, "intro.pqv"), "packed intro.pq flags " + std::to_string(0x50000));
    EXPECT_EQ(EntryText(bundle, "gfx\\logo.gif"), "GIF logo");
    EXPECT_EQ(host_.packed, std::vector<std::string>{Out("intro.pqv")});
    EXPECT_TRUE(host_.shown.empty());
}

TEST_F(Generation, EveryProductionTypeWritesItsFiles) {
    struct Case {
        uint16_t flags;
        std::vector<std::string> outputs;
    };
    const Case cases[] = {
        {kScriptCopy, {"intro.pqb"}},
        {kScriptProtected | kNoContextMenus, {"intro.pqs"}},
        {kSingleBundle | kScriptCopy, {"intro.pqd"}},
        {kSingleBundle, {"intro.pqd"}},
        {kLumiweaveBundle | kScriptProtected, {"intro.lwv"}},
        {kStandaloneProgram, {"intro.exe"}},
        {kSingleBundle | kScriptCopy | kWriteDataFile, {"extra.dat", "intro.pqd"}},
    };
    for (const Case& c : cases) {
        // Clears the last case's files, so each list of names shows one run only and no overwrite
        // question comes up. The final case's files stay for the checks after the loop.
        std::filesystem::remove_all(inputs_.outputFolder);
        // Set for every case, though only the last one asks for the data file: a filled second
        // list alone must not produce one.
        inputs_.secondList = {"extra", "data\\table.dbf"};
        Run(c.flags);
        EXPECT_EQ(OutNames(), c.outputs) << c.flags;
    }
    EXPECT_EQ(ItemsOf(Out("intro.pqd")), (std::vector<Item>{Block(kKeyBlockId, "WRAPPED KEY"), File(4, "intro.pqb"),
                                                            File(4, "b.gif"), File(4, "gfx\\logo.gif")}));
    // The data file starts directly with its files; unlike a bundle it has no key block.
    EXPECT_EQ(ItemsOf(Out("extra.dat")), std::vector<Item>{File(4, "data\\table.dbf")});
    EXPECT_EQ(EntryText(Out("extra.dat"), "data\\table.dbf"), "table");
    // The streamed front() is evaluated only when the check fails, and then the list has an
    // element.
    EXPECT_TRUE(host_.shown.empty()) << host_.shown.front();
    Run(kScriptCopy);
    EXPECT_EQ(ReadBytes(Out("intro.pqb")), "<<\r\nhello\r\n>>\r\n");
}

// The bit 0x40000 is set unless kNoContextMenus is given. The second run finds the first one's
// output and overwrites it, since an unqueued question is answered with yes.
TEST_F(Generation, ContextMenuFlagFollowsTheDisableBox) {
    Run(kScriptProtected);
    EXPECT_EQ(ReadBytes(Out("intro.pqs")), "packed intro.pq flags " + std::to_string(0x40000));
    Run(kScriptProtected | kNoContextMenus);
    EXPECT_EQ(ReadBytes(Out("intro.pqs")), "packed intro.pq flags 0");
}

// The .mpg ending alone does not move an entry: clips\a.mpg keeps its place, while
// movies\intro.mpg goes behind the entries that follow it in the list. The same video may stand in
// both lists and is then stored in both containers.
TEST_F(Generation, VideosAreStoredLastAndTheDataFileHoldsOnlyItsOwnList) {
    inputs_.firstList = {"intro", "movies\\intro.mpg", "clips\\a.mpg", "b.gif"};
    inputs_.secondList = {"extra", "movies\\intro.mpg", "data\\table.dbf"};
    Run(kSingleBundle | kWriteDataFile);
    EXPECT_EQ(ItemsOf(Out("intro.pqd")), (std::vector<Item>{Block(kKeyBlockId, "WRAPPED KEY"), File(4, "clips\\a.mpg"),
                                                            File(4, "b.gif"), File(4, "movies\\intro.mpg")}));
    EXPECT_EQ(ItemsOf(Out("extra.dat")),
              (std::vector<Item>{File(4, "data\\table.dbf"), File(4, "movies\\intro.mpg")}));
}

// The frame is named after its picture, info.jpg giving info.mpg, and is stored with mode 0 where
// the listed files have mode 4. Both the frame and the encoder's parameter file are gone from the
// output folder afterwards.
TEST_F(Generation, InformationFrameIsStoredFirstAndTheBundleGetsMpgAppended) {
    Run(kLumiweaveBundle | kInformationFrame);
    EXPECT_EQ(OutNames(), std::vector<std::string>{"intro.lwv.mpg"});
    const std::string bundle = Out("intro.lwv.mpg");
    EXPECT_EQ(ItemsOf(bundle), (std::vector<Item>{Block(kKeyBlockId, "WRAPPED KEY"), File(0, "info.mpg"),
                                                  File(4, "b.gif"), File(4, "gfx\\logo.gif")}));
    EXPECT_EQ(EntryText(bundle, "info.mpg"), "MPEG FRAME");
    ASSERT_EQ(encoder_.starts.size(), 1u);
    EXPECT_EQ(encoder_.starts[0].program, inputs_.editorFolder + "MPEG1Encode.exe");
    EXPECT_EQ(encoder_.starts[0].arguments, std::vector<std::string>{Out("tmpmpggenfile")});
    EXPECT_TRUE(encoder_.starts[0].hidden);
    EXPECT_EQ(encoder_.parameters, EncoderParameterText(inputs_.framePicture, Out("info.mpg")));
}

// A failed encoder does not stop the bundle, which keeps its key block and two files and is still
// renamed. The warning gives the name from before the rename.
TEST_F(Generation, AMissingEncoderIsListedAsAnEntryThatWasNotStored) {
    encoder_.missing = true;
    Run(kLumiweaveBundle | kInformationFrame);
    EXPECT_EQ(OutNames(), std::vector<std::string>{"intro.lwv.mpg"});
    EXPECT_EQ(ItemsOf(Out("intro.lwv.mpg")).size(), 3u);
    EXPECT_EQ(host_.shown, std::vector<std::string>{"warning: These files could not be stored in " + Out("intro.lwv") +
                                                    ":\r\n\r\ninfo.mpg"});
}

// The question comes once the bundle is written under its first name. Cancel drops that new bundle
// too, so only the old file remains; on the second run the four items are key block, frame and two
// files.
TEST_F(Generation, TheFrameRenameAsksAndCancelKeepsTheOldFile) {
    scratch_.Write("proj/published/intro.lwv.mpg", "old");
    host_.answers = {false};
    Run(kLumiweaveBundle | kInformationFrame);
    EXPECT_EQ(host_.shown, std::vector<std::string>{"ask: " + Out("intro.lwv.mpg") + " already exists. Overwrite ?"});
    EXPECT_EQ(OutNames(), std::vector<std::string>{"intro.lwv.mpg"});
    EXPECT_EQ(ReadBytes(Out("intro.lwv.mpg")), "old");

    host_.answers = {true};
    Run(kLumiweaveBundle | kInformationFrame);
    EXPECT_EQ(ItemsOf(Out("intro.lwv.mpg")).size(), 4u);
}

TEST_F(Generation, StandaloneProgramFromTheBundleOrFromTheProtectedScript) {
    Run(kStandaloneProgram);
    EXPECT_EQ(tarnwick_.calls, std::vector<std::string>{"intro.pqd -> intro.exe"});
    EXPECT_EQ(OutNames(), std::vector<std::string>{"intro.exe"});
    EXPECT_EQ(ItemsOf(Out("intro.exe")).size(), 0u);  // the program starts with "MZ"
    // The stored name shows that the protected form went into the bundle although no script flag
    // was given.
    EXPECT_NE(ReadBytes(Out("intro.exe")).find("intro.pqs"), std::string::npos);

    std::filesystem::remove_all(inputs_.outputFolder);
    // With only a base name in the list there is nothing to bundle, so the program is made
    // straight from the protected script. It is still called intro.exe, since its name comes from
    // the script and not from the list.
    inputs_.firstList = {"game"};
    Run(kStandaloneProgram);
    EXPECT_EQ(tarnwick_.calls.back(), "intro.pqs -> intro.exe");
    EXPECT_EQ(OutNames(), std::vector<std::string>{"intro.exe"});
    EXPECT_TRUE(host_.shown.empty());
}

// Success from the program maker does not prove that a program exists, so generation looks for the
// file. The old one must be gone before the maker runs, or it would pass for the new one; no
// question is asked about it.
TEST_F(Generation, AProgramThatWasNotMadeIsReportedAndAStaleOneCannotHideIt) {
    scratch_.Write("proj/published/intro.exe", "stale program");
    tarnwick_.writesNothing = true;
    Run(kStandaloneProgram);
    EXPECT_EQ(OutNames(), std::vector<std::string>{});
    EXPECT_EQ(host_.shown, (std::vector<std::string>{"error: Could not generate EXE file"}));

    tarnwick_.writesNothing = false;
    tarnwick_.unloadable = true;
    host_.shown.clear();
    Run(kStandaloneProgram);
    EXPECT_EQ(OutNames(), std::vector<std::string>{});
    EXPECT_EQ(host_.shown, (std::vector<std::string>{"error: Could not generate EXE file"}));
}

// Going on after Cancel would turn the old bundle into a program, so the refusal must end the work
// before the maker is called.
TEST_F(Generation, CancelOnTheBundleQuestionKeepsItAndMakesNoProgram) {
    scratch_.Write("proj/published/intro.pqd", "old bundle");
    host_.answers = {false};
    Run(kStandaloneProgram);
    EXPECT_EQ(host_.shown, std::vector<std::string>{"ask: " + Out("intro.pqd") + " already exists. Overwrite ?"});
    EXPECT_EQ(ReadBytes(Out("intro.pqd")), "old bundle");
    EXPECT_TRUE(tarnwick_.calls.empty());
}

// The question has to be about the path that would be written. A file of the same name in the
// script's folder neither matters to it nor gets changed.
TEST_F(Generation, TheOverwriteQuestionNamesTheOutputFolderFile) {
    scratch_.Write("proj/published/intro.pqv", "old");
    scratch_.Write("proj/intro.pqv", "an unrelated file in the script folder");
    host_.answers = {false};
    Run(kScriptViewable);
    EXPECT_EQ(host_.shown, std::vector<std::string>{"ask: overwrite existing file : " + Out("intro.pqv") + " ?"});
    EXPECT_EQ(ReadBytes(Out("intro.pqv")), "old");
    EXPECT_TRUE(host_.packed.empty());
    EXPECT_EQ(scratch_.Read("proj/intro.pqv"), "an unrelated file in the script folder");

    // No to the script form still writes the bundle, without one.
    host_.answers = {false};
    Run(kZephorinBundle | kScriptViewable);
    // The three items are the key block and the two listed files. The refused script form is
    // neither stored from the old file nor removed.
    EXPECT_EQ(ItemsOf(Out("intro.zph")).size(), 3u);
    EXPECT_EQ(ReadBytes(Out("intro.pqv")), "old");
}

// Neither the bundle nor the data file is written once packing has failed, although the flags ask
// for both. The packer's own text follows the path after an empty line.
TEST_F(Generation, AFailedPackingIsReportedAndStopsGeneration) {
    host_.packFails = true;
    inputs_.secondList = {"extra", "data\\table.dbf"};
    Run(kZephorinBundle | kScriptProtected | kWriteDataFile);
    EXPECT_EQ(OutNames(), std::vector<std::string>{});
    EXPECT_EQ(host_.shown, std::vector<std::string>{"error: Could not write the script form " + Out("intro.pqs") +
                                                    "\r\n\r\n" + project_ + "intro.pq:3: missing endif"});
}

TEST_F(Generation, AFailedCopyIsReported) {
    inputs_.scriptPath = project_ + "gone.pq";
    Run(kSingleBundle | kScriptCopy);
    ASSERT_EQ(host_.shown.size(), 1u);
    // Only the start is compared, because the rest is the file system's own error text. The script
    // form takes its name from the script path, hence gone.pqb beside a list that says intro.
    EXPECT_TRUE(host_.shown[0].starts_with("error: Could not write the script form " + Out("gone.pqb")));
    EXPECT_EQ(OutNames(), std::vector<std::string>{});
}

TEST_F(Generation, ZephorinAndVideoBundlesWithoutFilesStillHoldKeyAndScript) {
    inputs_.firstList = {"intro"};
    Run(kZephorinBundle | kScriptViewable);
    EXPECT_EQ(ItemsOf(Out("intro.zph")), (std::vector<Item>{Block(kKeyBlockId, "WRAPPED KEY"), File(4, "intro.pqv")}));
    Run(kLumiweaveBundle);
    EXPECT_EQ(ItemsOf(Out("intro.lwv")), (std::vector<Item>{Block(kKeyBlockId, "WRAPPED KEY")}));
    // The two files found afterwards come from the earlier runs.
    Run(kSingleBundle);  // a single bundle without files is not written
    EXPECT_EQ(OutNames(), (std::vector<std::string>{"intro.lwv", "intro.zph"}));
}

// Covers four reasons for leaving an entry out. missing.gif does not exist; cross.fx does not
// either, but as a standard object it is not reported; the last two name a file outside the
// script's folder, once relatively and once by full path. The warning keeps the list's order.
TEST_F(Generation, EntriesNotStoredAreListedInOneWarningExceptStandardObjects) {
    // The file really exists, so leaving it out must come from where it lies and not from its
    // absence.
    scratch_.Write("outside.gif", "private");
    inputs_.firstList = {"intro", "b.gif", "missing.gif", "cross.fx", "..\\outside.gif",
                         scratch_.File("outside.gif")};
    Run(kSingleBundle);
    EXPECT_EQ(ItemsOf(Out("intro.pqd")), (std::vector<Item>{Block(kKeyBlockId, "WRAPPED KEY"), File(4, "b.gif")}));
    EXPECT_EQ(host_.shown, std::vector<std::string>{"warning: These files could not be stored in " + Out("intro.pqd") +
                                                    ":\r\n\r\nmissing.gif\r\n..\\outside.gif\r\n" +
                                                    scratch_.File("outside.gif")});
}

// A folder that cannot be made ends generation at once: the second run shows this one error and
// none about the script form or the bundle.
TEST_F(Generation, OutputFolderIsMadeWithItsParentsOrReported) {
    inputs_.outputFolder = project_ + "a/b/published/";
    Run(kScriptCopy);
    EXPECT_EQ(OutNames(), std::vector<std::string>{"intro.pqb"});

    scratch_.Write("blocker", "a file where a folder should be");
    inputs_.outputFolder = scratch_.File("blocker") + "/published/";
    Run(kSingleBundle | kScriptCopy);
    EXPECT_EQ(host_.shown, std::vector<std::string>{"error: Could not create directory " + inputs_.outputFolder});
}

// The script form is removed after it is stored here as well; the four items are key block, script
// form and two files.
TEST_F(Generation, AnEmptyOutputFolderIsTheScriptFolder) {
    inputs_.outputFolder.clear();
    Run(kSingleBundle | kScriptCopy);
    EXPECT_EQ(ItemsOf(project_ + "intro.pqd").size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(project_ + "intro.pqb"));
}

// The script form is removed only after it has been stored, so it survives when the bundle cannot
// be started.
TEST_F(Generation, AContainerThatCannotBeWrittenIsReportedAndKeepsTheScriptForm) {
    FailingContainers failing;
    containers_ = &failing;
    Run(kSingleBundle | kScriptCopy);
    EXPECT_EQ(host_.shown, std::vector<std::string>{"error: Could not write " + Out("intro.pqd")});
    EXPECT_EQ(OutNames(), std::vector<std::string>{"intro.pqb"});
}

TEST_F(Generation, TheEncoderWaitLetsTheUserInterfaceWork) {
    base::testing::FakeProcessRunner runner;
    runner.Script({.pieces = {}, .exitCode = 0, .failsToStart = false, .hangs = false});
    EXPECT_TRUE(RunHidden(runner, host_, "c:\\editor\\MPEG1Encode.exe", "c:\\out dir\\tmpmpggenfile"));
    ASSERT_EQ(runner.Starts().size(), 1u);
    // Both parts are quoted, which keeps a path with a space, such as "out dir", a single
    // parameter.
    EXPECT_EQ(runner.Starts()[0].commandLine, "\"c:\\editor\\MPEG1Encode.exe\" \"c:\\out dir\\tmpmpggenfile\"");
    runner.Script({.pieces = {}, .exitCode = 0, .failsToStart = true, .hangs = false});
    EXPECT_FALSE(RunHidden(runner, host_, "x.exe", "p"));
}

// The folder the packer ran in and the flags it got.
std::string packedIn;
// These are globals because the packer is passed as a plain function pointer, which can carry no
// state of its own.
uint32_t packedFlags = 0;

// Returning 0 reports failure, and the text left in errorText becomes the status message.
int32_t FakePack(const char*, const char*, uint32_t productionFlags, char* errorText, int32_t errorTextSize) {
    char folder[kPqMaxPath] = {};
    GetDirectory(folder, kPqMaxPath);
    packedIn = folder;
    packedFlags = productionFlags;
    std::snprintf(errorText, static_cast<size_t>(errorTextSize), "intro.pq:3: missing endif");
    return 0;
}

// The packer must run with the script's folder as the current directory, and the previous
// directory must be back afterwards even though this packer fails.
TEST(EnginePacker, PacksInTheScriptsFolderAndReportsTheEnginesError) {
    base::testing::ScratchFolder scratch;
    scratch.Write("proj/intro.pq", "x");
    char before[kPqMaxPath] = {};
    GetDirectory(before, kPqMaxPath);
    const base::Status packed = PackScriptWithEngine(&FakePack, scratch.File("proj/intro.pq"),
                                                     scratch.File("proj/intro.pqs"), kScriptViewable);
    EXPECT_EQ(packed.Message(), "intro.pq:3: missing endif");
    EXPECT_EQ(std::filesystem::path(packedIn), std::filesystem::path(scratch.File("proj")));
    EXPECT_EQ(packedFlags, kProductionSourceKept | kProductionContextMenu);
    char after[kPqMaxPath] = {};
    GetDirectory(after, kPqMaxPath);
    EXPECT_STREQ(after, before);
    EXPECT_FALSE(PackScriptWithEngine(nullptr, "intro.pq", "intro.pqs", 0));
}

using publish::testing::FromHex;
using publish::testing::kTestModulus;
using publish::testing::kTestPrivateExponent;

TEST(KeyBlock, ThirtyTwoFreshBytesWrappedForTheKeyHolder) {
    WrappedKeyBlockMaker maker({FromHex(kTestModulus), publish::testing::kTestPublicExponent});
    const base::Result<std::string> first = maker.MakeKeyBlock();
    const base::Result<std::string> second = maker.MakeKeyBlock();
    ASSERT_TRUE(first.IsOk()) << first.Message();
    ASSERT_TRUE(second.IsOk());
    EXPECT_EQ(first->size(), 128u);
    EXPECT_NE(*first, *second);
    const std::vector<uint8_t> modulus = FromHex(kTestModulus), exponent = FromHex(kTestPrivateExponent);
    // Larger than the secret, so the 32 checked below is the length of what was wrapped and not
    // the limit of the buffer.
    std::vector<uint8_t> secret(64);
    const int32_t length = GetBigNumber()->unwrapSecret(
        modulus.data(), static_cast<int32_t>(modulus.size()), exponent.data(), static_cast<int32_t>(exponent.size()),
        reinterpret_cast<const uint8_t*>(first->data()), static_cast<int32_t>(first->size()), secret.data(),
        static_cast<int32_t>(secret.size()));
    EXPECT_EQ(length, 32);
}

TEST(KeyBlock, WithoutAKeyNoBlockIsMade) {
    WrappedKeyBlockMaker maker({});
    EXPECT_FALSE(maker.MakeKeyBlock().IsOk());
}

TEST(KeyBlock, TheKeyComesFromTheEditorsSettings) {
    const std::string settings = "[Publish]\r\nContentKeyModulus=" + std::string(kTestModulus) +
                                 "\r\nContentKeyExponent=010001\r\n";
    const base::Result<ContentKey> key = ContentKeyFromSettings(ui::IniFile(settings));
    ASSERT_TRUE(key.IsOk()) << key.Message();
    EXPECT_EQ(key->modulus, FromHex(kTestModulus));
    EXPECT_EQ(key->publicExponent, publish::testing::kTestPublicExponent);
    ASSERT_TRUE(WrappedKeyBlockMaker(*key).MakeKeyBlock().IsOk());

    // In turn: no settings at all, an odd number of digits, digits that are not hexadecimal, and a
    // modulus without an exponent. Each gives the same message, which names both settings and
    // their section.
    for (const char* broken : {"", "[Publish]\r\nContentKeyModulus=abc\r\nContentKeyExponent=010001\r\n",
                               "[Publish]\r\nContentKeyModulus=zz\r\nContentKeyExponent=010001\r\n",
                               "[Publish]\r\nContentKeyModulus=e7b3\r\n"}) {
        const base::Result<ContentKey> none = ContentKeyFromSettings(ui::IniFile(broken));
        ASSERT_FALSE(none.IsOk()) << broken;
        EXPECT_EQ(none.Message(),
                  "no content key is set up for publishing: the settings need ContentKeyModulus and "
                  "ContentKeyExponent in hexadecimal under [Publish]");
    }
}

}  // namespace
}  // namespace publish
