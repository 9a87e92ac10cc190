// The language the build ships, read through the same folder the editor
// uses: the libraries on Windows, the texts they are built from natively.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ui/locale/locale.h"
#include "ui/locale/main_strings.h"

namespace {

// Entries 134 and 168 name the help pages and stay English on purpose.
bool StaysEnglish(int index) {
    return index == 134 || index == 168;
}

size_t LineBreaks(std::string_view text) {
    size_t count = 0;
    for (size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++count;
    return count;
}

class ShippedLanguage : public testing::Test {
protected:
    locale::Locale locale_{locale::OpenLanguageFolder(ORBELIN_LOCALE_FOLDER)};
};

TEST_F(ShippedLanguage, IsListedAndTranslatesTheMainWindowWhole) {
    const std::vector<std::string> languages = locale_.GetLanguageList();
    ASSERT_NE(std::ranges::find(languages, "Deutsch"), languages.end());
    ASSERT_TRUE(locale_.LanguageAvailable("Deutsch"));

    for (int index = 0; index < locale::kMainStringCount; ++index) {
        const std::string_view english = locale::MainEnglishText(index);
        const std::string german = locale_.GetLocaleString("Deutsch", locale::kMainSection, index);
        SCOPED_TRACE(std::to_string(index) + ": " + std::string(english));
        if (english.empty() || StaysEnglish(index)) {
            EXPECT_EQ(german, "");
            continue;
        }
        ASSERT_NE(german, "");
        // Texts joined to others keep their blanks, and two-line texts their break.
        EXPECT_EQ(german.front() == ' ', english.front() == ' ');
        EXPECT_EQ(german.back() == ' ', english.back() == ' ');
        EXPECT_EQ(LineBreaks(german), LineBreaks(english));
    }
    EXPECT_EQ(locale_.GetLocaleString("Deutsch", "Main", 0), "Deutsch");
    EXPECT_EQ(locale_.GetLocaleString("Deutsch", "Main", 21), "L\xF6schen") << "Windows code page text";
    EXPECT_EQ(locale_.GetLocaleString("Deutsch", "Main", 149),
              "Orbelin wurde nicht richtig geladen,\r\nbitte pr\xFC"
              "fen Sie die Installation");
}

TEST_F(ShippedLanguage, TitlesTheMessageBoxes) {
    const char* const titles[] = {"Warnung", "Fehler", "Information", "Best\xE4tigung", "Dialog"};
    for (int type = 0; type < 5; ++type) {
        EXPECT_EQ(locale_.GetLocaleString("Deutsch", "CustomDialogs", type), titles[type]);
    }
}

}  // namespace
