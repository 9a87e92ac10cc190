// A language library switches the texts of a form under wine: the menu bar
// the form shows and a label follow the "Language" menu.
#include <gtest/gtest.h>

#include <string>

#include "ui/harness/harness_win.h"
#include "ui/locale/locale.h"
#include "ui/locale/main_menu.h"
#include "ui/locale/main_strings.h"
#include "ui/model/menu_model.h"
#include "ui/win/form_win.h"
#include "ui/win/static_win.h"

namespace {

namespace harness = ui::harness;

// Gives the caption with its "&" marks. The buffer starts zeroed, so a position without an item
// reads as an empty string, and a caption is cut at 127 characters.
std::string MenuText(HMENU menu, UINT position) {
    char text[128] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

TEST(LanguageSwitch, ALanguageLibraryRetitlesAForm) {
    // The Deutsch library the build ships lies in "locale" beside this test.
    locale::MainLanguage main(locale::ProcessLocale());
    main.Start("English");
    // The checks of At(0) and At(1) further down rely on this order, so a missing library stops
    // the test here.
    ASSERT_EQ(main.Languages(), (std::vector<std::string>{"Deutsch", "English"}));

    ui::Form::CreateArgs args;
    args.className = "TOrbelinLanguageTest";
    args.caption = "Orbelin Editor";
    args.clientSize = {420, 120};
    args.position = ui::FormPosition::ScreenCenter;
    ui::Form form(args);
    ui::Label::CreateArgs labelArgs;
    labelArgs.name = "TabSheet1";
    labelArgs.bounds = {12, 12, 200, 16};
    ui::Label& tab = form.Add<ui::Label>(labelArgs);

    ui::MenuModel menu;
    ui::MenuItem& file = menu.Root().Add({.name = "Fichier1", .caption = ""});
    file.Add({.name = "Ouvrir1", .caption = ""});
    ui::MenuItem& configuration = menu.Root().Add({.name = "Configuration1", .caption = ""});
    ui::MenuItem& languages = configuration.Add({.name = std::string(locale::kLanguageMenu), .caption = ""});
    // The menu captions and the label both take their texts from main, so a switch has to refresh
    // both. The same code serves the first fill and each later change.
    const auto applyTexts = [&] {
        locale::ApplyMenuCaptions(menu, main);
        tab.SetCaption(main.Text(113));
    };
    // Each item's tag is what LangSelect takes to pick a language. The texts are applied again
    // only when it reports a change.
    locale::FillLanguageMenu(languages, main, [&](ui::MenuItem& item) {
        if (main.LangSelect(item.Tag()) != locale::LanguageChoice::kUnchanged) applyTexts();
    });
    // The items were added without captions, so they get their texts before the menu is attached
    // and shown.
    applyTexts();
    form.SetMenu(&menu);
    form.Show();
    harness::PumpUntilIdle();

    // Picks a language as a user would, by posting the command of the item with that caption. The
    // queue is then pumped, so the switch is finished before the next check.
    const auto choose = [&](const char* language) {
        for (size_t i = 0; i < languages.Count(); ++i) {
            if (languages.At(i).Caption() == language) {
                PostMessageA(form.Handle(), WM_COMMAND, languages.At(i).CommandId(), 0);
            }
        }
        harness::PumpUntilIdle();
    };
    const HMENU bar = GetMenu(form.Handle());
    EXPECT_EQ(MenuText(bar, 0), "&File");
    EXPECT_EQ(MenuText(bar, 1), "&Configuration");
    EXPECT_EQ(harness::WindowText(tab.Handle()), "Script");

    choose("Deutsch");
    EXPECT_EQ(main.CurrentLanguage(), "Deutsch");
    // The bar is asked for again after a switch, so the check reads what the form shows now, not a
    // handle taken earlier.
    EXPECT_EQ(MenuText(GetMenu(form.Handle()), 0), "&Datei");
    // \xD6 is a capital O with umlaut in the Windows Western code page. The "&" also ends the hex
    // escape, which would otherwise take in the f's after it.
    EXPECT_EQ(MenuText(GetSubMenu(GetMenu(form.Handle()), 0), 0), "\xD6&ffnen...");
    EXPECT_EQ(MenuText(GetMenu(form.Handle()), 1), "&Konfiguration");
    EXPECT_EQ(harness::WindowText(tab.Handle()), "Skript");
    EXPECT_TRUE(languages.At(0).Checked());
    EXPECT_TRUE(
        harness::SaveScreenshot(form.Handle(), std::string(ORBELIN_SCREENSHOT_DIR) + "/language_de.png"));

    choose("English");
    EXPECT_EQ(MenuText(GetMenu(form.Handle()), 0), "&File");
    EXPECT_EQ(harness::WindowText(tab.Handle()), "Script");
    EXPECT_TRUE(languages.At(1).Checked());
    // The menu is declared after the form and so is destroyed before it; detaching it keeps the
    // form from holding a menu that is gone.
    form.SetMenu(nullptr);
    locale::FreeLocaleLibrary();
}

}  // namespace
