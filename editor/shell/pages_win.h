// The main window's pages as windows: one tab sheet of PageControl1 per
// page with the editor view of a script or text page, the File, Edit,
// Script and Windows menus' page commands, the replace dialog, the key
// chords and the questions about unsaved or outside-changed files. What to
// do is decided by the window-free units (page_list, page_files,
// find_replace, edit_commands, key_chords); this file shows it.
#ifndef ORBELIN_EDITOR_SHELL_PAGES_WIN_H
#define ORBELIN_EDITOR_SHELL_PAGES_WIN_H

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/settings_store.h"
#include "editor/shell/edit_commands.h"
#include "editor/shell/key_chords.h"
#include "editor/shell/later_parts.h"
#include "editor/shell/page_files.h"
#include "editor/shell/page_list.h"
#include "editor/shell/prefs_record.h"
#include "ui/locale/main_strings.h"
#include "ui/model/menu_model.h"
#include "ui/textedit/parser.h"

namespace textedit {
class View;
}
namespace ui {
class Control;
class FindReplaceDialog;
class Form;
class PageControl;
class StatusBar;
class TabSheet;
}  // namespace ui

namespace shell {

// Code assist's side of the pages: every editor's hooks, the page entered,
// the view that goes, and the member list that keeps the key chords away.
class PageAssistHooks {
public:
    virtual ~PageAssistHooks() = default;
    virtual void ViewMade(textedit::View& view) = 0;
    // Every key-down in an editor (MyKeyDown).
    virtual void KeyDown() = 0;
    // The current page changed; view is null on a page without an editor.
    virtual void PageEntered(textedit::View* view, bool isScript) = 0;
    virtual void ViewGoing(textedit::View& view) = 0;
    virtual bool MemberListBusy() const = 0;
};

struct PageHostSetup {
    // The text a drag from source brings to a script page (dropped at the
    // caret); empty when the page does not take it.
    std::function<std::string(ui::Control& source)> droppedText;
    ui::Form* window = nullptr;
    ui::PageControl* pageControl = nullptr;
    ui::MenuModel* menu = nullptr;
    ui::MenuModel* pagePopup = nullptr;
    ui::StatusBar* statusBar = nullptr;
    Prefs* prefs = nullptr;
    const locale::MainLanguage* language = nullptr;
    base::FileSystem* fs = nullptr;
    LaterParts* later = nullptr;
    PageAssistHooks* assist = nullptr;  // may be null
    std::vector<PathEntry>* recentFiles = nullptr;
    // The code templates as lines (TemplatesList), which script pages load
    // into their parser's store; may be null.
    const std::vector<std::string>* templates = nullptr;
    const std::string* windowTitle = nullptr;
    // The editor's texts of the first header lines and today's date.
    std::function<EditorTexts()> editorTexts;
    // Quit through the window's close; the page count or current page moved.
    std::function<void()> quit;
    std::function<void()> pagesChanged;
    // A new script page was made; a key went through the chords.
    std::function<void()> newScript;
    std::function<void()> keyCounted;
    // A page is about to close (its file); a key or a page change ends the
    // run's error mark.
    std::function<void(const std::string& path)> pageClosing;
    std::function<void()> forgetErrorLine;
};

class PageHost : public PageOperations {
public:
    explicit PageHost(const PageHostSetup& setup);
    ~PageHost() override;
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    // PageOperations.
    bool LoadFile(const std::string& path, const std::string& extraText) override;
    std::vector<ModifiedPageEntry> ModifiedPages() override;
    void ActivatePage(int pageNo) override;
    bool SavePage(int pageNo) override;
    void ClosePages() override;
    bool MenuCommand(std::string_view handler, int tag) override;

    // The parser of preset 1 to 4 (4: Custom).
    textedit::Parser& PresetParser(int preset) { return *parsers_[static_cast<size_t>(preset - 1)]; }
    void NewFile(bool textPage);
    // False when the write failed; the page then keeps its name and stays
    // modified.
    bool SaveFileAs(int pageNo, const std::string& path);
    bool ValidFileHeader(const std::string& path);

    // The pages as the editor ini keeps them at exit.
    std::vector<PathEntry> OpenPages() const;
    // Asks about the files other programs changed or deleted.
    void CheckOutsideChanges();
    void Style1Click();
    // Every script page takes the preset's parser and the options a switch
    // gives; the first one's parser takes the code templates.
    void PresetSelect(int preset);
    // The template store of the first script page's parser takes the code
    // templates; nothing without a script page.
    void LoadTemplates();
    // The preferences dialog was confirmed: every editor page follows "Smart
    // tab", every script page "Show all chars" and "Show focus line".
    void PrefsChanged();
    // The File menu's recent-file items show the list again.
    void RecentFilesChanged();
    // A file moved: its recent-file entry follows it.
    void RenameRecentFile(const std::string& oldPath, const std::string& newPath);

    // Tool and plug-in pages. A new page without an editor, made current;
    // its tab sheet's window is the parent of the page's window.
    HWND AddPluginSheet(std::string_view caption);
    // Makes the page of that sheet current; false when no page has it.
    bool ActivatePluginSheet(HWND sheet);
    // The window fills the current page's sheet from now on.
    void HostInCurrent(HWND window);

    PageList& Pages() { return pages_; }
    // The name of a page never saved, in the language in use.
    std::string UntitledName() const { return Entry(1); }
    // A page without an editor for a window of another part (a help page's
    // browser), made the active page; its sheet.
    ui::TabSheet& AddSheetPage(const std::string& fileName, std::string_view caption);
    // The engine's vocabulary, for every script page's colouring.
    void SetKeywords(const textedit::KeywordTable& keywords);
    textedit::View* ViewOf(int pageNo) const;
    textedit::View* CurrentView() const { return ViewOf(pages_.CurrentNo()); }
    ui::FindReplaceDialog* ReplaceDialog() const { return replaceDialog_.get(); }

private:
    struct PageWindows {
        ui::TabSheet* sheet = nullptr;
        textedit::View* view = nullptr;
    };

    std::string Entry(int index) const { return setup_.language->Text(index); }
    int Ask(std::string_view text, int type, int buttons) const;
    SaveSettings CurrentSaveSettings() const;
    ui::MenuItem* Item(std::string_view name) const { return setup_.menu->Find(name); }

    // Pages.
    PageWindows MakeWindows(TPage& page, std::string_view caption);
    void ApplyPageOptions(TPage& page);
    void AppendPage(std::unique_ptr<TPage> page, std::string_view caption);
    void EnterPage(int pageNo, bool focus);
    void SwitchTo(int pageNo);
    void ShowMenusFor(const TPage* page);
    void SetWindowCaption();
    void ReleasePage(int pageNo);
    bool Fermer1Click();
    bool CloseAll1Click();
    void UpdatePagesList();
    void UpdateCurrentPage();
    void AddRFile(std::string_view path, std::string_view extra);
    void RfileSelect(int tag);
    bool OpenAsText(const std::string& path);
    bool OpenScript(const std::string& path);
    void RouteToPlugin(const std::string& path, const std::string& extraText);

    // Saving.
    bool Enregistrer1Click();
    bool Enregistrersous1Click();
    void SaveAll();
    void Ouvrir1Click();
    void Imprimer1Click(int tag);

    // Editing.
    textedit::View* FocusedView() const;
    void Undo();
    void Redo();
    void Allerligne1Click();
    void Margin1Click();
    void Setmarker1Click();
    void FindNext1Click();
    void Remplacer1Click();
    void OnReplaceRequest(int action, const std::string& find, const std::string& replace, bool matchCase,
                          bool wholeWord);
    void MyKeyDown(textedit::View& view, uint16_t& key, bool shift, bool ctrl, bool alt);
    void OnShortCut(uint16_t key, bool shift, bool ctrl, bool alt, bool& handled);
    void RunChord(const ChordStep& step);

    PageHostSetup setup_;
    PageList pages_;
    std::vector<PageWindows> windows_;  // index pageNo - 1
    std::array<std::unique_ptr<textedit::Parser>, 4> parsers_;
    WordUndo wordUndo_;
    bool foundMatch_ = false;
    std::unique_ptr<ui::FindReplaceDialog> replaceDialog_;
    bool askingOutside_ = false;
};

// Starts program with the file as its one argument, in double quotes, shown
// normally; whether it started is not looked at (the external tools' way).
void StartProgramWithFile(const std::string& program, const std::string& file);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_PAGES_WIN_H
