/*
 * Checks how Locale loads, switches, retries and refuses libraries, and the backward search of
 * LastPos. The Locale tests run over an in-memory folder whose log shows what was opened, loaded
 * and released, which the returned texts alone would not reveal.
 */
#include "ui/locale/locale.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/locale/memory_language_folder.h"

namespace {

using locale::Locale;
using locale::MemoryFolderLog;
using locale::MemoryLanguageFolder;

struct LocaleFixture {
    // Declared before locale so that it outlives the folder and the libraries that report to it.
    MemoryFolderLog log;
    // Does not own the folder; locale does, so the pointer is good only as long as locale lives.
    MemoryLanguageFolder* folder = nullptr;
    std::unique_ptr<Locale> locale;

    LocaleFixture() {
        auto owned = std::make_unique<MemoryLanguageFolder>(log);
        // Taken before the move below, which leaves owned empty.
        folder = owned.get();
        folder->Put("Deutsch", "[Main]\r\n[1] = 'Unbenannt';\r\n");
        folder->Put("Nederlands", "[Main]\r\n[1] = 'Naamloos';\r\n");
        locale = std::make_unique<Locale>(std::move(owned));
    }
};

TEST(Locale, KeepsOneLibraryAndSwitchesOnAnotherName) {
    LocaleFixture f;
    EXPECT_EQ(f.locale->GetLocaleString("Deutsch", "Main", 1), "Unbenannt");
    // The missing entry is looked up in the library already loaded, so the count of loads stays at
    // 1.
    EXPECT_EQ(f.locale->GetLocaleString("Deutsch", "Main", 2), "");
    EXPECT_EQ(f.log.loads, 1);

    EXPECT_EQ(f.locale->GetLocaleString("Nederlands", "Main", 1), "Naamloos");
    EXPECT_EQ(f.log.loads, 2);
    EXPECT_EQ(f.log.releases, 1) << "only one library is loaded at a time";

    // Names compare exactly: another spelling is another library.
    EXPECT_EQ(f.locale->GetLocaleString("deutsch", "Main", 1), "");
    // No such library exists, yet asking for it released "Nederlands".
    EXPECT_EQ(f.log.releases, 2);

    // This is the third load; the free that follows makes the third release, so the two counts
    // meet.
    f.locale->GetLocaleString("Deutsch", "Main", 1);
    f.locale->FreeLocaleLibrary();
    EXPECT_EQ(f.log.releases, f.log.loads);
    EXPECT_EQ(f.locale->GetLocaleString("Deutsch", "Main", 1), "Unbenannt") << "loads again after the free";
}

TEST(Locale, RetriesAFailedLoadAtTheNextCall) {
    LocaleFixture f;
    f.folder->FailLoads(true);
    EXPECT_EQ(f.locale->GetLocaleString("Deutsch", "Main", 1), "");
    EXPECT_EQ(f.locale->GetLocaleString("Deutsch", "Main", 1), "");
    // Counts attempts, while loads counts only successes: two attempts fail here, and the third,
    // further down, is the first load.
    EXPECT_EQ(f.log.opened.size(), 2u);

    f.folder->FailLoads(false);
    EXPECT_EQ(f.locale->GetLocaleString("Deutsch", "Main", 1), "Unbenannt");
    EXPECT_EQ(f.log.loads, 1);
}

TEST(Locale, RefusesNamesThatLeaveTheFolder) {
    LocaleFixture f;
    // The folder really holds this name, so an empty answer can only come from the name check and
    // not from a missing library.
    f.folder->Put("..\\Deutsch", "[Main]\r\n[1] = 'outside';\r\n");
    for (const char* name : {"..\\Deutsch", "../x", "c:x", "sub\\Deutsch", "sub/Deutsch", "a..b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(locale::IsLanguageName(name));
        EXPECT_FALSE(f.locale->LanguageAvailable(name));
        EXPECT_EQ(f.locale->GetLocaleString(name, "Main", 1), "");
    }
    // The length 9 keeps the NUL and the "x" after it; without it the string would end as plain
    // "Deutsch", which is accepted.
    EXPECT_FALSE(locale::IsLanguageName(std::string("Deutsch\0x", 9)));
    EXPECT_TRUE(f.log.opened.empty()) << "a refused name never reaches the folder";
    EXPECT_EQ(f.locale->GetLanguageList(), (std::vector<std::string>{"Deutsch", "Nederlands"}));

    // A refused name still releases the library of the previous language.
    f.locale->GetLocaleString("Deutsch", "Main", 1);
    // The load above is the only one in this test, so the single release must be caused by this
    // call.
    f.locale->GetLocaleString("../x", "Main", 1);
    EXPECT_EQ(f.log.releases, 1);
}

TEST(Locale, ListsLanguagesSortedWithoutCase) {
    LocaleFixture f;
    // In plain byte order "afrikaans" would come last, since 'a' (97) is above 'Z' (90).
    f.folder->Put("afrikaans", "");
    f.folder->Put("Zulu", "");
    EXPECT_EQ(f.locale->GetLanguageList(),
              (std::vector<std::string>{"afrikaans", "Deutsch", "Nederlands", "Zulu"}));
    EXPECT_TRUE(f.locale->LanguageAvailable("Zulu"));
    EXPECT_FALSE(f.locale->LanguageAvailable("Klingon"));
}

TEST(Locale, ALibraryWithoutTextGivesEmptyTexts) {
    LocaleFixture f;
    f.folder->Put("Leer", "");
    EXPECT_EQ(f.locale->GetLocaleString("Leer", "Main", 1), "");
    // An empty text is still a successful load, unlike a library that cannot be opened.
    EXPECT_EQ(f.log.loads, 1);
}

TEST(LastPos, FindsTheLastOccurrenceFromOne) {
    struct Case {
        const char* sub;
        const char* s;
        int want;
    };
    // The pair "aa" in "aaa" shows that overlapping matches count: the search starts at 3 - 2 + 1
    // = 2 and matches there. An empty sub in "abc" gives 4, one past the last character.
    const Case cases[] = {
        {".", "a.b.c", 4}, {"ab", "abab", 3}, {"abab", "abab", 1}, {"x", "abab", -1},
        {"abc", "ab", -1}, {"", "abc", 4},    {"aa", "aaa", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sub) + " in " + c.s);
        EXPECT_EQ(locale::LastPos(c.sub, c.s), c.want);
    }
}

}  // namespace
