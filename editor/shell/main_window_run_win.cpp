// The main window's script runs: see main_window_run_win.h.
#include "editor/shell/main_window_run_win.h"

#include <windows.h>

#include <algorithm>

#include "editor/shell/later_parts.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/prefs_record.h"
#include "editor/shell/script_header.h"
#include "ui/dialogs/message_dialog_win.h"
#include "ui/locale/main_strings.h"
#include "ui/model/menu_model.h"
#include "ui/textedit/view_win.h"
#include "ui/win/application_win.h"
#include "ui/win/bars_win.h"
#include "ui/win/pages_win.h"

namespace shell {
namespace {

// A tool page's run waits this long for the player between two looks at the
// pipe and the message queue, instead of spinning.
constexpr DWORD kToolRunWaitMs = 5;

// Changes the priority of the editor's own process. Each way out of a run has to call it with
// false: a failed start, RunFinished, EndRun and the end of PRunScript.
void SetPriority(bool idle) {
    SetPriorityClass(GetCurrentProcess(), idle ? IDLE_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
}

// The output with its error line shown with another number.
std::string WithShownLine(const std::string& output, const std::string& shownLine) {
    // The search goes from the end, so the last line that holds "**Err" and also parses as an
    // error is the one replaced. The text around it is kept, and output without such a line comes
    // back unchanged.
    const std::vector<std::string> lines = OutputLines(output);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->find("**Err") == std::string::npos || !pq::ParseErrorLine(*line)) continue;
        const size_t at = output.rfind(*line);
        if (at == std::string::npos) break;
        std::string text = output.substr(0, at);
        text += shownLine;
        text += output.substr(at + line->size());
        return text;
    }
    return output;
}

}  // namespace

// The pages as the marking of a run's error sees them.
class RunCommands::Pages : public ErrorPages {
public:
    Pages(RunCommands& owner) : owner_(owner), pages_(*owner.setup_.pages) {}

    // An open page is brought to the front, and otherwise the file is loaded. The active path is
    // compared again at the end, because a successful load does not prove that this file now has
    // the active page.
    bool ActivatePageOf(const std::string& path) override {
        if (const int open = FindPage(path); open != 0) {
            pages_.ActivatePage(open);
        } else if (pages_.LoadFile(path, {}) && owner_.setup_.updateStructure) {
            owner_.setup_.updateStructure();
        }
        return SamePath(ActivePath(), path);
    }
    std::string ActivePath() override {
        // A page not saved yet, or no page at all, gives an empty path, so an untitled name is
        // never taken for a file.
        const TPage* page = pages_.Pages().Current();
        return page != nullptr && page->FileName != pages_.UntitledName() ? page->FileName : std::string();
    }
    bool ActiveHasHeader() override {
        const TPage* page = pages_.Pages().Current();
        return page != nullptr && page->HasHeader;
    }
    void MarkActiveLine(int lineNo) override { owner_.MarkLine(lineNo); }

    // Returns a page number counted from 1, so 0 is free to mean that the file is not open.
    int FindPage(const std::string& path) const {
        for (int pageNo = 1; pageNo <= pages_.Pages().Count(); ++pageNo) {
            if (SamePath(pages_.Pages().At(pageNo).FileName, path)) return pageNo;
        }
        return 0;
    }

private:
    RunCommands& owner_;
    PageHost& pages_;
};

// The memo's handlers capture this object, so the destructor has to take them off again before the
// memo can call into an object that is gone.
RunCommands::RunCommands(const RunCommandsSetup& setup) : setup_(setup) {
    ui::Memo& memo = *setup_.output;
    memo.onMouseUp = [this](ui::MouseButton, ui::ShiftState, ui::Point) { Memo1MouseUp(); };
    memo.onExit = [this] { Memo1Exit(); };
    memo.onDblClick = [this] { Memo1DblClick(); };
}

RunCommands::~RunCommands() {
    // The run is ended first, while the window, menu and output it reports to are still reachable
    // through the setup.
    EndRun();
    setup_.output->onMouseUp = nullptr;
    setup_.output->onExit = nullptr;
    setup_.output->onDblClick = nullptr;
}

std::string RunCommands::Entry(int index) const { return setup_.language->Text(index); }

bool RunCommands::Running() const { return setup_.window->ScriptRunning; }

void RunCommands::SetKillVisible(bool visible) {
    if (ui::MenuItem* kill = setup_.menu->Find("KillProcess1")) kill->SetVisible(visible);
}

// Takes a snapshot of the editor's state, lets FirstRunStep and ChooseRunTarget decide on it, and
// then starts the player without waiting for it. The result arrives later in RunFinished.
void RunCommands::Execute1Click(bool projectItem) {
    MainWindow& window = *setup_.window;
    PageHost& pages = *setup_.pages;
    const Prefs& prefs = *setup_.prefs;
    const auto request = [&] {
        RunRequest r;
        r.scriptRunning = window.ScriptRunning;
        r.projectItem = projectItem;
        r.saveBeforeRun = prefs.saveBeforeRun;
        r.viewerFolder = prefs.viewerFolder;
        // The player is looked for on the disk just when a folder is set, so an unset folder and a
        // missing player stay two separate messages.
        r.playerExists = !r.viewerFolder.empty() && setup_.fs->IsFile(PlayerPath(r.viewerFolder));
        if (const TPage* page = pages.Pages().Current()) {
            r.hasPages = true;
            r.activeUntitled = page->FileName == pages.UntitledName();
            if (!r.activeUntitled) r.activePath = page->FileName;
            r.activeIsScript = page->IsScript && page->HasEditor();
            r.activeHasHeader = page->HasHeader;
        }
        r.projectOpen = setup_.later->ProjectOpen();
        r.projectMainFile = setup_.later->ProjectMainFile();
        r.projectFolder = FolderPart(r.projectMainFile);
        r.mainFileHasHeader = !r.projectMainFile.empty() && pages.ValidFileHeader(r.projectMainFile);
        return r;
    };

    RunRequest r = request();
    switch (FirstRunStep(r)) {
        case RunStep::kNothing:
            return;
        case RunStep::kTemplate:
            // Saved before the template is handled, so the files on disk match the pages.
            if (r.saveBeforeRun) pages.MenuCommand("SaveAll1Click", 0);
            setup_.later->DoTemplate(r.activePath, kHeaderLineCount);
            return;
        case RunStep::kViewerFolderNotSet: {
            std::string message = "ORBELIN";
            message += Entry(10);
            dialogs::CustomMessageDlg(message, dialogs::DialogType::kError, dialogs::kButtonsOk);
            return;
        }
        case RunStep::kPlayerMissing: {
            std::string message = "ORBELIN";
            message += Entry(9);
            dialogs::CustomMessageDlg(message, dialogs::DialogType::kError, dialogs::kButtonsOk);
            return;
        }
        case RunStep::kSaveAsFirst:
            pages.MenuCommand("Enregistrersous1Click", 0);
            // Save As can give the page a file name, so the snapshot is taken again. If the user
            // cancelled, the page is still untitled and ChooseRunTarget decides on that.
            r = request();
            break;
        case RunStep::kChooseTarget:
            break;
    }
    const std::optional<RunTarget> target = ChooseRunTarget(r);
    // Nothing has been counted, saved for the run or marked as running yet, so leaving here needs
    // no clean-up.
    if (!target) return;

    ++window.RunCount;
    // Kept beyond this call: RunFinished needs the script's path to place the error, and
    // PageClosing needs it to recognise the running script.
    target_ = *target;
    if (!target_.currentFolder.empty()) SetCurrentDirectoryA(target_.currentFolder.c_str());
    setup_.statusBar->SetPanelText(0, Entry(11));
    // The player reads the script from disk, so saving has to come before the start.
    if (r.saveBeforeRun) pages.MenuCommand("SaveAll1Click", 0);
    if (setup_.updateStructure) setup_.updateStructure();

    window.ScriptRunning = true;
    SetKillVisible(true);
    SetPriority(true);
    markAfterRun_ = true;
    // An earlier run is let go before the new one starts, since both use the same output memo.
    run_.reset();
    const PlayerMode mode = prefs.outputVisible ? PlayerMode::kOutputShown : PlayerMode::kOutputHidden;
    auto started = OutputRun::Start(*setup_.runner, PlayerStartArgs(prefs.viewerFolder, target_.scriptPath, mode),
                                    *setup_.output);
    // A failed start takes back the priority, the running flag and the Kill entry set above,
    // because no RunFinished will follow to do it.
    if (!started) {
        SetPriority(false);
        window.ScriptRunning = false;
        SetKillVisible(false);
        // Said where the run's state is always shown, never taken for a run
        // without errors.
        setup_.statusBar->SetPanelText(0, started.Message());
        return;
    }
    run_ = std::move(*started);
    run_->onFinished = [this](const std::string& output) { RunFinished(output); };
}

void RunCommands::RunFinished(const std::string& output) {
    MainWindow& window = *setup_.window;
    PageHost& pages = *setup_.pages;
    // Restored first, whatever the marking below finds.
    SetPriority(false);
    std::optional<MarkedError> marked;
    // The mark is left out when the script's page was closed during the run or no page is open.
    if (markAfterRun_ && !pages.Pages().Empty()) {
        Pages errorPages(*this);
        marked = MarkRunError(output, target_.scriptPath, kHeaderLineCount, errorPages);
    }
    if (marked) {
        ++window.RunErrorCount;
        const std::string shown = WithShownLine(output, marked->shownLine);
        // The memo is rewritten just when the line number shown differs from the player's, as when
        // a header shifts the lines.
        if (shown != output) setup_.output->SetText(shown);
        // With the output panel hidden, the status bar is where the user can read the error.
        if (!setup_.prefs->outputVisible) setup_.statusBar->SetPanelText(0, marked->shownLine);
    }
    window.ScriptRunning = false;
    SetKillVisible(false);
    if (!marked) setup_.statusBar->SetPanelText(0, Entry(12));
    if (const TPage* page = pages.Pages().Current()) {
        if (textedit::View* view = pages.CurrentView(); view != nullptr && page->HasEditor()) view->SetFocus();
    }
}

// Takes a line number counted from 1 and turns it into the document's count from 0. A number
// outside the text goes to the nearest line, so 0 marks the first line and one past the end marks
// the last.
void RunCommands::MarkLine(int lineNo) {
    textedit::View* view = setup_.pages->CurrentView();
    const TPage* page = setup_.pages->Pages().Current();
    if (view == nullptr || page == nullptr) return;
    // One marked line is remembered at a time, so the old one has to lose its colours before the
    // new place overwrites it.
    ForgetErrorLine();
    const int line = std::clamp(lineNo - 1, 0, std::max(0, view->document().LineCount() - 1));
    const int visible = view->VisibleLineCount();
    if (line < view->TopLine() || line > view->TopLine() + visible - 2)
        view->SetTopLine(std::max(0, line - (visible - 2) / 2));
    view->editor().MoveTo({line, 0});
    const Prefs& prefs = *setup_.prefs;
    view->document().SetLineColours(line, textedit::LineColours{static_cast<uint32_t>(prefs.errorTextColor),
                                                               static_cast<uint32_t>(prefs.errorColor)});
    // The path is kept along with the line, so the colours can be removed later even when another
    // page is in front.
    errorLine_ = line;
    errorPath_ = page->FileName;
    view->SetFocus();
    view->Invalidate();
}

void RunCommands::ForgetErrorLine() {
    // A negative line means that nothing is marked.
    if (errorLine_ < 0) return;
    Pages pages(*this);
    if (const int pageNo = pages.FindPage(errorPath_); pageNo != 0) {
        TPage& page = setup_.pages->Pages().At(pageNo);
        // The user may have deleted lines since the run, so the remembered line is checked against
        // the document as it is now.
        if (page.HasEditor() && errorLine_ < page.Memo->document().LineCount())
            page.Memo->document().SetLineColours(errorLine_, std::nullopt);
    }
    errorLine_ = -1;
    errorPath_.clear();
}

// Ends whichever kind of run is active. The flag and the menu entry change at once, while the
// priority is restored when the run itself winds up, in RunFinished or at the end of PRunScript.
void RunCommands::KillProcess1Click() {
    if (!setup_.window->ScriptRunning) return;
    if (toolRun_ != nullptr) (void)toolRun_->Kill();
    if (run_ != nullptr) (void)run_->Kill();
    // The poll sees the player gone and finishes with the output so far.
    setup_.window->ScriptRunning = false;
    SetKillVisible(false);
}

// Ends runs without marking errors or touching the pages. A tool page's run is just killed,
// because PRunScript is still on the stack and restores the state when it returns.
void RunCommands::EndRun() {
    if (toolRun_ != nullptr) (void)toolRun_->Kill();
    if (run_ != nullptr) {
        // Asked before the run is destroyed, since RunFinished will not come and its clean-up has
        // to be done here, but not for a run that had already finished.
        const bool wasRunning = run_->Running();
        // Destroying an unfinished run ends its player; its tick never comes.
        run_.reset();
        if (wasRunning) {
            SetPriority(false);
            setup_.window->ScriptRunning = false;
            SetKillVisible(false);
        }
    }
}

// A closing page takes its error mark with it, so the mark is forgotten without recolouring. If
// the page is the script being run, the player is killed too.
void RunCommands::PageClosing(const std::string& path) {
    if (path == errorPath_) {
        errorLine_ = -1;
        errorPath_.clear();
    }
    if (run_ == nullptr || !run_->Running() || !SamePath(path, target_.scriptPath)) return;
    // Set before the kill: marking an error would look for the script's page and load the file
    // again, reopening what the user is closing.
    markAfterRun_ = false;
    (void)run_->Kill();
}

// Runs the lines as a script and returns when the player has ended, with its output in the same
// vector. If a run is already active, it returns false and leaves the lines alone.
bool RunCommands::PRunScript(std::vector<std::string>& lines) {
    MainWindow& window = *setup_.window;
    if (window.ScriptRunning) return false;
    window.ScriptRunning = true;
    SetKillVisible(true);
    ++window.RunCount;
    SetPriority(true);
    window.EnterRunLoop();
    const ToolRunResult result =
        RunToolScript(*setup_.fs, *setup_.runner, setup_.prefs->viewerFolder, setup_.prefs->editorFolder, lines,
                      [this](ScriptRun& run) {
                          // The run belongs to RunToolScript. The pointer lets Kill and EndRun
                          // reach it while messages are handled here, and it is cleared as soon as
                          // the call returns.
                          toolRun_ = &run;
                          // No handle is waited for, so the wait ends after 5 ms or as soon as a
                          // message arrives, and the window keeps answering during the run.
                          MsgWaitForMultipleObjects(0, nullptr, FALSE, kToolRunWaitMs, QS_ALLINPUT);
                          ui::Application::Get().ProcessMessages();
                      });
    toolRun_ = nullptr;
    SetPriority(false);
    window.ScriptRunning = false;
    SetKillVisible(false);
    // The lines are replaced after a failed run as well, so the caller has to go by the result
    // returned.
    lines = result.lines;
    if (const TPage* page = setup_.pages->Pages().Current(); page != nullptr) {
        if (textedit::View* view = setup_.pages->CurrentView()) view->SetFocus();
    }
    // Last: a close asked for during the run comes back now.
    window.LeaveRunLoop();
    return result.ok;
}

// A click selects the whole line it landed on. With -1 the memo is asked for the caret's line, and
// the length is asked by character index, not by line number: a start of 40 and a length of 12
// select 40 to 52.
void RunCommands::Memo1MouseUp() {
    HWND memo = setup_.output->Handle();
    const LRESULT line = SendMessageA(memo, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0);
    const LRESULT start = SendMessageA(memo, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    // A negative start means the memo knows no such line, and the selection stays as it is.
    if (start < 0) return;
    const LRESULT length = SendMessageA(memo, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    setup_.output->SetSelection(static_cast<int>(start), static_cast<int>(start + length));
}

// Folds the selection to its start when the memo loses the focus, so the line picked by a click
// does not stay selected.
void RunCommands::Memo1Exit() {
    const int start = setup_.output->SelStart();
    setup_.output->SetSelection(start, start);
}

// Jumps from an error line in the output to the place in the active page. ErrorLineJump gets the
// page's file name as well as the text, and when it gives no number the editor stays where it is.
void RunCommands::Memo1DblClick() {
    const TPage* page = setup_.pages->Pages().Current();
    if (page == nullptr || !page->HasEditor()) return;
    HWND memo = setup_.output->Handle();
    const LRESULT line = SendMessageA(memo, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0);
    const std::optional<int> lineNo = ErrorLineJump(setup_.output->Line(static_cast<int>(line)), page->FileName);
    if (lineNo) MarkLine(*lineNo);
}

}  // namespace shell
