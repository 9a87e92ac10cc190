// Keys, modifier states and short-cuts as the forms, menus and the
// application's short-cut hook see them. Key codes are the Windows virtual
// key numbers, so a short-cut read here on Linux means the same key on
// Windows. Short-cut texts are the ones menus show: "Ctrl+Shift+O", "F12",
// "Alt+X".
#ifndef ORBELIN_UI_MODEL_SHORTCUT_H
#define ORBELIN_UI_MODEL_SHORTCUT_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// Virtual key numbers of the keys the layer names; letters and digits are
// their upper-case ASCII codes.
namespace vk {
constexpr uint16_t kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kShift = 0x10, kControl = 0x11, kMenu = 0x12;
constexpr uint16_t kPause = 0x13, kCapital = 0x14, kEscape = 0x1B, kSpace = 0x20, kPrior = 0x21, kNext = 0x22;
constexpr uint16_t kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
constexpr uint16_t kInsert = 0x2D, kDelete = 0x2E, kF1 = 0x70, kF12 = 0x7B, kNumLock = 0x90;
}  // namespace vk

struct ShiftState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool operator==(const ShiftState&) const = default;
};

struct Shortcut {
    uint16_t key = 0;  // 0: no short-cut
    ShiftState shift{};
    bool operator==(const Shortcut&) const = default;
    bool IsNone() const { return key == 0; }
};

// "Ctrl+Shift+O" -> {'O', shift+ctrl}. Modifier words are "Ctrl", "Shift"
// and "Alt" in any order and case; key names are those KeyName gives. An
// empty text is no short-cut; anything unreadable is nullopt.
std::optional<Shortcut> ParseShortcut(std::string_view text);
// The menu text of a short-cut, modifiers in the order Shift, Ctrl, Alt as
// menus have always shown them ("Shift+Ctrl+O"); "" for none.
std::string ShortcutText(const Shortcut& shortcut);
// "F5", "Ins", "Del", "Enter", "Esc", "Space", "Tab", "BkSp", "PgUp",
// "PgDn", "End", "Home", "Left", "Up", "Right", "Down", letters and digits;
// "" for a key without a name.
std::string KeyName(uint16_t key);

}  // namespace ui

#endif
