// The main window's texts and languages: the string table of 215 entries
// (row 0 English, row 1 the current language), the row in use, the
// "Language" menu's list and its current entry, and which menu captions take
// which entry. The window applies the captions and ticks; the decisions are
// here.
#ifndef ORBELIN_UI_LOCALE_MAIN_STRINGS_H
#define ORBELIN_UI_LOCALE_MAIN_STRINGS_H

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/locale/locale.h"

namespace locale {

inline constexpr int kMainStringCount = 215;
inline constexpr std::string_view kMainSection = "Main";
// Shown as an error when the chosen language's library has gone.
inline constexpr std::string_view kLocaleFileNotFound = "locale file not found";

// The English default of an entry; entries that no text uses are empty.
std::string_view MainEnglishText(int index);

// A menu item (or tab) of the main window, by its name, and the entry of the
// string table that is its caption.
struct MenuCaption {
    std::string_view item;
    int entry;
};
std::span<const MenuCaption> MainMenuCaptions();
// The entry that captions the Tools menu item of that tag (1 to 5), or -1.
int ToolsMenuEntry(int tag);

// The "Language" menu: the libraries' languages and "English", sorted
// without regard to case, each once. The built-in "English" stands in for a
// library of that name in any case.
std::vector<std::string> MakeLanguages(std::vector<std::string> libraryLanguages);

enum class LanguageChoice {
    kUnchanged,  // the item was the current language already
    kSwitched,   // the texts are those of the chosen language now
    kNotFound,   // its library has gone: the previous language stays
};

class MainLanguage {
public:
    // Row 0 holds the English defaults; English is in use.
    explicit MainLanguage(Locale& locale);

    // Start-up: the languages of the folder, then the stored language, or
    // the first in sorted order when it is not among them.
    void Start(std::string_view storedLanguage);

    // Fills row 1 from the section "Main" of the language, English for each
    // entry the language leaves empty, and uses it; "English" uses row 0 and
    // reads no library.
    void LoadLocale(std::string_view language);

    // A click on the "Language" menu item of that tag (its index in
    // Languages()). After kSwitched and kNotFound the window localises its
    // tool pages and Tools menu again and stores CurrentLanguage(); after
    // kNotFound it first shows kLocaleFileNotFound as an error.
    LanguageChoice LangSelect(int tag);

    // Entry index of the row in use; indices out of range give an empty text.
    const std::string& Text(int index) const;
    const std::string& EnglishText(int index) const;
    int LanguageRow() const { return languageRow_; }
    const std::vector<std::string>& Languages() const { return languages_; }
    int LanguageIndex() const { return languageIndex_; }
    // The current language's name: Languages()[LanguageIndex()].
    std::string CurrentLanguage() const;

private:
    const std::string& Entry(int row, int index) const;

    Locale& locale_;
    std::array<std::vector<std::string>, 2> stringTable_;
    int languageRow_ = 0;
    std::vector<std::string> languages_;
    int languageIndex_ = 0;
};

}  // namespace locale

#endif
