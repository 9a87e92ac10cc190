// The main window's pages as windows: see pages_win.h.
#include "editor/shell/pages_win.h"

#include <algorithm>

#include "base/ascii.h"
#include "editor/shell/find_replace.h"
#include "editor/shell/header_dialog_win.h"
#include "editor/shell/plugin_host_win.h"
#include "editor/shell/startup_rules.h"
#include "editor/shell/syntax_presets.h"
#include "editor/shell/templates_menu.h"
#include "editor/shell/tool_forms.h"
#include "ui/dialogs/folder_open_dialog_win.h"
#include "ui/dialogs/input_dialog_win.h"
#include "ui/dialogs/message_dialog_win.h"
#include "ui/textedit/view_win.h"
#include "ui/win/application_win.h"
#include "ui/win/bars_win.h"
#include "ui/win/clipboard_win.h"
#include "ui/win/common_dialogs_win.h"
#include "ui/win/form_win.h"
#include "ui/win/pages_win.h"
#include "ui/win/shell_open_win.h"

namespace shell {
namespace {

using dialogs::DialogType;

// The closing semicolon lets Ouvrir1Click join the text patterns straight onto this list.
constexpr std::string_view kScriptPatterns = "*.pq;*.pqb;*.pqi;*.pqm;*.pqt;";
constexpr std::string_view kScriptPatternsUpper = "*.PQ;*.PQB;*.PQI;*.PQM;*.PQT;";

std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

// GetCurrentDirectoryA returns the length without the NUL, or the size it needs when the buffer is
// too small. A result not below the buffer size therefore means that nothing usable was written,
// and the folder is given as empty, as it is on failure.
std::string CurrentFolder() {
    char current[MAX_PATH * 2];
    const DWORD n = GetCurrentDirectoryA(sizeof current, current);
    return std::string(current, n < sizeof current ? n : 0);
}

}  // namespace

// Makes one parser for each preset 1 to 4, kept at index preset - 1. The script pages share these
// parsers and only borrow them. The handlers set below capture this, so they must be taken off
// again before the host goes, which the destructor does.
PageHost::PageHost(const PageHostSetup& setup) : setup_(setup) {
    for (int i = 0; i < 4; ++i) parsers_[static_cast<size_t>(i)] = std::make_unique<textedit::Parser>(textedit::BuiltInPreset(i + 1));
    setup_.pageControl->onChanging = [this](bool&) {
        // The leaving page's editor goes out of sight with it.
        if (textedit::View* view = CurrentView(); view != nullptr && pages_.Current()->IsScript)
            view->SetVisible(false);
    };
    // The tab control counts from 0 and the page list from 1.
    setup_.pageControl->onChange = [this] { EnterPage(setup_.pageControl->ActivePageIndex() + 1, true); };
    ui::Application::Get().onShortCut = [this](uint16_t key, ui::ShiftState shift, bool& handled) {
        OnShortCut(key, shift.shift, shift.ctrl, shift.alt, handled);
    };
    replaceDialog_ = std::make_unique<ui::FindReplaceDialog>(
        ui::FindReplaceDialog::Options{.replace = true, .down = true, .hideUpDown = true});
    replaceDialog_->AttachTo(*setup_.window);
    // The action travels as a plain number, which OnReplaceRequest casts back to the dialog's own
    // type.
    replaceDialog_->onRequest = [this](const ui::FindReplaceDialog::Request& request) {
        OnReplaceRequest(static_cast<int>(request.action), request.findText, request.replaceText, request.matchCase,
                         request.wholeWord);
    };
    setup_.later->AttachPages(this);
    RecentFilesChanged();
}

// Takes off what could still call back into this object first, then releases the pages. Releasing
// a page uses setup_ and the tab control, so both must still be alive at this point.
PageHost::~PageHost() {
    setup_.later->AttachPages(nullptr);
    ui::Application::Get().onShortCut = nullptr;
    setup_.pageControl->onChanging = nullptr;
    setup_.pageControl->onChange = nullptr;
    replaceDialog_.reset();
    // The views go with their sheets before the pages they show.
    while (!pages_.Empty()) ReleasePage(pages_.Count());
}

int PageHost::Ask(std::string_view text, int type, int buttons) const {
    return dialogs::CustomMessageDlg(text, static_cast<DialogType>(type), static_cast<dialogs::ButtonSet>(buttons));
}

// Gives nullptr for a number out of range and for a page without an editor, so a caller may pass a
// current number of 0.
textedit::View* PageHost::ViewOf(int pageNo) const {
    if (pageNo < 1 || pageNo > static_cast<int>(windows_.size())) return nullptr;
    return windows_[static_cast<size_t>(pageNo - 1)].view;
}

// Read afresh for each save, so a changed preference counts from the next save on and the date is
// that of the moment.
SaveSettings PageHost::CurrentSaveSettings() const {
    SaveSettings settings;
    settings.trimLines = setup_.prefs->trimLines;
    settings.writeBackup = setup_.prefs->writeBackup;
    settings.keepUndo = setup_.prefs->keepUndo;
    settings.scriptNameAsFileName = setup_.prefs->scriptNameAsFileName;
    settings.texts = setup_.editorTexts();
    return settings;
}

// --- pages -----------------------------------------------------------------

void PageHost::ApplyPageOptions(TPage& page) {
    const Prefs& prefs = *setup_.prefs;
    // Starts from the page's present options, so fields not set below keep their values. The flag
    // word itself is replaced as a whole.
    textedit::PageOptions options = page.Memo->Options();
    options.options = textedit::kOptSyntaxHighlight | textedit::kOptPrintWrap | textedit::kOptPrintLineNumbers |
                      textedit::kOptPrintFileName | textedit::kOptPrintDate | textedit::kOptPrintPageNumbers |
                      textedit::kOptAutoIndent | textedit::kOptWrapOverride | textedit::kOptWordSelect |
                      textedit::kOptBlockOverwriteCursor | textedit::kOptCaretAfterLineEnd |
                      textedit::kOptLineNumbers;
    if (prefs.smartTab) options.options |= textedit::kOptTabToColumn;
    options.tabWidth = 2;
    if (page.IsScript) {
        options.options |= textedit::kOptShowRightMargin | textedit::kOptShowGutter;
        if (prefs.showAllChars) options.options |= textedit::kOptShowAllCharacters;
        options.showFocusLine = prefs.showFocusLine;
        // The templates go into the parser, which the script pages of the same preset share, and
        // not into the page.
        if (setup_.templates != nullptr && page.Memo->parser() != nullptr)
            page.Memo->parser()->Templates().Load(*setup_.templates);
    }
    options.rightMargin = prefs.markerShown ? prefs.markerColumn : 0;
    page.Memo->SetOptions(options);
    // A new page starts with the search text last used, as if the user had moved to it from
    // another script page.
    page.Memo->searchText = prefs.findText;
}

// Makes the tab and, for a page with an editor, the view on it. The handlers hold references to
// the page and the view, so the record must outlive the view; ReleasePage keeps that order. The
// references stay good when the page's unique_ptr is moved into the list, since the record itself
// does not move.
PageHost::PageWindows PageHost::MakeWindows(TPage& page, std::string_view caption) {
    PageWindows windows;
    windows.sheet = &setup_.pageControl->AddPage(caption, page.TabIcon());
    if (page.HasEditor()) {
        textedit::View::CreateArgs args;
        args.align = ui::Align::Client;
        args.page = page.Memo.get();
        textedit::View& view = windows.sheet->Add<textedit::View>(args);
        view.onKeyDown = [this, &view](uint16_t& key, ui::ShiftState shift) {
            MyKeyDown(view, key, shift.shift, shift.ctrl, shift.alt);
        };
        view.onCommandRecognised = [this, &view](textedit::EditorCommand command) {
            // Deleting a whole word ends the word being typed, so that the two are not undone as
            // one.
            if (command == textedit::EditorCommand::kDeletePreviousWord && setup_.prefs->wholeWordsUndo)
                wordUndo_.Close(view.document());
        };
        view.onTemplate = [this, &view](std::string& text) {
            // Clearing the text is how a template is turned down at a place where it must not
            // expand, going by the caret, the lexer and the preference.
            if (!CodeTemplateAllowedAt(view.editor(), view.lexer(), setup_.prefs->templatesEnabled)) text.clear();
        };
        view.onDragOver = [this, &page](ui::Control& source, ui::Point, bool& accept) {
            // Accepts only a drag that carries text, and only over a script page.
            accept = page.IsScript && setup_.droppedText && !setup_.droppedText(source).empty();
        };
        view.onDragDrop = [this, &page, &view](ui::Control& source, ui::Point) {
            // The source is asked for its text again at the drop, so nothing is kept from the
            // drag.
            const std::string text = page.IsScript && setup_.droppedText ? setup_.droppedText(source) : std::string();
            if (text.empty()) return;
            view.editor().ReplaceSelection(text);
            view.SetFocus();
        };
        windows.view = &view;
        if (setup_.assist != nullptr) setup_.assist->ViewMade(view);
    }
    return windows;
}

// Adds the record and its windows under the same number. pages_ and windows_ are indexed alike
// throughout, so both must have grown before the tab is activated and EnterPage looks the page up.
void PageHost::AppendPage(std::unique_ptr<TPage> page, std::string_view caption) {
    if (textedit::View* view = CurrentView(); view != nullptr && pages_.Current()->IsScript) view->SetVisible(false);
    // The new page becomes current before EnterPage runs: a plug-in page
    // left for it hears so here.
    if (const TPage* leaving = pages_.Current(); leaving != nullptr && leaving->Handle != nullptr &&
                                                 leaving->Form == nullptr)
        SendMessageA(static_cast<HWND>(leaving->Handle), WM_ACTIVATE, 0, 0);
    // Refers to the record and not to the pointer, because the pointer is moved into the list
    // after the windows are made.
    TPage& added = *page;
    const PageWindows windows = MakeWindows(added, caption);
    pages_.Append(std::move(page));
    windows_.push_back(windows);
    setup_.pageControl->SetActivePage(pages_.Count() - 1);
    EnterPage(pages_.Count(), true);
}

// Compares the path exactly, unlike AddRFile, and renames each entry that matches. The menu is
// rebuilt only when something changed.
void PageHost::RenameRecentFile(const std::string& oldPath, const std::string& newPath) {
    bool renamed = false;
    for (PathEntry& entry : *setup_.recentFiles) {
        if (entry.path != oldPath) continue;
        entry.path = newPath;
        renamed = true;
    }
    if (renamed) RecentFilesChanged();
}

// Adds an empty page for a tool or plug-in and returns the sheet's window to put the hosted one
// into. The name given here keeps the page out of the window caption and the recent files as long
// as the page bears it.
HWND PageHost::AddPluginSheet(std::string_view caption) {
    auto page = std::make_unique<TPage>();
    page->FileName = std::string(kPluginPageName);
    // Taken before the page is appended, so this is the number the new page will get.
    const int pageNo = pages_.Count() + 1;
    AppendPage(std::move(page), caption);
    ui::TabSheet& sheet = *windows_[static_cast<size_t>(pageNo - 1)].sheet;
    // A tool or plug-in page takes every drag; what the source carries (empty
    // for a source that carries nothing) goes to the page's window.
    sheet.onDragOver = [](ui::Control&, ui::Point, bool& accept) { accept = true; };
    sheet.onDragDrop = [this, &sheet](ui::Control& source, ui::Point) {
        // The number is looked up at the drop, because pages closed in the meantime may have
        // shifted it. The sheet stays the same.
        for (int n = 1; n <= static_cast<int>(windows_.size()); ++n) {
            if (windows_[static_cast<size_t>(n - 1)].sheet != &sheet) continue;
            const std::string path = setup_.droppedText ? setup_.droppedText(source) : std::string();
            SendDroppedPath(static_cast<HWND>(pages_.At(n).Handle), path);
            return;
        }
    };
    return sheet.Handle();
}

// Returns false when no page has this sheet. A sheet that is already in front counts as found,
// although SwitchTo then does nothing.
bool PageHost::ActivatePluginSheet(HWND sheet) {
    for (int pageNo = 1; pageNo <= static_cast<int>(windows_.size()); ++pageNo) {
        if (windows_[static_cast<size_t>(pageNo - 1)].sheet->Handle() != sheet) continue;
        SwitchTo(pageNo);
        return true;
    }
    return false;
}

void PageHost::HostInCurrent(HWND window) {
    const int pageNo = pages_.CurrentNo();
    if (pageNo < 1 || window == nullptr) return;
    windows_[static_cast<size_t>(pageNo - 1)].sheet->Host(window);
}

void PageHost::NewFile(bool textPage) {
    // A preset outside 1 to 4 falls back to 1, which keeps the index into parsers_ in range.
    const int preset = setup_.prefs->preset >= 1 && setup_.prefs->preset <= 4 ? setup_.prefs->preset : 1;
    // Entry(1) is the name of a page without a file. Enregistrer1Click recognises such a page by
    // this name and asks for a path.
    auto page = NewEditorPage(textPage, parsers_[static_cast<size_t>(preset - 1)].get(), Entry(1));
    ApplyPageOptions(*page);
    AppendPage(std::move(page), Entry(1));
}

// Takes nullptr when no page is left, which hides the editing and script items.
void PageHost::ShowMenusFor(const TPage* page) {
    const bool editor = page != nullptr && page->HasEditor();
    if (ui::MenuItem* edit = Item("Edition1")) edit->SetVisible(editor);
    if (ui::MenuItem* script = Item("Script1")) script->SetVisible(page != nullptr && page->IsScript);
    for (const char* name : {"undo1", "redo1", "cut1", "copy1", "paste1"}) {
        if (ui::MenuItem* item = setup_.pagePopup->Find(name)) item->SetVisible(editor);
    }
    if (ui::MenuItem* item = setup_.pagePopup->Find("Insertfromtemplate1"))
        item->SetVisible(page != nullptr && page->IsScript);
}

void PageHost::SetWindowCaption() {
    std::string caption = *setup_.windowTitle;
    // Names beginning with " :::" stand for pages without a file, so the caption then shows only
    // the program's title.
    if (const TPage* page = pages_.Current(); page != nullptr && !page->FileName.starts_with(" :::")) {
        caption += " - ";
        caption += page->FileName;
    }
    setup_.window->SetCaption(caption);
}

// Moves the editor's state from the current page to pageNo: the old page is wound up first, while
// the list still names it, then the new one is shown. If pageNo is already current, the leaving
// part is skipped and only the display is brought up to date; callers that have changed the list
// beforehand count on this.
void PageHost::EnterPage(int pageNo, bool focus) {
    const int left = pages_.CurrentNo();
    if (left != pageNo && left >= 1) {
        if (setup_.forgetErrorLine) setup_.forgetErrorLine();
        TPage& leaving = pages_.At(left);
        // A window without a form belongs to a plug-in and is told that it is no longer active. A
        // built-in tool page has a form and gets no such message.
        if (leaving.Handle != nullptr && leaving.Form == nullptr)
            SendMessageA(static_cast<HWND>(leaving.Handle), WM_ACTIVATE, 0, 0);
        // A word typed on the page left is finished there.
        if (leaving.HasEditor()) wordUndo_.Close(leaving.Memo->document());
        if (leaving.IsScript) {
            // The search text travels from script page to script page through the preferences:
            // stored here, cut to the length limit, and handed to the entered page further down.
            setup_.prefs->findText = leaving.Memo->searchText.substr(0, kMaxHeaderValueLength);
            if (textedit::View* view = ViewOf(left)) view->SetVisible(false);
        }
        // Back to the inactive icon of the pair. The entered page gets the next higher one, for a
        // text page 29 instead of 28.
        setup_.pageControl->SetPageImage(left - 1, leaving.TabIcon());
    }
    pages_.SetCurrent(pageNo);
    TPage* page = pages_.Current();
    if (page == nullptr) return;
    setup_.pageControl->SetPageImage(pageNo - 1, page->TabIcon() + 1);
    // Not sent when the page was current already, so that a refresh does not activate the plug-in
    // a second time.
    if (left != pageNo && page->Handle != nullptr && page->Form == nullptr) {
        SendMessageA(static_cast<HWND>(page->Handle), WM_ACTIVATE, 1,
                     reinterpret_cast<LPARAM>(ui::Application::Get().Handle()));
    }
    textedit::View* view = ViewOf(pageNo);
    if (view != nullptr) {
        view->SetVisible(true);
        if (page->IsScript) page->Memo->searchText = setup_.prefs->findText;
        if (focus) view->SetFocus();
    }
    if (setup_.assist != nullptr) setup_.assist->PageEntered(view, page->IsScript);
    setup_.statusBar->SetPanelText(1, "");
    ShowMenusFor(page);
    SetWindowCaption();
    if (page->IsScript) setup_.later->UpdatePqnet();
    UpdateCurrentPage();
    if (setup_.pagesChanged) setup_.pagesChanged();
}

// Ignores a number out of range, so the 0 that NextNo() and PreviousNo() give with fewer than two
// pages can be passed straight in. The page already current is ignored too.
void PageHost::SwitchTo(int pageNo) {
    if (pageNo < 1 || pageNo > pages_.Count() || pageNo == pages_.CurrentNo()) return;
    if (textedit::View* view = ViewOf(pageNo)) view->SetVisible(true);
    setup_.pageControl->SetActivePage(pageNo - 1);
    EnterPage(pageNo, true);
}

void PageHost::ActivatePage(int pageNo) { SwitchTo(pageNo); }

// The sheet returned is the last in windows_, because AppendPage has just added it there.
ui::TabSheet& PageHost::AddSheetPage(const std::string& fileName, std::string_view caption) {
    auto page = std::make_unique<TPage>();
    page->FileName = fileName;
    AppendPage(std::move(page), caption);
    UpdatePagesList();
    return *windows_.back().sheet;
}

// Goes to all four parsers and not just the chosen one, so a later change of preset finds the same
// keywords.
void PageHost::SetKeywords(const textedit::KeywordTable& keywords) {
    for (auto& parser : parsers_) parser->SetKeywords(keywords);
}

// Takes a page down without asking and without entering another; the caller does both. The order
// matters: the assistant hears of it while the view still exists, the form or document closes
// while its sheet exists, and the record goes last, since the view shows the text it owns. pageNo
// must be a valid number.
void PageHost::ReleasePage(int pageNo) {
    if (textedit::View* view = ViewOf(pageNo); view != nullptr && setup_.assist != nullptr)
        setup_.assist->ViewGoing(*view);
    if (setup_.pageClosing) setup_.pageClosing(pages_.At(pageNo).FileName);
    // A tool's form and a plug-in's document close before their sheet goes.
    TPage& page = pages_.At(pageNo);
    // A form takes precedence over a close function, so a page having both is closed once. Help
    // pages have their close function left uncalled.
    if (page.Form != nullptr) {
        page.Form->Close();
    } else if (page.Handle != nullptr && page.CloseFunc != nullptr && !page.IsHelpPage()) {
        page.CloseFunc(page.Handle, 0);
    }
    // Only the entry holding the pointers goes here; the sheet and the view themselves are
    // destroyed by DeletePage.
    windows_.erase(windows_.begin() + (pageNo - 1));
    // The sheet takes the view with it; the page it showed goes after it.
    setup_.pageControl->DeletePage(pageNo - 1);
    // The returned record is dropped at once, and the page's editor and text with it.
    pages_.Remove(pageNo);
}

// Closes the current page after asking about unsaved text. False means that the page is still
// there, or that there was none.
bool PageHost::Fermer1Click() {
    TPage* page = pages_.Current();
    if (page == nullptr) return false;
    const int pageNo = pages_.CurrentNo();
    if (page->HasEditor() && page->IsModified()) {
        const int answer = Ask(Joined({Entry(5), " ", setup_.pageControl->PageCaption(pageNo - 1), " ?"}),
                               static_cast<int>(DialogType::kConfirmation), dialogs::kButtonsYesNoCancel);
        // Closing the question without an answer counts as Cancel here.
        if (answer == dialogs::kResultCancel || answer == dialogs::kResultClosed) return false;
        // A page whose save failed stays, whatever was answered.
        if (answer == dialogs::kResultYes && (!Enregistrer1Click() || page->IsModified())) return false;
    }
    // The recent entry is made before the release, which destroys the name, the caret and the view
    // that it is made from.
    if (page->HasEditor()) {
        const textedit::View* view = ViewOf(pageNo);
        const textedit::Position caret = page->Memo->editor().Caret();
        AddRFile(page->FileName,
                 FormatCaretText(caret.line + 1, caret.column + 1, (view != nullptr ? view->TopLine() : 0) + 1));
    } else {
        AddRFile(page->FileName, page->PluginId);
    }
    ReleasePage(pageNo);
    if (pages_.Empty()) {
        ShowMenusFor(nullptr);
        SetWindowCaption();
        if (setup_.pagesChanged) setup_.pagesChanged();
    } else {
        // Removing the page has already made its neighbour current, so EnterPage finds nothing to
        // leave and does not touch the page that is gone.
        const int next = pages_.CurrentNo();
        setup_.pageControl->SetActivePage(next - 1);
        EnterPage(next, true);
    }
    UpdatePagesList();
    return true;
}

// Asks about each modified page first and closes only when the round is over. A Cancel on the
// third page therefore leaves the first two open too, though what was saved on the way stays
// saved.
bool PageHost::CloseAll1Click() {
    for (int pageNo = 1; pageNo <= pages_.Count(); ++pageNo) {
        TPage& page = pages_.At(pageNo);
        if (!page.HasEditor() || !page.IsModified()) continue;
        // The page is brought to the front so that the user sees what the question is about, and
        // because Enregistrer1Click saves the current page.
        SwitchTo(pageNo);
        const int answer = Ask(Joined({Entry(5), " ", setup_.pageControl->PageCaption(pageNo - 1), " ?"}),
                               static_cast<int>(DialogType::kConfirmation), dialogs::kButtonsYesNoCancel);
        if (answer == dialogs::kResultCancel) return false;
        if (answer == dialogs::kResultYes && (!Enregistrer1Click() || page.IsModified())) return false;
    }
    ClosePages();
    return true;
}

// Closes all pages without asking and without entering them in the recent files, so questions
// about unsaved text must have been settled before. It works from the last page down, which leaves
// the numbers of the others unchanged.
void PageHost::ClosePages() {
    while (!pages_.Empty()) ReleasePage(pages_.Count());
    ShowMenusFor(nullptr);
    SetWindowCaption();
    UpdatePagesList();
    if (setup_.pagesChanged) setup_.pagesChanged();
}

std::vector<ModifiedPageEntry> PageHost::ModifiedPages() {
    std::vector<ModifiedPageEntry> list;
    for (int pageNo : pages_.ModifiedEditorPages())
        list.push_back({pageNo, setup_.pageControl->PageCaption(pageNo - 1)});
    return list;
}

// The result tells whether the page is still modified, so true means that the save did not
// succeed. It is also true when the page could not be brought to the front.
bool PageHost::SavePage(int pageNo) {
    SwitchTo(pageNo);
    if (pages_.CurrentNo() != pageNo) return true;
    Enregistrer1Click();
    return pages_.At(pageNo).IsModified();
}

std::vector<PathEntry> PageHost::OpenPages() const {
    std::vector<PathEntry> list;
    for (int pageNo = 1; pageNo <= pages_.Count(); ++pageNo) {
        const TPage& page = pages_.At(pageNo);
        // A page without an editor keeps its plug-in id as extra text; an editor page has it
        // replaced by its caret text.
        std::string extra = page.PluginId;
        if (page.HasEditor()) {
            const textedit::Position caret = page.Memo->editor().Caret();
            const textedit::View* view = ViewOf(pageNo);
            extra = FormatCaretText(caret.line + 1, caret.column + 1, (view != nullptr ? view->TopLine() : 0) + 1);
        }
        list.push_back({page.FileName, extra});
    }
    return list;
}

// --- the Windows menu and the recent files ----------------------------------

void PageHost::UpdatePagesList() {
    ui::MenuItem* windows = Item("Windows1");
    if (windows == nullptr) return;
    // The page entries are those after the last separator of the menu. They are all removed and
    // built anew; without a separator, that would be the whole menu.
    size_t start = windows->Count();
    while (start > 0 && !windows->At(start - 1).IsSeparator()) --start;
    while (windows->Count() > start) windows->Remove(windows->At(windows->Count() - 1));
    for (int pageNo = 1; pageNo <= pages_.Count(); ++pageNo) {
        ui::MenuItem::Args args;
        args.caption = setup_.pageControl->PageCaption(pageNo - 1);
        // The tag holds the page number at the time of building. A page added or closed shifts the
        // numbers, so this method has to run after each such change.
        args.tag = pageNo;
        args.checked = pageNo == pages_.CurrentNo();
        args.onClick = [this](ui::MenuItem& item) { SwitchTo(item.Tag()); };
        windows->Add(std::move(args));
    }
}

// Only moves the check mark, going by the tags that UpdatePagesList gave the entries. This is
// enough when the user changes pages and the list stays the same.
void PageHost::UpdateCurrentPage() {
    ui::MenuItem* windows = Item("Windows1");
    if (windows == nullptr) return;
    size_t start = windows->Count();
    while (start > 0 && !windows->At(start - 1).IsSeparator()) --start;
    for (size_t i = start; i < windows->Count(); ++i)
        windows->At(i).SetChecked(windows->At(i).Tag() == pages_.CurrentNo());
}

void PageHost::AddRFile(std::string_view path, std::string_view extra) {
    // The qualification is needed: inside the class, the plain name would find this member and not
    // the list function.
    shell::AddRFile(*setup_.recentFiles, path, extra, Entry(1));
    RecentFilesChanged();
}

void PageHost::RecentFilesChanged() {
    const std::vector<PathEntry>& list = *setup_.recentFiles;
    for (int n = 1; n <= kMaxRecent; ++n) {
        ui::MenuItem* item = Item("Recent" + std::to_string(n));
        if (item == nullptr) continue;
        // Places beyond the end of the list and entries with an empty path are hidden, so the menu
        // may have more items than there are files.
        const bool shown = n <= static_cast<int>(list.size()) && !list[static_cast<size_t>(n - 1)].path.empty();
        if (shown) item->SetCaption(RecentCaption(n, list[static_cast<size_t>(n - 1)].path));
        item->SetTag(n);
        item->SetVisible(shown);
    }
}

void PageHost::RfileSelect(int tag) {
    if (tag < 1 || tag > static_cast<int>(setup_.recentFiles->size())) return;
    // A copy, because opening the file moves its entry to the top of the same list, and a
    // reference would then show another file.
    const PathEntry entry = (*setup_.recentFiles)[static_cast<size_t>(tag - 1)];
    // LoadFile returns false when the file was open already, so in that case the caret stays where
    // the user left it.
    if (!LoadFile(entry.path, entry.extra)) return;
    const std::optional<CaretText> caret = ParseCaretText(entry.extra);
    TPage* page = pages_.Current();
    if (!caret || page == nullptr || !page->HasEditor()) return;
    // The stored numbers count from 1 and the editor's from 0.
    page->Memo->editor().MoveTo({caret->lineNo - 1, caret->columnNo - 1});
    if (textedit::View* view = CurrentView()) view->SetTopLine(caret->topLineNo - 1);
}

// --- opening ------------------------------------------------------------------

bool PageHost::OpenScript(const std::string& path) {
    const int preset = setup_.prefs->preset >= 1 && setup_.prefs->preset <= 4 ? setup_.prefs->preset : 1;
    auto page = NewEditorPage(false, parsers_[static_cast<size_t>(preset - 1)].get(), Entry(1));
    ApplyPageOptions(*page);
    // The file is read before the page gets a tab, so a failed read leaves nothing to clean up but
    // the record.
    const base::Result<HeaderCheck> loaded = LoadPageFile(*setup_.fs, *page, path, setup_.editorTexts());
    if (!loaded) {
        Ask(Joined({Entry(2), " : \r\n", path}), static_cast<int>(DialogType::kError), dialogs::kButtonsOk);
        return false;
    }
    AppendPage(std::move(page), std::string(NamePart(path)));
    // A damaged header does not stop the opening. The page is shown first, and the message then
    // appears over it.
    if (*loaded == HeaderCheck::kDamaged) Ask(Entry(152), static_cast<int>(DialogType::kError), dialogs::kButtonsOk);
    return true;
}

bool PageHost::OpenAsText(const std::string& path) {
    auto page = NewEditorPage(true, nullptr, Entry(1));
    ApplyPageOptions(*page);
    if (!LoadPageFile(*setup_.fs, *page, path, setup_.editorTexts())) {
        Ask(Joined({Entry(2), " : \r\n", path}), static_cast<int>(DialogType::kError), dialogs::kButtonsOk);
        return false;
    }
    AppendPage(std::move(page), std::string(NamePart(path)));
    return true;
}

void PageHost::RouteToPlugin(const std::string& path, const std::string& extraText) {
    // Tool pages and editor plug-ins open their files through the plug-in
    // host; a file nobody takes is offered as text.
    std::string id = extraText;
    // A negative result means that nobody took the file. On 1 the file goes into the project and
    // the recent files; any other result ends the matter without an entry.
    if (const int opened = setup_.later->OpenWithPlugin(path, id); opened >= 0) {
        if (opened == 1) {
            std::string added = path;
            setup_.later->AddToProject(added);
            AddRFile(path, id);
            UpdatePagesList();
        }
        return;
    }
    // Yes opens the file as text, No hands it to the program the system has for it, and any other
    // answer does nothing.
    if (setup_.prefs->unknownAsText) {
        const int answer = Ask(Joined({path, " : ", Entry(120), "\r\n", Entry(121), " ?"}),
                               static_cast<int>(DialogType::kConfirmation), dialogs::kButtonsYesNoCancel);
        if (answer == dialogs::kResultYes) {
            if (OpenAsText(path)) {
                AddRFile(path, {});
                UpdatePagesList();
            }
        } else if (answer == dialogs::kResultNo) {
            (void)ui::ShellOpen(ui::Application::Get().Handle(), path, SW_SHOWNORMAL);
        }
        return;
    }
    Ask(Joined({path, " : ", Entry(120)}), static_cast<int>(DialogType::kError), dialogs::kButtonsOk);
}

// Returns true only when a script or text page was opened here. False is not always a failure: it
// also comes back when the file was open and is now in front, and for projects and files handed to
// a tool or plug-in.
bool PageHost::LoadFile(const std::string& requested, const std::string& extraText) {
    std::string path = WindowsPath(requested);
    if (!setup_.fs->IsFile(path)) {
        Ask(Joined({Entry(2), " : \r\n", path}), static_cast<int>(DialogType::kError), dialogs::kButtonsOk);
        return false;
    }
    // A compiled script is replaced by its source. If that is missing, the method returns without
    // a message.
    if (std::optional<std::string> source = SourceOfCompiled(path)) {
        if (!setup_.fs->IsFile(*source)) return false;
        path = *source;
    }
    // Looked up after the change to the source path, so choosing a compiled script whose source is
    // open goes to that page and opens no second one.
    if (const int open = pages_.FindFile(path); open != 0) {
        SwitchTo(open);
        return false;
    }
    bool opened = false;
    switch (KindOfFile(path)) {
        case OpenKind::kScript: opened = OpenScript(path); break;
        case OpenKind::kText: opened = OpenAsText(path); break;
        case OpenKind::kProject: setup_.later->OpenProject(path); return false;
        case OpenKind::kToolOrPlugin: RouteToPlugin(path, extraText); return false;
    }
    if (!opened) return false;
    setup_.later->AddToProject(path);
    AddRFile(path, extraText);
    UpdatePagesList();
    // The working folder follows the file opened last. A bare name has no folder part and leaves
    // it alone.
    if (const std::string folder = FolderPart(path); !folder.empty()) SetCurrentDirectoryA(folder.c_str());
    return true;
}

// Reads the whole file to judge its header. A file that cannot be read counts as having no valid
// one.
bool PageHost::ValidFileHeader(const std::string& path) {
    const base::Result<std::string> bytes = setup_.fs->ReadAll(path);
    return bytes && SplitScriptFile(*bytes).check == HeaderCheck::kValid;
}

void PageHost::Ouvrir1Click() {
    dialogs::TOrEdOpenDialog dialog(setup_.window);
    // The filter is a row of pairs, a text and its patterns, separated by bars. The first pair
    // covers scripts and text files together.
    std::string filter = Joined({Entry(3), "|", kScriptPatterns, "*.txt;*.text", "|"});
    filter += Joined({Entry(123), " (", kScriptPatterns, ")|", kScriptPatternsUpper, "|"});
    filter += Joined({Entry(124), " (*.txt,*.text)|*.TXT;*.TEXT|", Entry(4), " (*.*)|*.*"});
    dialog.options.filter = filter;
    dialog.options.multiSelect = true;
    dialog.options.fileMustExist = true;
    dialog.options.hideReadOnly = true;
    dialog.enableSizing = true;
    // The folder names are appended directly, so this path has to end with a separator.
    const std::string editor = setup_.prefs->editorFolder;
    const std::string samples = editor + "BasicSamples\\";
    dialog.AddFolder("Examples", setup_.fs->IsFolder(samples) ? samples : CurrentFolder());
    for (const char* folder : {"Projects", "Templates", "AVOs"}) dialog.AddFolder(folder, editor + folder);
    if (!dialog.Execute()) return;
    // The result is ignored on purpose of the loop: one file that fails to open does not keep the
    // others from being tried.
    for (const std::string& file : dialog.Files()) LoadFile(file, {});
}

// --- saving --------------------------------------------------------------------

bool PageHost::SaveFileAs(int pageNo, const std::string& path) {
    TPage& page = pages_.At(pageNo);
    if (!page.HasEditor()) return false;
    // The word being typed is finished as an undo step of its own before the save.
    wordUndo_.Close(page.Memo->document());
    // A read-only file is never written over, whatever the file system
    // would let a rename do.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // Invalid attributes are what a path without a file gives. This counts as not read-only, so a
    // new file can be written.
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    const base::Status saved = readOnly ? base::Status::Error(path + ": the file is read-only")
                                        : SavePageFile(*setup_.fs, page, path, CurrentSaveSettings());
    if (!saved) {
        Ask(Joined({Entry(162), path}), static_cast<int>(DialogType::kError), dialogs::kButtonsOk);
        return false;
    }
    // From here on the file is written, so the lists and captions may take the path. A failed save
    // has returned before touching them.
    AddRFile(path, {});
    std::string added = path;
    setup_.later->AddToProject(added);
    setup_.later->UpdatePqnet();
    // The path may be new after a Save As, so the tab gets the name again before the Windows menu
    // copies it.
    setup_.pageControl->SetPageCaption(pageNo - 1, std::string(NamePart(path)));
    UpdatePagesList();
    SetWindowCaption();
    return true;
}

bool PageHost::Enregistrer1Click() {
    TPage* page = pages_.Current();
    if (page == nullptr) return false;
    if (!page->HasEditor()) {
        // A plug-in saves its own document and reports its own failures.
        if (page->SaveFunc != nullptr && page->Handle != nullptr) page->SaveFunc(page->Handle, 0, 0);
        // Only tells that the page has a save function, not that the document was saved.
        return page->SaveFunc != nullptr;
    }
    // A page still called by the untitled name has no file yet, so the user is asked for one.
    if (page->FileName == Entry(1)) return Enregistrersous1Click();
    if (page->IsScript) setup_.later->UpdatePqnet();
    return SaveFileAs(pages_.CurrentNo(), page->FileName);
}

bool PageHost::Enregistrersous1Click() {
    TPage* page = pages_.Current();
    if (page == nullptr) return false;
    if (!page->HasEditor()) {
        if (page->SaveFunc == nullptr || page->Handle == nullptr) return false;
        // No name back: the save was cancelled or failed, and the page
        // keeps the name it had.
        const char* name = page->SaveFunc(page->Handle, 1, 0);
        if (name == nullptr || *name == '\0') return false;
        // The name is copied into the page's own string at once, so the plug-in's buffer is not
        // needed afterwards.
        page->FileName = name;
        AddRFile(page->FileName, page->PluginId);
        SetWindowCaption();
        UpdatePagesList();
        return true;
    }
    ui::FileDialog::Options options;
    if (page->IsScript) {
        options.filter = Joined({Entry(123), " (", kScriptPatterns, ")|", kScriptPatternsUpper, "|", Entry(4),
                                 " (*.*)|*.*"});
    } else {
        options.filter = Joined({Entry(124), " (*.txt,*.text)|*.TXT;*.TEXT|", Entry(4), " (*.*)|*.*"});
    }
    // The dialog's own question must stay off: it would ask about the name as typed, while the
    // extension is added only afterwards. The check further down asks about the final name.
    options.overwritePrompt = false;
    options.fileMustExist = false;
    if (page->FileName != Entry(1)) options.fileName = page->FileName;
    ui::FileDialog dialog(options);
    if (!dialog.ExecuteSave(setup_.window->Handle()) || dialog.files.empty()) return false;
    std::string name = dialog.files.front();
    // Typing intro gives intro.pq on a script page and intro.txt on a text page. A name with an
    // extension is left alone.
    if (ExtensionOf(name).empty()) name += page->IsScript ? ".pq" : ".txt";
    if (setup_.fs->Exists(name) &&
        Ask(Joined({name, ": ", Entry(142), "\r\n", Entry(143), " ?"}), static_cast<int>(DialogType::kWarning),
            dialogs::kButtonsYesNo) != dialogs::kResultYes)
        return false;
    return SaveFileAs(pages_.CurrentNo(), name);
}

// Saves the modified pages that have a file, without bringing them to the front. Pages still
// untitled are passed over, and a page that fails does not stop the rest.
void PageHost::SaveAll() {
    if (const TPage* page = pages_.Current(); page != nullptr && page->IsScript) setup_.later->UpdatePqnet();
    for (int pageNo = 1; pageNo <= pages_.Count(); ++pageNo) {
        TPage& page = pages_.At(pageNo);
        if (page.HasEditor() && page.FileName != Entry(1) && page.IsModified()) SaveFileAs(pageNo, page.FileName);
    }
}

void PageHost::Imprimer1Click(int tag) {
    TPage* page = pages_.Current();
    textedit::View* view = CurrentView();
    if (page == nullptr || view == nullptr || page->Memo->document().TextLength() == 0) {
        Ask(Joined({Entry(186), "."}), static_cast<int>(DialogType::kError), dialogs::kButtonsOk);
        return;
    }
    // When the view reports that nothing was printed, the method ends without the closing message.
    if (!view->Print(page->FileName, tag == 2)) return;
    Ask(Joined({Entry(175), "."}), static_cast<int>(DialogType::kInformation), dialogs::kButtonsOk);
}

// --- outside changes ------------------------------------------------------------

void PageHost::CheckOutsideChanges() {
    // A question shown below runs its own message loop, which can lead back here. The flag makes
    // such a nested call return, so that nobody is asked twice.
    if (askingOutside_) return;
    askingOutside_ = true;
    for (int pageNo = 1; pageNo <= pages_.Count(); ++pageNo) {
        TPage& page = pages_.At(pageNo);
        if (!page.HasEditor()) continue;
        const OutsideChange change = CheckOutsideChange(*setup_.fs, page);
        if (change == OutsideChange::kNone) continue;
        // Asked once per change: the answer decides what the page holds.
        page.stamp = StampOf(*setup_.fs, page.FileName);
        if (change == OutsideChange::kModified) {
            if (Ask(Joined({page.FileName, " ", Entry(17), "\r\n", Entry(18), " ?"}),
                    static_cast<int>(DialogType::kConfirmation), dialogs::kButtonsYesNo) != dialogs::kResultYes)
                continue;
            // Loading replaces the text, so the caret is noted first. The new text may be shorter,
            // which is why the position is clamped before it is used.
            const textedit::Position caret = page.Memo->editor().Caret();
            if (LoadPageFile(*setup_.fs, page, page.FileName, setup_.editorTexts()))
                page.Memo->editor().MoveTo(page.Memo->document().Clamp(caret));
            continue;
        }
        // Gone: the text is only in the editor now.
        page.Memo->document().SetModified(true);
        if (Ask(Joined({page.FileName, " ", Entry(19), "\r\n", Entry(20), " ?"}),
                static_cast<int>(DialogType::kWarning), dialogs::kButtonsYesNo) != dialogs::kResultYes)
            continue;
        // Makes the page current first, so that the user sees it and the list's choice of a
        // neighbour starts from it.
        SwitchTo(pageNo);
        page.Memo->document().SetModified(false);
        ReleasePage(pageNo);
        // The next page has moved down to this number: after closing page 2, the former page 3 is
        // number 2 and must still be looked at.
        --pageNo;
        if (!pages_.Empty()) {
            const int next = pages_.CurrentNo();
            setup_.pageControl->SetActivePage(next - 1);
            EnterPage(next, true);
        } else {
            ShowMenusFor(nullptr);
            SetWindowCaption();
        }
        UpdatePagesList();
        if (setup_.pagesChanged) setup_.pagesChanged();
    }
    askingOutside_ = false;
}

// --- editing ---------------------------------------------------------------------

textedit::View* PageHost::FocusedView() const {
    // Gives the current view only while it has the keyboard focus. Undo, redo and the clipboard
    // commands use this, so they leave the text alone while the user is typing somewhere else.
    textedit::View* view = CurrentView();
    return view != nullptr && GetFocus() == view->Handle() ? view : nullptr;
}

void PageHost::Undo() {
    textedit::View* view = FocusedView();
    if (view == nullptr) return;
    // The word being typed is closed first, so that the undo takes back the whole word.
    if (setup_.prefs->wholeWordsUndo) wordUndo_.Close(view->document());
    if (view->document().CanUndo()) view->editor().Undo();
    view->Invalidate();
}

void PageHost::Redo() {
    textedit::View* view = FocusedView();
    if (view == nullptr || !view->document().CanRedo()) return;
    view->editor().Redo();
    view->Invalidate();
}

void PageHost::Allerligne1Click() {
    const std::string answer = dialogs::CustomInputBox(Entry(7), Entry(8), "");
    const std::optional<int> lineNo = ParseLineNumber(answer);
    textedit::View* view = CurrentView();
    if (view == nullptr) return;
    // The focus goes back to the text before the answer is looked at, so this happens for a
    // cancelled or unusable input too.
    view->SetFocus();
    if (!lineNo) return;
    GoToLine(view->editor(), *lineNo);
    view->ScrollToCaret();
}

void PageHost::Margin1Click() {
    ui::MenuItem* item = Item("margin1");
    if (item == nullptr) return;
    // The check mark of the menu item holds the state: it is flipped first, and the preference
    // then follows it.
    item->SetChecked(!item->Checked());
    setup_.prefs->markerShown = item->Checked();
    if (textedit::View* view = CurrentView())
        view->SetRightMargin(item->Checked() && setup_.prefs->markerColumn > 0 ? setup_.prefs->markerColumn : -1);
}

void PageHost::Setmarker1Click() {
    // An answer that is no valid column leaves the marker, the menu and the preferences as they
    // were.
    const std::optional<int> column = ParseMarkerColumn(dialogs::CustomInputBox(Entry(13), Entry(14), ""));
    if (!column) return;
    if (textedit::View* view = CurrentView()) view->SetRightMargin(*column);
    if (ui::MenuItem* item = Item("margin1")) item->SetChecked(true);
    setup_.prefs->markerShown = true;
    setup_.prefs->markerColumn = *column;
}

// Switches all script pages together, so they go on sharing one parser. Text pages have none and
// are skipped.
void PageHost::PresetSelect(int preset) {
    if (preset < 1 || preset > 4) return;
    Prefs& prefs = *setup_.prefs;
    prefs.preset = preset;
    bool first = true;
    for (int n = 1; n <= pages_.Count(); ++n) {
        TPage& page = pages_.At(n);
        if (!page.IsScript || !page.HasEditor()) continue;
        page.Memo->SetParser(parsers_[static_cast<size_t>(preset - 1)].get());
        // Once is enough, because the pages in this loop all get the same parser.
        if (first && setup_.templates != nullptr) page.Memo->parser()->Templates().Load(*setup_.templates);
        first = false;
        textedit::PageOptions options = page.Memo->Options();
        options.options = PresetSwitchOptions(prefs.showAllChars);
        options.rightMargin = PresetSwitchMargin(prefs.markerShown, prefs.markerColumn);
        options.showFocusLine = prefs.showFocusLine;
        page.Memo->SetOptions(options);
    }
}

void PageHost::LoadTemplates() {
    if (setup_.templates == nullptr) return;
    for (int n = 1; n <= pages_.Count(); ++n) {
        TPage& page = pages_.At(n);
        if (!page.IsScript || !page.HasEditor() || page.Memo->parser() == nullptr) continue;
        page.Memo->parser()->Templates().Load(*setup_.templates);
        // Stops after the first script page with a parser: the script pages share the chosen
        // preset's parser, so its templates then serve the others as well.
        return;
    }
}

void PageHost::PrefsChanged() {
    const Prefs& prefs = *setup_.prefs;
    // Sets or clears a single bit and leaves the others as they are, unlike ApplyPageOptions,
    // which writes the whole flag word.
    auto flag = [](uint32_t& options, uint32_t bit, bool on) { options = on ? options | bit : options & ~bit; };
    for (int n = 1; n <= pages_.Count(); ++n) {
        TPage& page = pages_.At(n);
        if (!page.HasEditor()) continue;
        textedit::PageOptions options = page.Memo->Options();
        flag(options.options, textedit::kOptTabToColumn, prefs.smartTab);
        if (page.IsScript) {
            flag(options.options, textedit::kOptShowAllCharacters, prefs.showAllChars);
            options.showFocusLine = prefs.showFocusLine;
        }
        page.Memo->SetOptions(options);
    }
}

void PageHost::Style1Click() {
    setup_.prefs->commentStyle = !setup_.prefs->commentStyle;
    if (ui::MenuItem* item = Item("Style1")) {
        item->SetTag(setup_.prefs->commentStyle ? 1 : 0);
        item->SetCaption(CommentStyleCaption(Entry(16), setup_.prefs->commentStyle));
    }
}

void PageHost::FindNext1Click() {
    // Cleared before anything else, so that without a view the result is no match. The replace
    // dialog's steps work with the same flag.
    foundMatch_ = false;
    textedit::View* view = CurrentView();
    if (view == nullptr) return;
    foundMatch_ = FindNextMatch(view->editor(), view->page().searchText);
    if (foundMatch_) view->ScrollToCaret();
}

void PageHost::Remplacer1Click() {
    textedit::View* view = CurrentView();
    if (view == nullptr) return;
    const textedit::EditModel& editor = view->editor();
    // A selection takes precedence as the text to look for; otherwise it is the page's last search
    // text.
    const std::string find = editor.HasSelection() ? editor.SelectedText() : view->page().searchText;
    replaceDialog_->Show(setup_.window->Handle(), find);
}

void PageHost::OnReplaceRequest(int action, const std::string& find, const std::string& replace, bool matchCase,
                                bool wholeWord) {
    textedit::View* view = CurrentView();
    if (view == nullptr) return;
    // Remembered before the action is looked at, so even closing the dialog keeps the text for the
    // next search.
    view->page().searchText = find;
    setup_.prefs->findText = find.substr(0, kMaxHeaderValueLength);
    const textedit::FindOptions options{.matchCase = matchCase, .wholeWord = wholeWord};
    using Action = ui::FindReplaceDialog::Action;
    switch (static_cast<Action>(action)) {
        case Action::FindNext:
            FindStep(view->editor(), find, options, foundMatch_);
            break;
        case Action::Replace:
            ReplaceStep(view->editor(), find, replace, options, foundMatch_);
            break;
        case Action::ReplaceAll:
            // A word being typed must not become part of the same undo step as the replacements.
            wordUndo_.Close(view->document());
            ReplaceAllMatches(view->editor(), find, replace, options, foundMatch_);
            replaceDialog_->Close();
            break;
        case Action::Close:
            return;
    }
    view->ScrollToCaret();
    view->Invalidate();
}

// Sees each key before the view handles it. Setting key to 0 marks it as used up, so the view does
// nothing more with it.
void PageHost::MyKeyDown(textedit::View& view, uint16_t& key, bool shift, bool ctrl, bool alt) {
    if (setup_.assist != nullptr) setup_.assist->KeyDown();
    if (key == vk::kInsert) {
        if (ctrl && !shift && !alt) {
            const std::string text = CopyLineOrSelection(view.editor());
            (void)ui::SetClipboardText(setup_.window->Handle(), text);
            // Drops the selection after copying by moving the caret to where it already is.
            if (view.editor().HasSelection()) view.editor().MoveTo(view.editor().Caret());
            key = 0;
            return;
        }
        if (shift && !ctrl && !alt) {
            view.PasteFromClipboard();
            key = 0;
            return;
        }
        // Reached by Insert without Alt, once the copy and paste combinations have returned. The
        // status panel's text is switched between INS and REP, and the key goes on to the view
        // unchanged.
        if (!alt) {
            const std::string mode = setup_.statusBar->PanelText(5) == "INS" ? "REP" : "INS";
            setup_.statusBar->SetPanelText(5, mode);
        }
    }
    if (setup_.prefs->wholeWordsUndo) wordUndo_.KeyDown(view.document(), key, ctrl);
}

void PageHost::OnShortCut(uint16_t key, bool shift, bool ctrl, bool alt, bool& handled) {
    // While a modal dialog is up its keys are its own: F4 or Ctrl+1 typed
    // there must not close or switch the pages behind it.
    if (!IsWindowEnabled(setup_.window->Handle())) return;
    // While the member list is busy the key is left to it, and handled stays as the caller set it.
    if (setup_.assist != nullptr && setup_.assist->MemberListBusy()) return;
    KeysDown keys;
    // The high bit of GetKeyState tells that a key is down; the low bit, its toggle state, is of
    // no interest here.
    for (int code = 1; code < 256; ++code) keys[static_cast<size_t>(code)] = (GetKeyState(code) & 0x8000) != 0;
    // The event's own key and modifiers are set after the loop, so they win over the polled state.
    keys.set(key);
    keys[vk::kShift] = shift;
    keys[vk::kControl] = ctrl;
    keys[vk::kMenu] = alt;

    ChordContext context;
    textedit::View* view = FocusedView();
    context.editorActive = view != nullptr;
    if (view != nullptr) {
        context.hasSelection = view->editor().HasSelection();
        context.selectionHasLineBreak = view->editor().SelectionStart().line != view->editor().SelectionEnd().line;
    }
    context.pageCount = pages_.Count();
    context.currentPage = pages_.CurrentNo();
    // Decides on all the steps from the state before the first one runs. The page numbers in them
    // are those of that moment.
    const ChordResult result = ShortCutChords(keys, context);
    if (result.counted && setup_.keyCounted) setup_.keyCounted();
    for (const ChordStep& step : result.steps) RunChord(step);
    handled = result.handled;
}

void PageHost::RunChord(const ChordStep& step) {
    textedit::View* view = CurrentView();
    switch (step.action) {
        case ChordAction::kCutLine:
            if (view != nullptr) (void)ui::SetClipboardText(setup_.window->Handle(), CutLineOrSelection(view->editor()));
            break;
        case ChordAction::kDeleteLine:
            if (view != nullptr) DeleteLineOrSelection(view->editor());
            break;
        case ChordAction::kBlockIndent:
            if (view != nullptr) view->editor().BlockIndent(kBlockIndentStep);
            break;
        case ChordAction::kBlockUnindent:
            if (view != nullptr) view->editor().BlockUnindent(kBlockIndentStep);
            break;
        case ChordAction::kSave: Enregistrer1Click(); break;
        case ChordAction::kForgetErrorLine:
            if (setup_.forgetErrorLine) setup_.forgetErrorLine();
            break;
        case ChordAction::kRedo: Redo(); break;
        case ChordAction::kUndo: Undo(); break;
        case ChordAction::kUpperCase:
        case ChordAction::kLowerCase:
            if (view != nullptr) ChangeSelectionCase(view->editor(), step.action == ChordAction::kUpperCase);
            break;
        case ChordAction::kNextPage: SwitchTo(pages_.NextNo()); break;
        case ChordAction::kPreviousPage: SwitchTo(pages_.PreviousNo()); break;
        case ChordAction::kQuit:
            if (setup_.quit) setup_.quit();
            // Returns at once, because after quitting no view should be touched any more.
            return;
        case ChordAction::kSelectPage: SwitchTo(step.pageNo); break;
        case ChordAction::kClosePage: Fermer1Click(); break;
        case ChordAction::kStopThumbnails: break;  // the production assistant's
    }
    // The view is fetched again, since the step may have closed its page or moved to another.
    if (textedit::View* now = CurrentView()) now->Invalidate();
}

// Runs the menu handler of that name. The result tells whether the name is known here, not whether
// the command succeeded: a cancelled save still gives true.
bool PageHost::MenuCommand(std::string_view handler, int tag) {
    textedit::View* view = CurrentView();
    if (handler == "Nouveau1Click") {
        // Tag 1 asks for a text page. Any other value makes a script, which then gets its header
        // values below.
        NewFile(tag == 1);
        if (tag != 1) {
            if (setup_.newScript) setup_.newScript();
            // NewFile has just made the new page current, so this is the page that was added.
            TPage& added = *pages_.Current();
            SetEditorHeaderValues(added.Header, setup_.editorTexts());
            // A page loaded from a file can bring its own production date; a new script starts
            // with today.
            added.Header[kHeaderProductionDate - 1] = setup_.editorTexts().today;
            setup_.later->UpdatePqnet();
        }
        UpdatePagesList();
    } else if (handler == "Ouvrir1Click") {
        Ouvrir1Click();
    } else if (handler == "editheader1Click") {
        // A changed value reaches the file with the next save, so the page
        // must say it has something to save.
        TPage* page = pages_.Current();
        if (page != nullptr && page->IsScript && page->HasEditor() &&
            EditScriptHeader(page->Header, setup_.language->CurrentLanguage())) {
            page->Memo->document().SetModified(true);
        }
    } else if (handler == "Enregistrer1Click") {
        Enregistrer1Click();
    } else if (handler == "Enregistrersous1Click") {
        Enregistrersous1Click();
    } else if (handler == "SaveAll1Click") {
        SaveAll();
    } else if (handler == "Fermer1Click") {
        Fermer1Click();
    } else if (handler == "CloseAll1Click") {
        CloseAll1Click();
    } else if (handler == "Imprimer1Click") {
        Imprimer1Click(tag);
    } else if (handler == "Configurationdelimpression1Click") {
        ui::PrinterSetup(setup_.window->Handle());
    } else if (handler == "RfileSelect") {
        RfileSelect(tag);
    } else if (handler == "Nextfile1Click") {
        SwitchTo(pages_.NextNo());
    } else if (handler == "Previousfile1Click") {
        SwitchTo(pages_.PreviousNo());
    } else if (handler == "Allerligne1Click") {
        Allerligne1Click();
    } else if (handler == "Margin1Click") {
        Margin1Click();
    } else if (handler == "Setmarker1Click") {
        Setmarker1Click();
    } else if (handler == "Style1Click") {
        Style1Click();
    } else if (handler == "Dfaire1Click") {
        Undo();
    } else if (handler == "Refairecommande1Click") {
        Redo();
    } else if (view == nullptr) {
        // Everything below acts on the current page's editor.
        return handler == "Couper1Click" || handler == "Copier1Click" || handler == "Coller1Click" ||
               handler == "SelectAll1Click" || handler == "Chercher1Click" || handler == "FindNext1Click" ||
               handler == "Remplacer1Click" || handler == "Togglecomment1Click" ||
               handler == "Togglemarker1Click" || handler == "Nextmarker1Click" ||
               handler == "Previousmarker1Click" || handler == "Clearallmarkers1Click";
    } else if (handler == "Couper1Click") {
        // The clipboard commands need the focus in the text, so a shortcut pressed in another
        // control does not change the page behind it.
        if (FocusedView() != nullptr) view->CutToClipboard();
    } else if (handler == "Copier1Click") {
        if (FocusedView() != nullptr && view->editor().HasSelection()) view->CopyToClipboard();
    } else if (handler == "Coller1Click") {
        if (FocusedView() != nullptr) view->PasteFromClipboard();
    } else if (handler == "SelectAll1Click") {
        if (FocusedView() != nullptr) view->editor().SelectAll();
    } else if (handler == "Chercher1Click") {
        view->ShowFindDialog();
    } else if (handler == "FindNext1Click") {
        FindNext1Click();
    } else if (handler == "Remplacer1Click") {
        Remplacer1Click();
    } else if (handler == "Togglecomment1Click") {
        ToggleComment(view->editor(), setup_.prefs->commentStyle);
    } else if (handler == "Togglemarker1Click") {
        ToggleBookmark(view->editor());
    } else if (handler == "Nextmarker1Click" || handler == "Previousmarker1Click") {
        GoToBookmark(view->editor(), handler == "Nextmarker1Click");
    } else if (handler == "Clearallmarkers1Click") {
        ClearBookmarks(view->document());
    } else {
        return false;
    }
    // Fetched again because the command may have opened, closed or changed the page since view was
    // read at the top.
    if (textedit::View* now = CurrentView()) {
        now->ScrollToCaret();
        now->Invalidate();
    }
    return true;
}

void StartProgramWithFile(const std::string& program, const std::string& file) {
    std::string command = program;
    command += " \"";
    command += file;
    command += '"';
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // The handle fields count only with STARTF_USESTDHANDLES, and this in turn needs the handles
    // to be inherited, which is the TRUE in the call below.
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_SHOWNORMAL;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    // The command line is passed as the string's own writable buffer. If the start fails, the
    // function returns without a message.
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return;
    // Closing the two handles does not end the program; it only gives up this process's hold on
    // it. Left open, they would leak with each start.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace shell
