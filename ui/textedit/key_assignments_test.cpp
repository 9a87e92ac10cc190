/*
 * Checks the key table from its default bindings through its byte form to the registry values of
 * the Custom preset. The first tests compare the defaults with CommandForKey, send a changed table
 * through ToBytes and FromBytes, and feed FromBytes damaged input with the exact message expected
 * for each case. The last one saves and loads a preset through an in-memory settings store and
 * makes either write fail in turn, to see that the stored look and keys still belong together.
 */
#include "ui/textedit/key_assignments.h"

#include <gtest/gtest.h>

#include "base/testing/memory_settings_store.h"
#include "ui/model/shortcut.h"

namespace textedit {
namespace {

namespace vk = ui::vk;
constexpr std::string_view kKey = "Software\\Orbelin\\Orbelin Editor";

TEST(KeyAssignments, TheDefaultsAreTheBuiltInBindings) {
    const KeyAssignments& keys = KeyAssignments::Defaults();
    const KeyChord chords[] = {{vk::kLeft, true, true, false}, {'Z', true, true, false}, {'J', false, true, false},
                               {vk::kTab, false, false, false}, {vk::kDelete, true, false, false},
                               {'V', false, false, true}};
    for (const KeyChord& chord : chords) {
        SCOPED_TRACE(chord.key);
        EXPECT_EQ(keys.CommandFor(chord), CommandForKey(chord.key, chord.shift, chord.ctrl, chord.alt));
    }
    // Names one command outright, because the loop above compares two sources that would change
    // together.
    EXPECT_EQ(keys.CommandFor({'J', false, true, false}).command, EditorCommand::kExpandTemplate);
}

TEST(KeyAssignments, ATableTravelsThroughItsBytesUnchanged) {
    KeyAssignments keys = KeyAssignments::Defaults();
    // A key outside the list the defaults are built from, with two modifier letters at once, so
    // the round trip covers more than the built-in bindings.
    keys.Assign({vk::kF1 + 1, false, true, true}, {EditorCommand::kSelectAll});
    // An unbound chord leaves no entry in the bytes, so it must still come back as kNone.
    keys.Assign({vk::kBack, false, false, false}, {});  // unbound
    const std::string bytes = keys.ToBytes();
    EXPECT_TRUE(bytes.starts_with("\x08Kelmar6:"));
    EXPECT_NE(bytes.find("37,S,Left+;"), std::string::npos);
    const auto back = KeyAssignments::FromBytes(bytes);
    ASSERT_TRUE(back) << back.Message();
    EXPECT_EQ(*back, keys);
    EXPECT_EQ(back->CommandFor({vk::kBack, false, false, false}).command, EditorCommand::kNone);
}

TEST(KeyAssignments, DamagedBytesAreRefusedWithTheirReason) {
    struct Case {
        std::string_view bytes;
        std::string_view message;
    };
    // The cases follow the order of the checks: the mark, the ";", the two commas, the key code,
    // the modifiers and the command name. 999 is a number but lies above 255, and "None" is a
    // known name that may not be stored.
    const Case cases[] = {
        {"Kelmar6:37,,Left;", "Invalid key assignments: the value does not start with its mark"},
        {"\x08Kelmar6:37,,Left", "Invalid key assignments: an entry has no \";\""},
        {"\x08Kelmar6:37,Left;", "Invalid key assignments: \"37,Left\" is not key,modifiers,command"},
        {"\x08Kelmar6:x7,,Left;", "Invalid key assignments: \"x7\" is not a key code"},
        {"\x08Kelmar6:999,,Left;", "Invalid key assignments: \"999\" is not a key code"},
        {"\x08Kelmar6:37,SS,Left;", "Invalid key assignments: bad modifiers"},
        {"\x08Kelmar6:37,Q,Left;", "Invalid key assignments: bad modifiers"},
        {"\x08Kelmar6:37,,Fly;", "Invalid key assignments: unknown command \"Fly\""},
        {"\x08Kelmar6:37,,None;", "Invalid key assignments: unknown command \"None\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto read = KeyAssignments::FromBytes(c.bytes);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.Message(), c.message);
    }
    EXPECT_TRUE(KeyAssignments::FromBytes("\x08Kelmar6:"));  // an empty table
}

// A store whose string values cannot be written, as when the registry
// refuses the second of two writes.
struct StringsFail : base::testing::MemorySettingsStore {
    // Off at first, so that a good preset can be saved before the failure. Binary writes still go
    // through, which makes the look, the second of the two writes, the one that fails.
    bool failStrings = false;
    base::Status WriteString(std::string_view key, std::string_view name, std::string_view value) override {
        if (failStrings) return base::Status::Error("refused");
        return MemorySettingsStore::WriteString(key, name, value);
    }
};

TEST(KeyAssignments, TheCustomPresetsTwoValuesAreWrittenAndReadTogether) {
    StringsFail settings;
    const ParserStyle builtIn = BuiltInPreset(4);
    EXPECT_TRUE(LoadCustomPreset(settings, kKey, builtIn).IsNotFound());

    // Saved from preset 3 but loaded over preset 4, so an equal style afterwards must have come
    // from the stored string and not from the base.
    CustomPreset preset{BuiltInPreset(3), KeyAssignments::Defaults()};
    preset.keys.Assign({'Q', false, true, false}, {EditorCommand::kUndo});
    ASSERT_TRUE(SaveCustomPreset(settings, kKey, preset));
    EXPECT_TRUE(settings.ReadString(kKey, "Highlighting - ORBELIN"));
    EXPECT_TRUE(settings.ReadBinary(kKey, "Key Assignments - ORBELIN"));
    const auto loaded = LoadCustomPreset(settings, kKey, builtIn);
    ASSERT_TRUE(loaded) << loaded.Message();
    EXPECT_EQ(loaded->style, preset.style);
    EXPECT_EQ(loaded->keys, preset.keys);

    // Neither a failed first nor a failed second write leaves the two
    // values disagreeing: the key table goes back to the old one.
    CustomPreset changed = preset;
    changed.keys.Assign({'Q', false, true, false}, {EditorCommand::kRedo});
    changed.style.fontSize = 31;
    // The next change is the write of the key table, so this save stops before it reaches the
    // look.
    settings.FailNextChange();
    ASSERT_FALSE(SaveCustomPreset(settings, kKey, changed));
    // Now the new key table is written first and the look is refused, so the old bytes, with
    // Ctrl+Q bound to kUndo, have to be put back.
    settings.failStrings = true;
    ASSERT_FALSE(SaveCustomPreset(settings, kKey, changed));
    settings.failStrings = false;
    ASSERT_TRUE(LoadCustomPreset(settings, kKey, builtIn));
    EXPECT_EQ(LoadCustomPreset(settings, kKey, builtIn)->keys, preset.keys);
    EXPECT_EQ(LoadCustomPreset(settings, kKey, builtIn)->style, preset.style);

    // The look is still readable here, so the error can only come from the key table, and it fails
    // the load as a whole.
    ASSERT_TRUE(settings.WriteBinary(kKey, "Key Assignments - ORBELIN", "junk"));
    EXPECT_EQ(LoadCustomPreset(settings, kKey, builtIn).Message(),
              "Invalid key assignments: the value does not start with its mark");
}

}  // namespace
}  // namespace textedit
