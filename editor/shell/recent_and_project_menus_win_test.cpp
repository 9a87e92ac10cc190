// The recent-file items and the Project menu in the real main window: a
// recent file opens with its caret, column and first visible line back (an
// extra text that is no caret text, or one past the end, does no harm); the
// project commands are hidden without a project and shown while one is
// open, and the browser menu offers "Add to project" only then.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/settings_store_win.h"
#include "base/testing/scratch_folder.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/project_host_win.h"
#include "editor/shell/testing/join_text.h"
#include "ui/harness/harness_win.h"
#include "ui/textedit/view_win.h"
#include "ui/win/registry_win.h"

namespace shell {
namespace {

namespace harness = ui::harness;

using shell_testing::Cat;

// Start is separate from SetUp so that a test can first write the scripts and the settings file
// the window is to find. The setup holds pointers to parts_ and settings_; both are declared
// before window_ and therefore destroyed after it.
class EditorMenus : public ::testing::Test {
protected:
    void SetUp() override {
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
        folder_ = Cat(scratch_.Text(), "\\");
        // Paths built from folder_ are compared with page file names and later cut at backslashes,
        // so forward slashes must not remain.
        for (char& c : folder_) c = c == '/' ? '\\' : c;
    }
    void TearDown() override {
        if (window_ != nullptr) {
            window_->Close();
            harness::PumpUntilIdle();
            window_.reset();
        }
        ui::RegistryKey::DeleteTree(HKEY_CURRENT_USER, kEditorKey);
    }

    void Start() {
        parts_ = std::make_unique<EditorParts>(base::RealFileSystem(), WindowsLibraryLoader());
        MainWindowSetup setup;
        setup.later = parts_.get();
        setup.settings = &settings_;
        setup.fs = &base::RealFileSystem();
        setup.editorFolder = folder_;
        window_ = std::make_unique<MainWindow>(setup);
        window_->Show();
        harness::PumpUntilIdle();
    }
    std::string Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its path is returned. Binary mode keeps the CR LF pairs as written.
        std::ofstream(Cat(folder_, name), std::ios::binary) << text;
        return Cat(folder_, name);
    }
    // A hidden item fails here instead of being clicked. The assertions leave only this helper;
    // the calling test goes on.
    void ClickMenu(const char* name) {
        ui::MenuItem* item = window_->MainMenu().Find(name);
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->Visible()) << name;
        item->Click();
        harness::PumpUntilIdle();
    }
    // Needs an open page, since the current view is dereferenced.
    textedit::View& View() { return *window_->Pages().CurrentView(); }

    base::testing::ScratchFolder scratch_;
    std::string folder_;
    std::unique_ptr<EditorParts> parts_;
    base::RegistrySettingsStore settings_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(EditorMenus, ARecentFileOpensWithItsCaretAndFirstVisibleLine) {
    std::string lines;
    for (int i = 1; i <= 80; ++i) lines += Cat("line ", std::to_string(i), "\r\n");
    const std::string longScript = Write("long.pq", lines);
    const std::string notes = Write("notes.txt", "one\r\ntwo\r\n");
    const std::string shortScript = Write("short.pq", "a\r\nb\r\n");
    Write("orbelin-ed.ini", Cat("[Rfiles]\r\n1=", longScript, "\r\nP1=30:5:20\r\n2=", notes,
                                "\r\nP2=PL:IDEVT\r\n3=", shortScript, "\r\nP3=99:40:99\r\n"));
    Start();

    ClickMenu("Recent1");
    ASSERT_EQ(window_->Pages().Pages().Count(), 1);
    EXPECT_EQ(window_->Pages().Pages().Current()->FileName, longScript);
    EXPECT_EQ(View().editor().Caret(), (textedit::Position{29, 4}));
    EXPECT_EQ(View().TopLine(), 19);

    // A plug-in id is no caret text: the page opens at its start.
    ClickMenu("Recent2");
    ASSERT_EQ(window_->Pages().Pages().Count(), 2);
    EXPECT_EQ(window_->Pages().Pages().Current()->FileName, notes);
    EXPECT_EQ(View().editor().Caret(), (textedit::Position{0, 0}));

    // A caret past the end of a file that has since shrunk stays inside it.
    ClickMenu("Recent3");
    ASSERT_EQ(window_->Pages().Pages().Count(), 3);
    EXPECT_EQ(window_->Pages().Pages().Current()->FileName, shortScript);
    // The caret's line is held to the last line of the document, and the top line falls back to 0.
    EXPECT_EQ(View().editor().Caret().line, View().document().LineCount() - 1);
    EXPECT_EQ(View().TopLine(), 0);
}

// The result follows the order of the names below, not that of the menus, so expected lists must
// be written in this order. Each name must exist in the menu, since the item is used without a
// check.
std::vector<std::string> ShownProjectCommands(ui::MenuModel& menu) {
    std::vector<std::string> shown;
    for (const char* name : {"Save1", "SaveAs1", "Close1", "AddFile1", "RemoveFile1", "Deletefile1", "setpmain",
                             "Execute2", "New1", "Open2"}) {
        if (menu.Find(name)->Visible()) shown.push_back(name);
    }
    return shown;
}

TEST_F(EditorMenus, TheProjectCommandsShowOnlyWhileAProjectIsOpen) {
    Start();
    EXPECT_EQ(ShownProjectCommands(window_->MainMenu()), (std::vector<std::string>{"New1", "Open2"}));
    ASSERT_TRUE(parts_->CreateProject("Demo", Cat(folder_, "Demo\\"), false));
    EXPECT_EQ(ShownProjectCommands(window_->MainMenu()),
              (std::vector<std::string>{"Save1", "SaveAs1", "Close1", "AddFile1", "RemoveFile1", "Deletefile1",
                                        "setpmain", "Execute2", "New1", "Open2"}));

    // The browser menu of a script offers "Add to project" now.
    const std::string script = Write("demo.pq", "// demo\r\n");
    std::vector<BrowserNode> down{{0, "::computer"}, {0, "::computer"}};
    std::string path = script.substr(0, 3);
    down.push_back({1, path});
    int level = 2;
    for (size_t start = 3, end; (end = script.find('\\', start)) != std::string::npos; start = end + 1) {
        path = JoinBrowserPath(path, script.substr(start, end - start));
        down.push_back({level++, path});
    }
    window_->Browser().Restore(down);
    harness::PumpUntilIdle();
    // The script must be listed under its opened folder by now; the tree messages below need a
    // real item.
    const ui::TreeNode node = window_->Browser().ItemOf(script);
    ASSERT_NE(node, nullptr);
    std::vector<std::string> shown;
    // "#32768" is the window class Windows gives popup menus. The callback is registered before
    // the menu opens, because the menu runs its own message loop until it is closed; EndMenu
    // closes it so that BrowserMenuAt can return.
    harness::WhenWindowShown("#32768", [&shown](HWND menuWindow) {
        auto menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
        for (int i = 0; menu != nullptr && i < GetMenuItemCount(menu); ++i) {
            char text[128] = {};
            // Items are read by position, so the list shows them in menu order.
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            shown.push_back(text);
        }
        EndMenu();
    });
    HWND tree = window_->BrowserTreeView().Handle();
    // The tree gives no rectangle for an item that is not visible, so the item is scrolled into
    // view first.
    SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(node));
    // TVM_GETITEMRECT takes the item handle in the first bytes of the same RECT that it then fills
    // with the result.
    RECT item{};
    *reinterpret_cast<HTREEITEM*>(&item) = node;
    // TRUE asks for the rectangle of the label alone, so the point 3 pixels in from its left edge
    // and halfway down lies on the script's name.
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&item));
    window_->BrowserMenuAt({item.left + 3, (item.top + item.bottom) / 2});
    harness::PumpUntilIdle();
    // "&Delete" stays hidden: the Delete key is the browser's way to delete.
    EXPECT_EQ(shown, (std::vector<std::string>{"Open", "Add to project"}));

    // The same window must hide the commands again, which shows that their visibility follows the
    // project and is not set just once at startup.
    ASSERT_TRUE(parts_->Close1Click());
    EXPECT_EQ(ShownProjectCommands(window_->MainMenu()), (std::vector<std::string>{"New1", "Open2"}));
}

}  // namespace
}  // namespace shell
