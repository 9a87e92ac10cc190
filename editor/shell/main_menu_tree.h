// The main window's menus as the program first builds them: the menu bar
// and the four pop-up menus, every item with its name, design-time caption,
// tag, short-cut, visibility and the name of the published handler its
// click runs. The captions are English; the window captions the items from
// its string table afterwards. Short-cuts of hidden items stay live: their
// handlers check for themselves whether they apply.
#ifndef ORBELIN_EDITOR_SHELL_MAIN_MENU_TREE_H
#define ORBELIN_EDITOR_SHELL_MAIN_MENU_TREE_H

#include <functional>
#include <string_view>

#include "ui/model/menu_model.h"

namespace shell {

constexpr int kRecentItemCount = 8;

// A click on an item: the handler's name ("Ouvrir1Click") and the item.
using MenuCommand = std::function<void(std::string_view handler, ui::MenuItem& item)>;

// The handler an item of these menus runs, "" for one without a click
// handler (sub-menus, separators, items filled later).
std::string_view HandlerOf(const ui::MenuItem& item);

void BuildMainMenu(ui::MenuModel& bar, const MenuCommand& onCommand);

// PopupMenu1 (file browser), PopupMenu2 (project tree), PopupMenu3 (page
// tabs) and PopupMenu4.
void BuildBrowserPopup(ui::MenuModel& menu, const MenuCommand& onCommand);
void BuildProjectPopup(ui::MenuModel& menu, const MenuCommand& onCommand);
void BuildPagePopup(ui::MenuModel& menu, const MenuCommand& onCommand);
void BuildProjectFilePopup(ui::MenuModel& menu, const MenuCommand& onCommand);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_MAIN_MENU_TREE_H
