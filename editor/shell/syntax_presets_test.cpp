/*
 * Checks the built-in presets against tables of expected values, their way through the settings
 * string and back, and the copying into Custom. The tables hold colours as "#RRGGBB" text, and Rgb
 * turns them into the platform's order before they are compared. The CopyCustom tests run on a
 * settings store in memory and keep a copy of the user's Custom, so they can tell a restored or
 * untouched look from a built-in one.
 */
#include "editor/shell/syntax_presets.h"

#include <gtest/gtest.h>

#include "base/testing/memory_settings_store.h"
#include "editor/shell/prefs_record.h"

namespace shell {
namespace {

using textedit::BuiltInPreset;
using textedit::ParserStyle;

// "#RRGGBB" as the platform's 0x00BBGGRR.
uint32_t Rgb(std::string_view hex) {
    // The "#" is skipped and the rest read as base 16; then red and blue change places while green
    // stays. "#4A84F7" gives 0xF7844A.
    const uint32_t v = static_cast<uint32_t>(std::stoul(std::string(hex.substr(1)), nullptr, 16));
    return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
}

// The expected text colour and font styles of one token class in one preset. An empty styles text
// means that bold, italic and underline must all be off.
struct Cell {
    const char* colour;
    const char* styles;  // letters of B, I, U
};
// One token class across the presets. index is its place in ParserStyle::classes, and presets[0]
// belongs to preset 1.
struct Row {
    int index;
    Cell presets[4];
};

// The token classes of the four presets, as the users know them.
const Row kClasses[] = {
    {0, {{"#4A84F7", ""}, {"#000000", ""}, {"#323C46", ""}, {"#BFBFBF", ""}}},
    {1, {{"#6B529A", ""}, {"#A5A487", ""}, {"#78F000", "U"}, {"#7F7F7F", "I"}}},
    {2, {{"#FF0000", "B"}, {"#A5A487", ""}, {"#007800", ""}, {"#7F7F7F", "I"}}},
    {3, {{"#4A84F7", ""}, {"#407BBD", ""}, {"#64788C", ""}, {"#80FF80", ""}}},
    {4, {{"#1D1D16", "I"}, {"#1D1D16", "I"}, {"#F0F0DC", ""}, {"#FF80FF", "B"}}},
    {5, {{"#C66300", "B"}, {"#C67200", "B"}, {"#828278", ""}, {"#80FF80", ""}}},
    {6, {{"#808080", ""}, {"#A5A487", ""}, {"#008282", ""}, {"#FF80FF", "I"}}},
    {7, {{"#10005B", ""}, {"#10005B", "B"}, {"#F00000", ""}, {"#7F0000", ""}}},
    {10, {{"#939A01", "B"}, {"#450C0C", ""}, {"#3C788C", ""}, {"#80FF80", ""}}},
    {11, {{"#000000", "B"}, {"#000000", "B"}, {"#FAE600", ""}, {"#F2834D", ""}}},
    {12, {{"#008080", "B"}, {"#939A01", "B"}, {"#F00000", ""}, {"#FFFF80", "B"}}},
    {14, {{"#990000", "B"}, {"#000000", "B"}, {"#FAE600", ""}, {"#FFFF80", "B"}}},
    {15, {{"#0066CC", "B"}, {"#A20F3A", "B"}, {"#FA8C00", ""}, {"#80FF80", ""}}},
    {16, {{"#000000", ""}, {"#935B28", "I"}, {"#00C8F0", ""}, {"#80FF80", ""}}},
    {17, {{"#4D5634", "I"}, {"#4D5634", "I"}, {"#00DCF0", ""}, {"#80FF80", ""}}},
    {18, {{"#4D5634", "I"}, {"#4D5634", ""}, {"#008CA0", ""}, {"#80FF80", ""}}},
    {19, {{"#4D5634", "I"}, {"#4D5634", ""}, {"#5078A0", ""}, {"#FF80FF", "B"}}},
    {20, {{"#4D5634", "I"}, {"#3359BD", ""}, {"#3359BD", ""}, {"#3359BD", ""}}},
    {21, {{"#000080", "B"}, {"#726364", ""}, {"#FAE600", ""}, {"#FFFF80", "B"}}},
    {22, {{"#000000", ""}, {"#000000", "B"}, {"#646E78", ""}, {"#80FF80", ""}}},
    {23, {{"#4D5634", "I"}, {"#4D5634", "I"}, {"#5078A0", ""}, {"#80FF80", ""}}},
    {24, {{"#000000", "B"}, {"#000000", "B"}, {"#FFFFFF", "B"}, {"#000000", "B"}}},
};

// The expected values that hold for a whole preset. The background stands here once, although the
// style stores it with each token class.
struct Look {
    const char* font;
    int size;
    const char* background;
    const char* selectedText;
    const char* selection;
    const char* gutter;
};
// In preset order, so preset n is at n - 1.
const Look kLooks[4] = {
    {"courier new", 10, "#E9E7E2", "#FFFFFF", "#000080", "#2C6470"},
    {"Arial", 9, "#E9E7E2", "#FFFFFF", "#000000", "#000000"},
    {"Terminal", 8, "#000000", "#FFFFFF", "#9CBEEF", "#000000"},
    {"Lucida Console", 10, "#000000", "#FFFFFF", "#0000FF", "#000000"},
};

TEST(SyntaxPresets, BuiltInPresetsHoldTheirTables) {
    for (int preset = 1; preset <= 4; ++preset) {
        // Names the preset in a failure message, as the same checks run for each of them; the
        // trace in the inner loop adds the class.
        SCOPED_TRACE(preset);
        const ParserStyle style = BuiltInPreset(preset);
        const Look& look = kLooks[preset - 1];
        EXPECT_EQ(style.fontName, look.font);
        EXPECT_EQ(style.fontSize, look.size);
        EXPECT_EQ(style.selectedTextColour, Rgb(look.selectedText));
        EXPECT_EQ(style.selectionColour, Rgb(look.selection));
        EXPECT_EQ(style.gutterColour, Rgb(look.gutter));
        // This value and the three after it are the same in each preset, so they are not part of
        // the Look table.
        EXPECT_EQ(style.rightMargin, 80);
        EXPECT_EQ(style.gutterWidthPx, 34);
        EXPECT_EQ(style.defaultTabStop, 4);
        EXPECT_EQ(style.wrapText, ">|:");
        for (const Row& row : kClasses) {
            SCOPED_TRACE(row.index);
            const textedit::TokenStyle& token = style.classes[static_cast<size_t>(row.index)];
            const Cell& cell = row.presets[preset - 1];
            const std::string_view letters = cell.styles;
            EXPECT_TRUE(token.defined);
            EXPECT_EQ(token.text, Rgb(cell.colour));
            // Each class listed in the table must carry its preset's one background.
            EXPECT_EQ(token.background, Rgb(look.background));
            // All three flags are compared both ways: a letter missing from the cell requires the
            // flag to be off. "B" therefore means bold, not italic and not underlined.
            EXPECT_EQ(token.bold, letters.find('B') != std::string_view::npos);
            EXPECT_EQ(token.italic, letters.find('I') != std::string_view::npos);
            EXPECT_EQ(token.underline, letters.find('U') != std::string_view::npos);
        }
        // These indices have no row in kClasses and must be marked as undefined.
        for (int none : {8, 9, 13}) EXPECT_FALSE(style.classes[static_cast<size_t>(none)].defined) << none;
    }
}

TEST(SyntaxPresets, EachPresetTravelsThroughItsSettingsString) {
    for (int preset = 1; preset <= 4; ++preset) {
        SCOPED_TRACE(preset);
        const ParserStyle style = BuiltInPreset(preset);
        const std::string text = textedit::ToSettingsString(style);
        // Read over another preset so that every field must come from the text.
        ParserStyle read = BuiltInPreset(preset == 3 ? 4 : 3);
        std::string error;
        ASSERT_TRUE(textedit::ApplySettingsString(text, read, error)) << error;
        EXPECT_EQ(read, style);
        // Writing the style that was read must give the same text again, so nothing is lost or
        // reformatted on the way.
        EXPECT_EQ(textedit::ToSettingsString(read), text);
    }
}

TEST(SyntaxPresets, OlderPositionalFormsAreRefused) {
    const std::string text = textedit::ToSettingsString(BuiltInPreset(2));
    for (char digit : {'1', '2', '3', '4'}) {
        std::string older = text;
        // Only the character at index 6 changes, the place where the "2" stands in the
        // "Kelmar2:old" used further down. The rest is valid, so the refusal must come from that
        // digit.
        older[6] = digit;
        ParserStyle style = BuiltInPreset(4);
        std::string error;
        EXPECT_FALSE(textedit::ApplySettingsString(older, style, error)) << digit;
        EXPECT_EQ(error, "Invalid data in style string");
        // A refused string must leave the style exactly as it was, not partly filled.
        EXPECT_EQ(style, BuiltInPreset(4));
    }
}

TEST(SyntaxPresets, PresetSwitchOptionsAndMargin) {
    const uint32_t plain = PresetSwitchOptions(false);
    EXPECT_TRUE(plain & textedit::kOptTabToColumn);  // whatever "Smart tab" says
    EXPECT_TRUE(plain & textedit::kOptShowGutter);
    EXPECT_FALSE(plain & textedit::kOptShowAllCharacters);
    // The preference adds its one bit and changes no other option.
    EXPECT_EQ(PresetSwitchOptions(true), plain | textedit::kOptShowAllCharacters);
    // The column is passed in both calls; unchecked, it must be ignored.
    EXPECT_EQ(PresetSwitchMargin(false, 72), 0);
    EXPECT_EQ(PresetSwitchMargin(true, 72), 72);
}

// Goes through a full cycle: preset 2 replaces a changed Custom, then tag 4 brings the changed one
// back.
TEST(CopyCustom, CopyKeepsTheOldCustomAndOldCustomBringsItBack) {
    base::testing::MemorySettingsStore settings;
    ParserStyle custom = BuiltInPreset(4);
    // Makes this look differ from built-in preset 4. Otherwise a restored Custom could not be told
    // from one reset to the built-in values.
    custom.fontSize = 13;  // the user's own change
    const ParserStyle mine = custom;

    const CopyCustomResult copied = CopyCustom(settings, kPresetSoft, BuiltInPreset(2), custom);
    ASSERT_TRUE(copied.ok) << copied.error;
    EXPECT_EQ(custom, BuiltInPreset(2));
    // The backup must hold the look from before the copy, which is why mine was taken first.
    EXPECT_EQ(settings.ReadString(kEditorKey, kHighlightBackupValue).Value(), textedit::ToSettingsString(mine));
    // The copy is not stored as the Custom preset's own values.
    EXPECT_FALSE(settings.ReadString(kEditorKey, "Highlighting - ORBELIN"));

    // For tag 4 the source is not used. The built-in preset is passed, so if it were copied the
    // font size would not be 13 and the next check would fail.
    ASSERT_TRUE(CopyCustom(settings, kPresetCustom, BuiltInPreset(4), custom).ok);
    EXPECT_EQ(custom, mine);
    // Restoring leaves the backup in place, so it can be taken back again.
    EXPECT_EQ(settings.ReadString(kEditorKey, kHighlightBackupValue).Value(), textedit::ToSettingsString(mine));
}

// Three ways to fail, each with its own error text: no backup to restore, a backup that cannot be
// written, and a backup that cannot be read as a style. Custom must stay equal to mine after each
// of them.
TEST(CopyCustom, RefusesWhenTheOldCustomCannotBeKeptOrFound) {
    base::testing::MemorySettingsStore settings;
    ParserStyle custom = BuiltInPreset(4);
    custom.fontSize = 13;
    const ParserStyle mine = custom;

    // The store is still empty, so there is nothing to bring back.
    const CopyCustomResult none = CopyCustom(settings, kPresetCustom, BuiltInPreset(4), custom);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.error, "Old custom unavailable");
    EXPECT_EQ(custom, mine);

    // Makes the write of the backup fail, which must stop the copy before custom is touched.
    settings.FailNextChange();
    const CopyCustomResult unsaved = CopyCustom(settings, kPresetDark, BuiltInPreset(3), custom);
    EXPECT_FALSE(unsaved.ok);
    EXPECT_EQ(unsaved.error, kBackupNotWritten);
    EXPECT_EQ(custom, mine);

    // The failure was used up by the call above, so this write succeeds and puts a string in an
    // older form where the backup is looked for.
    ASSERT_TRUE(settings.WriteString(kEditorKey, kHighlightBackupValue, "Kelmar2:old"));
    const CopyCustomResult older = CopyCustom(settings, kPresetCustom, BuiltInPreset(4), custom);
    EXPECT_EQ(older.error, "Invalid data in style string");
    EXPECT_EQ(custom, mine);
}

}  // namespace
}  // namespace shell
