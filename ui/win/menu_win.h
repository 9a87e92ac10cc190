// HMENUs built from a menu model: the menu bar of a form and pop-up menus.
// A build shows what ShownItems gives; the model's items are found again by
// their command ids.
#ifndef ORBELIN_UI_WIN_MENU_WIN_H
#define ORBELIN_UI_WIN_MENU_WIN_H

#include <windows.h>

#include <cstdint>

#include "ui/model/menu_model.h"

namespace ui {

// Fills an empty menu with the shown items of parent, sub-menus included.
void FillMenu(HMENU menu, const MenuItem& parent);

class MenuBar {
public:
    // Posted to a form when its menu model changed; the form rebuilds then.
    static constexpr UINT kRebuildMessage = WM_APP + 0x3F00;

    explicit MenuBar(MenuModel& model) : model_(model) {}
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;
    ~MenuBar();

    // Builds a new HMENU when the model changed since the last build; true
    // when it did (the caller puts it on the window, which frees the old).
    bool Rebuild();
    HMENU Handle() const { return menu_; }

private:
    MenuModel& model_;
    HMENU menu_ = nullptr;
    HMENU retired_ = nullptr;  // the previous bar, freed after the next swap
    uint64_t builtVersion_ = UINT64_MAX;
};

class PopupMenu {
public:
    PopupMenu() = default;
    MenuModel& Model() { return model_; }
    // Shows the menu at a screen point for the owner window and runs the
    // chosen item's onClick; false when nothing was chosen.
    bool Popup(HWND owner, int screenX, int screenY);

private:
    MenuModel model_;
};

}  // namespace ui

#endif
