// Menu models turned into HMENUs.
#include "ui/win/menu_win.h"

#include <string>

namespace ui {

// Builds native menus as throwaway copies of a menu model: each is filled recursively from the
// items shown at that moment, and a choice finds its way back to the model through the command id
// stored with the entry. A bar is rebuilt only when the model's version has changed; a pop-up is
// built for every showing.
void FillMenu(HMENU menu, const MenuItem& parent) {
    UINT position = 0;
    for (const MenuItem* item : ShownItems(parent)) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof(info);
        std::string text = MenuEntryText(*item);
        if (item->IsSeparator()) {
            info.fMask = MIIM_FTYPE;
            info.fType = MFT_SEPARATOR;
        } else {
            info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_STATE | MIIM_ID;
            info.fType = item->RadioItem() ? MFT_RADIOCHECK : MFT_STRING;
            info.dwTypeData = text.data();
            info.wID = item->CommandId();
            info.fState = (item->Enabled() ? MFS_ENABLED : MFS_GRAYED) | (item->Checked() ? MFS_CHECKED : 0);
            if (item->Count() > 0) {
                HMENU sub = CreatePopupMenu();
                FillMenu(sub, *item);
                info.fMask |= MIIM_SUBMENU;
                info.hSubMenu = sub;
            }
        }
        InsertMenuItemA(menu, position++, TRUE, &info);
    }
}

MenuBar::~MenuBar() {
    // The window that showed the bar has let go of it by now (the form
    // removes it or is gone); a menu still on a window is not destroyed.
    if (retired_ != nullptr && IsMenu(retired_)) DestroyMenu(retired_);
}

bool MenuBar::Rebuild() {
    if (builtVersion_ == model_.Version()) return false;
    HMENU bar = CreateMenu();
    FillMenu(bar, model_.Root());
    // Of three builds A, B and C, the third frees A and keeps B, since B stays on the window until
    // the caller has put C there.
    if (retired_ != nullptr && IsMenu(retired_)) DestroyMenu(retired_);
    retired_ = menu_;
    menu_ = bar;
    builtVersion_ = model_.Version();
    return true;
}

bool PopupMenu::Popup(HWND owner, int screenX, int screenY) {
    HMENU menu = CreatePopupMenu();
    FillMenu(menu, model_.Root());
    const auto command = static_cast<uint16_t>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenX, screenY,
                       0, owner, nullptr));
    // Destroying the menu takes its sub-menus with it. The model is untouched, so the chosen item
    // can still be found by its id.
    DestroyMenu(menu);
    if (command == 0) return false;
    MenuItem* item = model_.FindByCommand(command);
    return item != nullptr && item->Click();
}

}  // namespace ui
