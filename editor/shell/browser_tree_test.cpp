/*
 * Tests the browser tree and the drop helpers without a window or a real disk. The fixture lists
 * folders of an in-memory file system through FileSystemBrowserSource, while ScriptedSource
 * supplies what that source cannot: hidden flags, a folder that contains itself, and a count of
 * listings. The tests expand nodes and check child names, order and paths, then compare states
 * across an update and an ini round trip. The last one copies files and checks what is left at the
 * target after each failure.
 */
#include "editor/shell/browser_tree.h"

#include <gtest/gtest.h>

#include <map>

#include "base/testing/memory_file_system.h"

namespace shell {
namespace {

using base::testing::MemoryFileSystem;

std::vector<std::string> ChildNames(const BrowserTree& tree, size_t node) {
    std::vector<std::string> names;
    for (size_t child : tree.At(node).children) names.push_back(tree.At(child).entry.name);
    return names;
}

// A source whose listings the test writes, hidden flags and loops included.
class ScriptedSource : public BrowserSource {
public:
    // The transparent comparator lets find take the string_view directly, without building a
    // string.
    std::map<std::string, std::vector<BrowserEntry>, std::less<>> folders;
    // Counts each call, failed ones included, so a test can prove how often the tree asked.
    int lists = 0;
    base::Result<std::vector<BrowserEntry>> List(std::string_view path) override {
        ++lists;
        auto it = folders.find(path);
        if (it == folders.end()) return base::Status::NotFound(std::string(path));
        return it->second;
    }
};

class BrowserTreeTest : public ::testing::Test {
protected:
    // Files are put with forward slashes while the trees use backslashes; the tests rely on both
    // reaching the same file.
    void SetUp() override {
        fs.Put("C:/Docs/b.txt", "b");
        fs.Put("C:/Docs/A.kal", "a");
        fs.Put("C:/Docs/Sub/deep.txt", "d");
        fs.Put("C:/Docs/Recycled/gone.txt", "x");
        fs.Put("C:/Docs/zeta/z.txt", "z");
    }
    MemoryFileSystem fs;
    FileSystemBrowserSource source{fs};
};

TEST_F(BrowserTreeTest, ExpandsLazilySortedAndWithoutTheRecycleBin) {
    BrowserTree tree(source, {{"Documents", "C:\\Docs", true, false}});
    const size_t root = tree.Roots()[0];
    EXPECT_TRUE(tree.At(root).children.empty());  // nothing listed before the first expansion
    ASSERT_TRUE(tree.Expand(root));
    // Folders lead although "A.kal" sorts before "Sub", case is ignored within each group, and
    // "Recycled" is left out.
    EXPECT_EQ(ChildNames(tree, root), (std::vector<std::string>{"Sub", "zeta", "A.kal", "b.txt"}));
    EXPECT_EQ(tree.At(tree.At(root).children[2]).entry.path, "C:\\Docs\\A.kal");
    EXPECT_FALSE(tree.Expand(tree.At(root).children[2]));  // a file has no children

    // Later changes show only after Update browser.
    fs.Put("C:/Docs/new.txt", "n");
    tree.Collapse(root);
    tree.Expand(root);
    // Still four: collapsing keeps the first listing, so new.txt would be a fifth child only after
    // a reload.
    EXPECT_EQ(tree.At(root).children.size(), 4u);
}

TEST_F(BrowserTreeTest, UpdateKeepsExpandedFoldersAndTheTopNode) {
    BrowserTree tree(source, {{"Documents", "C:\\Docs", true, false}, {"Other", "C:\\Other", true, false}});
    tree.Expand(tree.Roots()[0]);
    const size_t sub = tree.Find("C:\\Docs\\Sub");
    ASSERT_NE(sub, BrowserTree::kNone);
    tree.Expand(sub);
    const size_t top = tree.Find("C:\\Docs\\Sub\\deep.txt");
    const std::vector<BrowserNode> state = tree.State(top);
    // The top node leads although it is a file at level 2 and not expanded; the two expanded
    // folders follow, parent before child.
    EXPECT_EQ(state, (std::vector<BrowserNode>{
                         {2, "C:\\Docs\\Sub\\deep.txt"}, {0, "C:\\Docs"}, {1, "C:\\Docs\\Sub"}}));

    fs.Put("C:/Docs/Sub/new.txt", "n");
    const size_t newTop = tree.Update(top);
    ASSERT_NE(newTop, BrowserTree::kNone);
    EXPECT_EQ(tree.At(newTop).entry.path, "C:\\Docs\\Sub\\deep.txt");
    EXPECT_EQ(ChildNames(tree, tree.Find("C:\\Docs\\Sub")), (std::vector<std::string>{"deep.txt", "new.txt"}));
    // The new file adds a child but no expanded folder, so the state comes out equal to the one
    // saved before.
    EXPECT_EQ(tree.State(newTop), state);

    // Through the ini's "Bstatus" section and back, with a folder gone since.
    ui::IniFile ini;
    IniToWrite lists;
    lists.browser = state;
    // Nothing at level 1 has this path, so restoring passes over the entry and the final
    // comparison must not show it.
    lists.browser.push_back({1, "C:\\Docs\\Gone"});
    WriteEditorIni(ini, lists);
    BrowserTree fresh(source, {{"Documents", "C:\\Docs", true, false}, {"Other", "C:\\Other", true, false}});
    const size_t restoredTop = fresh.Restore(ReadEditorIni(ini).browser);
    ASSERT_NE(restoredTop, BrowserTree::kNone);
    EXPECT_EQ(fresh.State(restoredTop), tree.State(newTop));
}

TEST(BrowserTree, HiddenItemsFollowThePreference) {
    ScriptedSource source;
    source.folders["R"] = {{"seen.txt", "R\\seen.txt", false, false}, {"secret", "R\\secret", true, true}};
    for (bool showHidden : {true, false}) {
        // The filter runs when a folder is enumerated, so each preference needs a tree of its own.
        BrowserTree tree(source, {{"R", "R", true, false}}, showHidden);
        tree.Expand(tree.Roots()[0]);
        EXPECT_EQ(ChildNames(tree, tree.Roots()[0]).size(), showHidden ? 2u : 1u) << showHidden;
    }
}

TEST(BrowserTree, ALinkBackToItsParentStopsAtTheDepthGuard) {
    ScriptedSource source;
    // "loop" leads back to the folder that holds it, as a junction can.
    source.folders["L"] = {{"loop", "L", true, false}};
    BrowserTree tree(source, {{"L", "L", true, false}});
    // Restoring a state that names the folder at every level must end.
    std::vector<BrowserNode> state = {{0, "L"}};
    // Each entry expands the one node at its level, which creates the node that the next entry
    // names. The levels run past the limit, to 37, to show that the surplus entries match nothing.
    for (int level = 0; level <= kMaxBrowserDepth + 5; ++level) state.push_back({level, "L"});
    tree.Restore(state);
    int deepest = 0;
    for (size_t node : tree.NodeOrder()) deepest = std::max(deepest, tree.At(node).level);
    EXPECT_EQ(deepest, kMaxBrowserDepth);
    // Nodes at levels 0 to 31 are listed once each, which makes 32; the one at level 32 is
    // expanded without asking the source. This is checked before the next tree, which shares the
    // source and adds to the count.
    EXPECT_EQ(source.lists, kMaxBrowserDepth);

    // A folder that cannot be listed shows no children.
    BrowserTree missing(source, {{"X", "X", true, false}});
    // Expand answers true even though the listing fails, since the node is a folder.
    EXPECT_TRUE(missing.Expand(missing.Roots()[0]));
    EXPECT_TRUE(missing.At(missing.Roots()[0]).children.empty());
}

TEST_F(BrowserTreeTest, DropOnAFolderCopiesNeverOverAFile) {
    EXPECT_EQ(DropFolder("C:\\Docs\\Sub"), "C:\\Docs\\Sub\\");
    // A drive root already ends in a backslash and gets no second one.
    EXPECT_EQ(DropFolder("C:\\"), "C:\\");
    ASSERT_TRUE(CopyIntoFolder(fs, "C:\\Docs\\b.txt", DropFolder("C:\\Docs\\Sub")));
    EXPECT_EQ(fs.Get("C:/Docs/Sub/b.txt"), "b");

    fs.Put("C:/Docs/zeta/b.txt", "theirs");
    EXPECT_FALSE(CopyIntoFolder(fs, "C:\\Docs\\b.txt", "C:\\Docs\\zeta\\"));
    // The refused copy must also skip the clean-up, which would otherwise delete the file that was
    // there first.
    EXPECT_EQ(fs.Get("C:/Docs/zeta/b.txt"), "theirs");
    EXPECT_FALSE(CopyIntoFolder(fs, "C:\\Docs\\Sub", "C:\\Docs\\zeta\\"));  // folders are not copied

    // Here the name is free and the write itself fails, so the next check finds nothing left at
    // the target.
    fs.FailNext(base::testing::FsOp::kWrite);
    EXPECT_FALSE(CopyIntoFolder(fs, "C:\\Docs\\A.kal", "C:\\Docs\\zeta\\"));
    EXPECT_FALSE(fs.Get("C:/Docs/zeta/A.kal"));
    EXPECT_EQ(DeleteQuestion("Delete", "C:\\Docs\\b.txt"), "Delete C:\\Docs\\b.txt ?");
}

}  // namespace
}  // namespace shell
