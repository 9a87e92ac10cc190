// The browser's keys in the real main window: Enter opens the selected
// file in a page and folds or unfolds the node; on a folder it only folds
// or unfolds it. A file dragged onto a script page lands at the caret.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/settings_store_win.h"
#include "base/testing/scratch_folder.h"
#include "editor/shell/browser_tree_win.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/pages_win.h"
#include "ui/harness/harness_win.h"
#include "ui/textedit/view_win.h"
#include "ui/win/registry_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

// The browser state that expands the computer, the drive and every folder
// down to folder (given as "X:\a\b").
std::vector<BrowserNode> ExpandedDownTo(const std::string& folder) {
    std::vector<BrowserNode> state{{0, "::computer"}, {0, "::computer"}};
    std::string path = folder.substr(0, 3);
    state.push_back({1, path});
    int level = 2;
    size_t start = 3;
    while (start < folder.size()) {
        size_t end = folder.find('\\', start);
        if (end == std::string::npos) end = folder.size();
        path = JoinBrowserPath(path, folder.substr(start, end - start));
        state.push_back({level++, path});
        start = end + 1;
    }
    return state;
}

TEST(BrowserKeys, EnterOpensTheSelectedFileAndFoldsTheNode) {
    ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
    base::testing::ScratchFolder scratch;
    std::string folder = scratch.Text();
    for (char& c : folder) c = c == '/' ? '\\' : c;
    std::filesystem::create_directories(scratch.Path() / "Sub");
    std::ofstream(scratch.Path() / "demo.pq") << "// a script\r\n";
    std::ofstream(scratch.Path() / "Sub" / "inner.txt") << "inside";
    LaterParts parts;
    base::RegistrySettingsStore settings;
    MainWindowSetup setup;
    setup.later = &parts;
    setup.settings = &settings;
    setup.fs = &base::RealFileSystem();
    setup.editorFolder = folder + "\\";
    auto window = std::make_unique<MainWindow>(setup);
    window->Show();
    harness::PumpUntilIdle();

    window->Browser().Restore(ExpandedDownTo(folder));
    harness::PumpUntilIdle();
    ui::TreeView& tree = window->BrowserTreeView();
    const ui::TreeNode file = window->Browser().ItemOf(JoinBrowserPath(folder, "demo.pq"));
    const ui::TreeNode sub = window->Browser().ItemOf(JoinBrowserPath(folder, "Sub"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(sub, nullptr);

    tree.Select(file);
    harness::PressKey(tree.Handle(), VK_RETURN);
    harness::PumpUntilIdle();
    ASSERT_EQ(window->Pages().Pages().Count(), 1);
    EXPECT_EQ(window->Pages().Pages().At(1).FileName, JoinBrowserPath(folder, "demo.pq"));

    tree.Select(sub);
    harness::PressKey(tree.Handle(), VK_RETURN);
    harness::PumpUntilIdle();
    EXPECT_TRUE(tree.Expanded(sub));
    EXPECT_EQ(window->Pages().Pages().Count(), 1);  // a folder opens nothing
    harness::PressKey(tree.Handle(), VK_RETURN);
    harness::PumpUntilIdle();
    EXPECT_FALSE(tree.Expanded(sub));

    // A drag of the file onto a script page puts its path at the caret.
    window->Pages().NewFile(false);
    harness::PumpUntilIdle();
    textedit::View* view = window->Pages().CurrentView();
    ASSERT_NE(view, nullptr);
    view->editor().ReplaceSelection("ab");
    view->editor().SetSelectionOffsets(1, 0);
    NMTREEVIEWA begin{};
    begin.hdr.hwndFrom = tree.Handle();
    begin.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(tree.Handle()));
    begin.hdr.code = TVN_BEGINDRAGA;
    begin.itemNew.hItem = file;
    SendMessageA(GetParent(tree.Handle()), WM_NOTIFY, begin.hdr.idFrom, reinterpret_cast<LPARAM>(&begin));
    EXPECT_EQ(ui::Control::DragSource(), &tree);
    RECT area{};
    GetClientRect(view->Handle(), &area);
    POINT drop{area.right / 2, area.bottom / 2};
    ClientToScreen(view->Handle(), &drop);
    ScreenToClient(tree.Handle(), &drop);
    SendMessageA(tree.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
    harness::PumpUntilIdle();
    EXPECT_EQ(view->page().document().Text(), "a" + JoinBrowserPath(folder, "demo.pq") + "b");
    EXPECT_EQ(ui::Control::DragSource(), nullptr);
    view->page().document().SetModified(false);

    window->Close();
    harness::PumpUntilIdle();
    ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
}

}  // namespace
}  // namespace shell
