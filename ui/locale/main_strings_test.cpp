/*
 * Runs a MainLanguage over a Locale whose libraries live in memory, so the tests decide which
 * languages exist and can see what gets read. The fixture tests load or pick a language, then look
 * at the row in use and its texts. The folder's log adds what the texts alone cannot show, such as
 * English being served without opening a library. The default texts, the language list and the
 * menu captions are free functions and are checked without a folder.
 */
#include "ui/locale/main_strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/locale/memory_language_folder.h"

namespace {

using locale::LanguageChoice;
using locale::Locale;
using locale::MainLanguage;
using locale::MemoryFolderLog;
using locale::MemoryLanguageFolder;

// Deutsch translates entry 1 and leaves 12 empty; its "Main" section lacks
// entry 2, which the later section "CustomDialogs" has.
constexpr const char* kMainDeutsch =
    "[Main]\r\n"
    "[0] = 'Deutsch';\r\n"
    "[1] = 'Unbenannt';\r\n"
    "[12] = '';\r\n"
    "[149] = 'Orbelin wurde nicht richtig geladen,'#13#10\r\n"
    "'bitte die Installation pr\xFC"
    "fen';\r\n"
    "[CustomDialogs]\r\n"
    "[2] = 'Information';\r\n";

// Members are destroyed in reverse order, which this layout relies on: main holds a reference to
// the Locale, and the folder and its libraries hold a reference to log, a library counting its
// release in its destructor. Moving log below locale would let them outlive it.
struct MainFixture {
    MemoryFolderLog log;
    MemoryLanguageFolder* folder = nullptr;
    std::unique_ptr<Locale> locale;
    std::unique_ptr<MainLanguage> main;

    MainFixture() {
        auto owned = std::make_unique<MemoryLanguageFolder>(log);
        // Taken before the move below, which leaves owned null. The Locale owns the folder from
        // then on, and this plain pointer lets a test add or remove languages later.
        folder = owned.get();
        folder->Put("Deutsch", kMainDeutsch);
        folder->Put("Nederlands", "[Main]\r\n[1] = 'Naamloos';\r\n");
        locale = std::make_unique<Locale>(std::move(owned));
        main = std::make_unique<MainLanguage>(*locale);
    }
};

TEST(MainEnglishText, HoldsTheDefaults) {
    EXPECT_EQ(locale::MainEnglishText(0), "English");
    EXPECT_EQ(locale::MainEnglishText(9), " not found");
    EXPECT_EQ(locale::MainEnglishText(149),
              "Orbelin failed to load properly,\r\nplease check its installation");
    EXPECT_EQ(locale::MainEnglishText(170), "Please select a plug-in to open\r\n");
    EXPECT_EQ(locale::MainEnglishText(214), "Save all");
    EXPECT_EQ(locale::MainEnglishText(86), "") << "an unused entry";
    // One past the last index, 214: out of range gives an empty text, just like an unused entry.
    EXPECT_EQ(locale::MainEnglishText(215), "");
}

TEST(MainLanguage, FillsTheTableWithEnglishWhereTheTranslationIsEmpty) {
    MainFixture f;
    f.main->LoadLocale("Deutsch");
    EXPECT_EQ(f.main->LanguageRow(), 1);
    EXPECT_EQ(f.main->Text(1), "Unbenannt");
    // The search for "[2]" starts at the "[Main]" line and passes "[12]", which does not contain
    // it, before it reaches the line under "[CustomDialogs]".
    EXPECT_EQ(f.main->Text(2), "Information") << "missing from \"Main\": a later section's entry 2";
    EXPECT_EQ(f.main->Text(3), "All known file types") << "missing everywhere";
    EXPECT_EQ(f.main->Text(12), "Ready") << "empty quotes keep the English text";
    // The first line ends in '#13#10 and so gives its text plus one CR LF; the next line adds the
    // rest. The literal is split after \xFC because the hex escape would otherwise take in the
    // "fe" of "fen".
    EXPECT_EQ(f.main->Text(149),
              "Orbelin wurde nicht richtig geladen,\r\nbitte die Installation pr\xFC"
              "fen");
    EXPECT_EQ(f.main->Text(50), "&Open...");
    EXPECT_EQ(f.main->EnglishText(1), "Untitled");
    EXPECT_EQ(f.log.loads, 1) << "one load fills the whole table";
}

TEST(MainLanguage, EnglishUsesTheDefaultsWithoutReadingALibrary) {
    MainFixture f;
    // A decoy: if "English" were looked up in the folder, entry 1 would show this text.
    f.folder->Put("English", "[Main]\r\n[1] = 'Not the built-in text';\r\n");
    f.main->LoadLocale("Deutsch");
    f.main->LoadLocale("English");
    EXPECT_EQ(f.main->LanguageRow(), 0);
    EXPECT_EQ(f.main->Text(1), "Untitled");
    // The log notes a name on every Open, even one that fails, so this also rules out a failed
    // attempt at "English".
    EXPECT_EQ(f.log.opened, (std::vector<std::string>{"Deutsch"}));
}

TEST(MakeLanguages, AddsEnglishOnceAndSorts) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(locale::MakeLanguages({}), Names{"English"});
    // Plain byte order would put "deutsch" last, since lower-case letters come after upper-case
    // ones.
    EXPECT_EQ(locale::MakeLanguages({"Nederlands", "English", "deutsch"}),
              (Names{"deutsch", "English", "Nederlands"}));
    EXPECT_EQ(locale::MakeLanguages({"ENGLISH"}), Names{"English"}) << "the built-in English wins";
}

TEST(MainLanguage, StartsWithTheStoredLanguageOrTheFirstName) {
    struct Case {
        const char* stored;
        const char* want;
        int row;
    };
    // The second case shows that the stored name matches without regard to case, and that the
    // current name is then spelled as in the list.
    const Case cases[] = {
        {"Nederlands", "Nederlands", 1},
        {"nederlands", "Nederlands", 1},
        {"English", "English", 0},
        {"Klingon", "Deutsch", 1},  // gone: the first in sorted order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        MainFixture f;
        f.main->Start(c.stored);
        EXPECT_EQ(f.main->Languages(), (std::vector<std::string>{"Deutsch", "English", "Nederlands"}));
        EXPECT_EQ(f.main->CurrentLanguage(), c.want);
        EXPECT_EQ(f.main->LanguageRow(), c.row);
    }
}

TEST(MainLanguage, SelectsALanguageFromTheMenu) {
    MainFixture f;
    f.main->Start("English");
    // The sorted list is Deutsch 0, English 1, Nederlands 2; the tags clicked below are these
    // indices.
    ASSERT_EQ(f.main->LanguageIndex(), 1);

    EXPECT_EQ(f.main->LangSelect(1), LanguageChoice::kUnchanged);
    EXPECT_TRUE(f.log.opened.empty());

    EXPECT_EQ(f.main->LangSelect(0), LanguageChoice::kSwitched);
    EXPECT_EQ(f.main->CurrentLanguage(), "Deutsch");
    EXPECT_EQ(f.main->Text(1), "Unbenannt");

    // The library of Nederlands disappears after start-up.
    f.folder->Remove("Nederlands");
    // Tag 2 still means Nederlands, because the list made at start-up keeps the name after its
    // library is removed.
    EXPECT_EQ(f.main->LangSelect(2), LanguageChoice::kNotFound);
    EXPECT_EQ(f.main->CurrentLanguage(), "Deutsch");
    EXPECT_EQ(f.main->Text(1), "Unbenannt");

    // Counted here so that the check below covers only the click on English, whatever the earlier
    // clicks opened.
    const size_t opened = f.log.opened.size();
    EXPECT_EQ(f.main->LangSelect(1), LanguageChoice::kSwitched);
    EXPECT_EQ(f.main->Text(1), "Untitled");
    EXPECT_EQ(f.log.opened.size(), opened) << "English reads no library";

    // A tag beyond the three languages is answered like a click on the current one and changes
    // nothing.
    EXPECT_EQ(f.main->LangSelect(7), LanguageChoice::kUnchanged);
    EXPECT_EQ(f.main->CurrentLanguage(), "English");
}

TEST(MainMenuCaptions, NameUsedEntriesOnce) {
    std::set<std::string_view> items;
    for (const locale::MenuCaption& caption : locale::MainMenuCaptions()) {
        SCOPED_TRACE(caption.item);
        EXPECT_TRUE(items.insert(caption.item).second);
        // Catches a caption that points at an unused entry as well as one out of range, as both
        // give an empty text.
        EXPECT_NE(locale::MainEnglishText(caption.entry), "");
    }
    // Tags 1 and 5 are the ends of the valid range; 0 and 6 lie just outside it.
    EXPECT_EQ(locale::ToolsMenuEntry(1), 117);
    EXPECT_EQ(locale::ToolsMenuEntry(5), 190);
    EXPECT_EQ(locale::ToolsMenuEntry(0), -1);
    EXPECT_EQ(locale::ToolsMenuEntry(6), -1);
}

}  // namespace
