// The context menu's entries and the call of the one chosen.
#include "video/context_menu.h"

#include <algorithm>

namespace pqvid {

bool ContextMenu::Add(std::string_view text, int32_t flags, VideoMenuCallback callback, void* state) {
    if (text.empty() || text.size() > kVideoMaxMenuText || callback == nullptr) return false;
    MenuEntry entry{std::string(text), (flags & kVideoMenuEnabled) != 0, callback, state};
    // The whole text is compared, and case matters.
    auto same =
        std::find_if(entries_.begin(), entries_.end(), [&](const MenuEntry& e) { return e.text == text; });
    // Looked for before the size limit, so a full menu still accepts a new version of an entry it
    // has. The entry keeps its position.
    if (same != entries_.end()) {
        *same = std::move(entry);
        return true;
    }
    if (entries_.size() >= kVideoMaxMenuEntries) return false;
    entries_.push_back(std::move(entry));
    return true;
}

void ContextMenu::Clear() {
    entries_.clear();
    // Clearing also undoes SetHidden, so the next entry added makes the menu show again.
    hidden_ = false;
}

bool ContextMenu::Choose(int32_t index) {
    if (!IsShown() || index < 0 || static_cast<size_t>(index) >= entries_.size()) return false;
    const MenuEntry& entry = entries_[static_cast<size_t>(index)];
    if (!entry.enabled) return false;
    // Copied first: the callback may change the entries.
    const VideoMenuCallback callback = entry.callback;
    void* const state = entry.state;
    try {
        // Neither entry nor its index may be used after this call. An exception still counts as
        // chosen, so the result stays true.
        callback(state);
    } catch (...) {
    }
    return true;
}

}  // namespace pqvid
