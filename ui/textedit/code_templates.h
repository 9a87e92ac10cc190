// Code templates: named snippets the user expands from the word before the
// caret. In a body "|" marks where the caret lands. The store is read from
// and written to the editor's list of template lines:
//   [name | description]
//   body line 1
//   body line 2
// A body runs to the next line that begins with "[", so no body line can.
#ifndef ORBELIN_UI_TEXTEDIT_CODE_TEMPLATES_H
#define ORBELIN_UI_TEXTEDIT_CODE_TEMPLATES_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/textedit/edit_model.h"

namespace textedit {

struct CodeTemplate {
    std::string name;
    std::string description;
    std::string body;  // lines joined by CR LF, no line end after the last
    bool operator==(const CodeTemplate&) const = default;
};

class TemplateStore {
public:
    // Replaces every template by those of the list; text before the first
    // "[" is skipped.
    void Load(const std::vector<std::string>& lines);
    std::vector<std::string> SaveLines() const;

    // Names compare without regard to case; the first of equal names counts.
    const CodeTemplate* Find(std::string_view name) const;
    const std::vector<CodeTemplate>& All() const { return templates_; }
    void Add(CodeTemplate entry) { templates_.push_back(std::move(entry)); }

private:
    std::vector<CodeTemplate> templates_;
};

// Replaces the word before the caret by the body of the template of that
// name, as one undo step: body lines after the first start with the caret
// line's indent, and the caret goes to the body's first "|" (which is
// removed) or behind the body. False, with nothing changed, when no
// template has that name. hook, when set, sees the text about to replace the
// word (indented, without its "|") and cancels the expansion by emptying it.
bool ExpandTemplate(EditModel& editor, const TemplateStore& store,
                    const std::function<void(std::string& text)>& hook = {});

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_CODE_TEMPLATES_H
