/*
 * Exercises the packed record through its public functions, from raw bytes up to a settings store
 * held in memory. Encoded bytes are read back at fixed offsets with two small helpers, so a
 * shifted field fails even where encoding and decoding agree with each other. Decoding is then
 * tried with shorter, longer and older values, and loading and writing with a store that is empty,
 * incomplete, complete or failing. The last test changes one record step by step, so its checks
 * depend on the order in which they stand.
 */
#include "editor/shell/prefs_record.h"

#include <gtest/gtest.h>

#include "base/testing/memory_settings_store.h"

namespace shell {
namespace {

// Each byte passes through uint8_t first, because a plain char of 0xEF may be negative and would
// fill the upper bits with ones. The bytes EF CD AB 00 give 0xABCDEF.
int32_t IntAt(const std::string& bytes, size_t offset) {
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(bits);
}

// The byte at the offset is the length and the text starts one byte later. Reading the length as
// unsigned keeps 128 to 255 from turning into a huge count.
std::string TextAt(const std::string& bytes, size_t offset) {
    return bytes.substr(offset + 1, static_cast<uint8_t>(bytes[offset]));
}

// Every field sits at its fixed offset, as older editors and exported files
// have it.
TEST(PrefsRecord, FieldsSitAtTheirOffsets) {
    Prefs prefs = NewPrefs("C:\\Editor\\");
    prefs.outputColor = 0x112233;
    prefs.markerColumn = 77;
    prefs.preset = 3;
    prefs.viewerFolder = "C:\\Viewer\\";
    prefs.errorColor = 0x0000FF;
    prefs.findText = "needle";
    prefs.skinName = "blue";
    prefs.reserved1 = 9;
    prefs.memberListDelay = 321;
    prefs.paramHintDelay = 654;
    prefs.assistColors[8] = 0xABCDEF;
    prefs.reserved3 = 7;
    const std::string bytes = EncodePrefs(prefs);
    ASSERT_EQ(bytes.size(), kPrefsSize);
    struct IntField {
        size_t offset;
        int32_t value;
    };
    // Fields not set above are checked by their new values, such as 74 at 303 and 118 at 309. The
    // nine assist colours start at 1630, so the last one lies at 1630 + 8 * 4 = 1662.
    const IntField ints[] = {{0, 6},       {269, 0x112233}, {273, 77},   {278, 3},          {303, 74},
                             {309, 118},   {829, 0x0000FF}, {1612, 9},   {1619, 321},       {1625, 654},
                             {1630, 0xFFFFFF}, {1662, 0xABCDEF}};
    for (const IntField& f : ints) EXPECT_EQ(IntAt(bytes, f.offset), f.value) << f.offset;
    EXPECT_EQ(TextAt(bytes, 313), "C:\\Editor\\");
    EXPECT_EQ(TextAt(bytes, 569), "C:\\Viewer\\");
    EXPECT_EQ(TextAt(bytes, 839), "needle");
    EXPECT_EQ(TextAt(bytes, 1095), "C:\\Editor\\");
    EXPECT_EQ(TextAt(bytes, 1354), "blue");
    EXPECT_EQ(bytes[302], 1);   // outputVisible
    EXPECT_EQ(bytes[826], 1);   // trimLines
    EXPECT_EQ(bytes[1610], 1);  // saveBeforeRun
    EXPECT_EQ(bytes[1629], 1);  // writeBackup
    EXPECT_EQ(bytes[1667], 7);  // reserved3
    // The record decoded over has empty folders, so equality also proves that the folders came
    // from the bytes.
    EXPECT_EQ(DecodePrefs(6, bytes, NewPrefs("")), prefs);
}

TEST(PrefsRecord, TextsLongerThanTheirFieldAreCut) {
    Prefs prefs = NewPrefs("");
    prefs.findText = std::string(300, 'x');
    const auto back = DecodePrefs(6, EncodePrefs(prefs), NewPrefs(""));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->findText, std::string(255, 'x'));
}

// Older layouts are prefixes: the fields they lack take their new values,
// and the two reserved bytes are set.
TEST(PrefsRecord, OlderVersionsLoadWithTheLaterFieldsNew) {
    // The three fields lie on different sides of the version limits: the marker column at 273 is
    // in every layout, while onlineDoc at 1616 and the delay at 1619 begin only after version 4
    // ends.
    Prefs stored = NewPrefs("");
    stored.markerColumn = 40;
    stored.onlineDoc = true;
    stored.memberListDelay = 999;
    const std::string bytes = EncodePrefs(stored);
    const Prefs fresh = NewPrefs("");

    const auto v4 = DecodePrefs(4, std::string_view(bytes).substr(0, kPrefsSizeV4), fresh);
    ASSERT_TRUE(v4);
    EXPECT_EQ(v4->markerColumn, 40);
    EXPECT_FALSE(v4->onlineDoc);
    EXPECT_EQ(v4->memberListDelay, 500);
    EXPECT_EQ(v4->reserved2, 1);
    EXPECT_EQ(v4->reserved3, 1);
    EXPECT_EQ(EncodePrefs(*v4).size(), kPrefsSize);

    const auto v5 = DecodePrefs(5, std::string_view(bytes).substr(0, kPrefsSizeV5), fresh);
    ASSERT_TRUE(v5);
    EXPECT_EQ(v5->memberListDelay, 999);
    // Version 5 ends at 1666, exactly where the two reserved bytes begin.
    EXPECT_EQ(v5->reserved2, 1);

    // A short value fills only its own bytes, a long one gives its
    // version's part; an unknown version is not read.
    const auto shortOne = DecodePrefs(6, std::string_view(bytes).substr(0, 277), fresh);
    // 277 bytes end just after the marker column's four bytes at 273, so 40 is read and the preset
    // at 278 comes from the new record.
    ASSERT_TRUE(shortOne);
    EXPECT_EQ(shortOne->markerColumn, 40);
    EXPECT_EQ(shortOne->preset, 1);
    EXPECT_FALSE(DecodePrefs(7, bytes, fresh));
    const auto longOne = DecodePrefs(4, bytes, fresh);
    ASSERT_TRUE(longOne);
    // The extra bytes hold a delay of 999, which must not leak into a version 4 result.
    EXPECT_EQ(*longOne, *v4);
}

TEST(PrefsRecord, LoadAndWriteThroughTheRegistry) {
    base::testing::MemorySettingsStore settings;
    LoadedPrefs first = LoadPrefs(settings, "C:\\Ed\\");
    EXPECT_FALSE(first.read);
    EXPECT_EQ(first.prefs, NewPrefs("C:\\Ed\\"));

    // "Prefs" without "PrefsVer" is not read.
    first.prefs.preset = 2;
    ASSERT_TRUE(settings.WriteBinary(kEditorKey, "Prefs", EncodePrefs(first.prefs)));
    EXPECT_FALSE(LoadPrefs(settings, "C:\\Ed\\").read);

    ASSERT_TRUE(WritePrefs(settings, first.prefs));
    EXPECT_EQ(*settings.ReadInteger(kEditorKey, "PrefsVer"), 6);
    const LoadedPrefs again = LoadPrefs(settings, "D:\\Moved\\");
    EXPECT_TRUE(again.read);
    EXPECT_EQ(again.prefs.preset, 2);
    // The stored record still says "C:\Ed\", so a moved program does not keep using its old
    // folder.
    EXPECT_EQ(again.prefs.editorFolder, "D:\\Moved\\");  // always the program's own

    struct Case {
        std::string_view installPath;
        std::string_view viewerFolder;
    };
    // An empty path does not end in a backslash either, so the same rule turns it into a lone one.
    for (const Case& c : {Case{"C:\\Viewer", "C:\\Viewer\\"}, Case{"C:\\V\\", "C:\\V\\"}, Case{"", "\\"}}) {
        ASSERT_TRUE(settings.WriteString(kViewerKey, "InstallPath", c.installPath));
        EXPECT_EQ(LoadPrefs(settings, "").prefs.viewerFolder, c.viewerFolder);
    }

    settings.FailNextChange();
    EXPECT_FALSE(WritePrefs(settings, again.prefs));
}

TEST(PrefsRecord, ColoursDelaysAndGeometryAreMendedBeforeUse) {
    Prefs prefs = NewPrefs("");
    prefs.outputColor = prefs.outputFontColor = 5;
    FixColours(prefs);
    EXPECT_EQ(prefs.outputColor, Colour(187, 198, 206));
    EXPECT_EQ(prefs.outputFontColor, 0);
    EXPECT_EQ(prefs.errorColor, Colour(255, 0, 0));
    EXPECT_EQ(prefs.errorTextColor, Colour(255, 255, 255));

    // One zero delay is enough; the hint delay is still 500 here.
    prefs.memberListDelay = 0;
    prefs.memberListOn = false;
    prefs.paramHintOn = 0;
    FixAssistDelays(prefs);
    EXPECT_TRUE(prefs.memberListOn);
    EXPECT_EQ(prefs.paramHintDelay, 500);
    EXPECT_EQ(prefs.paramHintAlways, 1);

    // No window state has been stored yet, so there are no bounds to place.
    EXPECT_FALSE(PlaceWindow(prefs, 1024, 768));
    struct Case {
        WindowBounds stored;
        WindowBounds placed;
    };
    // Size is limited before position: 3000 becomes 1024, which leaves only 0 for the left edge.
    // In the second case 900 + 400 passes the right edge, so left becomes 1024 - 400 = 624.
    // Negative positions move to 0.
    const Case cases[] = {
        {{10, 10, 3000, 2000}, {0, 0, 1024, 768}},
        {{900, 0, 400, 300}, {624, 0, 400, 300}},
        {{-5, -9, 400, 300}, {0, 0, 400, 300}},
    };
    for (const Case& c : cases) {
        prefs.windowState = 1;
        prefs.windowLeft = c.stored.left;
        prefs.windowTop = c.stored.top;
        prefs.windowWidth = c.stored.width;
        prefs.windowHeight = c.stored.height;
        EXPECT_EQ(PlaceWindow(prefs, 1024, 768), c.placed);
        EXPECT_EQ(prefs.windowWidth, c.placed.width);
    }
}

}  // namespace
}  // namespace shell
