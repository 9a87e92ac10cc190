// The Locale service: the language libraries of the folder "locale\" beside
// the program, one loaded at a time, and the translated texts they hold.
//
// A language is named after its library's file without the extension. Every
// form keeps its English texts and asks GetLocaleString for each; an empty
// answer means "keep the English text". The service never runs a library's
// code: the Windows folder loads each library as a data file only, and a
// language name that could reach outside the folder is refused.
#ifndef ORBELIN_UI_LOCALE_LOCALE_H
#define ORBELIN_UI_LOCALE_LOCALE_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace locale {

// The name of the built-in language; no library is ever read for it.
inline constexpr std::string_view kEnglish = "English";
// The name of the text resource that holds every translation.
inline constexpr std::string_view kResourceName = "res_lang";

// One loaded language library; destroying it releases the library.
class LanguageLibrary {
public:
    virtual ~LanguageLibrary() = default;
    // The resource "res_lang" as 8-bit text of exactly its size; empty when
    // the library has none.
    virtual std::string Text() const = 0;
};

// The folder of language libraries.
class LanguageFolder {
public:
    virtual ~LanguageFolder() = default;
    // The languages present, in any order.
    virtual std::vector<std::string> Names() const = 0;
    virtual bool Has(std::string_view language) const = 0;
    // Null when the library is missing or cannot be loaded.
    virtual std::unique_ptr<LanguageLibrary> Open(std::string_view language) = 0;
};

// The folder "locale\" of the program's folder: on Windows the libraries
// "<language>.dll", natively the text files "<language>.txt" that the
// libraries are built from.
std::unique_ptr<LanguageFolder> OpenProgramLanguageFolder();
// The same kind of folder at any path (which ends in a separator).
std::unique_ptr<LanguageFolder> OpenLanguageFolder(std::string folder);

// A name that stays inside the folder: no "\", "/", ":", ".." or NUL.
bool IsLanguageName(std::string_view name);

class Locale {
public:
    explicit Locale(std::unique_ptr<LanguageFolder> folder);

    // The languages of the folder, sorted without regard to the case of ASCII
    // letters; names that IsLanguageName refuses are left out.
    std::vector<std::string> GetLanguageList() const;
    bool LanguageAvailable(std::string_view language) const;

    // The translation of entry index of the section key, or an empty text.
    // Switches the loaded library when another language is asked for; a
    // library that failed to load is tried again at the next call.
    std::string GetLocaleString(std::string_view language, std::string_view sectionKey, int index);
    void FreeLocaleLibrary();

private:
    std::unique_ptr<LanguageFolder> folder_;
    std::unique_ptr<LanguageLibrary> library_;
    std::string language_;  // the language library_ belongs to
};

// The process's one Locale over OpenProgramLanguageFolder(), shared by every
// form on the user-interface thread, and the plain functions over it.
Locale& ProcessLocale();
std::vector<std::string> GetLanguageList();
bool LanguageAvailable(std::string_view language);
std::string GetLocaleString(std::string_view language, std::string_view sectionKey, int index);
void FreeLocaleLibrary();

// The 1-based position of the last occurrence of sub in s, or -1.
int LastPos(std::string_view sub, std::string_view s);

}  // namespace locale

#endif
