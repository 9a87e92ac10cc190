// A highlighting parser that pages share: one preset's look, the words it
// colours, the keys of its pages and the code templates they expand. The
// main window owns four of them and points every script page at the active
// one, so a change of a parser's look or words reaches every page that uses
// it; a page's own options (margin, focus line, tab width and option bits)
// stay with the page.
#ifndef ORBELIN_UI_TEXTEDIT_PARSER_H
#define ORBELIN_UI_TEXTEDIT_PARSER_H

#include <vector>

#include "ui/textedit/code_templates.h"
#include "ui/textedit/key_assignments.h"
#include "ui/textedit/keywords.h"
#include "ui/textedit/parser_style.h"

namespace textedit {

class ParserWatcher {
public:
    virtual ~ParserWatcher() = default;
    // The look or the words changed: restyle and repaint.
    virtual void ParserChanged() = 0;
};

// Outlives every page that uses it: the main window keeps its parsers for
// its whole life.
class Parser {
public:
    explicit Parser(ParserStyle style = BuiltInPreset(1)) : style_(std::move(style)) {}
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    ~Parser();

    const ParserStyle& Style() const { return style_; }
    void SetStyle(const ParserStyle& style);

    const KeywordTable& Keywords() const { return keywords_; }
    // Replaces the words (the engine's keyword lists arrive after start-up).
    void SetKeywords(KeywordTable keywords);

    const KeyAssignments& Keys() const { return keys_; }
    void SetKeys(KeyAssignments keys) { keys_ = std::move(keys); }

    // The template store of the parser's pages; loading it needs no repaint.
    TemplateStore& Templates() { return templates_; }
    const TemplateStore& Templates() const { return templates_; }

    // Watchers are not owned; they remove themselves before they go.
    void AddWatcher(ParserWatcher* watcher);
    void RemoveWatcher(ParserWatcher* watcher);

private:
    void NotifyAll();

    ParserStyle style_;
    KeywordTable keywords_;
    KeyAssignments keys_ = KeyAssignments::Defaults();
    TemplateStore templates_;
    std::vector<ParserWatcher*> watchers_;
};

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_PARSER_H
