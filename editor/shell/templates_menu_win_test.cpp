// The "Insert from template" menu under wine: built from a real templates
// folder with Windows paths, and "Open Template" without the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/shell/templates_menu_win.h"
#include "ui/harness/harness_win.h"
#include "ui/model/menu_model.h"

namespace shell {
namespace {

namespace harness = ui::harness;
namespace fs = std::filesystem;

// Each test gets its own folder tree on disk and a menu model with one parent item; Menu() joins
// the two, so it is called after SetUp has set parent_.
class ScriptTemplatesMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / "orbelin_templates_menu";
        // A run that ended before TearDown may have left files here, and they would change the
        // counts the tests expect.
        fs::remove_all(root_);
        fs::create_directories(root_ / "Templates" / "Script" / "Loops" / "Nested");
        fs::create_directories(root_ / "Templates" / "Script" / "Empty");
        // The three files cover the caption cases: a title with blanks around it, which must come
        // out trimmed, no title, where the file name without its extension serves, and a plain
        // title.
        Put("Templates/Script/Loops/Nested/while.pqt", "TITLE= While loop \r\n");
        Put("Templates/Script/Loops/for.pqt", "no title\r\n");
        Put("Templates/Script/header.pqt", "TITLE=Script header\r\n");
        parent_ = &model_.Root().Add({.name = "Insertfromtemplate1", .caption = "Insert from template"});
        parent_->Add({.caption = "left from before"});
    }
    void TearDown() override { fs::remove_all(root_); }

    // Binary mode keeps "\r\n" as given, where text mode would write "\r\r\n". The temporary
    // stream closes at the end of the statement, so the file is complete on return.
    void Put(const char* relative, const char* text) { std::ofstream(root_ / relative, std::ios::binary) << text; }
    std::string Folder() const { return root_.string() + "\\"; }

    // The callbacks capture this, so the returned menu must not outlive the fixture.
    ScriptTemplatesMenu Menu() {
        ScriptTemplatesSetup setup;
        setup.fs = &base::RealFileSystem();
        setup.editorFolder = [this] { return Folder(); };
        setup.viewerFolder = [] { return std::string(); };
        setup.insertTemplate = parent_;
        setup.status = [this](std::string_view text) { statusTexts_.emplace_back(text); };
        return ScriptTemplatesMenu(std::move(setup));
    }

    fs::path root_;
    ui::MenuModel model_;
    ui::MenuItem* parent_ = nullptr;
    std::vector<std::string> statusTexts_;
};

TEST_F(ScriptTemplatesMenuTest, ScanMirrorsTheFolderAndReplacesTheOldItems) {
    ScriptTemplatesMenu menu = Menu();
    menu.MenuScanTemplatesClick();

    ASSERT_EQ(parent_->Count(), 2u);  // "Empty" gives no sub-menu
    // Sub-folders are expected before templates on each level: "Loops" before "Script header", and
    // "Nested" before "for".
    ui::MenuItem& loops = parent_->At(0);
    EXPECT_EQ(loops.Caption(), "Loops");
    ASSERT_EQ(loops.Count(), 2u);
    EXPECT_EQ(loops.At(0).Caption(), "Nested");
    ASSERT_EQ(loops.At(0).Count(), 1u);
    EXPECT_EQ(loops.At(0).At(0).Caption(), "While loop");
    EXPECT_EQ(loops.At(1).Caption(), "for");
    EXPECT_EQ(parent_->At(1).Caption(), "Script header");

    ASSERT_EQ(menu.List().size(), 3u);
    // An item's Tag is its index in List(), which holds paths relative to the Script folder.
    EXPECT_EQ(menu.List()[static_cast<size_t>(loops.At(0).At(0).Tag())], "Loops\\Nested\\while.pqt");
    EXPECT_EQ(menu.List()[static_cast<size_t>(parent_->At(1).Tag())], "header.pqt");
    EXPECT_EQ(statusTexts_, (std::vector<std::string>{"Scanning templates directory, please wait...", ""}));

    // A second scan sees the folder as it is now, and nothing twice.
    fs::remove(root_ / "Templates" / "Script" / "header.pqt");
    menu.MenuScanTemplatesClick();
    EXPECT_EQ(parent_->Count(), 1u);
    EXPECT_EQ(menu.List().size(), 2u);
}

TEST_F(ScriptTemplatesMenuTest, OpenTemplateWithoutTheFolderSaysSo) {
    fs::remove_all(root_ / "Templates");
    ScriptTemplatesMenu menu = Menu();
    std::string reported;
    // The answer is set up before the click, so that it is in place when the box appears; reported
    // is read as soon as the click returns.
    harness::WhenWindowShown("TMessageForm", [&](HWND box) {
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            reported.append(harness::WindowText(child)).append("|");
        harness::Click(harness::FindChildWindow(box, "Button"));
    });
    menu.template1Click();
    EXPECT_NE(reported.find("Templates directory not found"), std::string::npos) << reported;
}

}  // namespace
}  // namespace shell
