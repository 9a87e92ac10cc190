// The browser in the real main window: Enter opens the selected file in a
// page and folds or unfolds the node (on a folder it only folds or unfolds
// it); the browser menu's Delete; a file dragged onto a script page lands at
// the caret, onto a plug-in page it arrives as WM_COPYDATA, onto a browser
// folder it is copied there, onto the empty page control it opens; files
// dropped from the shell open in pages. A project-tree node dragged onto a
// page brings its file's full path and, dropped elsewhere, opens as its
// double click would.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/settings_store_win.h"
#include "base/testing/scratch_folder.h"
#include "editor/shell/browser_tree_win.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/plugin_host_win.h"
#include "editor/shell/project_host_win.h"
#include "editor/shell/testing/answer_boxes_win.h"
#include "editor/shell/testing/join_text.h"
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


// Starts a drag of the node as the tree does (TVN_BEGINDRAG) and lets the
// button go over a point of another window (or of the tree itself).
void DragNodeTo(ui::TreeView& tree, ui::TreeNode node, HWND over, POINT inOver) {
    NMTREEVIEWA begin{};
    begin.hdr.hwndFrom = tree.Handle();
    begin.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(tree.Handle()));
    begin.hdr.code = TVN_BEGINDRAGA;
    begin.itemNew.hItem = node;
    SendMessageA(GetParent(tree.Handle()), WM_NOTIFY, begin.hdr.idFrom, reinterpret_cast<LPARAM>(&begin));
    POINT drop = inOver;
    ClientToScreen(over, &drop);
    ScreenToClient(tree.Handle(), &drop);
    SendMessageA(tree.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
    harness::PumpUntilIdle();
}

POINT CentreOf(HWND window) {
    RECT area{};
    GetClientRect(window, &area);
    return {area.right / 2, area.bottom / 2};
}

// A point on the node's text, scrolled into view first: the left panel is
// narrow and the prepared folder lies deep.
POINT CentreOf(ui::TreeView& tree, ui::TreeNode node) {
    SendMessageA(tree.Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(node));
    RECT item{};
    *reinterpret_cast<HTREEITEM*>(&item) = node;
    SendMessageA(tree.Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&item));
    return {item.left + 3, (item.top + item.bottom) / 2};
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real main window over a prepared folder ("demo.pq", "notes.txt", a
// file of the test plug-in's type, the folder "Sub"), with the test plug-in
// in the editor's "plugins"; the browser is expanded down to the folder.
class BrowserInEditor : public ::testing::Test {
protected:
    void SetUp() override {
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
        folder_ = scratch_.Text();
        for (char& c : folder_) c = c == '/' ? '\\' : c;
        std::filesystem::create_directories(scratch_.Path() / "Sub");
        std::filesystem::create_directories(scratch_.Path() / "plugins");
        std::ofstream(scratch_.Path() / "demo.pq") << "// a script\r\n";
        std::ofstream(scratch_.Path() / "notes.txt") << "the notes";
        std::ofstream(scratch_.Path() / "drawing.skt") << "lines";
        ASSERT_TRUE(CopyFileA(ORBELIN_TEST_EDITOR_PLUGIN, File("plugins\\test_sketch.dll").c_str(), FALSE));
        log_ = File("plugin.log");
        SetEnvironmentVariableA("ORBELIN_TEST_PLUGIN_LOG", log_.c_str());

        MainWindowSetup setup;
        setup.later = &parts_;
        setup.settings = &settings_;
        setup.fs = &base::RealFileSystem();
        setup.editorFolder = folder_ + "\\";
        window_ = std::make_unique<MainWindow>(setup);
        window_->Show();
        harness::PumpUntilIdle();
        window_->Browser().Restore(ExpandedDownTo(folder_));
        harness::PumpUntilIdle();
    }
    void TearDown() override {
        if (window_ != nullptr) {
            PageList& pages = window_->Pages().Pages();
            for (int n = 1; n <= pages.Count(); ++n) {
                if (pages.At(n).Memo != nullptr) pages.At(n).Memo->document().SetModified(false);
            }
            window_->Close();
            harness::PumpUntilIdle();
            window_.reset();
        }
        SetEnvironmentVariableA("ORBELIN_TEST_PLUGIN_LOG", nullptr);
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
    }

    std::string File(const std::string& name) const { return shell_testing::Cat(folder_, "\\", name); }
    ui::TreeView& Tree() { return window_->BrowserTreeView(); }
    ui::TreeNode Node(const std::string& name) { return window_->Browser().ItemOf(File(name)); }
    // The main window's page control, beside the left panel's.
    HWND PageControlWindow() {
        HWND leftPanel = GetParent(GetParent(Tree().Handle()));
        HWND pageControl = nullptr;
        for (HWND child = FindWindowExA(window_->Handle(), nullptr, WC_TABCONTROLA, nullptr); child != nullptr;
             child = FindWindowExA(window_->Handle(), child, WC_TABCONTROLA, nullptr)) {
            if (child != leftPanel) pageControl = child;
        }
        return pageControl;
    }
    // The project "Demo" in the prepared folder, holding the named files
    // (written there first); its tree becomes the left panel's tab.
    void OpenDemoProject(const std::vector<std::string>& names) {
        ASSERT_TRUE(parts_.CreateProject("Demo", File("Demo\\"), false));
        for (const std::string& name : names) {
            std::string path = File("Demo\\" + name);
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path) << "lines";
            parts_.AddToProject(path);
        }
        harness::PumpUntilIdle();
        ASSERT_NE(parts_.ProjectTree(), nullptr);
    }
    ui::TreeNode ProjectNode(const std::string& path) {
        return parts_.SelectFile(path) ? parts_.ProjectTree()->Selected() : nullptr;
    }
    std::vector<std::string> PluginDrops() const {
        std::istringstream text(FileText(log_));
        std::vector<std::string> drops;
        for (std::string line; std::getline(text, line);) {
            if (line.rfind("drop ", 0) == 0) drops.push_back(line);
        }
        return drops;
    }

    base::testing::ScratchFolder scratch_;
    std::string folder_;
    std::string log_;
    EditorParts parts_{base::RealFileSystem(), WindowsLibraryLoader()};
    base::RegistrySettingsStore settings_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(BrowserInEditor, TheMenusDeleteAsksAndSendsTheFileAway) {
    const ui::TreeNode demo = Node("demo.pq");
    ASSERT_NE(demo, nullptr);
    // The right-click menu itself: what it shows is read while it is open,
    // then it is left without a choice.
    std::vector<std::string> shown;
    HWND main = window_->Handle();
    harness::WhenWindowShown("#32768", [&shown, main](HWND menuWindow) {
        harness::SaveScreenshotAsShown(main, shell_testing::Cat(ORBELIN_SCREENSHOT_DIR, "/browser_menu.png"));
        auto menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
        for (int i = 0; menu != nullptr && i < GetMenuItemCount(menu); ++i) {
            char text[128] = {};
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            const bool grey = (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0;
            shown.push_back(shell_testing::Cat(std::string(text), std::string(grey ? " (grey)" : "")));
        }
        EndMenu();
    });
    const POINT at = CentreOf(Tree(), demo);
    window_->BrowserMenuAt({at.x, at.y});
    harness::PumpUntilIdle();
    // No project: no "Add to project"; the "&Delete" item stays hidden (the
    // Delete key is the way to delete from the browser).
    EXPECT_EQ(shown, (std::vector<std::string>{"Open"}));
    EXPECT_EQ(Tree().Selected(), demo);

    // The hidden item's command is the Delete key's: No keeps the file; Yes sends it to the recycle bin
    // and the browser lists the folder again.
    ui::MenuItem* remove = window_->BrowserMenu().Find("Delete1");
    ASSERT_NE(remove, nullptr);
    std::vector<std::string> texts;
    testing::Answer({"No"}, texts);
    remove->Click();
    harness::PumpUntilIdle();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(shell_testing::Cat("Delete ", File("demo.pq"), " ?")), std::string::npos) << texts[0];
    EXPECT_TRUE(std::filesystem::exists(scratch_.Path() / "demo.pq"));

    testing::Answer({"Yes"}, texts);
    remove->Click();
    harness::PumpUntilIdle();
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(scratch_.Path() / "demo.pq"));
    EXPECT_EQ(Node("demo.pq"), nullptr);
    EXPECT_NE(Node("notes.txt"), nullptr);

    // A folder is never deleted: nothing is asked.
    Tree().Select(Node("Sub"));
    remove->Click();
    harness::PumpUntilIdle();
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(scratch_.Path() / "Sub"));
}

TEST_F(BrowserInEditor, ADraggedFileGoesToAPluginPageAsCopyDataAndIntoAFolderAsACopy) {
    // Onto a plug-in page: its window receives the path, identifier 0.
    window_->Pages().LoadFile(File("drawing.skt"), "");
    harness::PumpUntilIdle();
    ASSERT_EQ(window_->Pages().Pages().Count(), 1);
    const auto pluginWindow = static_cast<HWND>(window_->Pages().Pages().At(1).Handle);
    ASSERT_NE(pluginWindow, nullptr);
    DragNodeTo(Tree(), Node("notes.txt"), pluginWindow, CentreOf(pluginWindow));
    EXPECT_EQ(PluginDrops(), std::vector<std::string>{shell_testing::Cat("drop 0 ", File("notes.txt"))});

    // Onto a folder: copied under its own name, and listed once the browser
    // has read the folder again.
    Tree().Expand(Node("Sub"));
    harness::PumpUntilIdle();
    DragNodeTo(Tree(), Node("notes.txt"), Tree().Handle(), CentreOf(Tree(), Node("Sub")));
    EXPECT_EQ(FileText(File("Sub\\notes.txt")), "the notes");
    EXPECT_NE(Node("Sub\\notes.txt"), nullptr);
    SendMessageA(Tree().Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(Node("Sub\\notes.txt")));
    EXPECT_TRUE(harness::SaveScreenshot(window_->Handle(),
                                        shell_testing::Cat(ORBELIN_SCREENSHOT_DIR, "/browser_drop_into_folder.png")));

    // Never over a file of that name; a file's node is no folder.
    std::ofstream(scratch_.Path() / "notes.txt", std::ios::trunc) << "changed";
    DragNodeTo(Tree(), Node("notes.txt"), Tree().Handle(), CentreOf(Tree(), Node("Sub")));
    EXPECT_EQ(FileText(File("Sub\\notes.txt")), "the notes");
    DragNodeTo(Tree(), Node("demo.pq"), Tree().Handle(), CentreOf(Tree(), Node("notes.txt")));
    EXPECT_EQ(FileText(File("notes.txt")), "changed");
    EXPECT_EQ(ui::Control::DragSource(), nullptr);
    EXPECT_EQ(PluginDrops().size(), 1u);
}

TEST_F(BrowserInEditor, ANodeDroppedOnTheEmptyPageControlOpensAsADoubleClickWould) {
    const ui::TreeNode demo = Node("demo.pq");
    ASSERT_NE(demo, nullptr);
    HWND pageControl = PageControlWindow();
    ASSERT_NE(pageControl, nullptr);
    DragNodeTo(Tree(), demo, pageControl, CentreOf(pageControl));
    ASSERT_EQ(window_->Pages().Pages().Count(), 1);
    EXPECT_EQ(window_->Pages().Pages().At(1).FileName, File("demo.pq"));
}

TEST_F(BrowserInEditor, AProjectNodeBringsItsFullPathToAPageAndOpensWhenDroppedElsewhere) {
    HWND pageControl = PageControlWindow();
    ASSERT_NE(pageControl, nullptr);
    OpenDemoProject({"scene.pq", "art.skt", "AVO\\notes.txt"});
    ui::TreeView& tree = *parts_.ProjectTree();
    const std::string scene = File("Demo\\scene.pq");
    const std::string art = File("Demo\\art.skt");
    const std::string notes = File("Demo\\AVO\\notes.txt");
    PageList& pages = window_->Pages().Pages();

    // On the empty page control: a group node opens nothing, a file node
    // opens its file as a double click would.
    // The group "Sources" (the tree is filled again whenever the project
    // changes, so its nodes are looked up afresh).
    const auto sources = [&tree] { return tree.FirstChild(nullptr); };
    DragNodeTo(tree, sources(), pageControl, CentreOf(pageControl));
    EXPECT_EQ(pages.Count(), 0);
    DragNodeTo(tree, ProjectNode(scene), pageControl, CentreOf(pageControl));
    ASSERT_EQ(pages.Count(), 1);
    EXPECT_EQ(pages.At(1).FileName, scene);

    // On a script page: the node's full path replaces the selection.
    textedit::View* view = window_->Pages().CurrentView();
    ASSERT_NE(view, nullptr);
    view->document().SetText("aXb");
    view->editor().SetSelectionOffsets(1, 1);
    DragNodeTo(tree, ProjectNode(notes), view->Handle(), CentreOf(view->Handle()));
    EXPECT_EQ(view->document().Text(), shell_testing::Cat("a", notes, "b"));
    EXPECT_TRUE(harness::SaveScreenshot(window_->Handle(),
                                        shell_testing::Cat(ORBELIN_SCREENSHOT_DIR, "/project_node_dropped.png")));
    view->document().SetModified(false);

    // Onto the tree itself nothing is dropped: the file does not open.
    DragNodeTo(tree, ProjectNode(notes), tree.Handle(), CentreOf(tree, ProjectNode(art)));
    EXPECT_EQ(pages.Count(), 1);

    // On a plug-in page: WM_COPYDATA with the node's path, or an empty text
    // for a group node, which has none.
    ASSERT_TRUE(window_->Pages().LoadFile(art, "") || pages.Count() == 2);
    harness::PumpUntilIdle();
    ASSERT_EQ(pages.Count(), 2);
    const auto pluginWindow = static_cast<HWND>(pages.At(2).Handle);
    ASSERT_NE(pluginWindow, nullptr);
    DragNodeTo(tree, ProjectNode(scene), pluginWindow, CentreOf(pluginWindow));
    DragNodeTo(tree, sources(), pluginWindow, CentreOf(pluginWindow));
    EXPECT_EQ(PluginDrops(), (std::vector<std::string>{shell_testing::Cat("drop 0 ", scene), "drop 0 "}));
    EXPECT_EQ(ui::Control::DragSource(), nullptr);
}

TEST_F(BrowserInEditor, AProjectFileDroppedFromTheProjectTreeOpensThatProject) {
    HWND pageControl = PageControlWindow();
    ASSERT_NE(pageControl, nullptr);
    OpenDemoProject({"Other\\Other.pqp"});
    std::ofstream(File("Demo\\Other\\Other.pqp"), std::ios::binary | std::ios::trunc) << "[SRC]\r\nlone.pq\r\n";
    // Opening it closes the project whose tree the drag came from.
    DragNodeTo(*parts_.ProjectTree(), ProjectNode(File("Demo\\Other\\Other.pqp")), pageControl,
               CentreOf(pageControl));
    ASSERT_TRUE(parts_.ProjectOpen());
    EXPECT_EQ(parts_.CurrentProject().Name(), "Other");
    EXPECT_TRUE(parts_.SelectFile(File("Demo\\Other\\lone.pq")));
    EXPECT_EQ(ui::Control::DragSource(), nullptr);
}

// What the shell hands a window when files are dropped on it.
HGLOBAL ShellDrop(const std::vector<std::string>& files) {
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& file : files) size += file.size() + 1;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    char* at = reinterpret_cast<char*>(drop) + sizeof(DROPFILES);
    for (const std::string& file : files) {
        std::memcpy(at, file.c_str(), file.size() + 1);
        at += file.size() + 1;
    }
    GlobalUnlock(memory);
    return memory;
}

TEST_F(BrowserInEditor, FilesDroppedFromTheShellOpenInOrderAndFoldersAreLeftOut) {
    const std::vector<std::string> dropped{File("notes.txt"), File("Sub"), File("missing.pq"), File("demo.pq")};
    PostMessageA(window_->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(ShellDrop(dropped)), 0);
    harness::PumpUntilIdle();
    PageList& pages = window_->Pages().Pages();
    ASSERT_EQ(pages.Count(), 2);
    EXPECT_EQ(pages.At(1).FileName, File("notes.txt"));
    EXPECT_EQ(pages.At(2).FileName, File("demo.pq"));
}

}  // namespace
}  // namespace shell
