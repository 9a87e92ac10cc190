// One editor page without its window: the text, the caret model and the
// highlighter, the file it belongs to, its search text and its own options,
// and the parser it shares with other pages. The editor shell owns its
// pages; a view shows a page it does not own and must go before it.
#ifndef ORBELIN_UI_TEXTEDIT_PAGE_H
#define ORBELIN_UI_TEXTEDIT_PAGE_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/textedit/code_templates.h"
#include "ui/textedit/document.h"
#include "ui/textedit/edit_model.h"
#include "ui/textedit/lexer.h"
#include "ui/textedit/parser.h"
#include "ui/textedit/search.h"

namespace textedit {

// What a page decides for itself, apart from its parser's preset.
struct PageOptions {
    uint32_t options = 0;  // EditorOption bits
    int rightMargin = 0;   // column of the margin line; 0 or less: none
    bool showFocusLine = false;  // the caret line on a background of its own
    int tabWidth = 4;
    bool operator==(const PageOptions&) const = default;
};

// The options a new page of a parser starts with: the preset's bits, margin
// and tab stop.
PageOptions DefaultPageOptions(const ParserStyle& style);

class PageWatcher {
public:
    virtual ~PageWatcher() = default;
    // The parser, its look or words, or the page's options changed.
    virtual void PageLookChanged() = 0;
};

class Page : private ParserWatcher {
public:
    // Without a parser the page is a text page: nothing is highlighted.
    explicit Page(Parser* parser = nullptr);
    ~Page() override;
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    Document& document() { return document_; }
    const Document& document() const { return document_; }
    EditModel& editor() { return editor_; }
    const EditModel& editor() const { return editor_; }
    Lexer& lexer() { return lexer_; }

    Parser* parser() const { return parser_; }
    // Keeps the page's own options.
    void SetParser(Parser* parser);
    // The look the page is drawn in: its parser's, or the plain preset.
    const ParserStyle& Style() const;
    // Coloured by its parser's words: a script page with highlighting on.
    bool Highlighted() const;

    const PageOptions& Options() const { return options_; }
    void SetOptions(const PageOptions& options);
    bool HasOption(EditorOption option) const { return (options_.options & option) != 0; }

    // The file the page shows; empty for a page never saved.
    std::string path;
    // The text find next looks for, kept while other pages are current.
    std::string searchText;
    // The code templates the page expands instead of its parser's; not
    // owned, may be null.
    const TemplateStore* templates = nullptr;

    // What a key chord does on this page: its parser's table, or the
    // built-in one on a text page.
    KeyCommand CommandFor(const KeyChord& chord) const;

    // Searches forward from the caret; a match is selected.
    bool FindNext(std::string_view text, FindOptions options);
    // Expands the code template named by the word before the caret. hook,
    // when set, sees the text about to be inserted and cancels the expansion
    // by emptying it. False, with nothing changed, when nothing expanded.
    bool ExpandTemplate(const std::function<void(std::string& text)>& hook = {});

    // Watchers are not owned; they remove themselves before they go.
    void AddWatcher(PageWatcher* watcher);
    void RemoveWatcher(PageWatcher* watcher);

private:
    void ParserChanged() override { NotifyLook(); }
    void NotifyLook();
    // The caret model follows the option bits and the tab width.
    void ApplyOptions();

    Document document_;
    EditModel editor_;
    KeywordTable noKeywords_;
    Lexer lexer_;
    Parser* parser_ = nullptr;
    PageOptions options_;
    std::vector<PageWatcher*> watchers_;
};

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_PAGE_H
