// The editor's options dialog without its window: the highlighting page,
// which edits a working copy of a parser's look class by class, and the
// templates page, which edits a working copy of a template store. The
// window shows these and forwards the clicks; OK hands the copy back.
//
// A template goes back to its owner as the list of template lines, so the
// templates page refuses what that list cannot carry: a name with "|", "]"
// or a line break, a description with "]" or a line break, a body line
// that begins with "[" (it would start a template of its own), and a name
// another template has (only the first of equal names ever expands).
#ifndef ORBELIN_UI_TEXTEDIT_EDITOR_OPTIONS_H
#define ORBELIN_UI_TEXTEDIT_EDITOR_OPTIONS_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/textedit/code_templates.h"
#include "ui/textedit/parser_style.h"

namespace textedit {

// The dialog's caption and the pages it can show (one at a time).
constexpr std::string_view kEditorOptionsCaption = "Editor options";
enum class EditorOptionsPage { kHighlighting, kTemplates };

// --- highlighting ------------------------------------------------------------

// The token classes the highlighting page lists, in index order.
struct HighlightClass {
    int index;
    std::string_view name;
};
std::span<const HighlightClass> HighlightClasses();

// A few lines of script with a token of every listed class, for the
// page's preview.
std::string_view HighlightSample();

class HighlightingEdit {
public:
    explicit HighlightingEdit(ParserStyle style) : style_(std::move(style)) {}

    const ParserStyle& Style() const { return style_; }

    // The row of HighlightClasses() the class controls show; 0 at first.
    int Row() const { return row_; }
    void SelectRow(int row);
    int ClassIndex() const { return HighlightClasses()[static_cast<size_t>(row_)].index; }
    // The chosen class as it is drawn (a class the look does not define
    // is drawn like class 0).
    const TokenStyle& Look() const { return style_.StyleOf(ClassIndex()); }

    // Each change defines the chosen class, starting from how it was drawn.
    void SetTextColour(uint32_t colour);
    void SetBackground(uint32_t colour);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);

    // The editor font; a size below 1 is refused (false, nothing changed).
    bool SetFont(std::string_view name, int sizePoints, int charset);

private:
    TokenStyle& Defined();

    ParserStyle style_;
    int row_ = 0;
};

// --- templates ----------------------------------------------------------------

struct TemplatesEdit {
    std::vector<CodeTemplate> templates;
    int selected = -1;  // -1: none
};
TemplatesEdit EditTemplates(const TemplateStore& store);
TemplateStore StoreOf(const TemplatesEdit& edit);

// Why the template cannot join the list as it stands (its name and
// description already trimmed), or empty when it can. self is its own
// place in the list when it replaces one, else -1.
std::string TemplateProblem(const std::vector<CodeTemplate>& templates, const CodeTemplate& entry, int self);

// "Add" inserts after the selected template (at the end when none is) and
// selects it; "Update" replaces the selected one. Both trim the name and
// description first and answer the problem, with nothing changed, or empty.
std::string AddTemplate(TemplatesEdit& edit, CodeTemplate entry);
std::string UpdateTemplate(TemplatesEdit& edit, CodeTemplate entry);
// Removes the selected template; the same place stays selected, or the new
// last one when the last was removed.
void DeleteTemplate(TemplatesEdit& edit);

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_EDITOR_OPTIONS_H
