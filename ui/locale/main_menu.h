// The main window's menus in the current language: the "Language" menu's
// items and ticks, the captions of the named menu items, and the Tools
// menu's items by tag. Tabs and other controls named in MainMenuCaptions()
// are captioned by the window itself.
#ifndef ORBELIN_UI_LOCALE_MAIN_MENU_H
#define ORBELIN_UI_LOCALE_MAIN_MENU_H

#include <functional>

#include "ui/locale/main_strings.h"
#include "ui/model/menu_model.h"

namespace locale {

// The name of the "Language" menu item.
inline constexpr std::string_view kLanguageMenu = "Language1";

// Replaces the items of the "Language" menu by one per language, captioned
// with its name and tagged with its index; clicking one calls onClick.
void FillLanguageMenu(ui::MenuItem& languageMenu, const MainLanguage& language,
                      const std::function<void(ui::MenuItem&)>& onClick);

// Ticks the current language in the "Language" menu and captions every item
// of MainMenuCaptions() that the menu holds from the row in use.
void ApplyMenuCaptions(ui::MenuModel& menu, const MainLanguage& language);

// Captions each item of the Tools menu by its tag (1 to 5); other items keep
// theirs.
void ApplyToolsCaptions(ui::MenuItem& toolsMenu, const MainLanguage& language);

}  // namespace locale

#endif
