// The character rules every part of the editor control shares: where tab
// stops fall, how a line's columns map to the columns it shows, and which
// characters make up words and names. One place, so the caret, the
// painter, the printout and the searches never disagree.
#ifndef ORBELIN_UI_TEXTEDIT_TEXT_RULES_H
#define ORBELIN_UI_TEXTEDIT_TEXT_RULES_H

#include <string>
#include <string_view>

namespace textedit {

// A tab width below 1 (a damaged setting) counts as 1, so no rule divides
// by zero.
constexpr int UsableTabWidth(int tabWidth) {
    return tabWidth > 0 ? tabWidth : 1;
}

// The shown column a tab at shown column `displayColumn` moves to.
constexpr int NextTabStop(int displayColumn, int tabWidth) {
    const int step = UsableTabWidth(tabWidth);
    return (displayColumn / step + 1) * step;
}

// The column a character column shows at once tabs step to the next
// multiple of tabWidth; columns past the line's end count one each.
int DisplayColumn(std::string_view line, int column, int tabWidth);
// The character column nearest to a shown column (a fraction picks the
// nearer edge of the character under it).
int ColumnAtDisplay(std::string_view line, double displayColumn, int tabWidth);

// Signs of the blanks when all characters are shown, in the 8-bit
// character set of the editor's fonts.
constexpr char kBlankSign = '\xB7';
constexpr char kTabSign = '\xBB';
constexpr char kLineEndSign = '\xB6';

// Characters [from, to) of a line as they show when character `from` stands
// at shown column startDisplay: tabs become blanks up to the next stop. With
// showAll, blanks show as kBlankSign and the first cell of a tab as
// kTabSign.
std::string ExpandTabs(std::string_view line, int from, int to, int startDisplay, int tabWidth, bool showAll);
inline std::string ExpandTabs(std::string_view text, int tabWidth) {
    return ExpandTabs(text, 0, static_cast<int>(text.size()), 0, tabWidth, false);
}

// Letters, digits and "_": what word moves, word selection, whole-word
// search and code-template names treat as one word.
constexpr bool IsWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
// What may begin a name of the language: a letter or "_".
constexpr bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_TEXT_RULES_H
