/*
 * Builds the menus with a recording click sink and checks the result: order, visibility, parents,
 * tags, short-cuts and the handler names that clicks produce. Clicks supplies the sink and keeps
 * the names in the order they arrive, so a run of clicks is compared with one list.
 * CollectShortcuts walks a menu tree and fails on a short-cut met twice. The tests work on bare
 * menu models and act on them through Find, Click and DispatchShortcut.
 */
#include "editor/shell/main_menu_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace shell {
namespace {

struct Clicks {
    std::vector<std::string> handlers;
    // The sink keeps a pointer to this object, so a Clicks must outlive the menus built with it.
    // The tests declare it before the models, which destroys it after them.
    MenuCommand Sink() {
        return [this](std::string_view handler, ui::MenuItem&) { handlers.emplace_back(handler); };
    }
};

// Goes depth first and doesn't look at visibility, so short-cuts of hidden items are collected too
// and must be just as unique.
void CollectShortcuts(const ui::MenuItem& parent, std::map<std::string, std::string>& byText) {
    for (size_t i = 0; i < parent.Count(); ++i) {
        const ui::MenuItem& item = parent.At(i);
        const std::string text = ui::ShortcutText(item.GetShortcut());
        if (!text.empty()) {
            // On a duplicate, emplace leaves the first entry in place and returns false, so the
            // message can name both the item met now and the one that had the short-cut first.
            EXPECT_TRUE(byText.emplace(text, item.Name()).second)
                << text << " on " << item.Name() << " and " << byText[text];
        }
        CollectShortcuts(item, byText);
    }
}

TEST(MainMenuTree, TheBarHoldsTheMenusInOrderWithTheirHiddenOnes) {
    Clicks clicks;
    ui::MenuModel bar;
    BuildMainMenu(bar, clicks.Sink());
    std::vector<std::string> menus;
    for (size_t i = 0; i < bar.Root().Count(); ++i) {
        const ui::MenuItem& menu = bar.Root().At(i);
        // The mark puts visibility into the text, so one comparison covers order, caption and
        // visibility together.
        menus.push_back(menu.Caption() + (menu.Visible() ? "" : " (hidden)"));
    }
    EXPECT_EQ(menus, (std::vector<std::string>{"&File", "&Project", "&Edit (hidden)", "&Script (hidden)", "&Tools",
                                               "&Plug-ins (hidden)", "&Configuration", "&Windows", "&Help"}));
    for (const char* hidden : {"Nouveau1", "Nouveau2", "example1", "template1", "KillProcess1", "Help4", "Bugreport1",
                               "Preset11", "Getcustomfrom1", "Recent1", "PRecent8"})
        EXPECT_FALSE(bar.Find(hidden)->Visible()) << hidden;
    EXPECT_EQ(bar.Find("Recent3")->Tag(), 3);
    EXPECT_EQ(bar.Find("PRecent8")->Parent(), bar.Find("Project1"));
    EXPECT_EQ(bar.Find("oldcustom1")->Parent(), bar.Find("Getcustomfrom1"));
}

TEST(MainMenuTree, ShortCutsAreUniqueAndHiddenItemsKeepTheirs) {
    Clicks clicks;
    ui::MenuModel bar;
    BuildMainMenu(bar, clicks.Sink());
    std::map<std::string, std::string> byText;
    CollectShortcuts(bar.Root(), byText);
    // A missing short-cut makes operator[] insert an empty name, so the check fails with ""
    // against the expected item.
    EXPECT_EQ(byText["Ctrl+Alt+O"], "example1");
    EXPECT_EQ(byText["Ctrl+Alt+T"], "template1");
    EXPECT_EQ(byText["Ctrl+Alt+S"], "Save1");
    EXPECT_EQ(byText["Ctrl+Alt+D"], "SaveAs1");
    EXPECT_EQ(byText["Alt+X"], "Quitter1");
    EXPECT_EQ(byText["Shift+F1"], "Help3");
    EXPECT_EQ(byText["F12"], "Execute2");

    // Hidden items and items of hidden menus answer their keys.
    EXPECT_TRUE(bar.DispatchShortcut({'T', {.ctrl = true, .alt = true}}));
    EXPECT_TRUE(bar.DispatchShortcut({'Z', {.ctrl = true}}));
    EXPECT_TRUE(bar.DispatchShortcut({ui::vk::kF12, {}}));
    EXPECT_TRUE(bar.DispatchShortcut({'N', {.ctrl = true}}));
    // The list holds handler names, not item names: F12 sits on Execute2 but reports
    // Execute1Click.
    EXPECT_EQ(clicks.handlers,
              (std::vector<std::string>{"template1Click", "Dfaire1Click", "Execute1Click", "Nouveau1Click"}));
}

TEST(MainMenuTree, ItemsSharingAHandlerRunIt) {
    Clicks clicks;
    ui::MenuModel bar;
    ui::MenuModel pagePopup;
    BuildMainMenu(bar, clicks.Sink());
    BuildPagePopup(pagePopup, clicks.Sink());
    for (const char* name : {"Nouveau2", "printselection1", "Right1", "Help3", "Recent5", "PRecent2"})
        bar.Find(name)->Click();
    // The pop-up shares the sink with the bar, so these two clicks land behind the bar's six in
    // the same list.
    pagePopup.Find("undo1")->Click();
    pagePopup.Find("Close2")->Click();
    EXPECT_EQ(clicks.handlers, (std::vector<std::string>{"Nouveau1Click", "Imprimer1Click", "Browser1Click",
                                                         "Help2Click", "RfileSelect", "RprojectSelect",
                                                         "Dfaire1Click", "Fermer1Click"}));
    // The tags tell the shared handlers apart.
    EXPECT_EQ(bar.Find("Nouveau1")->Tag(), 0);
    EXPECT_EQ(bar.Find("Nouveau2")->Tag(), 1);
    EXPECT_EQ(bar.Find("Imprimer1")->Tag(), 1);
    EXPECT_EQ(bar.Find("printselection1")->Tag(), 2);
    // MainFrame::Browser1Click reads these three tags: 1 is left, 2 is right and anything else
    // hides the panel.
    EXPECT_EQ(bar.Find("Hide1")->Tag(), 0);
    EXPECT_EQ(bar.Find("Left1")->Tag(), 1);
    EXPECT_EQ(bar.Find("Right1")->Tag(), 2);
    EXPECT_EQ(bar.Find("Newfile1")->Tag(), 0);
    EXPECT_EQ(bar.Find("New1")->Tag(), 1);
    EXPECT_EQ(HandlerOf(*bar.Find("Quitter1")), "Quitter1Click");
    EXPECT_EQ(HandlerOf(*bar.Find("Language1")), "");
}

TEST(MainMenuTree, ThePopUpMenusHoldTheirItems) {
    Clicks clicks;
    ui::MenuModel browser, project, page, projectFile;
    BuildBrowserPopup(browser, clicks.Sink());
    BuildProjectPopup(project, clicks.Sink());
    BuildPagePopup(page, clicks.Sink());
    BuildProjectFilePopup(projectFile, clicks.Sink());
    EXPECT_EQ(browser.Root().Count(), 3u);
    // Starts hidden; MainWindow::BrowserRightClick sets its visibility before the pop-up opens, by
    // whether a project is open.
    EXPECT_FALSE(browser.Find("Addtoproject1")->Visible());
    EXPECT_EQ(project.Root().Count(), 5u);
    EXPECT_TRUE(project.Find("Removefromproject1")->Visible());
    EXPECT_NE(page.Find("Insertfromtemplate1"), nullptr);
    EXPECT_FALSE(projectFile.Find("Addtoproject2")->Visible());
}

}  // namespace
}  // namespace shell
