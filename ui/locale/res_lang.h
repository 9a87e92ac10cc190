// The text of a language library's "res_lang" resource and the rules that
// find one translated text in it.
//
// The text is a list of lines (CR LF, LF or CR). A section opens at the first
// line that contains "[" + key + "]" anywhere; its entry number n is the first
// line from the section's own line on that contains "[n]" anywhere, so an
// entry missing from its section is taken from a later one. An entry line
// holding "';" gives the text between its first "'" and its first "';", with
// nothing converted. Any other entry line starts a multi-line text: each line
// gives the text between its first "'" and its first "'#13#10" plus one CR LF
// for every "#13#10" it contains, and the lines that follow, up to one that
// starts with "[", add theirs the same way (or, without "'#13#10", the text
// between the first "'" and the first "';").
#ifndef ORBELIN_UI_LOCALE_RES_LANG_H
#define ORBELIN_UI_LOCALE_RES_LANG_H

#include <string>
#include <string_view>
#include <vector>

namespace locale {

// The views point into text. A line break at the very end adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text);

// The text of entry index of the section key, or an empty text when the
// section or the entry is missing (or the entry's text is empty).
std::string FindLocaleText(std::string_view resourceText, std::string_view sectionKey, int index);

}  // namespace locale

#endif
