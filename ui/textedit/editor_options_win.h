// The editor's options dialog ("Editor options") over a parser, showing one
// page: the highlighting page (the token classes' colours and styles and
// the editor font, with a preview page drawn in the working look) or the
// templates page (the code templates with their names, descriptions and
// bodies). The rules live in editor_options.h; the parser is only read, and
// after OK the caller takes Style() or Templates() and applies them.
#ifndef ORBELIN_UI_TEXTEDIT_EDITOR_OPTIONS_WIN_H
#define ORBELIN_UI_TEXTEDIT_EDITOR_OPTIONS_WIN_H

#include <windows.h>

#include <memory>
#include <string_view>

#include "ui/textedit/editor_options.h"
#include "ui/textedit/page.h"
#include "ui/textedit/parser.h"
#include "ui/win/button_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/form_win.h"
#include "ui/win/lists_win.h"
#include "ui/win/static_win.h"

namespace textedit {

class View;

constexpr std::string_view kEditorOptionsClass = "TEditorOptions";

class EditorOptionsDialog {
public:
    // preview: the options of the page the highlighting page draws its
    // sample on, as a script page of the parser would have them.
    EditorOptionsDialog(EditorOptionsPage page, const Parser& parser, const PageOptions& preview = {});
    ~EditorOptionsDialog() = default;
    EditorOptionsDialog(const EditorOptionsDialog&) = delete;
    EditorOptionsDialog& operator=(const EditorOptionsDialog&) = delete;

    // True after OK.
    bool Execute();
    HWND Handle() const { return form_.Handle(); }

    const ParserStyle& Style() const { return highlighting_.Style(); }
    TemplateStore Templates() const { return StoreOf(templates_); }

private:
    void BuildHighlighting(ui::Control& sheet, const Parser& parser, const PageOptions& preview);
    void BuildTemplates(ui::Control& sheet);
    // Shows the chosen class's colours and styles and redraws the preview.
    void ShowClass();
    void StyleChanged();
    void ChooseColour(bool background);
    void ChooseEditorFont();
    void ShowTemplates();
    void TemplateEdit(std::string (*edit)(TemplatesEdit&, CodeTemplate));
    void ShowProblem(const std::string& problem);

    // The preview's parser and page outlive the form, whose view shows them.
    std::unique_ptr<Parser> previewParser_;
    std::unique_ptr<Page> previewPage_;
    ui::Form form_;
    HighlightingEdit highlighting_;
    TemplatesEdit templates_;

    // Highlighting.
    ui::ListBox* classList_ = nullptr;
    ui::Panel* textSquare_ = nullptr;
    ui::Panel* backSquare_ = nullptr;
    ui::CheckBox* bold_ = nullptr;
    ui::CheckBox* italic_ = nullptr;
    ui::CheckBox* underline_ = nullptr;
    ui::Label* fontLabel_ = nullptr;
    View* preview_ = nullptr;

    // Templates.
    ui::ListBox* templateList_ = nullptr;
    ui::Edit* name_ = nullptr;
    ui::Edit* description_ = nullptr;
    ui::Memo* body_ = nullptr;
    ui::Label* problem_ = nullptr;
};

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_EDITOR_OPTIONS_WIN_H
