/*
 * Runs the configuration export and import against an in-memory file system and settings store, so
 * both the bytes on disk and the registry values can be compared. A test exports from one profile,
 * reads the file back with ReadConfig and, where writing matters, hands the result to
 * ApplyConfigFiles. Faults are made either by altering the exported bytes or by telling a fake to
 * fail its next operation. After a fault the tests look at what was left behind as well as at the
 * returned status.
 */
#include "editor/shell/config_commands.h"

#include <gtest/gtest.h>

#include "base/testing/memory_file_system.h"
#include "base/testing/memory_settings_store.h"
#include "editor/shell/config_files.h"
#include "editor/shell/editor_ini.h"
#include "ui/model/ini_file.h"

namespace shell {
namespace {

using base::testing::MemoryFileSystem;
using base::testing::MemorySettingsStore;
using textedit::BuiltInPreset;

constexpr std::string_view kFolder = "C:\\Orbelin\\";
// Ended by CR LF throughout, because an imported ini is written with those ends and the tests
// compare it byte for byte.
constexpr std::string_view kIni = "[Rfiles]\r\n1=C:\\a.kal\r\n[Bstatus]\r\n-1=1\r\n0=00C:\\\r\n";

// One installation: its disk and its registry. Two of these in a test share nothing but what the
// test copies across.
struct Profile {
    MemoryFileSystem fs;
    MemorySettingsStore settings;
};

// The input most tests start from. The template "  |" begins with blanks, which must survive the
// trip. Asking for the ini adds it only if the profile has one, so tests that put none on disk get
// an empty fourth block.
ConfigExport SomeExport() {
    ConfigExport what;
    what.custom = BuiltInPreset(4);
    what.custom.fontSize = 14;
    what.prefs = NewPrefs(kFolder);
    what.prefs.preset = 2;
    what.prefs.findText = "needle";
    what.templates = {"[loop | a loop]", "repeat", "  |", "until"};
    what.includeIni = true;
    return what;
}

TEST(ConfigCommands, ExportThenImportIntoACleanProfileReproducesEverything) {
    Profile mine;
    mine.fs.Put("C:/Orbelin/orbelin-ed.ini", kIni);
    const ConfigExport what = SomeExport();
    ASSERT_TRUE(WriteTemplates(mine.fs, kFolder, what.templates));
    const std::string path = ConfigFileName("D:\\carry\\mine.txt");
    EXPECT_EQ(path, "D:\\carry\\mine.cfg");
    ASSERT_TRUE(SaveConfig(mine.fs, path, kFolder, what));

    Profile clean;
    // The exported file is the one thing carried over, so whatever matches below must have
    // travelled inside it.
    clean.fs.Put(path, *mine.fs.Get(path));
    const Prefs fresh = NewPrefs(kFolder);
    base::Result<ConfigImport> read = ReadConfig(clean.fs, path, BuiltInPreset(4), fresh);
    ASSERT_TRUE(read) << read.GetStatus().Message();
    ASSERT_TRUE(ApplyConfigFiles(clean.fs, clean.settings, kFolder, *read, textedit::KeyAssignments::Defaults()));
    // ApplyConfigFiles takes care of the ini and the Custom preset. The preferences and templates
    // come back in the result for the caller to store, which is why the templates are written
    // separately below.
    EXPECT_EQ(read->prefs, what.prefs);
    EXPECT_EQ(read->custom, what.custom);
    ASSERT_TRUE(WriteTemplates(clean.fs, kFolder, read->templates));
    for (const char* file : {"C:/Orbelin/orbelin-ed.ini", "C:/Orbelin/templates.cfg"})
        EXPECT_EQ(clean.fs.Get(file), mine.fs.Get(file)) << file;
    EXPECT_EQ(clean.settings.ReadString(kEditorKey, "Highlighting - ORBELIN").Value(),
              textedit::ToSettingsString(what.custom));

    // Without the ini: block 4 is empty and the import leaves the ini alone.
    ConfigExport noIni = what;
    // Saving to the same path replaces the first export, so the second read sees the file without
    // an ini.
    noIni.includeIni = false;
    ASSERT_TRUE(SaveConfig(mine.fs, path, kFolder, noIni));
    base::Result<ConfigImport> again = ReadConfig(mine.fs, path, BuiltInPreset(4), fresh);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->iniText);
}

TEST(ConfigCommands, AFaultyFileChangesNothing) {
    Profile mine;
    ASSERT_TRUE(SaveConfig(mine.fs, "C:/x.cfg", kFolder, SomeExport()));
    const std::string good = *mine.fs.Get("C:/x.cfg");
    // The preset is the one block of variable length before the templates, so its size is needed
    // to find the templates' length field: 7 signature bytes, 4 + presetLength, then 4 +
    // kPrefsSize.
    const size_t presetLength = textedit::ToSettingsString(SomeExport().custom).size();

    // Returns a copy of the good file with the four length bytes at the given offset overwritten,
    // low byte first. The data behind them stays as it was.
    auto withLength = [&](size_t at, uint32_t length) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
        return bytes;
    };
    std::string olderStyle = good;
    // Seven signature bytes and four length bytes come before the settings string, and its version
    // digit follows six letters, so the digit is at offset 17.
    olderStyle[7 + 4 + 6] = '3';  // "Kelmar3:"
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    };
    // The limits are 4096 and 16384, so 4097 and 16385 are one too many. No ini is on this disk,
    // so the good file ends in a four-byte zero length; cutting three bytes leaves one, too few
    // for a length. An empty error means that just the refusal is checked, not its wording.
    const Case cases[] = {
        {"foreign signature", "EX-1.00" + good.substr(7), "Unable to load configuration (different version)"},
        {"cut short", good.substr(0, good.size() - 3), ""},
        {"preset block too long", withLength(7, 4097), ""},
        {"older settings string", olderStyle, "Invalid data in style string"},
        {"templates block too long", withLength(7 + 4 + presetLength + 4 + kPrefsSize, 16385), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Profile other;
        other.fs.Put("C:/Orbelin/orbelin-ed.ini", kIni);
        other.fs.Put("C:/in.cfg", c.bytes);
        base::Result<ConfigImport> read = ReadConfig(other.fs, "C:/in.cfg", BuiltInPreset(4), NewPrefs(kFolder));
        ASSERT_FALSE(read);
        if (!c.error.empty()) {
            EXPECT_EQ(read.GetStatus().Message(), c.error);
        }
        EXPECT_EQ(other.fs.Get("C:/Orbelin/orbelin-ed.ini"), kIni);
    }

    Profile none;
    base::Result<ConfigImport> missing = ReadConfig(none.fs, "C:/nothing.cfg", BuiltInPreset(4), NewPrefs(kFolder));
    EXPECT_EQ(missing.GetStatus().Message(), "Configuration file not found");
}

TEST(ConfigCommands, ARegistryFailurePutsTheFormerIniBack) {
    Profile mine;
    // Exported while no ini exists, so the import has no ini text of its own and the test supplies
    // one below.
    ASSERT_TRUE(SaveConfig(mine.fs, "C:/x.cfg", kFolder, SomeExport()));
    mine.fs.Put("C:/Orbelin/orbelin-ed.ini", "[Old]\r\n");
    base::Result<ConfigImport> read = ReadConfig(mine.fs, "C:/x.cfg", BuiltInPreset(4), NewPrefs(kFolder));
    ASSERT_TRUE(read);
    ConfigImport withIni = *read;
    withIni.iniText = std::string(kIni);
    // The ini is replaced before the registry refuses, so finding "[Old]" afterwards shows that it
    // was put back.
    mine.settings.FailNextChange();
    EXPECT_FALSE(ApplyConfigFiles(mine.fs, mine.settings, kFolder, withIni, textedit::KeyAssignments::Defaults()));
    EXPECT_EQ(mine.fs.Get("C:/Orbelin/orbelin-ed.ini"), "[Old]\r\n");
    EXPECT_FALSE(mine.settings.ReadString(kEditorKey, "Highlighting - ORBELIN"));
}

TEST(ConfigCommands, AnOlderRecordIsBroughtUpToDate) {
    Profile mine;
    ConfigExport what = SomeExport();
    // Marks the record as version 5 and gives it values the upgrade must override: preset 2
    // becomes 4 and both flags flip. The search text is not among the replaced settings and comes
    // through unchanged.
    what.prefs.recordVersion = 5;
    what.prefs.showAllChars = true;
    what.prefs.browserVisible = false;
    ASSERT_TRUE(SaveConfig(mine.fs, "C:/x.cfg", kFolder, what));
    base::Result<ConfigImport> read = ReadConfig(mine.fs, "C:/x.cfg", BuiltInPreset(4), NewPrefs(kFolder));
    ASSERT_TRUE(read && read->prefs);
    EXPECT_EQ(read->prefs->recordVersion, 6);
    EXPECT_EQ(read->prefs->preset, 4);
    EXPECT_FALSE(read->prefs->showAllChars);
    EXPECT_TRUE(read->prefs->browserVisible);
    EXPECT_EQ(read->prefs->markerColumn, -1);
    EXPECT_EQ(read->prefs->findText, "needle");
}

TEST(ConfigCommands, TheExportWritesTheIniFirstSoTheFileCarriesTheListsAsTheyStand) {
    IniToWrite lists;
    lists.recentFiles = {{"C:\\work\\now.pq", "3:1:1"}};
    lists.tools = {{"Paint", "paint.exe"}};
    lists.browser = {{0, "C:\\"}, {1, "C:\\work"}};
    lists.untitledName = "Untitled";
    struct Case {
        const char* what;
        std::optional<std::string> iniBefore;
        bool answer;
    };
    // The answer decides what goes into the export, not whether the ini is written: in the third
    // case the disk still gets the new lists while the exported ini block is empty.
    const Case cases[] = {
        {"an older ini, included", std::string(kIni) + "[BugReport]\r\nname=me\r\n", true},
        {"no ini yet: it is made and offered", std::nullopt, true},
        {"left out: the ini is still written", std::string(kIni), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Profile mine;
        if (c.iniBefore) mine.fs.Put("C:/Orbelin/orbelin-ed.ini", *c.iniBefore);
        // Counts the calls, since the question must be put once, also when the ini did not exist
        // before the export.
        int asked = 0;
        ASSERT_TRUE(ExportConfig(mine.fs, "C:/x.cfg", kFolder, SomeExport(), lists, [&] {
            ++asked;
            return c.answer;
        }));
        EXPECT_EQ(asked, 1);
        const std::optional<std::string> ini = mine.fs.Get("C:/Orbelin/orbelin-ed.ini");
        ASSERT_TRUE(ini);
        // Parsed from the disk rather than from the export, to show that the lists reached the ini
        // itself.
        const IniRead onDisk = ReadEditorIni(ui::IniFile(*ini));
        EXPECT_EQ(onDisk.recentFiles, lists.recentFiles);
        EXPECT_EQ(onDisk.tools, lists.tools);
        EXPECT_EQ(onDisk.browser, lists.browser);
        if (c.iniBefore && c.iniBefore->find("BugReport") != std::string::npos) {
            EXPECT_NE(ini->find("[BugReport]\r\nname=me\r\n"), std::string::npos);  // others' sections stay
        }

        base::Result<ExportedConfig> exported = DecodeExportedConfig(*mine.fs.Get("C:/x.cfg"));
        ASSERT_TRUE(exported);
        // The block must equal the ini as it is after the write. An export that read the ini
        // before writing it would carry the old lists and fail here.
        EXPECT_EQ(exported->iniText, c.answer ? *ini : std::string());
    }
}

TEST(ConfigCommands, AnIniThatCannotBeWrittenExportsNothing) {
    Profile mine;
    mine.fs.Put("C:/Orbelin/orbelin-ed.ini", kIni);
    // The first replace of the export is the ini's, so that is the one to fail. The question is
    // then not asked, no export appears and the old ini keeps its bytes.
    mine.fs.FailNext(base::testing::FsOp::kReplace);
    int asked = 0;
    const base::Status exported = ExportConfig(mine.fs, "C:/x.cfg", kFolder, SomeExport(), IniToWrite{}, [&] {
        ++asked;
        return true;
    });
    EXPECT_FALSE(exported);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(mine.fs.Get("C:/x.cfg"));
    EXPECT_EQ(mine.fs.Get("C:/Orbelin/orbelin-ed.ini"), kIni);
}

}  // namespace
}  // namespace shell
