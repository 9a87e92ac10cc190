// The menu tree and its command ids. Ids stay below 0xF000, where the
// system's own window-menu commands begin, and are reused once freed,
// since run-time items (recent files, tools, plug-ins) come and go.
#include "ui/model/menu_model.h"

#include <functional>
#include <stdexcept>

namespace ui {
namespace {

// The range holds 61340 ids. It excludes 0, which the root item carries in place of a real id.
constexpr uint16_t kFirstCommand = 100;
constexpr uint16_t kLastCommand = 0xEFFF;

}  // namespace

// The root, the one item without a parent, gets no command. For the others AllocateCommand stores
// only the address, so it may be handed an item whose construction is still under way.
MenuItem::MenuItem(MenuModel& model, MenuItem* parent, Args args)
    : onClick(std::move(args.onClick)),
      model_(model),
      parent_(parent),
      name_(std::move(args.name)),
      caption_(std::move(args.caption)),
      tag_(args.tag),
      visible_(args.visible),
      enabled_(args.enabled),
      checked_(args.checked),
      radioItem_(args.radioItem),
      shortcut_(args.shortcut),
      commandId_(parent == nullptr ? 0 : model.AllocateCommand(*this)) {}

// Children go first and release their own ids through the model. No change is reported from here;
// Remove and Clear do that once the items are gone.
MenuItem::~MenuItem() {
    items_.clear();
    if (commandId_ != 0) model_.ReleaseCommand(commandId_);
}

MenuItem& MenuItem::Add(Args args) {
    return Insert(items_.size(), std::move(args));
}

// The returned reference stays valid as siblings come and go, because the vector holds pointers
// and not the items. The change is reported after the insertion, so a listener already sees the
// new item.
MenuItem& MenuItem::Insert(size_t index, Args args) {
    if (index > items_.size()) index = items_.size();
    std::unique_ptr<MenuItem> item(new MenuItem(model_, this, std::move(args)));
    MenuItem& ref = *item;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    Changed();
    return ref;
}

// Only direct children are removed; another item is ignored without a change being reported. The
// child reference dangles afterwards.
void MenuItem::Remove(MenuItem& child) {
    const int index = IndexOf(child);
    if (index < 0) return;
    items_.erase(items_.begin() + index);
    Changed();
}

void MenuItem::Clear() {
    if (items_.empty()) return;
    items_.clear();
    Changed();
}

int MenuItem::IndexOf(const MenuItem& child) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == &child) return static_cast<int>(i);
    }
    return -1;
}

// Each item is compared before its own children, so with duplicate names the first in menu order
// wins.
MenuItem* MenuItem::Find(std::string_view name) {
    for (const auto& item : items_) {
        if (item->name_ == name) return item.get();
        if (MenuItem* found = item->Find(name)) return found;
    }
    return nullptr;
}

void MenuItem::SetCaption(std::string_view caption) {
    // Setting the value already held is no change, here and in the setters below, which spares the
    // window a rebuild.
    if (caption_ == caption) return;
    caption_ = caption;
    Changed();
}

void MenuItem::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    Changed();
}

void MenuItem::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Changed();
}

void MenuItem::SetChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    Changed();
}

void MenuItem::SetShortcut(const Shortcut& shortcut) {
    if (shortcut_ == shortcut) return;
    shortcut_ = shortcut;
    Changed();
}

bool MenuItem::IsEffectivelyEnabled() const {
    for (const MenuItem* item = this; item != nullptr; item = item->parent_) {
        if (!item->enabled_) return false;
    }
    return true;
}

bool MenuItem::Click() {
    if (!IsEffectivelyEnabled()) return false;
    // The handler may remove this very item (a recent-file entry that
    // refreshes its menu), so it runs from a copy.
    if (onClick) {
        auto handler = onClick;
        handler(*this);
    }
    // Touches no member, since the handler may have destroyed this item. An enabled item without a
    // handler also returns true.
    return true;
}

void MenuItem::Changed() {
    model_.NoteChange();
}

MenuModel::MenuModel() : root_(new MenuItem(*this, nullptr, MenuItem::Args{})) {}

MenuModel::~MenuModel() {
    onChanged = nullptr;
    // Done while commands_ still exists, because each item's destructor erases its id from that
    // map.
    root_.reset();
}

// nextCommand_ holds the last id given out, and the search goes on from there, so a freed id
// normally comes back only after the counter has wrapped. The size check guarantees a free id,
// without which the loop would not end.
uint16_t MenuModel::AllocateCommand(MenuItem& item) {
    if (commands_.size() >= static_cast<size_t>(kLastCommand - kFirstCommand + 1))
        throw std::length_error("too many menu items");
    uint16_t id = nextCommand_;
    do {
        // The initial 0 leads to 100, and 0xEFFF wraps round to 100.
        id = (id < kFirstCommand || id >= kLastCommand) ? kFirstCommand : static_cast<uint16_t>(id + 1);
    } while (commands_.count(id) != 0);
    nextCommand_ = id;
    commands_[id] = &item;
    return id;
}

void MenuModel::ReleaseCommand(uint16_t commandId) {
    commands_.erase(commandId);
}

void MenuModel::NoteChange() {
    // Raised before the callback, so a listener that reads Version gets the new number.
    ++version_;
    if (onChanged) onChanged();
}

MenuItem* MenuModel::FindByCommand(uint16_t commandId) const {
    const auto it = commands_.find(commandId);
    return it == commands_.end() ? nullptr : it->second;
}

MenuItem* MenuModel::FindShortcut(const Shortcut& shortcut) const {
    // An empty short-cut would otherwise match the first item that has no key.
    if (shortcut.IsNone()) return nullptr;
    std::function<MenuItem*(const MenuItem&)> search = [&](const MenuItem& parent) -> MenuItem* {
        for (size_t i = 0; i < parent.Count(); ++i) {
            MenuItem& item = parent.At(i);
            if (!item.Enabled()) continue;  // nothing under a disabled item fires
            if (item.GetShortcut() == shortcut) return &item;
            if (MenuItem* found = search(item)) return found;
        }
        return nullptr;
    };
    return search(*root_);
}

bool MenuModel::DispatchShortcut(const Shortcut& shortcut) {
    MenuItem* item = FindShortcut(shortcut);
    return item != nullptr && item->Click();
}

// A separator is kept only after a shown item that is not one, so hidden items between two
// separators make them collapse into one.
std::vector<const MenuItem*> ShownItems(const MenuItem& item) {
    std::vector<const MenuItem*> shown;
    for (size_t i = 0; i < item.Count(); ++i) {
        const MenuItem& child = item.At(i);
        if (!child.Visible()) continue;
        if (child.IsSeparator() && (shown.empty() || shown.back()->IsSeparator())) continue;
        shown.push_back(&child);
    }
    // One removal is enough, as the loop never leaves two separators in a row.
    if (!shown.empty() && shown.back()->IsSeparator()) shown.pop_back();
    return shown;
}

std::string MenuEntryText(const MenuItem& item) {
    const std::string keys = ShortcutText(item.GetShortcut());
    return keys.empty() ? item.Caption() : item.Caption() + "\t" + keys;
}

}  // namespace ui
