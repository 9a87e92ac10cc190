// Menus as a tree of items that the program edits freely: items are hidden,
// shown, renamed, ticked, added and removed at run time, and carry a name
// and a tag to be found by. Win32 menus cannot hide an item, so the window
// side rebuilds its HMENU from this tree whenever the tree says it changed.
//
// Short-cuts belong to the items. They fire for hidden items too (a hidden
// item is a common way to give a command a key without a menu entry), but
// not for an item that is disabled or lies under a disabled item.
#ifndef ORBELIN_UI_MODEL_MENU_MODEL_H
#define ORBELIN_UI_MODEL_MENU_MODEL_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/model/shortcut.h"

namespace ui {

class MenuModel;

class MenuItem {
public:
    struct Args {
        std::string name{};     // how the program finds the item; may be empty
        std::string caption{};  // "&" marks the access key; "-" makes a separator
        int tag = 0;
        bool visible = true;
        bool enabled = true;
        bool checked = false;
        bool radioItem = false;  // ticked with a bullet instead of a check mark
        Shortcut shortcut{};
        std::function<void(MenuItem&)> onClick{};
    };

    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;
    ~MenuItem();

    MenuItem& Add(Args args);
    MenuItem& Insert(size_t index, Args args);  // index past the end appends
    void Remove(MenuItem& child);               // destroys the child and its items
    void Clear();                               // destroys every child

    size_t Count() const { return items_.size(); }
    MenuItem& At(size_t index) const { return *items_.at(index); }
    // -1 when the item is not a direct child.
    int IndexOf(const MenuItem& child) const;
    MenuItem* Parent() const { return parent_; }
    // Depth-first search of this item's descendants by name (exact match).
    MenuItem* Find(std::string_view name);

    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }
    int Tag() const { return tag_; }
    bool Visible() const { return visible_; }
    bool Enabled() const { return enabled_; }
    bool Checked() const { return checked_; }
    bool RadioItem() const { return radioItem_; }
    const Shortcut& GetShortcut() const { return shortcut_; }
    bool IsSeparator() const { return caption_ == "-"; }
    // The id WM_COMMAND carries for this item; unique within its model while
    // the item lives.
    uint16_t CommandId() const { return commandId_; }

    void SetCaption(std::string_view caption);
    void SetTag(int tag) { tag_ = tag; }
    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    void SetChecked(bool checked);
    void SetShortcut(const Shortcut& shortcut);

    // Runs onClick when the item and all its parents are enabled; says
    // whether it ran.
    bool Click();
    bool IsEffectivelyEnabled() const;

    std::function<void(MenuItem&)> onClick;

private:
    friend class MenuModel;
    MenuItem(MenuModel& model, MenuItem* parent, Args args);
    void Changed();

    MenuModel& model_;
    MenuItem* parent_;
    std::string name_;
    std::string caption_;
    int tag_;
    bool visible_;
    bool enabled_;
    bool checked_;
    bool radioItem_;
    Shortcut shortcut_;
    uint16_t commandId_;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

class MenuModel {
public:
    MenuModel();
    MenuModel(const MenuModel&) = delete;
    MenuModel& operator=(const MenuModel&) = delete;
    ~MenuModel();

    // The invisible root: its children are the menu bar's entries or the
    // pop-up menu's items.
    MenuItem& Root() { return *root_; }
    const MenuItem& Root() const { return *root_; }
    MenuItem* Find(std::string_view name) { return root_->Find(name); }

    MenuItem* FindByCommand(uint16_t commandId) const;
    // The first item, depth-first, with this short-cut that Click would run.
    MenuItem* FindShortcut(const Shortcut& shortcut) const;
    // Clicks the item of the short-cut; false when none takes it.
    bool DispatchShortcut(const Shortcut& shortcut);

    // Rises with every change that a rebuilt menu would show.
    uint64_t Version() const { return version_; }
    // Called after each such change; the window bound to the model marks its
    // menu for a rebuild.
    std::function<void()> onChanged;

private:
    friend class MenuItem;
    uint16_t AllocateCommand(MenuItem& item);
    void ReleaseCommand(uint16_t commandId);
    void NoteChange();

    std::map<uint16_t, MenuItem*> commands_;
    uint16_t nextCommand_ = 0;
    uint64_t version_ = 0;
    std::unique_ptr<MenuItem> root_;
};

// The children of item that a menu shows, in order: visible items, with
// separators dropped where they would lead, trail or follow another one.
std::vector<const MenuItem*> ShownItems(const MenuItem& item);
// The text a Win32 menu entry gets: caption, then a tab and the short-cut.
std::string MenuEntryText(const MenuItem& item);

}  // namespace ui

#endif
