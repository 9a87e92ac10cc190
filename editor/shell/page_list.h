// The editor's pages: one record per tab of the main window's page control,
// in tab order, numbered from 1 as the rest of the editor counts them, with
// the current page. A script or text page owns its editor page (the text,
// caret and marks of textedit::Page); tool, plug-in and help pages have
// none. The window code shows what this list holds and asks it where to go
// when a page opens, closes or the user moves between pages.
#ifndef ORBELIN_EDITOR_SHELL_PAGE_LIST_H
#define ORBELIN_EDITOR_SHELL_PAGE_LIST_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/editor_ini.h"
#include "editor/shell/script_header.h"
#include "editor/shell/script_paths.h"
#include "ui/textedit/page.h"

namespace shell {

class ToolForm;

// The names of pages without a file of their own.
constexpr std::string_view kPluginPageName = " ::: plugin";
constexpr std::string_view kLanguageHelpName = "* language - help *";
constexpr std::string_view kEditorHelpName = "* editor - help *";

// Tab icons come in pairs (inactive, active).
constexpr int kScriptTabIcon = 24;
constexpr int kTextTabIcon = 28;
constexpr int kToolTabIcon = 30;

// What the editor knows of a file it showed, to notice a change made by
// another program.
struct FileStamp {
    uint64_t sizeBytes = 0;
    int64_t modifiedUnixMs = 0;
    bool operator==(const FileStamp&) const = default;
};

struct TPage {
    std::string FileName;
    bool IsScript = false;
    bool IsText = false;
    // The modified flag of a page without an editor.
    bool Modified = false;
    std::unique_ptr<textedit::Page> Memo;
    // For a built-in tool page -(51274 + tool number), else 0.
    int32_t ToolCode = 0;
    std::string PluginId;
    HeaderValues Header;
    bool HasHeader = false;
    // The line end the page's file uses, written again on every save.
    LineEnd lineEnd = LineEnd::kCrLf;
    // The file as it was last read or written; nothing before either.
    std::optional<FileStamp> stamp;
    // A tool or plug-in page's hosted window (an HWND), a plug-in
    // document's close and save functions, a tool page's form.
    void* Handle = nullptr;
    int32_t (*CloseFunc)(void* document, int32_t reserved) = nullptr;
    const char* (*SaveFunc)(void* document, int32_t saveAs, int32_t reserved) = nullptr;
    std::shared_ptr<ToolForm> Form;

    bool HasEditor() const { return Memo != nullptr; }
    // The page's own flag, or its editor's.
    bool IsModified() const;
    int TabIcon() const;
    bool IsHelpPage() const { return FileName == kLanguageHelpName || FileName == kEditorHelpName; }
};

class PageList {
public:
    int Count() const { return static_cast<int>(pages_.size()); }
    bool Empty() const { return pages_.empty(); }
    // 1 to Count(), 0 without pages.
    int CurrentNo() const { return current_; }
    void SetCurrent(int pageNo);
    TPage& At(int pageNo) { return *pages_[static_cast<size_t>(pageNo - 1)]; }
    const TPage& At(int pageNo) const { return *pages_[static_cast<size_t>(pageNo - 1)]; }
    TPage* Current() { return current_ > 0 ? &At(current_) : nullptr; }

    // Appends the page, which becomes current; returns its number.
    int Append(std::unique_ptr<TPage> page);
    // Removes the page; the page at its tab index (the new last page when
    // it was the last) becomes current. Returns the removed record.
    std::unique_ptr<TPage> Remove(int pageNo);
    std::vector<std::unique_ptr<TPage>> RemoveAll();

    // The page showing that file, whatever the letter case; 0 for none.
    int FindFile(std::string_view path) const;
    // The page after (before) the current one, round the list; 0 with fewer
    // than two pages.
    int NextNo() const;
    int PreviousNo() const;
    // The modified pages with an editor, in order.
    std::vector<int> ModifiedEditorPages() const;

private:
    std::vector<std::unique_ptr<TPage>> pages_;
    int current_ = 0;
};

// A new script or text page's record with its editor page.
std::unique_ptr<TPage> NewEditorPage(bool isText, textedit::Parser* parser, std::string_view untitledName);

// The recent-file list: the path goes to the top with its new extra text
// (found again whatever its letter case, the last match counting), at most
// eight kept. Pages without a file of their own are never added.
void AddRFile(std::vector<PathEntry>& list, std::string_view path, std::string_view extra,
              std::string_view untitledName);
void AddRProject(std::vector<std::string>& list, std::string_view path);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_PAGE_LIST_H
