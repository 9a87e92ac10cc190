// Which key does what in an editor page: a table of key chords and the
// commands they run. Every preset carries one; the Custom preset's travels
// with its settings string in the registry, as the binary value
// "Key Assignments - ORBELIN": the byte 8, "Kelmar6:" and then the table,
// one "key,modifiers,command;" entry after another (key: the virtual-key
// code in decimal; modifiers: any of the letters S, C and A; command: its
// name, with "+" when Shift extends the selection).
#ifndef ORBELIN_UI_TEXTEDIT_KEY_ASSIGNMENTS_H
#define ORBELIN_UI_TEXTEDIT_KEY_ASSIGNMENTS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_store.h"
#include "base/status.h"
#include "ui/textedit/key_commands.h"
#include "ui/textedit/parser_style.h"

namespace textedit {

struct KeyChord {
    uint16_t key = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool operator==(const KeyChord&) const = default;
};

struct KeyAssignment {
    KeyChord chord;
    KeyCommand command;
    bool operator==(const KeyAssignment&) const = default;
};

class KeyAssignments {
public:
    // The bindings every built-in preset starts with.
    static const KeyAssignments& Defaults();

    // kNone for a chord without a binding.
    KeyCommand CommandFor(const KeyChord& chord) const;
    // Binds a chord, in place of its old binding; kNone unbinds it.
    void Assign(const KeyChord& chord, KeyCommand command);
    const std::vector<KeyAssignment>& All() const { return assignments_; }

    std::string ToBytes() const;
    // All or nothing: an error naming what is wrong, and nothing read.
    static base::Result<KeyAssignments> FromBytes(std::string_view bytes);

    bool operator==(const KeyAssignments&) const = default;

private:
    std::vector<KeyAssignment> assignments_;
};

// The registry values of the Custom preset under the editor key.
std::string HighlightingValueName();     // "Highlighting - ORBELIN"
std::string KeyAssignmentsValueName();  // "Key Assignments - ORBELIN"

struct CustomPreset {
    ParserStyle style;
    KeyAssignments keys;
};

// Writes both values. When the second cannot be written the first is put
// back as it was, so the two never disagree.
[[nodiscard]] base::Status SaveCustomPreset(base::SettingsStore& settings, std::string_view key,
                                            const CustomPreset& preset);
// Reads both values over base (the built-in Custom preset): not found when
// either is missing, an error when either cannot be read.
[[nodiscard]] base::Result<CustomPreset> LoadCustomPreset(base::SettingsStore& settings, std::string_view key,
                                                          const ParserStyle& base);

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_KEY_ASSIGNMENTS_H
