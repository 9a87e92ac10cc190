// The help's sources and targets: the user guide folder, the dictionary's
// folder, the word and argument count at the caret, and the address opened.
#include "editor/shell/help_target.h"

#include <gtest/gtest.h>

#include <ostream>

#include "base/testing/memory_file_system.h"
#include "base/testing/memory_settings_store.h"

namespace shell {

// GoogleTest finds PrintTo by argument-dependent lookup in the namespace of HelpWord, so it stands
// in shell and not in the unnamed namespace below, where that lookup would miss it.
void PrintTo(const HelpWord& w, std::ostream* out) { *out << '"' << w.word << "\" with " << w.argumentCount; }

namespace {

// A folder that already ends with a backslash must not get a second one, and an empty or absent
// path must stay empty instead of turning into a lone backslash.
TEST(GetUserGuidePath, EndsTheInstalledFolderWithABackslash) {
    struct Case {
        std::optional<std::string_view> installPath;
        std::string_view want;
    };
    const Case cases[] = {
        {"C:\\Guide", "C:\\Guide\\"},
        {"C:\\Guide\\", "C:\\Guide\\"},
        {"", ""},
        {std::nullopt, ""},
    };
    for (const Case& c : cases) {
        base::testing::MemorySettingsStore settings;
        // The nullopt case writes nothing, so it reads a value that was never stored, while the ""
        // case reads one that is stored but empty.
        if (c.installPath) {
            ASSERT_TRUE(settings.WriteString(kUserGuideKey, "InstallPath", *c.installPath));
        }
        EXPECT_EQ(GetUserGuidePath(settings), c.want);
    }
}

// The cases cover every presence of the two copies and, when both are there, each order of their
// times; a tie at 1000 goes to the guide.
TEST(GetDictionaryPath, TakesTheNewerCopyOrTheOneThatIsThere) {
    struct Case {
        const char* name;
        // The value is the file time given to Put, where the larger one is the newer copy; nullopt
        // leaves that folder without a dictionary.
        std::optional<int64_t> editorCopyMs;
        std::optional<int64_t> guideCopyMs;
        std::string_view guide;
        std::string_view want;
    };
    const Case cases[] = {
        {"the editor's copy is newer", 2000, 1000, "c:\\g\\", "c:\\e\\"},
        {"the guide's copy is newer", 1000, 2000, "c:\\g\\", "c:\\g\\"},
        {"both as old", 1000, 1000, "c:\\g\\", "c:\\g\\"},
        {"only the editor's, with a guide installed", 1000, std::nullopt, "c:\\g\\", "c:\\e\\"},
        {"only the guide's", std::nullopt, 1000, "c:\\g\\", "c:\\g\\"},
        {"neither: the guide", std::nullopt, std::nullopt, "c:\\g\\", "c:\\g\\"},
        {"neither and no guide: the editor", std::nullopt, std::nullopt, "", "c:\\e\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::testing::MemoryFileSystem fs;
        if (c.editorCopyMs) fs.Put("c:\\e\\DumpSamples.csv", "x", *c.editorCopyMs);
        if (c.guideCopyMs) fs.Put("c:\\g\\DumpSamples.csv", "x", *c.guideCopyMs);
        EXPECT_EQ(GetDictionaryPath(fs, "c:\\e\\", c.guide), c.want);
    }
}

// The first check needs the file system still empty. Putting one file below BasicSamples is enough
// to make the folder exist for the second.
TEST(ExampleFolder, IsTheEditorsBasicSamples) {
    base::testing::MemoryFileSystem fs;
    EXPECT_EQ(ExampleFolder(fs, "c:\\e\\"), std::nullopt);
    fs.Put("c:\\e\\BasicSamples\\hello.pq", "x");
    EXPECT_EQ(ExampleFolder(fs, "c:\\e\\"), "c:\\e\\BasicSamples\\");
}

// The name is gathered on both sides of the caret. In the call of f, the commas inside g(b, c) and
// inside the quotes do not count, which leaves 3 arguments, and the parentheses of print do not
// count for sprite.hide because they are on the next line. Where the caret touches no name the
// word can be a single character, such as ")" or a blank, and an empty text gives an empty word.
TEST(WordAtCaret, TakesTheDottedNameAndCountsTheArguments) {
    struct Case {
        std::string_view text;  // "|" marks the caret and is taken out
        HelpWord want;
    };
    const Case cases[] = {
        {"picture.trans|ition.stack(a, b, c)", {"picture.transition.stack", 3}},
        {"|picture.transition.stack(a, b, c)", {"picture.transition.stack", 3}},
        {"picture.transition|.stack(a, b, c)", {"picture.transition.stack", 3}},
        {"picture.transition.stack|(a, b, c)", {"picture.transition.stack", 3}},
        {"x = version.g|et()", {"version.get", 0}},
        {"version.get(|)", {")", 0}},
        {"f|(a, g(b, c), \"d,e\")", {"f", 3}},
        {"sprite.hi|de\r\nprint(1, 2)", {"sprite.hide", 0}},
        {"a.b(x,\r\ny)|", {"y", 0}},
        {"loop|", {"loop", 0}},
        {"   |", {" ", 0}},
        {"|", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text(c.text);
        // The mark is found before it is erased; the text in front of it does not move, so its
        // offset is the caret's. In "picture.trans|ition" that is 13.
        const size_t caret = text.find('|');
        text.erase(caret, 1);
        EXPECT_EQ(WordAtCaret(text, caret), c.want);
    }
}

TEST(HelpTarget, OpensTheInstructionsPageLocallyOrOnline) {
    const HelpPageLookup lookup = [](const std::string& word, int count, bool local) -> std::string {
        if (word == "picture.transition.stack" && count == 3) return local ? "stack3.htm" : "stack3.html";
        return {};
    };
    HelpSources local{"c:\\guide\\", true, false, "c:\\e\\"};
    HelpSources online = local;
    // The guide stays installed here, so only the preference can send the help online.
    online.online = true;
    HelpSources notInstalled{"", false, false, "c:\\e\\"};
    const HelpWord stack{"Picture.Transition.Stack", 3};
    const HelpWord unknown{"nothing.here", 1};
    const HelpWord single{"x", 0};

    struct Case {
        const char* name;
        HelpKind kind;
        // The word and the sources are held by reference, so the locals above must outlive the
        // table.
        const HelpWord& word;
        const HelpSources& sources;
        std::string_view want;
    };
    const Case cases[] = {
        {"local page", HelpKind::kLanguage, stack, local, "c:\\guide\\chapter4\\stack3.htm"},
        {"local start page", HelpKind::kLanguage, unknown, local, "c:\\guide\\index.htm"},
        {"a single character", HelpKind::kLanguage, single, local, "c:\\guide\\index.htm"},
        {"online by preference", HelpKind::kLanguage, stack, online,
         "https://orbelin.org/documentation/chapter4/stack3.html"},
        {"online start page", HelpKind::kLanguage, unknown, online, "https://orbelin.org/documentation"},
        {"no guide installed", HelpKind::kLanguage, stack, notInstalled,
         "https://orbelin.org/documentation/chapter4/stack3.html"},
        {"the editor's help", HelpKind::kEditor, stack, local, "c:\\e\\help\\editor\\editor.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HelpTarget(c.kind, c.word, c.sources, lookup), c.want);
    }
}

}  // namespace
}  // namespace shell
