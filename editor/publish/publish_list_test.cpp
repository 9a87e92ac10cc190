/*
 * Runs the list and the tree against an in-memory file system, with "proj/" as the script's
 * folder. A test puts files there, fills the list, and reads back captions, states, the total's
 * text and the tree. Tree states appear as numbers: 3 when all is listed, 4 when something is not.
 * Items and nodes are addressed by position, so the expectations also rest on the order of adding
 * and of scanning. Loading the list before RebuildTree gives correct marks at once; the other way
 * round needs RefreshTree.
 */
#include "editor/publish/publish_list.h"

#include <gtest/gtest.h>

#include "base/testing/memory_file_system.h"
#include "editor/publish/publish_plan.h"

namespace publish {
namespace {

using base::testing::FsOp;

class FileList : public ::testing::Test {
protected:
    // The content is size bytes long, so the number passed is the size the list should report.
    void Put(const std::string& path, size_t size) { files_.Put("proj/" + path, std::string(size, 'x')); }

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const ListItem& item : list_.Items()) captions.push_back(item.caption);
        return captions;
    }
    // Each node as "path:state", in tree order.
    std::vector<std::string> Tree() const {
        std::vector<std::string> nodes;
        for (const TreeNode& node : list_.Nodes())
            nodes.push_back(node.path + ":" + std::to_string(static_cast<int>(node.state)) +
                            (node.inPreviousList ? " previous" : ""));
        return nodes;
    }
    // "none" tells a node that is absent from one in either state.
    std::string StateOf(std::string_view path) const {
        for (const TreeNode& node : list_.Nodes())
            if (node.path == path) return std::to_string(static_cast<int>(node.state));
        return "none";
    }

    // Declared before list_, which keeps a reference to it: members are built in this order and
    // destroyed in reverse.
    base::testing::MemoryFileSystem files_;
    PublishFileList list_{files_, "proj/"};
};

TEST_F(FileList, TheScriptsFileNamesFillTheListWithSizesAndStates) {
    Put("gfx\\logo.gif", 1234567);
    // Of eight strings three stay. Four do not look like file names, and the last repeats the
    // first in another case.
    list_.FillFromScript({"gfx\\logo.gif", "readme", "sound.mp3", "version.12345", ".gif", "http://a/b.gif",
                          "cross.fx", "GFX\\LOGO.GIF"},
                         0, "");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"gfx\\logo.gif", "sound.mp3", "cross.fx"}));
    EXPECT_EQ(list_.InfoOf(0).state, EntryState::kExists);
    EXPECT_EQ(list_.InfoOf(1).state, EntryState::kMissing);
    EXPECT_EQ(list_.InfoOf(2).state, EntryState::kExists);  // the viewer supplies it
    EXPECT_EQ(list_.InfoOf(2).size, -1);
    // sound.mp3 and cross.fx have no size, so the number is that of logo.gif alone and the plus
    // sign follows.
    EXPECT_EQ(list_.TotalText(), "1 234 567 +");
}

TEST_F(FileList, TheFramePictureJoinsTheListRelativeToTheScriptFolder) {
    Put("pics\\info.jpg", 10);
    list_.FillFromScript({}, kInformationFrame, "proj/pics\\info.jpg");
    EXPECT_EQ(Captions(), std::vector<std::string>{"pics\\info.jpg"});
    EXPECT_EQ(list_.InfoOf(0).state, EntryState::kExists);
    // Without the flag the picture is ignored, and the entry from the first call stays because
    // filling does not clear.
    list_.FillFromScript({}, 0, "proj/other.jpg");
    EXPECT_EQ(Captions().size(), 1u);
}

TEST_F(FileList, EntriesOutsideTheProjectAreShownButNeverLookedAt) {
    // An unchanged count of Stat calls shows that the entries were refused before the file system
    // was asked; a state of kMissing alone would not prove it.
    const int statsBefore = files_.Calls(FsOp::kStat);
    list_.LoadList({"intro", "..\\secret.txt", "/etc/passwd", "c:\\boot.ini"}, true);
    EXPECT_EQ(files_.Calls(FsOp::kStat), statsBefore);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list_.InfoOf(i).state, EntryState::kMissing);
        EXPECT_EQ(list_.InfoOf(i).size, -1);
    }
}

TEST_F(FileList, RemovingKeepsTheSelectionAndTheTotalRight) {
    Put("a.gif", 100);
    Put("b.gif", 20);
    list_.LoadList({"intro", "a.gif", "gone.gif", "b.gif"}, true);
    EXPECT_EQ(list_.TotalText(), "120 +");
    // gone.gif had no size, so the total stays 100 + 20 and just the plus sign goes. Removing
    // b.gif next leaves 120 - 20 = 100.
    EXPECT_EQ(list_.RemoveEntry(1), std::optional<size_t>(1));  // b.gif takes its place
    EXPECT_EQ(list_.TotalText(), "120");
    EXPECT_EQ(list_.RemoveEntry(1), std::optional<size_t>(0));  // the last: the previous one
    EXPECT_EQ(list_.TotalText(), "100");
    EXPECT_EQ(list_.RemoveEntry(0), std::nullopt);
    EXPECT_EQ(list_.TotalText(), "0");
}

TEST_F(FileList, SwapMovesItemsAndIgnoresPositionsOutsideTheList) {
    list_.LoadList({"intro", "a", "b.gif", "c.gif"}, true);
    list_.SwapItems(0, static_cast<size_t>(-1));  // Ctrl+Up on the first item
    // With three items, 3 is the first position past the end.
    list_.SwapItems(2, 3);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "b.gif", "c.gif"}));
    list_.SwapItems(1, 2);
    EXPECT_EQ(list_.SaveList("game"), (std::vector<std::string>{"game", "a", "c.gif", "b.gif"}));
}

TEST_F(FileList, LoadingAListSetsStatesAndReturnsTheOutputName) {
    Put("skin\\screen.bmp", 5);
    Put("a.gif", 5);
    // Neither missing.gif nor default.fx is on the disk, but the second is a standard object and
    // so counts as existing.
    EXPECT_EQ(list_.LoadList({"game", "skin\\screen.bmp", "a.gif", "missing.gif", "default.fx"}, true), "game");
    EXPECT_EQ(list_.InfoOf(0).state, EntryState::kSkin);
    EXPECT_EQ(list_.InfoOf(1).state, EntryState::kExists);
    EXPECT_EQ(list_.InfoOf(2).state, EntryState::kMissing);
    EXPECT_EQ(list_.InfoOf(3).state, EntryState::kExists);
    list_.LoadList({"game", "skin\\screen.bmp"}, false);
    EXPECT_EQ(list_.InfoOf(0).state, EntryState::kExists);  // skins belong to the bundle's page
    // The list still holds an item here, so the next check shows that an empty input clears it.
    EXPECT_EQ(list_.LoadList({}, true), std::nullopt);
    EXPECT_TRUE(list_.Items().empty());
}

TEST_F(FileList, TheTreeShowsEverythingButTheSuitesOwnFiles) {
    Put("intro.pq", 1);
    Put("intro.pqv", 1);
    Put("a.gif", 1);
    Put("b.txt", 1);
    Put("readme", 1);
    Put(".hidden", 1);
    Put("Gfx\\logo.gif", 1);
    Put("data\\t.dbf", 1);
    list_.LoadList({"intro", "a.gif", "gfx\\logo.gif"}, true);
    list_.RebuildTree();
    // Eight files were put: the two intro files and .hidden are left out, and the other five with
    // their two folders make seven nodes. The listed "gfx\logo.gif" marks "Gfx\logo.gif" because
    // InList ignores case.
    EXPECT_EQ(Tree(), (std::vector<std::string>{"data\\:4", "data\\t.dbf:4", "Gfx\\:3", "Gfx\\logo.gif:3", "a.gif:3",
                                                "b.txt:4", "readme:4"}));
}

TEST_F(FileList, MarksFollowRemovingAndAddingUpTheTree) {
    Put("gfx\\icons\\one.gif", 1);
    Put("gfx\\icons\\two.gif", 1);
    Put("gfx\\logo.gif", 1);
    list_.LoadList({"intro", "gfx\\icons\\one.gif", "gfx\\icons\\two.gif", "gfx\\logo.gif"}, true);
    // The scan numbers the nodes 0 gfx, 1 icons, 2 one.gif, 3 two.gif and 4 logo.gif; the AddNode
    // calls below depend on this.
    list_.RebuildTree();
    EXPECT_EQ(StateOf("gfx\\"), "3");
    list_.RemoveEntry(0);
    EXPECT_EQ(StateOf("gfx\\icons\\one.gif"), "4");
    EXPECT_EQ(StateOf("gfx\\icons\\"), "4");
    EXPECT_EQ(StateOf("gfx\\"), "4");
    list_.RemoveEntry(1);  // gfx\logo.gif
    // Adding the last unlisted file of icons turns icons black, but not gfx,
    // whose logo.gif is still red.
    list_.AddNode(2, true);  // gfx\icons\one.gif
    EXPECT_EQ(StateOf("gfx\\icons\\"), "3");
    EXPECT_EQ(StateOf("gfx\\"), "4");
    list_.AddNode(4, true);  // gfx\logo.gif
    EXPECT_EQ(StateOf("gfx\\"), "3");
    list_.AddNode(0, true);  // a folder is not added
    EXPECT_EQ(list_.Items().size(), 3u);
    // Removed entries come back at the end, so the list now reads two.gif, one.gif, logo.gif.
    EXPECT_EQ(list_.ItemOfNode(4), std::optional<size_t>(2));
    EXPECT_EQ(list_.ItemOfNode(0), std::nullopt);
}

TEST_F(FileList, SkinFilesOfTheSkinFolderAreAddedInBlue) {
    Put("skin\\screen.bmp", 1);
    Put("skin\\xban1.bmp", 1);
    Put("skin\\notes.txt", 1);
    list_.RebuildTree();
    list_.AddSkinFiles();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"skin\\screen.bmp", "skin\\xban1.bmp"}));
    EXPECT_EQ(list_.InfoOf(0).state, EntryState::kSkin);
    EXPECT_EQ(list_.InfoOf(1).state, EntryState::kSkin);
    // notes.txt is not taken as a skin file, so the folder keeps the state the scan gave it.
    EXPECT_EQ(StateOf("skin\\"), "4");
    EXPECT_EQ(StateOf("skin\\xban1.bmp"), "3");
}

TEST_F(FileList, RefreshTreeMarksTheBundlesFilesOnTheDataPage) {
    Put("a.gif", 1);
    Put("b.gif", 1);
    list_.RebuildTree();
    // Loaded after the scan, so b.gif is still marked 4 until RefreshTree runs.
    list_.LoadList({"extra", "b.gif"}, false);
    list_.RefreshTree(true, {"intro", "A.GIF"});
    EXPECT_EQ(Tree(), (std::vector<std::string>{"a.gif:4 previous", "b.gif:3"}));
    // Off the data file's page the earlier "previous" mark has to be taken back, not merely left
    // unset.
    list_.RefreshTree(false, {"intro", "a.gif"});
    EXPECT_EQ(Tree(), (std::vector<std::string>{"a.gif:4", "b.gif:3"}));
}

TEST_F(FileList, TheScanStopsAtItsDepthGuard) {
    std::string deep;
    for (int i = 0; i < kMaxScanDepth + 4; ++i) deep += "d\\";
    Put(deep + "f.gif", 1);
    list_.RebuildTree();
    // The path is 20 folders deep. Scans at depths 0 to 15 add one folder each, which makes 16
    // nodes, and f.gif is never reached.
    EXPECT_EQ(list_.Nodes().size(), static_cast<size_t>(kMaxScanDepth));
}

TEST_F(FileList, AMissingFileIsCopiedFromElsewhereUnderItsListedName) {
    // Seven bytes, which is the total expected at the end.
    files_.Put("elsewhere/Logo.GIF", "picture");
    files_.Put("elsewhere/other.gif", "other");
    list_.LoadList({"intro", "gfx\\new\\logo.gif"}, true);
    EXPECT_TRUE(list_.NeedsCopyOffer(0));
    ASSERT_TRUE(list_.CopyFromElsewhere(0, "elsewhere/other.gif", true).IsOk());
    EXPECT_TRUE(list_.NeedsCopyOffer(0));  // another name is ignored

    // The failed write returns before the list is read again, so the entry stays missing. The
    // folders were made by then, so the retry also covers making folders that exist.
    files_.FailNext(FsOp::kWrite);
    EXPECT_FALSE(list_.CopyFromElsewhere(0, "elsewhere/Logo.GIF", true).IsOk());
    EXPECT_TRUE(list_.NeedsCopyOffer(0));

    ASSERT_TRUE(list_.CopyFromElsewhere(0, "elsewhere/Logo.GIF", true).IsOk());
    // The copy takes the spelling of the caption, not that of the chosen file.
    EXPECT_EQ(files_.Get("proj/gfx/new/logo.gif"), "picture");
    EXPECT_FALSE(list_.NeedsCopyOffer(0));
    EXPECT_EQ(list_.TotalText(), "7");
    EXPECT_EQ(StateOf("gfx\\new\\logo.gif"), "3");
}

TEST(OutputKind, NamesTheOutputByTheFlagWord) {
    // Pairs of flags check the precedence: the kind tested first wins.
    EXPECT_EQ(OutputKindText(kLumiweaveBundle | kWriteDataFile, false), "LWV");
    EXPECT_EQ(OutputKindText(kZephorinBundle, false), "ZPH");
    EXPECT_EQ(OutputKindText(kWriteDataFile | kSingleBundle, false), "DAT");
    EXPECT_EQ(OutputKindText(kSingleBundle, false), "PQD");
    EXPECT_EQ(OutputKindText(kStandaloneProgram, false), "EXE");
    EXPECT_EQ(OutputKindText(kScriptCopy, false), "none");
    // The page outranks the flag word.
    EXPECT_EQ(OutputKindText(kSingleBundle, true), "DAT");
}

}  // namespace
}  // namespace publish
