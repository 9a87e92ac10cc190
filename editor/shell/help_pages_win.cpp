// The main window's help: see help_pages_win.h.
#include "editor/shell/help_pages_win.h"

#include <windows.h>

#include <algorithm>

#include "editor/shell/instruction_dictionary.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/prefs_record.h"
#include "ui/dialogs/message_dialog_win.h"
#include "ui/locale/main_strings.h"
#include "ui/textedit/view_win.h"
#include "ui/win/pages_win.h"
#include "ui/win/shell_open_win.h"

namespace shell {

// Finds the word for the language help. A selection wins over the caret, and a missing page, a
// page without an editor or an empty document gives an empty word, for which HelpTarget opens a
// start page.
HelpWord HelpCommands::WordOfActivePage() const {
    const TPage* page = setup_.pages->Pages().Current();
    if (page == nullptr || !page->HasEditor()) return {};
    const textedit::EditModel& editor = page->Memo->editor();
    if (editor.HasSelection()) return SelectedWord(editor.SelectedText());
    const textedit::Document& document = page->Memo->document();
    const std::string text = document.Text();
    if (text.empty()) return {};
    const int64_t caret = document.OffsetOf(document.Clamp(editor.Caret()));
    return WordAtCaret(text, static_cast<size_t>(caret));
}

// Works out the target first, then tries three ways to show it: the help page already open for
// this kind, a new browser page, and finally the shell.
void HelpCommands::Help(HelpKind kind) {
    HelpSources sources;
    sources.userGuideFolder = GetUserGuidePath(*setup_.settings);
    sources.localHelp = !sources.userGuideFolder.empty() && setup_.fs->IsFile(sources.userGuideFolder + "index.htm");
    sources.online = setup_.prefs->onlineDoc;
    sources.editorFolder = setup_.prefs->editorFolder;
    InstructionDictionary dictionary(*setup_.fs);
    // The dictionary file is chosen only when HelpTarget asks for a page, so editor help and words
    // of fewer than two characters skip it. The references it captures are good only during this
    // call.
    const HelpPageLookup lookup = [&](const std::string& word, int argumentCount, bool local) {
        dictionary.SetDictionaryFile(
            GetDictionaryPath(*setup_.fs, setup_.prefs->editorFolder, sources.userGuideFolder), kDictionaryFileName);
        return dictionary.GetHelpPage(word, argumentCount, local);
    };
    const HelpWord word = kind == HelpKind::kLanguage ? WordOfActivePage() : HelpWord{};
    lastTarget_ = HelpTarget(kind, word, sources, lookup);

    const int index = kind == HelpKind::kLanguage ? 0 : 1;
    const std::string name(kind == HelpKind::kLanguage ? kLanguageHelpName : kEditorHelpName);
    if (browsers_[index] != nullptr) {
        // A held browser is reused only if its page can still be found; otherwise a new one is
        // made below and replaces it.
        if (const int pageNo = setup_.pages->Pages().FindFile(name); pageNo != 0) {
            setup_.pages->ActivatePage(pageNo);
            browsers_[index]->Navigate(lastTarget_);
            return;
        }
    }
    std::shared_ptr<HelpBrowser> browser;
    if (setup_.makeBrowser) browser = setup_.makeBrowser(kind);
    if (browser != nullptr) {
        ui::TabSheet& sheet =
            setup_.pages->AddSheetPage(name, setup_.language->Text(kind == HelpKind::kLanguage ? 115 : 167));
        ui::PageControl* control = setup_.pageControl;
        const auto place = [control, &sheet](HelpBrowser& shown) {
            RECT area{};
            GetClientRect(control->Handle(), &area);
            // The browser is kept 10 pixels narrower and 30 lower in height than the control: 800
            // by 600 gives 790 by 570. The lower bound of 0 keeps a tiny window from producing a
            // negative size.
            shown.Place(sheet.Handle(), std::max<LONG>(0, area.right - 10), std::max<LONG>(0, area.bottom - 30));
        };
        place(*browser);
        // The handler holds a weak pointer, since a shared one would keep the browser alive after
        // PageClosing let it go. Once it is gone, a resize does nothing.
        sheet.onResize = [place, weak = std::weak_ptr<HelpBrowser>(browser)] {
            if (const std::shared_ptr<HelpBrowser> shown = weak.lock()) place(*shown);
        };
        browsers_[index] = browser;
        // The kinds are single bits, so language and editor help can be open together; PageClosing
        // clears the bit again.
        helpPageFlags_ |= static_cast<int>(kind);
        browser->Navigate(lastTarget_);
        return;
    }
    // Reached when no browser could be made. No page is added and the flags stay as they are.
    const base::Status opened =
        setup_.shellOpen ? setup_.shellOpen(lastTarget_) : ui::ShellOpen(nullptr, lastTarget_, SW_SHOWNORMAL);
    if (!opened) dialogs::CustomMessageDlg(opened.Message(), dialogs::DialogType::kError, dialogs::kButtonsOk);
}

// Matches the path against the two help names, so closing any other page changes nothing. Dropping
// the browser here also makes the next Help call build a new page.
void HelpCommands::PageClosing(const std::string& path) {
    for (HelpKind kind : {HelpKind::kLanguage, HelpKind::kEditor}) {
        if (path != (kind == HelpKind::kLanguage ? kLanguageHelpName : kEditorHelpName)) continue;
        browsers_[kind == HelpKind::kLanguage ? 0 : 1].reset();
        helpPageFlags_ &= ~static_cast<int>(kind);
    }
}

void HelpCommands::OpenExample() {
    const std::optional<std::string> folder = ExampleFolder(*setup_.fs, setup_.prefs->editorFolder);
    if (!folder) {
        dialogs::CustomMessageDlg(setup_.language->Text(208), dialogs::DialogType::kError, dialogs::kButtonsOk);
        return;
    }
    // The change of directory affects the whole process and comes before the command, so the
    // command already runs in the example folder.
    SetCurrentDirectoryA(folder->c_str());
    setup_.pages->MenuCommand("Ouvrir1Click", 0);
}

}  // namespace shell
