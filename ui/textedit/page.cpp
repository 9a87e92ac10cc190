// An editor page without its window: see page.h.
#include "ui/textedit/page.h"

#include <algorithm>

namespace textedit {

namespace {

// Built on the first call and shared by the pages without a parser; the reference stays valid for
// later callers.
const ParserStyle& PlainStyle() {
    static const ParserStyle style = BuiltInPreset(1);
    return style;
}

}  // namespace

PageOptions DefaultPageOptions(const ParserStyle& style) {
    PageOptions options;
    options.options = style.options;
    options.rightMargin = style.rightMargin;
    options.tabWidth = style.defaultTabStop;
    return options;
}

// The editor and the lexer are built from document_ and noKeywords_, so those members must stay
// declared ahead of them. The preset is copied into the options only here; later parser changes
// leave them alone.
Page::Page(Parser* parser) : editor_(document_), lexer_(document_, noKeywords_) {
    options_ = DefaultPageOptions(parser != nullptr ? parser->Style() : PlainStyle());
    SetParser(parser);
    ApplyOptions();
}

// Keeps the parser from calling a page that is gone. The parser must therefore outlive the page or
// be replaced through SetParser first.
Page::~Page() {
    if (parser_ != nullptr) parser_->RemoveWatcher(this);
}

void Page::SetParser(Parser* parser) {
    // Leaving the old parser first keeps the page registered with one parser at most, also when
    // the same one is set again.
    if (parser_ != nullptr) parser_->RemoveWatcher(this);
    parser_ = parser;
    if (parser_ != nullptr) parser_->AddWatcher(this);
    NotifyLook();
}

const ParserStyle& Page::Style() const {
    return parser_ != nullptr ? parser_->Style() : PlainStyle();
}

bool Page::Highlighted() const {
    return parser_ != nullptr && HasOption(kOptSyntaxHighlight);
}

void Page::SetOptions(const PageOptions& options) {
    options_ = options;
    // Done before the watchers are told, so they find the caret model already following the new
    // options.
    ApplyOptions();
    NotifyLook();
}

void Page::ApplyOptions() {
    editor_.options.autoIndent = HasOption(kOptAutoIndent);
    editor_.options.smartTab = HasOption(kOptTabToColumn);
    editor_.options.caretAfterLineEnd = HasOption(kOptCaretAfterLineEnd);
    editor_.options.tabWidth = options_.tabWidth;
}

KeyCommand Page::CommandFor(const KeyChord& chord) const {
    return (parser_ != nullptr ? parser_->Keys() : KeyAssignments::Defaults()).CommandFor(chord);
}

bool Page::FindNext(std::string_view text, FindOptions options) {
    const auto found = FindForward(document_, text, editor_.Caret(), options);
    if (!found) return false;
    // The match is taken to lie on one line, with its end text.size() columns after its start.
    editor_.Select(*found, {found->line, found->column + static_cast<int>(text.size())});
    return true;
}

bool Page::ExpandTemplate(const std::function<void(std::string& text)>& hook) {
    // The page's own store wins even when it is empty; the parser's is used only when none is set.
    const TemplateStore* store = templates != nullptr ? templates
                                 : parser_ != nullptr ? &parser_->Templates()
                                                      : nullptr;
    if (store == nullptr) return false;
    // The qualified name reaches the free function; without it the call would look up this member.
    return textedit::ExpandTemplate(editor_, *store, hook);
}

void Page::AddWatcher(PageWatcher* watcher) {
    if (std::find(watchers_.begin(), watchers_.end(), watcher) == watchers_.end()) watchers_.push_back(watcher);
}

void Page::RemoveWatcher(PageWatcher* watcher) {
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), watcher), watchers_.end());
}

void Page::NotifyLook() {
    // A parser change may re-point the lexer at a new word table.
    lexer_.SetKeywords(parser_ != nullptr ? parser_->Keywords() : noKeywords_);
    // A watcher may add or remove watchers while it is called, so the loop runs over a copy. The
    // lookup before each call skips one removed earlier in the round, and one added meanwhile
    // waits for the next change.
    const std::vector<PageWatcher*> watchers = watchers_;
    for (PageWatcher* watcher : watchers)
        if (std::find(watchers_.begin(), watchers_.end(), watcher) != watchers_.end()) watcher->PageLookChanged();
}

}  // namespace textedit
