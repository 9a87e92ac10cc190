// The Locale service over a LanguageFolder: which library is loaded, when it
// is switched, and the names it accepts.
#include "ui/locale/locale.h"

#include <algorithm>
#include <utility>

#include "base/ascii.h"
#include "ui/locale/res_lang.h"

namespace locale {
namespace {

// Case-insensitive order, with the spelling as the tie-break so the order
// never depends on the order the folder listed the files in.
bool LanguageBefore(const std::string& a, const std::string& b) {
    const auto folded = [](char x, char y) { return base::AsciiLower(x) < base::AsciiLower(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
    // Reached when a is not before b, so if b is before a the order is settled. Otherwise the
    // names differ at most in case, and the bytes decide: "Deutsch" comes before "deutsch" because
    // 'D' is 68 and 'd' is 100.
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
    return a < b;
}

}  // namespace

bool IsLanguageName(std::string_view name) {
    // The length 4 is given because the set contains a NUL, which would otherwise end it after the
    // colon.
    return name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

Locale::Locale(std::unique_ptr<LanguageFolder> folder) : folder_(std::move(folder)) {}

std::vector<std::string> Locale::GetLanguageList() const {
    std::vector<std::string> names = folder_->Names();
    std::erase_if(names, [](const std::string& name) { return !IsLanguageName(name); });
    std::sort(names.begin(), names.end(), LanguageBefore);
    return names;
}

bool Locale::LanguageAvailable(std::string_view language) const {
    // The name is checked first, so a refused one never reaches the folder.
    return IsLanguageName(language) && folder_->Has(language);
}

std::string Locale::GetLocaleString(std::string_view language, std::string_view sectionKey, int index) {
    if (!library_ || language_ != language) {
        // Released before the next one is opened, so two libraries are never held at once, and a
        // refused name drops the old one too.
        library_.reset();
        if (IsLanguageName(language)) library_ = folder_->Open(language);
        // Recorded even when nothing was loaded; the empty library_ still makes the next call try
        // again.
        language_ = language;
    }
    if (!library_) return {};
    // Text() gives a temporary string, which lives until FindLocaleText has returned.
    return FindLocaleText(library_->Text(), sectionKey, index);
}

void Locale::FreeLocaleLibrary() {
    library_.reset();
    language_.clear();
}

Locale& ProcessLocale() {
    static Locale locale(OpenProgramLanguageFolder());
    return locale;
}

std::vector<std::string> GetLanguageList() {
    return ProcessLocale().GetLanguageList();
}

bool LanguageAvailable(std::string_view language) {
    return ProcessLocale().LanguageAvailable(language);
}

std::string GetLocaleString(std::string_view language, std::string_view sectionKey, int index) {
    return ProcessLocale().GetLocaleString(language, sectionKey, index);
}

void FreeLocaleLibrary() {
    ProcessLocale().FreeLocaleLibrary();
}

int LastPos(std::string_view sub, std::string_view s) {
    // Without this test the unsigned subtraction below would wrap round to a huge start.
    if (sub.size() > s.size()) return -1;
    // Counting from 1 lets the unsigned loop end at 0. For "." in "a.b.c" it starts at 5 and finds
    // 4; an empty sub matches at once, one past the end.
    for (size_t start = s.size() - sub.size() + 1; start >= 1; --start) {
        if (s.substr(start - 1, sub.size()) == sub) return static_cast<int>(start);
    }
    return -1;
}

}  // namespace locale
