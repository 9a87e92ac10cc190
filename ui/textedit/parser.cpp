// Parsers shared by pages: see parser.h.
#include "ui/textedit/parser.h"

#include <algorithm>

namespace textedit {

Parser::~Parser() = default;

void Parser::SetStyle(const ParserStyle& style) {
    style_ = style;
    NotifyAll();
}

void Parser::SetKeywords(KeywordTable keywords) {
    keywords_ = std::move(keywords);
    NotifyAll();
}

void Parser::AddWatcher(ParserWatcher* watcher) {
    if (std::find(watchers_.begin(), watchers_.end(), watcher) == watchers_.end()) watchers_.push_back(watcher);
}

void Parser::RemoveWatcher(ParserWatcher* watcher) {
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), watcher), watchers_.end());
}

void Parser::NotifyAll() {
    // A watcher may add or remove watchers while it is told.
    const std::vector<ParserWatcher*> watchers = watchers_;
    for (ParserWatcher* watcher : watchers)
        if (std::find(watchers_.begin(), watchers_.end(), watcher) != watchers_.end()) watcher->ParserChanged();
}

}  // namespace textedit
