/*
 * Checks the menu functions against a small menu model and a language folder held in memory. The
 * fixture starts in English with one translated language, Deutsch, and fills the language menu.
 * The test then applies the captions, switches language and applies them again, since switching
 * alone leaves the menu as it was.
 */
#include "ui/locale/main_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/locale/memory_language_folder.h"

namespace {

using locale::MainLanguage;

// Members are destroyed in reverse order, so main goes before the locale it was built on.
struct MenuFixture {
    locale::MemoryFolderLog log;
    std::unique_ptr<locale::Locale> locale;
    std::unique_ptr<MainLanguage> main;
    ui::MenuModel menu;
    std::vector<int> clickedTags;

    MenuFixture() {
        auto folder = std::make_unique<locale::MemoryLanguageFolder>(log);
        folder->Put(
            "Deutsch",
            "[Main]\r\n[48] = '&Datei';\r\n[49] = '&Neues Skript';\r\n[117] = 'Produktionsassistent';\r\n"
            "[114] = 'Sprache';\r\n");
        locale = std::make_unique<locale::Locale>(std::move(folder));
        main = std::make_unique<MainLanguage>(*locale);
        main->Start("English");

        // The placeholder "x" makes a caption that was never set show up in the comparisons.
        ui::MenuItem& file = menu.Root().Add({.name = "Fichier1", .caption = "x"});
        file.Add({.name = "Nouveau1", .caption = "x"});
        file.Add({.name = "Unlisted", .caption = "kept"});
        menu.Root().Add({.name = "Language1", .caption = "x"});
        ui::MenuItem& tools = menu.Root().Add({.name = "ToolsMenu", .caption = "x"});
        tools.Add({.caption = "x", .tag = 1});
        // Tag 9 lies outside 1 to 5, so ToolsMenuEntry gives -1 and the caption stays.
        tools.Add({.caption = "plug-in", .tag = 9});
        // The handler captures this, so the fixture must not be moved or copied once built.
        locale::FillLanguageMenu(*menu.Find("Language1"), *main,
                                 [this](ui::MenuItem& item) { clickedTags.push_back(item.Tag()); });
    }

    std::string CaptionOf(std::string_view name) { return menu.Find(name)->Caption(); }
    std::vector<std::string> Ticked() {
        std::vector<std::string> ticked;
        const ui::MenuItem& languages = *menu.Find("Language1");
        for (size_t i = 0; i < languages.Count(); ++i) {
            if (languages.At(i).Checked()) ticked.push_back(languages.At(i).Caption());
        }
        return ticked;
    }
};

TEST(MainMenu, CaptionsTheMenusInTheCurrentLanguage) {
    MenuFixture f;
    ui::MenuItem& languages = *f.menu.Find("Language1");
    ASSERT_EQ(languages.Count(), 2u);
    EXPECT_EQ(languages.At(0).Caption(), "Deutsch");
    EXPECT_EQ(languages.At(1).Tag(), 1);
    // The click only records the tag; no language is switched here.
    languages.At(0).Click();
    EXPECT_EQ(f.clickedTags, std::vector<int>{0});

    locale::ApplyMenuCaptions(f.menu, *f.main);
    locale::ApplyToolsCaptions(*f.menu.Find("ToolsMenu"), *f.main);
    EXPECT_EQ(f.CaptionOf("Fichier1"), "&File");
    EXPECT_EQ(f.CaptionOf("Language1"), "Language");
    EXPECT_EQ(f.Ticked(), std::vector<std::string>{"English"});

    // Sorted, Deutsch is 0 and English is 1, so 0 differs from the current index and switches.
    ASSERT_EQ(f.main->LangSelect(0), locale::LanguageChoice::kSwitched);
    locale::ApplyMenuCaptions(f.menu, *f.main);
    locale::ApplyToolsCaptions(*f.menu.Find("ToolsMenu"), *f.main);
    EXPECT_EQ(f.CaptionOf("Fichier1"), "&Datei");
    EXPECT_EQ(f.CaptionOf("Nouveau1"), "&Neues Skript");
    EXPECT_EQ(f.CaptionOf("Unlisted"), "kept");
    EXPECT_EQ(f.CaptionOf("Language1"), "Sprache");
    EXPECT_EQ(f.menu.Find("ToolsMenu")->At(0).Caption(), "Produktionsassistent");
    EXPECT_EQ(f.menu.Find("ToolsMenu")->At(1).Caption(), "plug-in");
    EXPECT_EQ(f.Ticked(), std::vector<std::string>{"Deutsch"});
}

}  // namespace
