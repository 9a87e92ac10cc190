// The options dialog's pages without a window: see editor_options.h.
#include "ui/textedit/editor_options.h"

#include <algorithm>
#include <array>

#include "base/ascii.h"

namespace textedit {
namespace {

// A row in this table is not a class index: 8, 9 and 13 are left out, so row 8 is class 10. The
// page works with rows and turns them into indices through ClassIndex(). The array size has to
// match the entries, since a larger one would append nameless entries of index 0.
constexpr std::array<HighlightClass, 22> kClasses = {{
    {0, "Default"},
    {1, "line comment //"},
    {2, "line comment ;"},
    {3, "Identifier"},
    {4, "String"},
    {5, "Number"},
    {6, "long comment /* */"},
    {7, "Operator"},
    {10, "Directive"},
    {11, "Misc"},
    {12, "Instruction"},
    {14, "Object"},
    {15, "Property"},
    {16, "Constant"},
    {17, "Variable (integer)"},
    {18, "Variable (float)"},
    {19, "Variable (string)"},
    // The class has no name of its own; the list still offers it.
    {20, "Class 20"},
    {21, "Special"},
    {22, "Dot"},
    {23, "Variable (handle)"},
    {24, "Template REFNAME"},
}};

// Strips blanks and tabs only. A line break at either end stays, so TemplateProblem still refuses
// it.
std::string Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
}

// A line starts at index 0 or after either line end character. In "x\r\n[y]" the "[" follows "\n"
// and counts; in "x [y]\r\n  [z]" neither does, as blanks come first. An empty body passes.
bool BodyLineStartsTemplate(std::string_view body) {
    for (size_t i = 0; i < body.size(); ++i) {
        const bool lineStart = i == 0 || body[i - 1] == '\r' || body[i - 1] == '\n';
        if (lineStart && body[i] == '[') return true;
    }
    return false;
}

// selected is a plain public field that callers set, so it is checked against the list before it
// serves as an index.
bool HasSelection(const TemplatesEdit& edit) {
    return edit.selected >= 0 && edit.selected < static_cast<int>(edit.templates.size());
}

// The body is left as it is, because its blanks and line breaks are part of the template.
CodeTemplate Tidied(CodeTemplate entry) {
    entry.name = Trimmed(entry.name);
    entry.description = Trimmed(entry.description);
    return entry;
}

}  // namespace

// The span refers to a constant with static lifetime, so callers may keep it.
std::span<const HighlightClass> HighlightClasses() {
    return kClasses;
}

std::string_view HighlightSample() {
    return "#include \"Orbelin.pqi\"\r\n"
           "// the start of the show\r\n"
           "; set up by the wizard\r\n"
           "/* three rounds */\r\n"
           "procedure Show(%rounds)\r\n"
           "  $title = \"Hello\"\r\n"
           "  !speed = 1.5\r\n"
           "  @picture = 0\r\n"
           "  terminal.print($title + 12 * %rounds)\r\n"
           "endprocedure\r\n";
}

// Clamping keeps row_ a valid index for ClassIndex(), which does not check it: -1, a list without
// a choice, becomes 0, and 30 becomes 21.
void HighlightingEdit::SelectRow(int row) {
    row_ = std::clamp(row, 0, static_cast<int>(kClasses.size()) - 1);
}

// Gives the setters an entry they may write to. An undefined class is first filled with the look
// it was drawn with, so turning on bold alone keeps the colours it had on screen. The flag is set
// after the copy, which overwrites the whole entry.
TokenStyle& HighlightingEdit::Defined() {
    TokenStyle& entry = style_.classes[static_cast<size_t>(ClassIndex())];
    if (!entry.defined) {
        entry = style_.StyleOf(ClassIndex());
        entry.defined = true;
    }
    return entry;
}

void HighlightingEdit::SetTextColour(uint32_t colour) {
    Defined().text = colour;
}
void HighlightingEdit::SetBackground(uint32_t colour) {
    Defined().background = colour;
}
void HighlightingEdit::SetBold(bool on) {
    Defined().bold = on;
}
void HighlightingEdit::SetItalic(bool on) {
    Defined().italic = on;
}
void HighlightingEdit::SetUnderline(bool on) {
    Defined().underline = on;
}

bool HighlightingEdit::SetFont(std::string_view name, int sizePoints, int charset) {
    // Both checks come before the first assignment, so a refused font leaves name, size and
    // charset untouched.
    if (name.empty() || sizePoints < 1) return false;
    style_.fontName = std::string(name);
    style_.fontSize = sizePoints;
    style_.fontCharset = charset;
    return true;
}

TemplatesEdit EditTemplates(const TemplateStore& store) {
    TemplatesEdit edit;
    edit.templates = store.All();
    edit.selected = edit.templates.empty() ? -1 : 0;
    return edit;
}

TemplateStore StoreOf(const TemplatesEdit& edit) {
    TemplateStore store;
    // Entries are added in list order, which matters because only the first of equal names
    // expands.
    for (const CodeTemplate& entry : edit.templates) store.Add(entry);
    return store;
}

// The checks run in a fixed order and the first failure is the one reported, so an entry with a
// bad name and a bad body gets the message about the name.
std::string TemplateProblem(const std::vector<CodeTemplate>& templates, const CodeTemplate& entry, int self) {
    if (entry.name.empty()) return "A template needs a name";
    if (entry.name.find_first_of("|]\r\n") != std::string::npos)
        return "A template name cannot hold \"|\", \"]\" or a line break";
    if (entry.description.find_first_of("]\r\n") != std::string::npos)
        return "A template description cannot hold \"]\" or a line break";
    if (BodyLineStartsTemplate(entry.body)) return "A line of a template cannot begin with \"[\"";
    for (size_t i = 0; i < templates.size(); ++i) {
        // Skipping self lets a template keep its own name or change only its case; -1 matches no
        // index, so a new entry is compared with the whole list. Case is ignored: "ABS" collides
        // with "abs", and the message quotes the spelling already in the list.
        if (static_cast<int>(i) != self && base::AsciiEqualNoCase(templates[i].name, entry.name)) {
            std::string problem = "A template named \"";
            problem.append(templates[i].name).append("\" exists already");
            return problem;
        }
    }
    return {};
}

std::string AddTemplate(TemplatesEdit& edit, CodeTemplate entry) {
    // Trimming comes before the check, so "  loop " is compared as "loop" and a name of blanks
    // counts as empty.
    entry = Tidied(std::move(entry));
    std::string problem = TemplateProblem(edit.templates, entry, -1);
    if (!problem.empty()) return problem;
    // With row 0 of 2 selected the entry goes in at 1; with no selection it goes in at 2, the end.
    const int at = HasSelection(edit) ? edit.selected + 1 : static_cast<int>(edit.templates.size());
    edit.templates.insert(edit.templates.begin() + at, std::move(entry));
    edit.selected = at;
    return {};
}

std::string UpdateTemplate(TemplatesEdit& edit, CodeTemplate entry) {
    if (!HasSelection(edit)) return "Choose the template to change first";
    entry = Tidied(std::move(entry));
    // Passing its own place keeps the entry from colliding with the one it replaces.
    std::string problem = TemplateProblem(edit.templates, entry, edit.selected);
    if (!problem.empty()) return problem;
    edit.templates[static_cast<size_t>(edit.selected)] = std::move(entry);
    return {};
}

void DeleteTemplate(TemplatesEdit& edit) {
    if (!HasSelection(edit)) return;
    edit.templates.erase(edit.templates.begin() + edit.selected);
    // Deleting row 2 of 3 leaves size 2, and min(2, 1) selects row 1. Deleting the only row gives
    // min(0, -1), which is -1: none.
    edit.selected = std::min(edit.selected, static_cast<int>(edit.templates.size()) - 1);
}

}  // namespace textedit
