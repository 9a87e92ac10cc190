// The main window's frame: see main_window_frame_win.h.
#include "editor/shell/main_window_frame_win.h"

#include <algorithm>
#include <array>
#include <utility>

#include "editor/shell/external_tools.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/status_panels.h"
#include "ui/dialogs/message_dialog_win.h"
#include "ui/textedit/page.h"
#include "ui/win/application_win.h"
#include "ui/win/bars_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/form_win.h"
#include "ui/win/pages_win.h"

namespace shell {
namespace {

// The left panel's tabs' base images: "Browser", "Script".
constexpr int kBrowserImage = 21;
constexpr int kScriptImage = 23;
// String-table entry for the text of a modified page; ApplicationEvents1Message uses "MODIFIED"
// when no language is set.
constexpr int kModifiedEntry = 15;

// Takes the frame's share of the preferences as a copy; a handler changes the copy and stores it
// with KeepFrame. Both functions must list the same fields: one missing here would be overwritten
// with its default on the way back, one missing there would lose its change.
FramePrefs FrameOf(const Prefs& prefs) {
    FramePrefs frame;
    frame.leftPanelVisible = prefs.browserVisible;
    frame.leftPanelOnRight = prefs.browserRight;
    frame.leftPanelWidthPx = prefs.browserWidth;
    frame.outputVisible = prefs.outputVisible;
    frame.outputHeightPx = prefs.outputHeight;
    frame.normalBounds = {prefs.windowLeft, prefs.windowTop, prefs.windowWidth, prefs.windowHeight};
    return frame;
}

// Writes each field back, changed or not, so the copy must be taken fresh for each change. An
// older copy would undo what another handler stored in the meantime.
void KeepFrame(const FramePrefs& frame, Prefs& prefs) {
    prefs.browserVisible = frame.leftPanelVisible;
    prefs.browserRight = frame.leftPanelOnRight;
    prefs.browserWidth = frame.leftPanelWidthPx;
    prefs.outputVisible = frame.outputVisible;
    prefs.outputHeight = frame.outputHeightPx;
    prefs.windowLeft = frame.normalBounds.left;
    prefs.windowTop = frame.normalBounds.top;
    prefs.windowWidth = frame.normalBounds.width;
    prefs.windowHeight = frame.normalBounds.height;
}

// GetKeyState puts the toggle state in the lowest bit and "held down" in the highest. SHORT is
// signed, but the mask still works after widening: 0x8001 becomes 0xFFFF8001, and both tests give
// true.
LockKey LockKeyOf(int virtualKey) {
    const SHORT state = GetKeyState(virtualKey);
    return {.toggled = (state & 1) != 0, .down = (state & 0x8000) != 0};
}

// The null time means now and the null format means the user's own. The count returned includes
// the closing zero, and 0 means failure, which gives an empty text.
std::string TimeText(DWORD flags) {
    char text[64] = {};
    const int n = GetTimeFormatA(LOCALE_USER_DEFAULT, flags, nullptr, nullptr, text, sizeof text);
    return n > 0 ? std::string(text) : std::string();
}

std::vector<int> PanelWidths(int barWidth) {
    std::vector<int> widths;
    for (const StatusPanelSpec& spec : StatusPanelSpecs()) widths.push_back(spec.widthPx);
    // Panel 0 doesn't keep the width from its spec: it is computed from the bar's width, and a
    // negative result, say -20, becomes 0.
    widths[0] = std::max(MessagePanelWidth(barWidth), 0);
    return widths;
}

// No image list ships with the window yet: a caption takes the place its
// tab's image would have, so it is not clipped by a tab sized to it.
// The skin's colour and accent, where it has them, take the system's place.
void DrawTab(ui::Canvas& canvas, TabStrip strip, const ui::TabPaint& tab, const std::string& caption,
             const ui::SkinColors& skin) {
    const TabDrawing plan = PlanTab(strip, tab.active, tab.rect);
    // The whole tab is painted first, as the plan may have no fill or one that covers only part of
    // it. A negative skin colour means the skin sets none.
    canvas.FillRect(tab.rect, skin.formColor >= 0 ? static_cast<ui::Color>(skin.formColor) : GetSysColor(COLOR_BTNFACE));
    if (plan.fill) {
        const ui::Color accent = skin.accent >= 0 ? static_cast<ui::Color>(skin.accent) : GetSysColor(COLOR_HIGHLIGHT);
        // Page tabs are filled with the system's window colour whatever the skin says; the accent
        // applies to the left panel's tabs alone.
        canvas.FillRect(*plan.fill, strip == TabStrip::kPages ? GetSysColor(COLOR_WINDOW) : accent);
    }
    canvas.SetTransparentText(true);
    canvas.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    const int captionTop = plan.caption.y - tab.rect.top;
    const int x = plan.image.x;
    // The box runs from the image's place to the tab's right and bottom edges. For a tab at left
    // 100, top 2, 80 wide and 24 high, with the image at x 106 and the caption at y 7, captionTop
    // is 5 and the box is 74 wide and 19 high. DT_NOPREFIX draws an ampersand in a file name as it
    // is.
    canvas.DrawText({x, tab.rect.top + captionTop, tab.rect.Right() - x, tab.rect.height - captionTop}, caption,
                    DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

// The controls that the setup points to must outlive the frame, as the destructor still reaches
// into them to clear their hooks.
MainFrame::MainFrame(const MainFrameSetup& setup) : setup_(setup), tabs_({kBrowserImage, kScriptImage}) {
    // Sets the panel widths at once, since the hook below acts only on later resizes.
    StatusBar1Resize();
    setup_.statusBar->onResize = [this] { StatusBar1Resize(); };
    setup_.leftPanel->onChanging = [](bool&) {};
    setup_.leftPanel->onChange = [this] { PageControl2Change(); };
    setup_.leftPanel->onDrawTab = [this](ui::Canvas& canvas, const ui::TabPaint& tab) {
        DrawTab(canvas, TabStrip::kLeftPanel, tab, setup_.leftPanel->PageCaption(tab.index), setup_.window->Skin());
    };
    setup_.pages->onDrawTab = [this](ui::Canvas& canvas, const ui::TabPaint& tab) {
        DrawTab(canvas, TabStrip::kPages, tab, setup_.pages->PageCaption(tab.index), setup_.window->Skin());
    };
    for (size_t i = 0; i < tabs_.Count(); ++i) setup_.leftPanel->SetPageImage(static_cast<int>(i), tabs_.ImageOf(i));

    std::function<void()> earlierResize = std::move(setup_.window->onResize);
    setup_.window->onResize = [this, earlierResize] {
        if (earlierResize) earlierResize();
        FormResize();
    };
    // Another window's hook (a second main window, in tests) may have been
    // set before this one, or be set after it: each looks only while its
    // own frame lives, and the one set earlier keeps its turn.
    alive_ = std::make_shared<MainFrame*>(this);
    ui::Application& app = ui::Application::Get();
    // The lambda shares ownership of the cell, not of the frame, so it can still look at the cell
    // after the frame is gone. It then finds null and merely passes messages to the earlier hook.
    // The link stays in the chain, because removing it could also drop a hook wrapped around it
    // later.
    app.onMessage = [alive = alive_, earlier = std::move(app.onMessage)](MSG& msg, bool& handled) {
        if (earlier) earlier(msg, handled);
        // Left unhandled: the status bar only looks.
        if (*alive != nullptr) (*alive)->ApplicationEvents1Message();
    };
}

// Nulling the cell silences the application hook. The hooks cleared after it hold a bare pointer
// to this frame, and a control that fired one later would call into a destroyed object.
MainFrame::~MainFrame() {
    *alive_ = nullptr;
    setup_.leftPanel->onChanging = nullptr;
    setup_.leftPanel->onChange = nullptr;
    setup_.leftPanel->onDrawTab = nullptr;
    setup_.pages->onDrawTab = nullptr;
    setup_.statusBar->onResize = nullptr;
}

int MainFrame::ClientWidth() const { return setup_.window->ClientSize().width; }

// Page 0 is the browser and page 1 the script tab, the same order in which tabs_ received its base
// images.
ui::TabSheet& MainFrame::BrowserTab() { return setup_.leftPanel->Page(0); }
ui::TabSheet& MainFrame::ScriptTab() { return setup_.leftPanel->Page(1); }

// --- the left panel and the output panel ---------------------------------------

void MainFrame::Browser1Click(int tag) {
    const BrowserChoice choice = tag == 1 ? BrowserChoice::kLeft : tag == 2 ? BrowserChoice::kRight
                                                                             : BrowserChoice::kHide;
    FramePrefs frame = FrameOf(*setup_.prefs);
    // The panel keeps the width the user dragged it to.
    if (setup_.leftPanel->Visible()) frame.leftPanelWidthPx = setup_.leftPanel->Bounds().width;
    // From here on the placement counts, not the choice clicked: it gives the side, whether the
    // panel shows and which item is ticked. The frame is stored after this call, so that changes
    // made to it are kept.
    const LeftPanelPlacement placement = ChooseLeftPanel(choice, frame, ClientWidth());
    KeepFrame(frame, *setup_.prefs);

    // Hidden first, so the splitter lands on the panel's inner edge when the
    // two are aligned again in their order.
    setup_.leftSplitter->SetVisible(false);
    setup_.leftPanel->SetVisible(false);
    setup_.leftPanel->SetAlign(placement.align);
    setup_.leftSplitter->SetAlign(placement.align);
    if (placement.shown) {
        const ui::Rect bounds = setup_.leftPanel->Bounds();
        // Only the width is set, to the stored or dragged one; the other bounds are passed back as
        // they are, and Realign below lays the window out again.
        setup_.leftPanel->SetBounds({bounds.left, bounds.top, frame.leftPanelWidthPx, bounds.height});
        setup_.leftPanel->SetVisible(true);
        setup_.leftSplitter->SetVisible(true);
    }
    setup_.window->Realign();
    // The three ticks are set one by one from the same value, so at most one is on. A menu without
    // one of the items is accepted.
    if (ui::MenuItem* item = setup_.menu->Find("Left1")) item->SetChecked(placement.checked == BrowserChoice::kLeft);
    if (ui::MenuItem* item = setup_.menu->Find("Right1")) item->SetChecked(placement.checked == BrowserChoice::kRight);
    if (ui::MenuItem* item = setup_.menu->Find("Hide1")) item->SetChecked(placement.checked == BrowserChoice::kHide);
}

void MainFrame::Output1Click() {
    FramePrefs frame = FrameOf(*setup_.prefs);
    // The height must be read before the toggle, while the panel is still up; for a hidden panel
    // the stored height stands.
    if (setup_.output->Visible()) frame.outputHeightPx = setup_.output->Bounds().height;
    const bool visible = ToggleOutputPanel(frame);
    KeepFrame(frame, *setup_.prefs);
    setup_.output->SetVisible(visible);
    setup_.outputSplitter->SetVisible(visible);
    if (ui::MenuItem* item = setup_.menu->Find("Output1")) item->SetChecked(visible);
    // The end of the output is what the user comes back for.
    const HWND memo = setup_.output->Handle();
    const LRESULT length = GetWindowTextLengthA(memo);
    // Start and end are equal, so this moves the caret behind the last character and selects
    // nothing. It doesn't scroll by itself, hence the second message.
    SendMessageA(memo, EM_SETSEL, static_cast<WPARAM>(length), length);
    SendMessageA(memo, EM_SCROLLCARET, 0, 0);
}

void MainFrame::PageControl2Change() {
    // With no active page the index can be -1, which would turn into a huge number as size_t; it
    // is raised to 0 first.
    tabs_.Switch(static_cast<size_t>(std::max(setup_.leftPanel->ActivePageIndex(), 0)));
    for (size_t i = 0; i < tabs_.Count() && i < static_cast<size_t>(setup_.leftPanel->PageCount()); ++i)
        setup_.leftPanel->SetPageImage(static_cast<int>(i), tabs_.ImageOf(i));
}

// --- the status bar ------------------------------------------------------------------

void MainFrame::StatusBar1Resize() {
    setup_.statusBar->SetPanelWidths(PanelWidths(setup_.statusBar->ClientSize().width));
}

// The current texts are read, updated as a set and written back from panel 3 on, so panels 0 to 2
// stay untouched. The Insert key's toggle state is used here because no editor is asked yet;
// ApplicationEvents1Message later takes the mode from the page's editor.
void MainFrame::StartupStatus() {
    StatusTexts panels;
    for (int i = 0; i < kStatusPanelCount; ++i) panels[static_cast<size_t>(i)] = setup_.statusBar->PanelText(i);
    UpdateAtStartup(panels, LockKeyOf(VK_CAPITAL), LockKeyOf(VK_NUMLOCK), (GetKeyState(VK_INSERT) & 1) != 0,
                    TimeText(0));
    for (int i = 3; i < kStatusPanelCount; ++i) setup_.statusBar->SetPanelText(i, panels[static_cast<size_t>(i)]);
}

// The time has no seconds, so most ticks find the same text and leave the panel alone, which saves
// a repaint.
void MainFrame::Timer1Timer() {
    const std::string now = TimeText(TIME_NOSECONDS);
    if (setup_.statusBar->PanelText(6) != now) setup_.statusBar->SetPanelText(6, now);
}

// Runs for each message the application hook passes on, so it must stay cheap and must not cause
// messages without need. It works on a copy of the panel texts and compares it with the state
// before. Without a page host it returns at once, and the lock keys are then not refreshed either.
void MainFrame::ApplicationEvents1Message() {
    if (setup_.pageHost == nullptr) return;
    StatusTexts panels;
    for (int i = 0; i < kStatusPanelCount; ++i) panels[static_cast<size_t>(i)] = setup_.statusBar->PanelText(i);
    const StatusTexts before = panels;

    PageStatus status;
    PageList& list = setup_.pageHost->Pages();
    status.pagesOpen = !list.Empty();
    const TPage* page = list.Current();
    std::string caretLine;
    // With no current page, the status keeps its defaults apart from pagesOpen, and panel 5 is not
    // set here.
    if (page != nullptr) {
        status.isScriptOrTextPage = page->IsScript || page->IsText;
        status.hasEditor = page->HasEditor();
        status.modified = page->IsModified();
        if (page->HasEditor()) {
            const textedit::Position caret = page->Memo->editor().Caret();
            status.caretLineIndex = caret.line;
            status.caretColumnIndex = caret.column;
            // Lines count from 0, so the last valid index is LineCount() - 1. A caret outside the
            // document leaves caretLine empty instead of reading a line that isn't there.
            if (caret.line >= 0 && caret.line < page->Memo->document().LineCount())
                caretLine = page->Memo->document().Line(caret.line);
            status.caretLine = caretLine;
            status.tabWidth = page->Memo->Options().tabWidth;
            // The panel shows the mode of the editor the keys go to: each
            // editor keeps its own.
            panels[5] = page->Memo->editor().options.overwrite ? "REP" : "INS";
        }
    }
    UpdateOnMessage(panels, LockKeyOf(VK_CAPITAL), LockKeyOf(VK_NUMLOCK), status,
                    setup_.language != nullptr ? setup_.language->Text(kModifiedEntry) : "MODIFIED");
    // Only what changed is set: setting a panel repaints it, and the paint
    // is a message of its own.
    for (int i = 1; i < kStatusPanelCount; ++i) {
        const auto index = static_cast<size_t>(i);
        if (panels[index] != before[index]) setup_.statusBar->SetPanelText(i, panels[index]);
    }
}

void MainFrame::FormResize() {
    const HWND window = setup_.window->Handle();
    const WindowState state = IsIconic(window) ? WindowState::kMinimized
                              : IsZoomed(window) ? WindowState::kMaximized
                                                 : WindowState::kNormal;
    FramePrefs frame = FrameOf(*setup_.prefs);
    // A minimised or maximised window's bounds are not its normal ones, so the state goes along
    // with them. An unset starting callback counts as "not starting".
    RememberWindowBounds(setup_.starting && setup_.starting(), state, setup_.window->Bounds(), frame);
    KeepFrame(frame, *setup_.prefs);
}

// --- the external tools -------------------------------------------------------------

void MainFrame::UpdateExternalMenu(const std::vector<ExternalTool>& tools) {
    // Stored before the menu is looked up, and replaced as a whole: an item's tag is an index into
    // this list, so list and menu must change together.
    tools_ = tools;
    ui::MenuItem* menu = setup_.menu->Find("ToolsMenu");
    if (menu == nullptr) return;
    // Two parallel lists: names[i] and commands[i] belong to the same tool.
    ExternalTools lists;
    for (const ExternalTool& tool : tools) {
        lists.names.push_back(tool.name);
        lists.commands.push_back(tool.command);
    }
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // free function.
    shell::UpdateExternalMenu(*menu, lists, [this](int tag) { myExternalMenuClick(tag); });
}

// Gives the file a tool is started with. An empty result stands for no file: no page host, no
// current page, a help page, or a page whose name is still string-table entry 1.
std::string MainFrame::PageFile() const {
    if (setup_.pageHost == nullptr) return {};
    const TPage* page = setup_.pageHost->Pages().Current();
    if (page == nullptr || page->IsHelpPage()) return {};
    // A page never saved has no file yet.
    if (setup_.language != nullptr && page->FileName == setup_.language->Text(1)) return {};
    return page->FileName;
}

void MainFrame::myExternalMenuClick(int tag) {
    // A tag that fits no tool is ignored; with three tools, 0 to 2 pass. The negative test comes
    // first, since the cast would turn -1 into a huge number.
    if (tag < 0 || static_cast<size_t>(tag) >= tools_.size()) return;
    const ExternalTool& tool = tools_[static_cast<size_t>(tag)];
    const base::Status started = StartExternalTool(*setup_.runner, *setup_.fs, tool.name, tool.command, PageFile());
    if (started) return;
    // A reportError callback replaces the dialog, so a caller that sets one gets the message
    // without a box waiting for an answer.
    if (setup_.reportError) {
        setup_.reportError(started.Message());
    } else {
        dialogs::CustomMessageDlg(started.Message(), dialogs::DialogType::kError, dialogs::kButtonsOk);
    }
}

}  // namespace shell
