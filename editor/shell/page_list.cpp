// The page list: see page_list.h.
#include "editor/shell/page_list.h"

#include <algorithm>

#include "base/ascii.h"

namespace shell {

// For a page with an editor the Modified field is not read, so setting it there changes nothing.
bool TPage::IsModified() const { return Memo != nullptr ? Memo->document().Modified() : Modified; }

// Gives the inactive icon of the pair; EnterPage adds 1 for the active one, such as 25 for a
// script.
int TPage::TabIcon() const {
    if (IsScript) return kScriptTabIcon;
    return IsText ? kTextTabIcon : kToolTabIcon;
}

// A number out of range leaves the current page as it was.
void PageList::SetCurrent(int pageNo) {
    if (pageNo >= 1 && pageNo <= Count()) current_ = pageNo;
}

int PageList::Append(std::unique_ptr<TPage> page) {
    pages_.push_back(std::move(page));
    current_ = Count();
    return current_;
}

// pageNo must be from 1 to Count(). Of three pages, removing 2 leaves 2 current, the former third;
// removing 3 also leaves 2; removing the only page gives 0. Which page was current before plays no
// part.
std::unique_ptr<TPage> PageList::Remove(int pageNo) {
    std::unique_ptr<TPage> page = std::move(pages_[static_cast<size_t>(pageNo - 1)]);
    pages_.erase(pages_.begin() + (pageNo - 1));
    current_ = std::min(pageNo, Count());
    return page;
}

std::vector<std::unique_ptr<TPage>> PageList::RemoveAll() {
    current_ = 0;
    return std::exchange(pages_, {});
}

int PageList::FindFile(std::string_view path) const {
    for (int n = 1; n <= Count(); ++n) {
        if (base::AsciiEqualNoCase(At(n).FileName, path)) return n;
    }
    return 0;
}

int PageList::NextNo() const {
    if (Count() < 2) return 0;
    return current_ == Count() ? 1 : current_ + 1;
}

int PageList::PreviousNo() const {
    if (Count() < 2) return 0;
    return current_ <= 1 ? Count() : current_ - 1;
}

std::vector<int> PageList::ModifiedEditorPages() const {
    std::vector<int> numbers;
    for (int n = 1; n <= Count(); ++n) {
        if (At(n).HasEditor() && At(n).IsModified()) numbers.push_back(n);
    }
    return numbers;
}

std::unique_ptr<TPage> NewEditorPage(bool isText, textedit::Parser* parser, std::string_view untitledName) {
    auto page = std::make_unique<TPage>();
    page->IsText = isText;
    page->IsScript = !isText;
    page->FileName = std::string(untitledName);
    page->Memo = std::make_unique<textedit::Page>(isText ? nullptr : parser);
    return page;
}

void AddRFile(std::vector<PathEntry>& list, std::string_view path, std::string_view extra,
              std::string_view untitledName) {
    if (path.empty() || path == untitledName || path == kPluginPageName || path == kLanguageHelpName ||
        path == kEditorHelpName)
        return;
    // There is no break, so a later match replaces an earlier one.
    auto found = list.end();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (base::AsciiEqualNoCase(it->path, path)) found = it;
    }
    if (found != list.end()) list.erase(found);
    list.insert(list.begin(), PathEntry{std::string(path), std::string(extra)});
    // Cut after the insertion, so the entry that falls off is the oldest and not the new one.
    if (list.size() > static_cast<size_t>(kMaxRecent)) list.resize(kMaxRecent);
}

// Unlike AddRFile this filters nothing, so an empty path would be added too.
void AddRProject(std::vector<std::string>& list, std::string_view path) {
    auto found = list.end();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (base::AsciiEqualNoCase(*it, path)) found = it;
    }
    if (found != list.end()) list.erase(found);
    list.insert(list.begin(), std::string(path));
    if (list.size() > static_cast<size_t>(kMaxRecent)) list.resize(kMaxRecent);
}

}  // namespace shell
