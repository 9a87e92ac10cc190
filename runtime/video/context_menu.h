// The entries of the player window's right-click menu: a text, whether it can
// be chosen, and the callback with the state it was added with. The window
// shows them in order of adding and reports the index chosen.
#ifndef ORBELIN_RUNTIME_VIDEO_CONTEXT_MENU_H
#define ORBELIN_RUNTIME_VIDEO_CONTEXT_MENU_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "video/video.h"

namespace pqvid {

struct MenuEntry {
    std::string text;
    bool enabled = true;
    VideoMenuCallback callback = nullptr;
    void* state = nullptr;
};

class ContextMenu {
public:
    // An entry whose text is already there takes the old one's place, so a
    // host that adds its entries at every script load keeps one of each.
    // false for an empty or too long text, a null callback or a full menu.
    bool Add(std::string_view text, int32_t flags, VideoMenuCallback callback, void* state);
    void SetHidden(bool hidden) { hidden_ = hidden; }
    void Clear();

    // Whether a right click shows the menu: not hidden and not empty.
    [[nodiscard]] bool IsShown() const { return !hidden_ && !entries_.empty(); }
    [[nodiscard]] bool IsHidden() const { return hidden_; }
    // The entries in menu order; the view is valid until the next Add or Clear.
    [[nodiscard]] std::span<const MenuEntry> Entries() const { return entries_; }

    // Runs the callback of the entry the user chose. false when the menu is
    // not shown, the index names no entry, or the entry is greyed. The
    // callback may add entries or clear the menu; a C++ exception thrown
    // through it ends there, so the pump goes on.
    bool Choose(int32_t index);

private:
    std::vector<MenuEntry> entries_;
    bool hidden_ = false;
};

}  // namespace pqvid

#endif
