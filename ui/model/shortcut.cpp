// Short-cut texts both ways: menus show them, tests and tables are written
// with them.
#include "ui/model/shortcut.h"

#include <array>

#include "base/ascii.h"

namespace ui {
namespace {

struct NamedKey {
    uint16_t key;
    std::string_view name;
};

// KeyFromName searches this table by name and KeyName by key, so each key and each name stands
// here once to make the two directions agree.
constexpr std::array<NamedKey, 15> kNamedKeys{{
    {vk::kBack, "BkSp"},
    {vk::kTab, "Tab"},
    {vk::kReturn, "Enter"},
    {vk::kEscape, "Esc"},
    {vk::kSpace, "Space"},
    {vk::kPrior, "PgUp"},
    {vk::kNext, "PgDn"},
    {vk::kEnd, "End"},
    {vk::kHome, "Home"},
    {vk::kLeft, "Left"},
    {vk::kUp, "Up"},
    {vk::kRight, "Right"},
    {vk::kDown, "Down"},
    {vk::kInsert, "Ins"},
    {vk::kDelete, "Del"},
}};

// A name of one character is a letter or digit and stands for its upper-case code, so "f" is the F
// key and not a function key. The name must not be empty, as name[0] is read below; ParseShortcut
// hands over at least one character.
std::optional<uint16_t> KeyFromName(std::string_view name) {
    if (name.size() == 1) {
        const auto c = static_cast<unsigned char>(base::AsciiUpper(name[0]));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<uint16_t>(c);
        return std::nullopt;
    }
    for (const NamedKey& k : kNamedKeys) {
        if (base::AsciiEqualNoCase(k.name, name)) return k.key;
    }
    // "F12" gives n = 12 and so 0x70 + 12 - 1 = 0x7B. The limit of three characters keeps n to two
    // digits; "F0" and "F13" fail the range check.
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 12) return static_cast<uint16_t>(vk::kF1 + n - 1);
    }
    return std::nullopt;
}

}  // namespace

std::string KeyName(uint16_t key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    if (key >= vk::kF1 && key <= vk::kF12) {
        std::string name(1, 'F');
        name.append(std::to_string(key - vk::kF1 + 1));
        return name;
    }
    for (const NamedKey& k : kNamedKeys) {
        if (k.key == key) return std::string(k.name);
    }
    return "";
}

std::optional<Shortcut> ParseShortcut(std::string_view text) {
    Shortcut result;
    if (text.empty()) return result;
    // Each round takes one modifier word off the front: "Ctrl+Shift+O" leaves "Shift+O", then "O",
    // where no "+" is left and the loop stops. A repeated modifier just sets its flag again.
    while (true) {
        const size_t plus = text.find('+');
        // A lone "+" at the end is not a key we name, so the last part is
        // always the key.
        if (plus == std::string_view::npos || plus + 1 == text.size()) break;
        const std::string_view word = text.substr(0, plus);
        if (base::AsciiEqualNoCase(word, "Ctrl")) {
            result.shift.ctrl = true;
        } else if (base::AsciiEqualNoCase(word, "Shift")) {
            result.shift.shift = true;
        } else if (base::AsciiEqualNoCase(word, "Alt")) {
            result.shift.alt = true;
        } else {
            return std::nullopt;
        }
        text.remove_prefix(plus + 1);
    }
    const std::optional<uint16_t> key = KeyFromName(text);
    if (!key) return std::nullopt;
    result.key = *key;
    return result;
}

std::string ShortcutText(const Shortcut& shortcut) {
    if (shortcut.IsNone()) return "";
    std::string name = KeyName(shortcut.key);
    // A key without a name gives no text at all, even with modifiers, so that no menu shows a bare
    // "Ctrl+".
    if (name.empty()) return "";
    std::string text;
    if (shortcut.shift.shift) text += "Shift+";
    if (shortcut.shift.ctrl) text += "Ctrl+";
    if (shortcut.shift.alt) text += "Alt+";
    text.append(name);
    return text;
}

}  // namespace ui
