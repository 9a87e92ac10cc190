// The file browser's tree under wine: a prepared folder expands to its
// files (hidden ones as asked) with the system's icons, Update browser keeps
// the expanded folders.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/testing/scratch_folder.h"
#include "editor/shell/browser_tree_win.h"
#include "ui/harness/harness_win.h"
#include "ui/win/form_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

// Collects the texts of the direct children in display order. A folder not yet expanded gives one
// empty text, that of its placeholder.
std::vector<std::string> ChildTexts(ui::TreeView& tree, ui::TreeNode item) {
    std::vector<std::string> texts;
    for (ui::TreeNode child = tree.FirstChild(item); child != nullptr; child = tree.NextSibling(child))
        texts.push_back(tree.NodeText(child));
    return texts;
}

// Gives each test a fresh scratch folder with visible, hidden and nested items, and a real window
// to show them in. The tests build their own BrowserView on the tree from MakeTree, so the view is
// gone before the window is.
class BrowserWindow : public ::testing::Test {
protected:
    BrowserWindow() {
        folder_ = scratch_.Text();
        Write("a.txt");
        Write("B.kal");
        Write("secret.txt");
        // The attribute can be set only once the file exists, so this follows its Write.
        SetFileAttributesA((folder_ + "\\secret.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
        CreateDirectoryA((folder_ + "\\Sub").c_str(), nullptr);
        CreateDirectoryA((folder_ + "\\RECYCLED").c_str(), nullptr);
        // Sub must have been created by now, since opening a stream does not create folders.
        Write("Sub\\inner.txt");
    }

    // The file's content is its own name; the stream is a temporary, so the file is closed when
    // the statement ends.
    void Write(const std::string& name) { std::ofstream(folder_ + "\\" + name) << name; }

    // Replaces form_, which destroys the window of an earlier call, so a tree reference lasts
    // until the next call. The form is shown here because the keyboard tests need a window that
    // can take the focus.
    ui::TreeView& MakeTree() {
        ui::Form::CreateArgs args;
        args.caption = "Browser";
        args.clientSize = {260, 300};
        form_ = std::make_unique<ui::Form>(args);
        ui::TreeView::CreateArgs tree;
        tree.name = "BrowseTreeView1";
        tree.align = ui::Align::Client;
        ui::TreeView& view = form_->Add<ui::TreeView>(tree);
        form_->Show();
        return view;
    }

    // Expands as the user does, from the keyboard.
    void ExpandByKey(ui::TreeView& tree, ui::TreeNode item) {
        // The right arrow acts on the selected item of the focused tree, so both are set before
        // the key. This way the expansion reaches the view through onExpanding, not through a
        // direct call.
        tree.Select(item);
        SetFocus(tree.Handle());
        harness::PressKey(tree.Handle(), VK_RIGHT);
        harness::PumpUntilIdle(500);
    }

    // Declared first and so destroyed last: the window goes before the folder it displays.
    base::testing::ScratchFolder scratch_;
    std::string folder_;
    std::unique_ptr<ui::Form> form_;
    WinBrowserSource source_;
};

// RECYCLED exists on disk but is in neither expected list. WinBrowserSource does not leave it out,
// so this also checks that the model does. The expected order puts the folder first and ignores
// case, with "a.txt" before "B.kal".
TEST_F(BrowserWindow, ExpandingListsTheFolderHiddenFilesAsAsked) {
    for (bool showHidden : {true, false}) {
        SCOPED_TRACE(showHidden);
        ui::TreeView& tree = MakeTree();
        BrowserView view(tree, source_, {{"Scratch", folder_, true, false}}, showHidden);
        const ui::TreeNode root = tree.FirstChild(nullptr);
        ASSERT_NE(root, nullptr);
        ExpandByKey(tree, root);
        const std::vector<std::string> want = showHidden
                                                  ? std::vector<std::string>{"Sub", "a.txt", "B.kal", "secret.txt"}
                                                  : std::vector<std::string>{"Sub", "a.txt", "B.kal"};
        EXPECT_EQ(ChildTexts(tree, root), want);
        if (showHidden) harness::SaveScreenshot(form_->Handle(), std::string(ORBELIN_SCREENSHOT_DIR) + "/browser_tree.png");
    }
}

TEST_F(BrowserWindow, UpdateBrowserKeepsTheExpandedFolders) {
    ui::TreeView& tree = MakeTree();
    BrowserView view(tree, source_, {{"Scratch", folder_, true, false}});
    ExpandByKey(tree, tree.FirstChild(nullptr));
    // Sub gets its item when the root is first expanded, so the root has to come first.
    ExpandByKey(tree, view.ItemOf(folder_ + "\\Sub"));
    EXPECT_EQ(ChildTexts(tree, view.ItemOf(folder_ + "\\Sub")), std::vector<std::string>{"inner.txt"});
    const std::vector<BrowserNode> before = view.State();
    // Stops here if an expansion did not register, since the comparison after the update would
    // then prove little.
    ASSERT_EQ(before.size(), 3u);

    Write("Sub\\later.txt");
    view.Update();
    // Update rebuilds the tree, so item handles from before it are dead and Sub is looked up
    // again.
    const ui::TreeNode sub = view.ItemOf(folder_ + "\\Sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(tree.Expanded(sub));
    EXPECT_EQ(ChildTexts(tree, sub), (std::vector<std::string>{"inner.txt", "later.txt"}));
    // The new file shows up in the tree but must not alter the state, which would differ if an
    // expansion or the top node were lost.
    EXPECT_EQ(view.State(), before);

    // Collapsing from the keyboard leaves the folder out of the state.
    tree.Select(sub);
    harness::PressKey(tree.Handle(), VK_LEFT);
    harness::PumpUntilIdle(500);
    // One entry fewer than the three from before, as Sub is no longer expanded.
    EXPECT_EQ(view.State().size(), 2u);
}

// Checks the icon indexes against the system's own answers instead of fixed numbers, which differ
// between machines.
TEST_F(BrowserWindow, ListedNodesCarryTheSystemsSmallIcons) {
    ui::TreeView& tree = MakeTree();
    // A folder gone since it was listed still gets the plain folder icon.
    const std::string gone = folder_ + "\\gone";
    BrowserView view(tree, source_,
                     {{"Computer", "::computer", true, false},
                      {"Scratch", folder_, true, false},
                      {"Gone", gone, true, false}});
    const HIMAGELIST icons = tree.ImageListHandle();
    ASSERT_NE(icons, nullptr) << "the system image list cannot be had";
    SHFILEINFOA info{};
    // The system hands a process the same list for each such query, so equal handles show that the
    // tree uses the shared list and not a copy.
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(
                  SHGetFileInfoA("C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON)),
              icons);
    // The loop below looks up items inside the folder, and these exist only after its expansion.
    ExpandByKey(tree, view.ItemOf(folder_));
    tree.Select(view.ItemOf(folder_ + "\\Sub"));  // a selected folder shows its open icon
    harness::PumpUntilIdle(200);
    harness::SaveScreenshot(form_->Handle(), std::string(ORBELIN_SCREENSHOT_DIR) + "/browser_tree_icons.png");

    // Valid indexes run from 0 to count - 1, so the -1 of a failed lookup fails the checks below.
    const int count = ImageList_GetImageCount(icons);
    const auto openIconOf = [](const std::string& path) {
        SHFILEINFOA open{};
        SHGetFileInfoA(path.c_str(), 0, &open, sizeof open,
                       SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON);
        return open.iIcon;
    };
    for (const std::string& path :
         {std::string("::computer"), folder_, folder_ + "\\Sub", folder_ + "\\a.txt", folder_ + "\\B.kal",
          folder_ + "\\secret.txt", gone}) {
        SCOPED_TRACE(path);
        const ui::TreeNode item = view.ItemOf(path);
        ASSERT_NE(item, nullptr);
        const ui::TreeView::NodeImages images = tree.ImagesOf(item);
        EXPECT_GE(images.image, 0);
        EXPECT_LT(images.image, count);
        EXPECT_GE(images.selected, 0);
        EXPECT_LT(images.selected, count);
        // openIconOf asks by real path, which neither the virtual computer folder nor the missing
        // folder has.
        if (path != "::computer" && path != gone) {
            EXPECT_EQ(images.selected, openIconOf(path));
        }
    }
    // A folder opens its icon when selected; a file keeps the one it has.
    const ui::TreeView::NodeImages sub = tree.ImagesOf(view.ItemOf(folder_ + "\\Sub"));
    EXPECT_NE(sub.selected, sub.image);
    // The missing folder takes the lookup by attributes and must end at the same closed icon as an
    // existing one.
    EXPECT_EQ(tree.ImagesOf(view.ItemOf(gone)).image, sub.image);
    const ui::TreeView::NodeImages file = tree.ImagesOf(view.ItemOf(folder_ + "\\a.txt"));
    EXPECT_EQ(file.selected, file.image);
    EXPECT_NE(file.image, sub.image);
}

TEST_F(BrowserWindow, DeletedFilesGoToTheRecycleBin) {
    const std::string file = folder_ + "\\a.txt";
    ASSERT_TRUE(RecycleFile(file));
    EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
    // A missing file is an error although nothing is left at its path afterwards, so the result of
    // the shell operation has to count as well.
    EXPECT_FALSE(RecycleFile(folder_ + "\\missing.txt"));
}

}  // namespace
}  // namespace shell
