// A form's texts in the current language. Each form keeps a table of its
// English texts, entry i at index i, under a section key of its own; in
// another language each entry is the language library's translation of that
// section and index, or the English text where the library has none.
#ifndef ORBELIN_UI_LOCALE_FORM_TEXTS_H
#define ORBELIN_UI_LOCALE_FORM_TEXTS_H

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/locale/locale.h"

namespace locale {

// Entry index of the section in the language: english for "English" (no
// library is read), else the translation, or english when it is empty.
std::string Localize(Locale& locale, std::string_view language, std::string_view sectionKey, int index,
                     std::string_view english);

// A control of a form, by name, that shows an entry of the form's table;
// an empty name stands for the form itself (its caption).
struct TextBinding {
    std::string_view control;
    int index;
};

class FormTexts {
public:
    // Starts in English.
    FormTexts(std::string_view sectionKey, std::span<const std::string_view> english);
    // Starts in the language, as Localize takes it.
    FormTexts(std::string_view sectionKey, std::span<const std::string_view> english, Locale& locale,
              std::string_view language);

    // Takes every entry in the language, as Localize does.
    void Localize(Locale& locale, std::string_view language);

    // The entry in the language last taken; an empty text outside the
    // table.
    const std::string& Text(int index) const;
    const std::string& EnglishText(int index) const;
    int Count() const { return static_cast<int>(english_.size()); }
    const std::string& SectionKey() const { return sectionKey_; }

private:
    std::string sectionKey_;
    std::vector<std::string> english_;
    std::vector<std::string> texts_;
};

}  // namespace locale

#endif
