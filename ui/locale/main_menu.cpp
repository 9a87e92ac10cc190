// The main window's menus in the current language.
#include "ui/locale/main_menu.h"

namespace locale {

// The tag given to an item is the index MainLanguage::LangSelect takes, so fill the menu after
// Start, which rebuilds the list.
void FillLanguageMenu(ui::MenuItem& languageMenu, const MainLanguage& language,
                      const std::function<void(ui::MenuItem&)>& onClick) {
    // Clearing first keeps a second call from listing each language twice.
    languageMenu.Clear();
    const std::vector<std::string>& names = language.Languages();
    for (size_t i = 0; i < names.size(); ++i) {
        languageMenu.Add({.caption = names[i], .tag = static_cast<int>(i), .onClick = onClick});
    }
}

void ApplyMenuCaptions(ui::MenuModel& menu, const MainLanguage& language) {
    if (ui::MenuItem* languages = menu.Find(kLanguageMenu)) {
        const std::string current = language.CurrentLanguage();
        for (size_t i = 0; i < languages->Count(); ++i) {
            ui::MenuItem& item = languages->At(i);
            // Ticks go by caption, so these items must keep the exact spelling of the language
            // names.
            item.SetChecked(item.Caption() == current);
        }
    }
    for (const MenuCaption& caption : MainMenuCaptions()) {
        // Table names the menu doesn't hold give a null item and are passed over.
        if (ui::MenuItem* item = menu.Find(caption.item)) item->SetCaption(language.Text(caption.entry));
    }
}

void ApplyToolsCaptions(ui::MenuItem& toolsMenu, const MainLanguage& language) {
    for (size_t i = 0; i < toolsMenu.Count(); ++i) {
        ui::MenuItem& item = toolsMenu.At(i);
        const int entry = ToolsMenuEntry(item.Tag());
        if (entry >= 0) item.SetCaption(language.Text(entry));
    }
}

}  // namespace locale
