/*
 * Keeps two parallel tables of a form's texts, the English ones as given and the ones shown now. A
 * language switch refills the shown table from the English one, so it never builds on an earlier
 * translation. Lookups by index share one bounds check.
 */
#include "ui/locale/form_texts.h"

namespace locale {
namespace {

// Has static storage, so EntryOf can return a reference even for an index outside the table.
const std::string kNoText;

const std::string& EntryOf(const std::vector<std::string>& table, int index) {
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return kNoText;
    return table[static_cast<size_t>(index)];
}

}  // namespace

std::string Localize(Locale& locale, std::string_view language, std::string_view sectionKey, int index,
                     std::string_view english) {
    if (language == kEnglish) return std::string(english);
    std::string text = locale.GetLocaleString(language, sectionKey, index);
    return text.empty() ? std::string(english) : text;
}

// texts_ copies the member english_, which is ready by then because it is declared first.
FormTexts::FormTexts(std::string_view sectionKey, std::span<const std::string_view> english)
    : sectionKey_(sectionKey), english_(english.begin(), english.end()), texts_(english_) {}

FormTexts::FormTexts(std::string_view sectionKey, std::span<const std::string_view> english, Locale& locale,
                     std::string_view language)
    : FormTexts(sectionKey, english) {
    Localize(locale, language);
}

void FormTexts::Localize(Locale& locale, std::string_view language) {
    for (size_t i = 0; i < english_.size(); ++i)
        texts_[i] = locale::Localize(locale, language, sectionKey_, static_cast<int>(i), english_[i]);
}

const std::string& FormTexts::Text(int index) const {
    return EntryOf(texts_, index);
}

const std::string& FormTexts::EnglishText(int index) const {
    return EntryOf(english_, index);
}

}  // namespace locale
