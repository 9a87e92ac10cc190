// The key table of a preset and the Custom preset's registry values: see
// key_assignments.h.
#include "ui/textedit/key_assignments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "ui/model/shortcut.h"

namespace textedit {

namespace {

// Written by ToBytes and demanded by FromBytes; changing it makes values already stored
// unreadable. The hex escape ends after 08 because "K" is not a hexadecimal digit.
constexpr std::string_view kStreamStart = "\x08Kelmar6:";
constexpr std::string_view kLanguageName = "ORBELIN";

// These names are stored in the registry, so renaming one makes saved tables that use it fail to
// load. A new command needs an entry here and a larger array size; without the entry ToBytes would
// write it as "None", which FromBytes refuses.
constexpr std::array<std::pair<EditorCommand, std::string_view>, 26> kCommandNames{{
    {EditorCommand::kLeft, "Left"},
    {EditorCommand::kRight, "Right"},
    {EditorCommand::kUp, "Up"},
    {EditorCommand::kDown, "Down"},
    {EditorCommand::kWordLeft, "WordLeft"},
    {EditorCommand::kWordRight, "WordRight"},
    {EditorCommand::kLineStart, "LineStart"},
    {EditorCommand::kLineEnd, "LineEnd"},
    {EditorCommand::kPageUp, "PageUp"},
    {EditorCommand::kPageDown, "PageDown"},
    {EditorCommand::kDocumentStart, "DocumentStart"},
    {EditorCommand::kDocumentEnd, "DocumentEnd"},
    {EditorCommand::kBackspace, "Backspace"},
    {EditorCommand::kDeleteChar, "DeleteChar"},
    {EditorCommand::kDeletePreviousWord, "DeletePreviousWord"},
    {EditorCommand::kNewLine, "NewLine"},
    {EditorCommand::kTab, "Tab"},
    {EditorCommand::kToggleOverwrite, "ToggleOverwrite"},
    {EditorCommand::kUndo, "Undo"},
    {EditorCommand::kRedo, "Redo"},
    {EditorCommand::kSelectAll, "SelectAll"},
    {EditorCommand::kCut, "Cut"},
    {EditorCommand::kCopy, "Copy"},
    {EditorCommand::kPaste, "Paste"},
    {EditorCommand::kExpandTemplate, "ExpandTemplate"},
    {EditorCommand::kNone, "None"},
}};

std::string_view CommandName(EditorCommand command) {
    for (const auto& [value, name] : kCommandNames)
        if (value == command) return name;
    return "None";
}

// The match is exact, including case. "None" is refused although the table knows it, because an
// unbound chord is expressed by having no entry at all.
std::optional<EditorCommand> CommandNamed(std::string_view name) {
    for (const auto& [value, known] : kCommandNames)
        if (known == name && value != EditorCommand::kNone) return value;
    return std::nullopt;
}

base::Status Invalid(std::string_view what) {
    return base::Status::Error("Invalid key assignments: " + std::string(what));
}

// "\"text\" then the rest", built by appending (a chain of + on a quote
// trips a false overlap warning of the compiler).
std::string Quoted(std::string_view text, std::string_view rest) {
    std::string out = "\"";
    out.append(text);
    out += '"';
    out.append(rest);
    return out;
}

// One "key,modifiers,command[+];" entry, taken off the front of text.
base::Result<KeyAssignment> ReadEntry(std::string_view& text) {
    // The entry and its ";" leave text before anything is checked, so each successful call
    // shortens the input and the loop in FromBytes comes to an end. The entry is only a view into
    // the same bytes and stays valid after the front is removed.
    const size_t end = text.find(';');
    if (end == std::string_view::npos) return Invalid("an entry has no \";\"");
    const std::string_view entry = text.substr(0, end);
    text.remove_prefix(end + 1);
    const size_t first = entry.find(',');
    // A missing first comma is passed on as npos, so the one test below catches both cases. For
    // "37,Left" first is 2 and second is npos, and the entry is refused.
    const size_t second = first == std::string_view::npos ? first : entry.find(',', first + 1);
    if (second == std::string_view::npos) return Invalid(Quoted(entry, " is not key,modifiers,command"));
    KeyAssignment assignment;
    unsigned key = 0;
    const std::string_view keyText = entry.substr(0, first);
    // from_chars stops at the first character that is not a digit, so the end pointer is compared
    // as well: "37x" parses as 37 but is refused. Empty text and numbers too large for unsigned
    // come back as errors, and the range check leaves 1 to 255, which fits the uint16_t below.
    const auto [at, error] = std::from_chars(keyText.data(), keyText.data() + keyText.size(), key);
    if (error != std::errc() || at != keyText.data() + keyText.size() || key == 0 || key > 0xFF)
        return Invalid(Quoted(keyText, " is not a key code"));
    assignment.chord.key = static_cast<uint16_t>(key);
    for (char letter : entry.substr(first + 1, second - first - 1)) {
        // Any letter other than S and C picks the alt flag for the moment; the next line then
        // refuses everything but A. It also refuses a flag that is already set, so "SS" fails on
        // its second letter. The order of the letters does not matter: "SC" and "CS" give the same
        // chord.
        bool& flag = letter == 'S' ? assignment.chord.shift : letter == 'C' ? assignment.chord.ctrl
                                                                             : assignment.chord.alt;
        if ((letter != 'S' && letter != 'C' && letter != 'A') || flag) return Invalid("bad modifiers");
        flag = true;
    }
    std::string_view name = entry.substr(second + 1);
    // The "+" has to come off before the lookup, since the names in the table carry none: "Left+"
    // becomes extend and "Left".
    if (!name.empty() && name.back() == '+') {
        assignment.command.extend = true;
        name.remove_suffix(1);
    }
    const auto command = CommandNamed(name);
    if (!command) return Invalid("unknown command " + Quoted(name, ""));
    assignment.command.command = *command;
    return assignment;
}

KeyAssignments BuildDefaults() {
    // The bindings of CommandForKey, asked chord by chord, so the two never
    // drift apart.
    namespace vk = ui::vk;
    // Only these 19 keys are asked, each with all eight modifier combinations. A key that
    // CommandForKey learns to handle must be added here too, or the default table will lack it.
    const uint16_t keys[] = {vk::kBack, vk::kTab,   vk::kReturn, vk::kPrior, vk::kNext,   vk::kEnd, vk::kHome,
                             vk::kLeft, vk::kUp,    vk::kRight,  vk::kDown,  vk::kInsert, vk::kDelete,
                             'A',       'C',        'J',         'V',        'X',         'Z'};
    KeyAssignments table;
    for (uint16_t key : keys)
        for (int modifiers = 0; modifiers < 8; ++modifiers) {
            // Bit 0 is Shift, bit 1 Ctrl and bit 2 Alt, so modifiers 3 asks for Shift+Ctrl.
            const KeyChord chord{key, (modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0};
            const KeyCommand command = CommandForKey(key, chord.shift, chord.ctrl, chord.alt);
            if (command.command != EditorCommand::kNone) table.Assign(chord, command);
        }
    return table;
}

}  // namespace

const KeyAssignments& KeyAssignments::Defaults() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const KeyAssignments defaults = BuildDefaults();
    return defaults;
}

// A linear search is enough to be exact, because Assign keeps at most one entry for a chord.
KeyCommand KeyAssignments::CommandFor(const KeyChord& chord) const {
    for (const KeyAssignment& assignment : assignments_)
        if (assignment.chord == chord) return assignment.command;
    return {};
}

// The old entry is removed first and the new one goes to the end, so rebinding a chord changes its
// place. Equality compares the entries in order: two tables with the same bindings assigned in a
// different order are not equal.
void KeyAssignments::Assign(const KeyChord& chord, KeyCommand command) {
    assignments_.erase(std::remove_if(assignments_.begin(), assignments_.end(),
                                      [&](const KeyAssignment& a) { return a.chord == chord; }),
                       assignments_.end());
    if (command.command != EditorCommand::kNone) assignments_.push_back({chord, command});
}

// Entries are written in table order, so FromBytes rebuilds an equal table. Shift with Left (37),
// extending the selection, becomes "37,S,Left+;".
std::string KeyAssignments::ToBytes() const {
    std::string bytes(kStreamStart);
    for (const KeyAssignment& a : assignments_) {
        bytes += std::to_string(a.chord.key);
        bytes += ',';
        if (a.chord.shift) bytes += 'S';
        if (a.chord.ctrl) bytes += 'C';
        if (a.chord.alt) bytes += 'A';
        bytes += ',';
        bytes += CommandName(a.command.command);
        if (a.command.extend) bytes += '+';
        bytes += ';';
    }
    return bytes;
}

// The entries gather in a local table that is returned only when all of them were read. Nothing
// after the mark gives an empty table, and when a chord appears twice the later entry wins,
// through Assign.
base::Result<KeyAssignments> KeyAssignments::FromBytes(std::string_view bytes) {
    if (!bytes.starts_with(kStreamStart)) return Invalid("the value does not start with its mark");
    bytes.remove_prefix(kStreamStart.size());
    KeyAssignments table;
    while (!bytes.empty()) {
        base::Result<KeyAssignment> entry = ReadEntry(bytes);
        if (!entry) return entry.GetStatus();
        table.Assign(entry->chord, entry->command);
    }
    return table;
}

std::string HighlightingValueName() {
    std::string name = "Highlighting - ";
    name.append(kLanguageName);
    return name;
}

std::string KeyAssignmentsValueName() {
    std::string name = "Key Assignments - ";
    name.append(kLanguageName);
    return name;
}

base::Status SaveCustomPreset(base::SettingsStore& settings, std::string_view key, const CustomPreset& preset) {
    const std::string keysName = KeyAssignmentsValueName();
    // Read before the overwrite below, since the old bytes are needed if the second write fails. A
    // failure of the first write returns at once, with the look not yet touched.
    const base::Result<std::string> oldKeys = settings.ReadBinary(key, keysName);
    if (base::Status written = settings.WriteBinary(key, keysName, preset.keys.ToBytes()); !written) return written;
    base::Status written = settings.WriteString(key, HighlightingValueName(), ToSettingsString(preset.style));
    if (!written) {
        // Best effort: the key table goes back to what matched the old look.
        if (oldKeys)
            (void)settings.WriteBinary(key, keysName, *oldKeys);
        else
            (void)settings.DeleteValue(key, keysName);
    }
    // The caller gets the status of the failed look, whatever became of putting the keys back.
    return written;
}

base::Result<CustomPreset> LoadCustomPreset(base::SettingsStore& settings, std::string_view key,
                                            const ParserStyle& base) {
    // The statuses of both reads are passed on unchanged, which lets a caller tell "not found"
    // from a damaged value.
    const base::Result<std::string> look = settings.ReadString(key, HighlightingValueName());
    if (!look) return look.GetStatus();
    const base::Result<std::string> keys = settings.ReadBinary(key, KeyAssignmentsValueName());
    if (!keys) return keys.GetStatus();
    // The settings string is applied to a copy of base, so the caller's style stays as it is. A
    // bad look or a bad key table fails the whole load; neither half is returned alone.
    CustomPreset preset{base, {}};
    std::string error;
    if (!ApplySettingsString(*look, preset.style, error)) return base::Status::Error(error);
    base::Result<KeyAssignments> table = KeyAssignments::FromBytes(*keys);
    if (!table) return table.GetStatus();
    preset.keys = std::move(*table);
    return preset;
}

}  // namespace textedit
