/*
 * Checks the fallback from a translation to the English text, first for single entries and then
 * for a whole table. Each test builds its own fixture over an in-memory folder with one small
 * language, so the counts in its log start afresh.
 */
#include "ui/locale/form_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "ui/locale/memory_language_folder.h"

namespace {

using locale::FormTexts;
using locale::Locale;
using locale::MemoryFolderLog;
using locale::MemoryLanguageFolder;

// Deutsch translates entries 0 and 2 of "Newproject", leaves 3 empty and
// lacks 1.
constexpr const char* kDeutsch =
    "[Newproject]\r\n"
    "[0] = 'Neues Projekt';\r\n"
    "[2] = 'Projekt';\r\n"
    "[3] = '';\r\n";

// The position is the entry index, so it must match the numbers in kDeutsch: entries 1 and 3 are
// the ones that have to fall back.
constexpr std::array<std::string_view, 4> kEnglish = {"New project", "project name", "Project",
                                                      "project location"};

struct FormTextsFixture {
    // Declared before locale so that it is destroyed after it, because the folder that locale owns
    // is built over this log.
    MemoryFolderLog log;
    std::unique_ptr<Locale> locale;

    FormTextsFixture() {
        auto folder = std::make_unique<MemoryLanguageFolder>(log);
        folder->Put("Deutsch", kDeutsch);
        locale = std::make_unique<Locale>(std::move(folder));
    }
};

TEST(Localize, TakesTheTranslationOrKeepsTheEnglishText) {
    FormTextsFixture f;
    const struct {
        std::string_view language;
        int index;
        std::string_view want;
    } cases[] = {
        {"Deutsch", 0, "Neues Projekt"},
        {"Deutsch", 1, "project name"},      // not in the section
        {"Deutsch", 3, "project location"},  // an empty translation
        {"Missing", 0, "New project"},       // no library
        {"English", 0, "New project"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.index));
        EXPECT_EQ(locale::Localize(*f.locale, c.language, "Newproject", c.index,
                                   kEnglish[static_cast<size_t>(c.index)]),
                  c.want);
    }
}

TEST(Localize, EnglishReadsNoLibrary) {
    FormTextsFixture f;
    // Loads Deutsch first, so there is a library that the English request could wrongly release.
    f.locale->GetLocaleString("Deutsch", "Newproject", 0);
    // The count is compared with itself, not with zero, because the call above has already opened
    // a library.
    const size_t opened = f.log.opened.size();
    EXPECT_EQ(locale::Localize(*f.locale, "English", "Newproject", 0, "New project"), "New project");
    EXPECT_EQ(f.log.opened.size(), opened);
    EXPECT_EQ(f.log.releases, 0) << "the loaded library stays";
}

TEST(FormTexts, SwitchesEveryEntryBetweenLanguages) {
    FormTextsFixture f;
    FormTexts texts("Newproject", kEnglish);
    EXPECT_EQ(texts.Text(2), "Project");

    texts.Localize(*f.locale, "Deutsch");
    EXPECT_EQ(texts.Text(0), "Neues Projekt");
    EXPECT_EQ(texts.Text(1), "project name");
    EXPECT_EQ(texts.Text(2), "Projekt");
    EXPECT_EQ(texts.Text(3), "project location");
    EXPECT_EQ(texts.EnglishText(2), "Project");
    // The table ends at index 3, so 4 is just past it and -1 just before it.
    EXPECT_EQ(texts.Text(4), "");
    EXPECT_EQ(texts.Text(-1), "");

    // Going back must bring the English text into entries 0 and 2, which held German until now.
    texts.Localize(*f.locale, "English");
    EXPECT_EQ(texts.Text(0), "New project");
    EXPECT_EQ(texts.Text(2), "Project");
}

TEST(FormTexts, StartsInTheLanguageItIsMadeWith) {
    FormTextsFixture f;
    // The object is const, so the constructor alone has to fill in the translations.
    const FormTexts texts("Newproject", kEnglish, *f.locale, "Deutsch");
    EXPECT_EQ(texts.Text(0), "Neues Projekt");
    EXPECT_EQ(texts.Text(1), "project name");
    EXPECT_EQ(texts.EnglishText(0), "New project");
}

}  // namespace
