// The "Insert from template" menu and the script editor's code-template
// guard. The menu mirrors the folder "Templates\Script\": a sub-menu per
// folder that holds something, then an item per template; an item's tag is
// its index in the list of template paths the scan fills.
#ifndef ORBELIN_EDITOR_SHELL_TEMPLATES_MENU_H
#define ORBELIN_EDITOR_SHELL_TEMPLATES_MENU_H

#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "ui/textedit/edit_model.h"
#include "ui/textedit/lexer.h"

namespace shell {

struct TemplateMenuItem {
    std::string caption;
    bool subMenu = false;
    int tag = -1;  // index into the template list; -1 for a sub-menu
    std::vector<TemplateMenuItem> children;
    bool operator==(const TemplateMenuItem&) const = default;
};

// The name-sorted entries of folder (which ends with a separator) whose
// names end with extension (".pqt"; empty for any); with foldersOnly, the
// folders alone.
std::vector<std::string> DirFilesList(base::FileSystem& fs, const std::string& folder,
                                      std::string_view extension, bool foldersOnly);

// The title a template file gives itself: the last line holding "TITLE="
// names it (from its seventh character on, trimmed); without one, the file
// name without its extension.
std::string TemplateTitle(std::string_view fileText, std::string_view fileName);
std::string ReadTemplateTitle(base::FileSystem& fs, const std::string& path);

// Adds to parent the sub-menus and template items of scriptTemplates +
// relative (both ending with a separator, or relative empty), appending
// each template's path relative to scriptTemplates to list.
void ScanScriptTemplates(base::FileSystem& fs, const std::string& scriptTemplates, const std::string& relative,
                         TemplateMenuItem& parent, std::vector<std::string>& list);

// The indentation inserted template text takes: that of the nearest
// non-empty line above caretLine (0-based), else of the first non-empty
// line from caretLine down; 0 when every line is empty. Leading control
// characters and blanks count one each, so a tab counts as one.
int TemplateIndent(const std::vector<std::string>& lines, int caretLine);
// Every line of text indented by indent blanks, each ended by CR LF; the
// text as it is when indent is 0.
std::string IndentTemplateText(std::string_view text, int indent);

// Puts the text a template generated before the caret's line as whole
// lines, indented like the lines around it, and leaves the caret at the
// start of the line it was on (now below the text). One undo step; a text
// without a final line end gets one, so the caret's line stays whole.
void InsertTemplateLines(textedit::EditModel& editor, std::string_view text);

// The files a template run names to open: its comma-separated list split
// into trimmed names, empty names dropped.
std::vector<std::string> TemplateFilesToOpen(std::string_view list);

// Whether the script editor may expand a code template at the caret.
struct CodeTemplateContext {
    std::string_view lineBeforeCaret;
    std::string_view tokenAtCaret;  // the run of one syntax class around the caret
    bool templatesEnabled = true;   // the preference "enable code templates"
    int syntaxClassAtCaret = 0;
};
bool CodeTemplateAllowed(const CodeTemplateContext& context);
// The guard at the editor's caret, with the highlighter's token there.
bool CodeTemplateAllowedAt(const textedit::EditModel& editor, textedit::Lexer& lexer, bool templatesEnabled);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_TEMPLATES_MENU_H
