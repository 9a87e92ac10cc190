// The main window's start, close and hand-over.
#include "editor/shell/main_window_win.h"

#include <chrono>

#include "engine/abi/engine_state.h"

#include "editor/shell/about_box_win.h"
#include "editor/shell/bug_report_win.h"
#include "editor/shell/config_commands.h"
#include "editor/shell/config_files.h"
#include "editor/shell/main_menu_tree.h"
#include "editor/shell/script_header.h"
#include "editor/shell/script_paths.h"
#include "editor/shell/skins_menu.h"
#include "ui/dialogs/message_dialog_win.h"
#include "ui/locale/main_menu.h"
#include "ui/model/ini_file.h"
#include "ui/model/skin.h"
#include "ui/win/application_win.h"
#include "ui/win/bars_win.h"
#include "ui/win/common_dialogs_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/pages_win.h"
#include "ui/win/registry_win.h"
#include "ui/win/shell_open_win.h"
#include "ui/win/views_win.h"

namespace shell {
namespace {

// start-up's steps: the progress bar's count of them.
constexpr int kStartSteps = 19;
// The skinned frame's request to maximise the window.
constexpr UINT kSkinMaximise = 0x056E;

ui::Form::CreateArgs MainArgs() {
    ui::Form::CreateArgs args;
    args.className = std::string(kMainWindowClass);
    args.caption = "Orbelin Editor";
    args.clientSize = {616, 444};
    args.position = ui::FormPosition::Default;
    args.keyPreview = true;
    return args;
}

// Gives the folder of the running program, ending in a backslash so that callers can append a file
// name directly: C:\Ed\editor.exe gives C:\Ed\. When the module path cannot be had, the current
// directory stands in for it.
std::string ProgramFolder() {
    char path[MAX_PATH * 2];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // GetModuleFileNameA returns the buffer's size when it had to cut the path, so a length equal
    // to the size counts as failure and leaves the folder empty rather than holding half a path.
    std::string folder(path, length < sizeof path ? length : 0);
    const size_t slash = folder.find_last_of("\\/");
    // The slash itself is cut as well and put back at the end, so a program in a drive's root,
    // C:\editor.exe, goes through C: to C:\.
    folder.resize(slash == std::string::npos ? 0 : slash);
    if (folder.empty()) {
        char current[MAX_PATH * 2];
        // When the buffer is too small the return value is the size needed, not a length written,
        // so a value that does not fit is taken as an empty path.
        const DWORD n = GetCurrentDirectoryA(sizeof current, current);
        folder.assign(current, n < sizeof current ? n : 0);
    }
    folder += '\\';
    return folder;
}

// Unlike ProgramFolder this adds no backslash, and it returns an empty string on failure, which
// ApplicationEvents1Activate reads as nothing to restore.
std::string CurrentDirectory() {
    char current[MAX_PATH * 2];
    const DWORD n = GetCurrentDirectoryA(sizeof current, current);
    return std::string(current, n < sizeof current ? n : 0);
}

// An empty first line still leaves its line break, which FormCreate uses to put the splash
// subtitle on the second line.
std::string LinesOf(std::string_view first, std::string_view second) {
    std::string text(first);
    text += "\r\n";
    text += second;
    return text;
}

}  // namespace

// Splits the local time into days since 1 January 1970 and seconds since midnight. Local 01:01:01
// on 2 January 1970 gives day 1 and second 3661. Both come from one clock reading, so midnight
// cannot fall between them.
void LocalDayAndSecond(int64_t& day, int& secondOfDay) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::chrono::year_month_day date{std::chrono::year(now.wYear), std::chrono::month(now.wMonth),
                                           std::chrono::day(now.wDay)};
    day = std::chrono::sys_days(date).time_since_epoch().count();
    secondOfDay = now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
}

// The later, settings and fs pointers of the setup are dereferenced unchecked and must be set. The
// splash may be null, which Step and FormCreate test for.
MainWindow::MainWindow(const MainWindowSetup& setup)
    : ui::Form(MainArgs()),
      later_(*setup.later),
      settings_(*setup.settings),
      fs_(*setup.fs),
      splash_(setup.splash),
      arguments_(setup.arguments),
      editorFolder_(setup.editorFolder),
      language_(locale::ProcessLocale()) {
    onClose = [this](ui::CloseAction& action) { FormClose(action); };
    // Returning true with a result of 0 marks a message as dealt with. Whatever is not one of the
    // two messages named here is reported as not handled.
    onMessage = [this](UINT msg, WPARAM, LPARAM, LRESULT& result) {
        if (msg == kMsgOpenParams) {
            WMOpenParams();
        } else if (msg == kSkinMaximise) {
            // Posted by start-up: it arrives once the window is shown.
            ShowWindow(Handle(), SW_MAXIMIZE);
        } else {
            return false;
        }
        result = 0;
        return true;
    };
    // After onMessage: the pages' replace dialog chains its messages onto it.
    BuildComponents();
    BuildRunParts(setup);
    // Start-up comes last because it uses the frame, pages, assist and templates menu without
    // testing them, and BuildComponents has to have made them by then.
    FormCreate();
}

// Takes the parts down against the order of their making. The frame holds a bare pointer to the
// pages, the templates menu calls into them, and the pages hold a bare pointer to the assist, so
// each user goes before what it uses.
MainWindow::~MainWindow() {
    EndRunParts();
    frame_.reset();
    // The callback held by later_ calls through templatesMenu_, so it is withdrawn before that
    // menu is destroyed.
    later_.AttachTemplates(nullptr);
    templatesMenu_.reset();
    pages_.reset();
    assist_.reset();
    ui::Application& app = ui::Application::Get();
    // The application object is shared and its handlers capture this window, so they are cleared
    // before the window goes.
    app.onActivate = nullptr;
    app.onDeactivate = nullptr;
    // The menu is a member of this window, so the form is detached from it before the members are
    // destroyed.
    SetMenu(nullptr);
}

// Makes the controls first and then the objects that work on them, since each setup structure
// takes pointers to what was made before it: assist, then pages, templates menu and frame, and at
// the end the parts handed to later_.
void MainWindow::BuildComponents() {
    // The main menu and the four popups share this one function, so a click in any of them ends in
    // OnMenuCommand with its handler's name and its item.
    const MenuCommand command = [this](std::string_view handler, ui::MenuItem& item) { OnMenuCommand(handler, item); };
    BuildMainMenu(menu_, command);
    BuildBrowserPopup(popupMenu1_.Model(), command);
    BuildProjectPopup(popupMenu2_.Model(), command);
    BuildPagePopup(popupMenu3_.Model(), command);
    BuildProjectFilePopup(popupMenu4_.Model(), command);
    SetMenu(&menu_);

    // Bottom-aligned controls stack upwards in the order they are made.
    ui::StatusBar::CreateArgs status;
    status.name = "StatusBar1";
    // The three lists run in parallel, one entry for each of the seven panels. Panel 0 is the
    // wide, uncentred one that takes the status text of the templates menu.
    status.panelWidths = {100, 60, 75, 35, 35, 35, 60};
    status.panelTexts = {"Ready", "", "", "CAP", "NUM", "REP", ""};
    status.panelCentred = {false, true, true, true, true, true, true};
    statusBar1_ = &Add<ui::StatusBar>(status);

    ui::Memo::CreateArgs memo;
    memo.name = "Memo1";
    memo.align = ui::Align::Bottom;
    memo.bounds.height = 74;
    memo.readOnly = true;
    memo.wordWrap = false;
    memo.scrollBars = ui::ScrollBars::Vertical;
    memo.hideSelection = false;
    memo1_ = &Add<ui::Memo>(memo);

    ui::Splitter::CreateArgs bottomSplit;
    bottomSplit.name = "Splitter1";
    bottomSplit.align = ui::Align::Bottom;
    bottomSplit.bounds.height = 2;
    splitter1_ = &Add<ui::Splitter>(bottomSplit);

    ui::PageControl::CreateArgs left;
    left.name = "PageControl2";
    left.align = ui::Align::Left;
    left.bounds.width = 118;
    left.tabsAtBottom = true;
    left.ownerDraw = true;
    left.tabHeight = 19;
    pageControl2_ = &Add<ui::PageControl>(left);
    // The order of the two sheets matters: CaptionMenus renames them by number, 0 for this one and
    // 1 for the script sheet.
    ui::TabSheet& browserSheet = pageControl2_->AddPage("Browser", 22);
    ui::TreeView::CreateArgs browser;
    browser.name = "BrowseTreeView1";
    browser.align = ui::Align::Client;
    browseTreeView1_ = &browserSheet.Add<ui::TreeView>(browser);
    // The view is given a reference to the source, so the source is made first.
    browserSource_ = std::make_unique<WinBrowserSource>();
    browserView_ = std::make_unique<BrowserView>(*browseTreeView1_, *browserSource_, DefaultBrowserRoots());
    browseTreeView1_->onNodeDblClick = [this](ui::TreeNode node) {
        // Only the selected node opens: a double click on a button or beside
        // the nodes does not.
        if (node != browseTreeView1_->Selected()) return;
        BrowserOpen();
    };
    // A node dragged onto a script page arrives there as its path.
    browseTreeView1_->onBeginDrag = [this](ui::TreeNode) { browseTreeView1_->BeginDrag(); };
    browseTreeView1_->onMouseDown = [this](ui::MouseButton button, ui::ShiftState, ui::Point at) {
        if (button == ui::MouseButton::Right) BrowserRightClick(at);
    };
    // The key is passed on by reference for Return, so BrowserEnter can change it for the caller;
    // the delete branch leaves it as it came.
    browseTreeView1_->onKeyDown = [this](uint16_t& key, ui::ShiftState) {
        if (key == VK_RETURN) {
            BrowserEnter(key);
            return;
        }
        if (key == VK_DELETE) BrowserDelete();
    };
    ui::TabSheet& scriptSheet = pageControl2_->AddPage("Script", 23);
    ui::TreeView::CreateArgs script;
    script.name = "ScriptTreeView";
    script.align = ui::Align::Client;
    scriptTreeView_ = &scriptSheet.Add<ui::TreeView>(script);

    ui::Splitter::CreateArgs leftSplit;
    leftSplit.name = "Splitter2";
    leftSplit.align = ui::Align::Left;
    leftSplit.bounds.width = 3;
    leftSplit.minSize = 100;
    splitter2_ = &Add<ui::Splitter>(leftSplit);

    ui::PageControl::CreateArgs pages;
    pages.name = "PageControl1";
    pages.align = ui::Align::Client;
    pages.ownerDraw = true;
    pages.tabHeight = 19;
    pageControl1_ = &Add<ui::PageControl>(pages);
    pageControl1_->onMouseUp = [this](ui::MouseButton button, ui::ShiftState, ui::Point at) {
        if (button != ui::MouseButton::Right) return;
        // The mouse position is relative to the page control, while a popup menu is placed in
        // screen coordinates.
        POINT screen{at.x, at.y};
        ClientToScreen(pageControl1_->Handle(), &screen);
        popupMenu3_.Popup(Handle(), screen.x, screen.y);
    };
    // A hint left open would float away from its call.
    pageControl1_->onResize = [this] {
        if (assist_) assist_->ParameterSelectEnd();
    };
    WireDrops();

    // The timer is enabled from the start, but the frame is made at the end of this method and is
    // the first of these objects to go in the destructor, hence the test on each tick.
    timer1_ = std::make_unique<ui::Timer>(ui::Timer::CreateArgs{.intervalMs = 500, .enabled = true});
    timer1_->onTimer = [this] {
        if (frame_) frame_->Timer1Timer();
    };

    ui::Application& app = ui::Application::Get();
    app.onActivate = [this] { ApplicationEvents1Activate(); };
    app.onDeactivate = [this] { ApplicationEvents1Deactivate(); };

    PageHostSetup host;
    // A drag that carries no path gives an empty string.
    host.droppedText = [this](ui::Control& source) { return DraggedPath(source).value_or(std::string()); };
    // From here the page host gets addresses of this window's own members, not copies, so a later
    // change to the preferences, recent files or templates reaches it through the same objects.
    host.window = this;
    host.pageControl = pageControl1_;
    host.menu = &menu_;
    host.pagePopup = &popupMenu3_.Model();
    host.statusBar = statusBar1_;
    host.prefs = &prefs_;
    host.language = &language_;
    host.fs = &fs_;
    host.later = &later_;
    host.recentFiles = &recentFiles_;
    host.templates = &templates_;
    host.windowTitle = &WindowTitle;
    host.editorTexts = [this] { return HeaderTexts(); };
    host.quit = [this] { Close(); };
    // Mirrors the page count and number into the window's own fields, which FormClose and IniLists
    // read. pages_ is set once the PageHost constructor has returned, so this must not be called
    // from inside that constructor.
    host.pagesChanged = [this] {
        PageCount = pages_->Pages().Count();
        CurrentPage = pages_->Pages().CurrentNo();
    };
    host.newScript = [this] { ++NewScriptCount; };
    host.keyCounted = [this] { ++KeyCount; };
    PageAssist::Setup assist;
    assist.window = this;
    assist.prefs = &prefs_;
    assist.fs = &fs_;
    assist.settings = &settings_;
    // The folder is read on each call instead of being copied here, because it may still be empty
    // now and is then filled in by FormCreate.
    assist.editorFolder = [this] { return editorFolder_; };
    // The assist is made before the pages because their setup carries a bare pointer to it.
    assist_ = std::make_unique<PageAssist>(assist);
    host.assist = assist_.get();
    // The run and help parts are looked up when a page closes, not when this is wired, and either
    // may be null at that moment.
    host.pageClosing = [this](const std::string& path) {
        if (runs_ != nullptr) runs_->PageClosing(path);
        if (help_ != nullptr) help_->PageClosing(path);
    };
    host.forgetErrorLine = [this] {
        if (runs_ != nullptr) runs_->ForgetErrorLine();
    };
    pages_ = std::make_unique<PageHost>(host);

    ScriptTemplatesSetup templates;
    templates.fs = &fs_;
    templates.editorFolder = [this] { return editorFolder_; };
    templates.viewerFolder = [this] { return prefs_.viewerFolder; };
    templates.insertTemplate = popupMenu3_.Model().Find("Insertfromtemplate1");
    // Gives null both when no page is open and when the current page is not a script, so a
    // template cannot be put into another kind of page.
    templates.scriptView = [this]() -> textedit::View* {
        const TPage* page = pages_->Pages().Current();
        return page != nullptr && page->IsScript ? pages_->CurrentView() : nullptr;
    };
    templates.validFileHeader = [this](const std::string& path) { return pages_->ValidFileHeader(path); };
    templates.status = [this](std::string_view text) {
        statusBar1_->SetPanelText(0, text);
        // Repaints the bar at once. Otherwise the text would wait for the next paint message,
        // which does not come while a long scan keeps the thread busy.
        UpdateWindow(statusBar1_->Handle());
    };
    templates.window = this;
    templates.setOutput = [this](std::string_view text) { memo1_->SetText(text); };
    templates.outputVisible = [this] { return prefs_.outputVisible; };
    templates.markErrorLine = [this](int line) {
        if (runs_ != nullptr) runs_->MarkLine(line);
    };
    templates.loadFile = [this](const std::string& path) { return pages_->LoadFile(path, {}); };
    // Goes through the same command as the menu, then returns whatever view is current afterwards.
    templates.newScriptPage = [this]() -> textedit::View* {
        pages_->MenuCommand("Nouveau1Click", 0);
        return pages_->CurrentView();
    };
    // An empty string stands for no open project as well as for a project without a path.
    templates.projectFolder = [this] {
        const std::optional<std::string> project = later_.ProjectOpen() ? later_.OpenProjectPath() : std::nullopt;
        return project ? FolderPart(*project) : std::string();
    };
    templates.saveProject = [this] { later_.Save1Click(); };
    templatesMenu_ = std::make_unique<ScriptTemplatesMenu>(std::move(templates));
    // The lambda reaches the templates menu through the member, so it has to be detached before
    // that member is reset, as the destructor does.
    later_.AttachTemplates([this](const std::string& path, int headerLines) {
        templatesMenu_->DoTemplate(path, headerLines, true, {});
    });

    MainFrameSetup frame;
    frame.window = this;
    frame.menu = &menu_;
    frame.leftPanel = pageControl2_;
    frame.leftSplitter = splitter2_;
    frame.output = memo1_;
    frame.outputSplitter = splitter1_;
    frame.pages = pageControl1_;
    frame.statusBar = statusBar1_;
    frame.prefs = &prefs_;
    frame.language = &language_;
    frame.pageHost = pages_.get();
    frame.fs = &fs_;
    frame.runner = &base::RealProcessRunner();
    // Asked on each call, so the frame sees start-up end without being told.
    frame.starting = [this] { return Starting; };
    frame_ = std::make_unique<MainFrame>(frame);

    // The plug-in host and projects reach the window through these.
    ShellWindowParts parts;
    parts.form = this;
    parts.menu = &menu_;
    parts.projectPopup = &popupMenu2_;
    parts.pageControl = pageControl1_;
    parts.statusBar = statusBar1_;
    parts.output = memo1_;
    parts.leftPanel = pageControl2_;
    parts.pages = pages_.get();
    parts.recentProjects = &recentProjects_;
    parts.language = &language_;
    parts.windowTitle = &WindowTitle;
    parts.prefs = &prefs_;
    // FormCreate has not yet filled in an empty folder at this point, so the same fallback is
    // worked out here for the copy handed over.
    parts.editorFolder = editorFolder_.empty() ? ProgramFolder() : editorFolder_;
    later_.AttachWindow(parts);
}

// Gathers the texts afresh on each call, so the date is that of the moment of asking. Without an
// engine the script version is empty, and a setting that cannot be read becomes an empty string.
EditorTexts MainWindow::HeaderTexts() const {
    EditorTexts texts;
    texts.scriptVersion = Engine != nullptr ? ScriptVersionText(Engine->engineVersion) : std::string();
    texts.editorVersion = std::string(kEditorVersion);
    // The author's name and key are the user's own settings; the editor
    // never takes them from a file.
    texts.author = settings_.ReadString(kEditorKey, "HeaderAuthor").ValueOr(std::string());
    texts.authorKey = settings_.ReadString(kEditorKey, "HeaderAuthorKey").ValueOr(std::string());
    SYSTEMTIME now;
    GetLocalTime(&now);
    texts.today = HeaderDate(now.wYear, now.wMonth, now.wDay);
    return texts;
}

// Moves the splash bar on by one and does nothing when there is no splash. An empty status moves
// the bar but keeps the text already shown, as the last step of FormCreate does.
void MainWindow::Step(std::string_view status) {
    if (splash_ == nullptr) return;
    splash_->Step();
    if (!status.empty()) splash_->SetStatus(status);
}

// Picks the language, fills its menu and loads its texts before the captions are set, since the
// captions are taken from the language object.
void MainWindow::LoadLanguage() {
    // A stored language whose library has gone starts the editor in English.
    std::string stored = settings_.ReadString(kEditorKey, dialogs::kLanguageValue).ValueOr(std::string(locale::kEnglish));
    if (stored != locale::kEnglish && !locale::LanguageAvailable(stored)) stored = locale::kEnglish;
    language_.Start(stored);
    // The language items carry their own click handler with a tag and so bypass OnMenuCommand.
    if (ui::MenuItem* languages = menu_.Find(locale::kLanguageMenu)) {
        locale::FillLanguageMenu(*languages, language_,
                                 [this](ui::MenuItem& item) { LangSelect(item.Tag()); });
    }
    language_.LoadLocale(language_.CurrentLanguage());
    CaptionMenus();
}

// Runs at start and again after each language change, so it has to cover every menu and both
// sheets of the left panel.
void MainWindow::CaptionMenus() {
    for (ui::MenuModel* menu : {&menu_, &popupMenu1_.Model(), &popupMenu2_.Model(), &popupMenu3_.Model(),
                                &popupMenu4_.Model()})
        locale::ApplyMenuCaptions(*menu, language_);
    pageControl2_->SetPageCaption(0, Entry(112));
    pageControl2_->SetPageCaption(1, Entry(113));
}

// A choice that changes nothing returns at once. When the language file is not found the user is
// told, but the method goes on: captions, plug-ins and the stored setting then follow whatever
// language the object reports as current.
void MainWindow::LangSelect(int tag) {
    const locale::LanguageChoice choice = language_.LangSelect(tag);
    if (choice == locale::LanguageChoice::kUnchanged) return;
    if (choice == locale::LanguageChoice::kNotFound)
        dialogs::CustomMessageDlg(locale::kLocaleFileNotFound, dialogs::DialogType::kError, dialogs::kButtonsOk);
    CaptionMenus();
    later_.LanguageChanged();
    (void)settings_.WriteString(kEditorKey, dialogs::kLanguageValue, language_.CurrentLanguage());
}

// Runs start-up in a fixed order: language, engine, plug-ins, preferences, skin and placing, then
// the files of the last session. While Starting is true, files handed over by message are held
// back by WMOpenParams.
void MainWindow::FormCreate() {
    Starting = true;
    LoadLanguage();
    if (editorFolder_.empty()) editorFolder_ = ProgramFolder();

    if (splash_ != nullptr) {
        std::string version;
        // Turns only the letters A to Z to lower case, V to v for instance; bytes of accented
        // letters pass unchanged.
        for (char c : Entry(118)) version += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        version += kEditorVersion;
        splash_->SetLines(LinesOf("", kSubtitle), version);
        splash_->SetStatus("ORBELIN" + Entry(29));
        // The bar needs its total before the first Step moves it.
        splash_->SetStepCount(kStartSteps);
    }

    // Without the engine start-up stops here. EngineLoaded and started_ are not set, so FormClose
    // does not try to close an engine that was not loaded.
    if (!engine_.Load()) {
        dialogs::CustomMessageDlg(Entry(149), dialogs::DialogType::kError, dialogs::kButtonsOk);
        ui::Application::Get().Terminate();
        Starting = false;
        return;
    }
    EngineLoaded = true;

    // The run's length is measured from here: SessionCounters compares this day and second with
    // those at the time it is called.
    LocalDayAndSecond(runStartDay_, runStartSecond_);
    NewScriptCount = RunCount = RunErrorCount = 0;
    KeyCount = 0;

    if (ui::MenuItem* bugReport = menu_.Find("Bugreport1")) bugReport->SetVisible(true);
    later_.ClearDataHandOver();
    externalTools_.clear();

    ui::Application::Get().title = std::string(kApplicationTitle);
    WindowTitle = std::string(kWindowTitle);
    SetCaption(WindowTitle);

    Step(Entry(135));
    frame_->StartupStatus();

    later_.TogglePMenu(false);
    LoadParserSettings();

    Step("ORBELIN" + Entry(30));
    // Until this pointer is set, the header, bug report and about texts give an empty script
    // version.
    Engine = engine_.StudioInitPqnet();
    // The six lists, 0 to 5, take their splash texts from the consecutive entries 42 to 47.
    for (int list = 0; list < 6; ++list) {
        if (splash_ != nullptr) splash_->SetStatus(LinesOf("ORBELIN" + Entry(41), Entry(42 + list)));
        later_.FillKeywordList(list);
    }
    StartEngineViews();

    Step(Entry(31));
    later_.InitPlugins();

    Step(Entry(32));
    // The preferences are loaded before the skin, the window's place and the ini file, because
    // each of those steps reads or changes prefs_.
    LoadedPrefs loaded = LoadPrefs(settings_, editorFolder_);
    prefs_ = std::move(loaded.prefs);
    ApplyPrefs();
    // The program's own folder wins over a stored one.
    prefs_.editorFolder = editorFolder_;

    // A template file that cannot be loaded is replaced by the built-in list, so the list is set
    // either way before LoadINI opens pages.
    if (auto lines = LoadTemplates(fs_, editorFolder_)) {
        templates_ = std::move(*lines);
    } else {
        templates_ = later_.DefaultCodeTemplates();
    }

    Step(Entry(184));
    // Settles skinName_ first, since the loop below ticks the skin item whose name equals it;
    // InitSkins has to build those items in between.
    ApplySkin();
    PlaceFromPrefs();
    InitSkins();
    if (ui::MenuItem* skins = menu_.Find("SkinsMenu")) {
        for (size_t i = 0; i < skins->Count(); ++i) skins->At(i).SetChecked(skins->At(i).Name() == skinName_);
    }

    // Reopens projects and files, so it waits until engine, plug-ins, preferences and templates
    // are in place.
    LoadINI();

    Step("Scanning Templates directory");
    templatesMenu_->Scan();
    Step(Entry(40));
    assist_->ClearAssistPending();
    Step({});
    UpdatePqnet();
    // From here a hand-over message opens its files at once. One that arrived earlier is still
    // pending and waits for FinishStart.
    Starting = false;
    started_ = true;
}

// Brings controls and menu ticks into line with prefs_, both at start and after a configuration is
// loaded. It can be run again because it sets each state outright instead of toggling it.
void MainWindow::ApplyPrefs() {
    FixColours(prefs_);
    memo1_->SetColor(static_cast<ui::Color>(prefs_.outputColor));
    if (!prefs_.outputFontName.empty() && prefs_.outputFontSize > 0) {
        ui::Font font = memo1_->GetFont();
        font.name = prefs_.outputFontName;
        // A point is 1/72 inch, so the factor is 96/72, or 4/3. Whole-number division cuts the
        // rest: 9 points give 12 and 10 points give 13.
        font.height = prefs_.outputFontSize * 4 / 3;  // points at 96 dots per inch
        // The style is a set of bits, 1 for bold and 2 for italic, so 3 means both.
        font.bold = (prefs_.outputFontStyle & 1) != 0;
        font.italic = (prefs_.outputFontStyle & 2) != 0;
        memo1_->SetFont(font);
    }
    // Only the height matters here, as the memo is aligned to the bottom and takes its place and
    // width from the alignment. The browser panel below likewise gives just its width.
    memo1_->SetBounds({0, 0, 0, prefs_.outputHeight});
    memo1_->SetVisible(prefs_.outputVisible);
    splitter1_->SetVisible(prefs_.outputVisible);
    pageControl2_->SetBounds({0, 0, prefs_.browserWidth, 0});
    // Panel and splitter have to sit on the same side, or dragging the splitter would no longer
    // size the panel.
    pageControl2_->SetAlign(prefs_.browserRight ? ui::Align::Right : ui::Align::Left);
    splitter2_->SetAlign(prefs_.browserRight ? ui::Align::Right : ui::Align::Left);
    pageControl2_->SetVisible(prefs_.browserVisible);
    splitter2_->SetVisible(prefs_.browserVisible);
    if (ui::MenuItem* item = menu_.Find("Output1")) item->SetChecked(prefs_.outputVisible);
    // The three ticks exclude one another: a hidden browser ticks Hide1 whatever its side, and a
    // visible one ticks Left1 or Right1 by browserRight.
    if (ui::MenuItem* item = menu_.Find("Left1")) item->SetChecked(prefs_.browserVisible && !prefs_.browserRight);
    if (ui::MenuItem* item = menu_.Find("Right1")) item->SetChecked(prefs_.browserVisible && prefs_.browserRight);
    if (ui::MenuItem* item = menu_.Find("Hide1")) item->SetChecked(!prefs_.browserVisible);
    // The handler turns the style over, so it gets the opposite first.
    prefs_.commentStyle = !prefs_.commentStyle;
    pages_->Style1Click();
    constexpr const char* kPresetItems[] = {"Preset11", "Preset21", "Preset31", "Custom1"};
    // Presets count from 1 and the array from 0, so preset 4 ticks Custom1. A value outside 1 to 4
    // leaves all four unticked.
    for (int i = 0; i < 4; ++i) {
        if (ui::MenuItem* item = menu_.Find(kPresetItems[i])) item->SetChecked(prefs_.preset == i + 1);
    }
    // The delays are put right before the assist is told to take up its settings, which it reads
    // through its pointer to prefs_.
    FixAssistDelays(prefs_);
    assist_->StartupAssistSettings();
    // Comes last so that one layout pass takes in all the sizes, sides and visibilities set above.
    Realign();
}

// Exports the custom preset, preferences and templates as they stand in memory, not as last
// stored. Success and failure are both reported here, so the caller has no message to show.
bool MainWindow::SaveConfigTo(const std::string& chosen) {
    ConfigExport what;
    what.custom = pages_->PresetParser(4).Style();
    what.prefs = prefs_;
    what.templates = templates_;
    // The question about the ini file is asked from within the export, through this callback; any
    // answer but yes leaves the ini file out.
    const auto includeIni = [this] {
        std::string question = Entry(166);
        question += " ?";
        return dialogs::CustomMessageDlg(question, dialogs::DialogType::kConfirmation, dialogs::kButtonsYesNo) ==
               dialogs::kResultYes;
    };
    const base::Status saved = ExportConfig(fs_, ConfigFileName(chosen), editorFolder_, what, IniLists(), includeIni);
    if (!saved) {
        dialogs::CustomMessageDlg(saved.Message(), dialogs::DialogType::kError, dialogs::kButtonsOk);
        return false;
    }
    dialogs::CustomMessageDlg(Entry(28), dialogs::DialogType::kInformation, dialogs::kButtonsOk);
    return true;
}

// Loads an exported configuration in two stages. Until reading and applying the files have both
// succeeded, the preferences, templates and custom style in memory stay as they were.
bool MainWindow::LoadConfigFrom(const std::string& path) {
    textedit::Parser& custom = pages_->PresetParser(4);
    // Everything is read and checked before anything changes.
    base::Result<ConfigImport> read = ReadConfig(fs_, path, custom.Style(), NewPrefs(editorFolder_));
    // The result is dereferenced only when reading succeeded; otherwise its own error is carried
    // on, so one message covers both stages.
    base::Status applied = read ? ApplyConfigFiles(fs_, settings_, editorFolder_, *read, custom.Keys())
                                : read.GetStatus();
    if (!applied) {
        dialogs::CustomMessageDlg(applied.Message(), dialogs::DialogType::kError, dialogs::kButtonsOk);
        return false;
    }
    custom.SetStyle(read->custom);
    // The imported templates are the list the preset switch below hands to
    // the first script page.
    templates_ = read->templates;
    // The preferences are optional in an import. When present, the folder is set back to this
    // installation's own before anything uses them.
    if (read->prefs) {
        prefs_ = *read->prefs;
        prefs_.editorFolder = editorFolder_;
        ApplyPrefs();
        ApplySkin();
        if (ui::MenuItem* skins = menu_.Find("SkinsMenu")) {
            for (size_t i = 0; i < skins->Count(); ++i) skins->At(i).SetChecked(skins->At(i).Name() == skinName_);
        }
    }
    // Every script page takes the record's preset with the options of a
    // preset switch, the column marker and show-all-characters.
    PresetSelect(prefs_.preset);
    pages_->LoadTemplates();
    // Reads the editor's ini file again, so the lists in memory follow the file as the import left
    // it.
    LoadINI();
    return true;
}

// Rebuilds the menu from the skins found in the editor's folder. The old items are cleared first,
// so a repeated call does not double them, and the new ones start without a tick until the caller
// compares names.
void MainWindow::InitSkins() {
    ui::MenuItem* skins = menu_.Find("SkinsMenu");
    if (skins == nullptr) return;
    skins->Clear();
    for (const SkinMenuItem& entry : SkinMenuItems(fs_, editorFolder_, Entry(183))) {
        ui::MenuItem::Args args;
        args.name = entry.identifier;
        args.caption = entry.caption;
        args.tag = entry.tag;
        args.onClick = [this](ui::MenuItem& item) { mySkinsMenuClick(item); };
        skins->Add(std::move(args));
    }
}

void MainWindow::mySkinsMenuClick(ui::MenuItem& item) {
    if (ui::MenuItem* skins = item.Parent()) {
        // Compares addresses, not names, so exactly the clicked item gets the tick.
        for (size_t i = 0; i < skins->Count(); ++i) skins->At(i).SetChecked(&skins->At(i) == &item);
    }
    // The choice is worked out from the item together with the current accent and the system's
    // button colour, and the name kept is the one it returns, not necessarily the item's.
    const SkinChoice choice = ChooseSkin(fs_, editorFolder_, {item.Caption(), item.Name(), item.Tag()},
                                         Skin().accent, static_cast<int32_t>(GetSysColor(COLOR_BTNFACE)));
    skinName_ = choice.skinName;
    prefs_.skinName = skinName_;
    ui::Form::ApplySkin(choice.colors);
}

// Settles which skin name is valid and then loads its colours. The name test looks for a file, so
// Dark would need skins\Dark.kskn under the editor's folder.
void MainWindow::ApplySkin() {
    const std::string folder = editorFolder_ + "skins\\";
    skinName_ = ResolveSkinName(prefs_.skinName, [&](std::string_view name) {
        std::string path = folder;
        path.append(name);
        path += ".kskn";
        return fs_.IsFile(path);
    });
    // The settled name goes back into the preferences, so the next save stores it in place of one
    // that could not be used.
    prefs_.skinName = skinName_;
    if (skinName_ == kNoSkin) return;
    std::string path = folder;
    path += skinName_;
    path += ".kskn";
    const base::Result<std::string> text = fs_.ReadAll(path);
    // A skin file that cannot be read or parsed leaves the present colours alone, with no message.
    if (!text) return;
    const ui::SkinParse parsed = ui::ParseSkin(*text, path);
    if (parsed.skin) ui::Form::ApplySkin(ui::ReadSkinColors(*parsed.skin));
}

// Without usable stored bounds the window keeps its default place and its state is not restored
// either.
void MainWindow::PlaceFromPrefs() {
    const std::optional<WindowBounds> bounds =
        PlaceWindow(prefs_, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (!bounds) return;
    // The normal bounds are set before maximising or minimising, so that restoring the window
    // later returns it to them.
    SetBounds({bounds->left, bounds->top, bounds->width, bounds->height});
    // States 2 and 3 are those KeepWindowState stores for a maximised and a minimised window.
    if (prefs_.windowState == 2) PostMessageA(Handle(), kSkinMaximise, 0, 0);
    if (prefs_.windowState == 3) ShowWindow(Handle(), SW_MINIMIZE);
}

// Restores the lists and the open work of the last session. A missing ini file leaves everything
// as it is.
void MainWindow::LoadINI() {
    const base::Result<ui::IniFile> ini = ui::IniFile::Load(fs_, editorFolder_ + std::string(kEditorIniName));
    if (!ini) return;
    const IniRead read = ReadEditorIni(*ini);
    // The preference is forced on while files are reopened and put back on the last line. A return
    // added in between would leave the forced value in place and have it saved at close.
    const bool heldUnknownAsText = prefs_.unknownAsText;
    prefs_.unknownAsText = true;

    Step(LinesOf(Entry(33), Entry(37)));
    recentProjects_ = read.recentProjects;
    // Menu items count from 1 and the list from 0, so PRecent1 shows entry 0. An empty entry is
    // skipped and its item left alone.
    for (int n = 1; n <= kMaxRecent && n <= static_cast<int>(recentProjects_.size()); ++n) {
        ui::MenuItem* item = menu_.Find("PRecent" + std::to_string(n));
        if (item == nullptr || recentProjects_[n - 1].empty()) continue;
        item->SetCaption(RecentCaption(n, recentProjects_[n - 1]));
        item->SetVisible(true);
    }

    Step(LinesOf(Entry(33), Entry(38)));
    // The last projects come back only when the editor was started without arguments, so files
    // named on the command line do not mix with them.
    if (arguments_.empty()) {
        for (const std::string& project : read.openProjects) later_.LoadProject(project);
    }

    Step(LinesOf(Entry(33), Entry(34)));
    recentFiles_ = read.recentFiles;
    pages_->RecentFilesChanged();

    Step(LinesOf(Entry(33), Entry(35)));
    // Single files are reopened only when there are neither arguments nor stored projects.
    if (arguments_.empty() && read.openProjects.empty()) {
        int opened = 0;
        for (const PathEntry& file : read.openFiles) {
            if (!file.path.empty() && fs_.IsFile(file.path) && later_.LoadFile(file.path, file.extra)) ++opened;
        }
        // Files that are gone or fail to load are not counted, so the stored page is checked
        // against what did open. With three files reopened, pages 1 and 2 are activated, while 3
        // leaves the current page as loading left it.
        if (read.currentPage >= 1 && read.currentPage <= opened - 1) {
            later_.ActivatePage(read.currentPage);
            CurrentPage = read.currentPage;
        }
    }

    Step(LinesOf(Entry(33), Entry(36)));
    externalTools_ = read.tools;
    frame_->UpdateExternalMenu(externalTools_);

    Step(LinesOf(Entry(33), Entry(39)));
    // With no stored state the browser keeps the default roots it was built with.
    if (!read.browser.empty()) browserView_->Restore(read.browser);
    prefs_.unknownAsText = heldUnknownAsText;
}

// Opens files handed over during start-up. The flag is cleared before the call, and FormCreate
// must have ended first, or WMOpenParams would only set the flag again.
void MainWindow::FinishStart() {
    if (std::exchange(openParamsPending_, false)) WMOpenParams();
}

// Opens one path by its kind, as a script, through a tool or plug-in, as a project, or by the
// shell. A path that is not an existing file is ignored without a message, so a stale argument
// does no harm to the rest.
void MainWindow::OpenPath(const std::string& path) {
    if (!fs_.IsFile(path)) return;
    std::string extension = ExtensionOf(path);
    // Plug-ins are looked up by the extension without its leading dot.
    if (!extension.empty()) extension.erase(0, 1);
    switch (RouteFile(path, later_.FindPluginForExtension(extension))) {
        case FileRoute::kScript:
            if (later_.LoadFile(path, {})) later_.UpdatePqnet();
            return;
        case FileRoute::kToolOrPlugin:
            later_.LoadFile(path, {});
            return;
        case FileRoute::kProject:
            later_.OpenProject(path);
            return;
        // Leaves the switch instead of returning, so only files that the editor does not open
        // itself reach the question and the shell below.
        case FileRoute::kShell:
            break;
    }
    // A program or a script of the shell runs only when the user says so.
    if (IsShellProgram(path)) {
        std::string question = Entry(187);
        question += path;
        question += " ?";
        if (dialogs::CustomMessageDlg(question, dialogs::DialogType::kConfirmation, dialogs::kButtonsYesNo) !=
            dialogs::kResultYes)
            return;
    }
    const base::Status opened = ui::ShellOpen(ui::Application::Get().Handle(), path, SW_SHOWNORMAL);
    if (!opened) dialogs::CustomMessageDlg(opened.Message(), dialogs::DialogType::kError, dialogs::kButtonsOk);
}

// Opens the arguments in the order given; one that fails does not stop those after it.
void MainWindow::Parameters() {
    for (const std::string& argument : arguments_) OpenPath(argument);
}

// Answers a request to open files whose paths wait in the registry. The window is restored and
// brought forward in every case, even when start-up is still going on and the files have to wait.
void MainWindow::WMOpenParams() {
    if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
    SetForegroundWindow(Handle());
    if (Starting) {
        // The files open once start-up is done, after the command line's.
        openParamsPending_ = true;
        return;
    }
    std::string text;
    // The paths are read only now, not when the message arrives during start-up, so several early
    // requests end in one reading of the value as it then stands. A missing key or value gives an
    // empty text.
    if (std::optional<ui::RegistryKey> key = ui::RegistryKey::Open(HKEY_CURRENT_USER, kEditorKey, false)) {
        text = key->ReadString("MIPARAMS").value_or(std::string());
    }
    for (const std::string& path : SplitHandOver(text)) OpenPath(path);
}

// The current directory belongs to the whole process and can change while another program is in
// front, so it is noted on leaving and set again on return.
void MainWindow::ApplicationEvents1Deactivate() {
    SavedCurrentDir = CurrentDirectory();
    later_.ApplicationActivated(false);
}

void MainWindow::ApplicationEvents1Activate() {
    // Nothing is saved before the first deactivation, so the first activation leaves the directory
    // alone.
    if (!SavedCurrentDir.empty()) SetCurrentDirectoryA(SavedCurrentDir.c_str());
    later_.ApplicationActivated(true);
    // Looks for files changed outside once the directory is back, so that relative paths mean the
    // same as before.
    pages_->CheckOutsideChanges();
}

// The other half of the deferred close in FormClose. The close is posted, not called, so the run's
// loop can return to the message loop before the window starts to go.
void MainWindow::LeaveRunLoop() {
    if (closeGate_.LeaveRunLoop()) PostMessageA(Handle(), WM_CLOSE, 0, 0);
}

// Finds the command by the handler name given in the menu. The window's own commands are tried
// first, then those for runs and preferences, and a name nobody here knows goes on to later_. A
// renamed handler therefore has to be changed in the menu tree too.
void MainWindow::OnMenuCommand(std::string_view handler, ui::MenuItem& item) {
    if (handler == "Quitter1Click") {
        Close();
        return;
    }
    if (handler == "About1Click") {
        About1Click();
        return;
    }
    if (handler == "Browser1Click") {
        frame_->Browser1Click(item.Tag());
        return;
    }
    if (handler == "Output1Click") {
        frame_->Output1Click();
        return;
    }
    if (handler == "MenuScanTemplatesClick") {
        templatesMenu_->MenuScanTemplatesClick();
        return;
    }
    if (handler == "template1Click") {
        templatesMenu_->template1Click();
        return;
    }
    if (handler == "Bugreport1Click") {
        Bugreport1Click();
        return;
    }
    if (handler == "publish1Click") {
        Publish1Click();
        return;
    }
    if (handler == "NewClick") {
        NewClick(item.Tag());
        return;
    }
    if (handler == "Wizard1Click") {
        Wizard1Click();
        return;
    }
    // Each of these two returns true when the command was its own, which ends the search.
    if (RunMenuCommand(handler, item)) return;
    if (PrefsMenuCommand(handler)) return;
    // Saving and loading share the filter and the checks and differ only in the dialog shown and
    // the method called.
    if (handler == "Saveconfigtofile1Click" || handler == "Loadconfigfromfile1Click") {
        const bool save = handler == "Saveconfigtofile1Click";
        std::string filter = Entry(185);
        filter += " (*.cfg)|*.cfg";
        ui::FileDialog dialog({.filter = filter, .initialDir = editorFolder_});
        // Cancelling ends the command quietly. The list is tested for being empty before its first
        // name is read.
        if (!(save ? dialog.ExecuteSave(Handle()) : dialog.ExecuteOpen(Handle())) || dialog.files.empty() ||
            dialog.files[0].empty())
            return;
        if (save)
            SaveConfigTo(dialog.files[0]);
        else
            LoadConfigFrom(dialog.files[0]);
        return;
    }
    if (handler == "Open1Click") {
        BrowserOpen();
        return;
    }
    if (handler == "Addtoproject1Click") {
        BrowserAddToProject();
        return;
    }
    if (handler == "Delete1Click") {
        BrowserDelete();
        return;
    }
    if (handler == "Updatebrowser1Click") {
        // A hidden browser is not refreshed.
        if (pageControl2_->Visible()) browserView_->Update();
        return;
    }
    later_.MenuCommand(handler, item.Tag());
}

// Fills a report with facts on the machine and editor, lets the user complete it, stores the
// fields in the ini file and, if asked, puts the report on a new page.
void MainWindow::Bugreport1Click() {
    const MachineFacts facts = ReadMachineFacts();
    BugReportFields fields;
    fields.memory = MemoryText(facts);
    fields.processor = ProcessorText(facts);
    fields.operatingSystem = OperatingSystemText(facts);
    fields.editorVersion = std::string(kEditorVersionText);
    fields.editorPath = editorFolder_;
    fields.scriptVersion = Engine != nullptr ? ScriptVersionText(Engine->engineVersion) : std::string();
    fields.viewerPath = prefs_.viewerFolder;
    std::vector<ListedTool> tools = later_.BuiltInTools();
    for (ListedTool& plugin : later_.EditorPlugins()) tools.push_back(std::move(plugin));
    // Tools and plug-ins form one running text, each followed by a star: Grid 1.2 and Find 2.0
    // become "Grid 1.2 * Find 2.0 * ".
    for (const ListedTool& tool : tools) fields.plugins.append(tool.name).append(" ").append(tool.version).append(" * ");

    const std::string iniPath = editorFolder_ + std::string(kEditorIniName);
    base::Result<ui::IniFile> ini = ui::IniFile::Load(fs_, iniPath);
    if (ini) LoadBugReportFields(*ini, fields);
    TBugForm form(fields, LoadEditorAddresses(settings_).supportMail, language_.CurrentLanguage());
    form.ShowModal();
    // The fields are stored even when no report was made, but only if the ini file could be loaded
    // at the start, so a missing file is not created here.
    if (ini) {
        SaveBugReportFields(*ini, form.Fields());
        if (const base::Status saved = ini->Save(fs_, iniPath); !saved)
            dialogs::CustomMessageDlg(saved.Message(), dialogs::DialogType::kError, dialogs::kButtonsOk);
    }
    // ReportMade alone is not enough; the user must also have chosen to have the report in the
    // editor.
    if (form.ReportMade && form.ToEditor) {
        pages_->MenuCommand("Nouveau1Click", 1);
        if (textedit::View* view = pages_->CurrentView()) {
            view->document().SetText(BugReportText(form.Report));
            // Marked as modified after the text is set, so that the report counts as unsaved work
            // and closing asks about it.
            view->document().SetModified(true);
            view->Invalidate();
        }
    }
}

// Stored totals and this session's counters are passed separately, because WriteUsageCounters adds
// the session to the stored ones only at close.
AboutInput MainWindow::AboutFigures() {
    AboutInput input;
    input.language = language_.CurrentLanguage();
    input.engineVersion = Engine != nullptr ? ScriptVersionText(Engine->engineVersion) : std::string();
    input.versionWord = Entry(118);
    input.supportedWord = Entry(119);
    input.session = SessionCounters();
    input.storedStats = settings_.ReadString(kEditorKey, "stats").ValueOr(std::string());
    input.tools = later_.BuiltInTools();
    input.plugins = later_.EditorPlugins();
    return input;
}

void MainWindow::About1Click() {
    AboutBox box(this, AboutFigures());
    box.ShowModal();
}

// Closes in two phases. First come the questions, any of which can keep the window by setting the
// action to None; then the settings are written and pages, plug-ins and engine are taken down,
// with no way back.
void MainWindow::FormClose(ui::CloseAction& action) {
    if (ScriptRunning) {
        if (dialogs::CustomMessageDlg(Entry(150), dialogs::DialogType::kWarning, dialogs::kButtonsOkCancel) !=
            dialogs::kResultOk) {
            action = ui::CloseAction::None;
            return;
        }
        // Ending the run does not unwind its poll loop. If the close is deferred this method
        // returns, and LeaveRunLoop posts a new close later, which passes this block once
        // ScriptRunning is false.
        runs_->EndRun();
        // The run's poll loop still holds the engine and the pages: the
        // close comes back once it has unwound.
        if (closeGate_.DeferClose()) {
            action = ui::CloseAction::None;
            return;
        }
    }
    bool keepOpen = false;
    for (const LaterParts::ModifiedPage& page : later_.ModifiedPages()) {
        // Brings the page to the front so that the user sees what the question is about; a page
        // already current is not activated again.
        if (page.pageNo != CurrentPage) {
            later_.ActivatePage(page.pageNo);
            CurrentPage = page.pageNo;
        }
        std::string question = Entry(5);
        question += ' ';
        question += page.caption;
        question += " ?";
        const int answer =
            dialogs::CustomMessageDlg(question, dialogs::DialogType::kConfirmation, dialogs::kButtonsYesNoCancel);
        // Cancel ends the close at once. Pages saved by earlier answers stay saved.
        if (answer == dialogs::kResultCancel) {
            action = ui::CloseAction::None;
            return;
        }
        // A page whose save failed or was cancelled keeps the editor open,
        // whatever the later pages are answered.
        if (answer == dialogs::kResultYes && later_.Enregistrer1Click(page.pageNo)) keepOpen = true;
    }
    // An open project is saved even when a failed page save is about to keep the editor open.
    if (later_.ProjectOpen()) later_.Save1Click();
    if (keepOpen) {
        action = ui::CloseAction::None;
        return;
    }

    // The order is needed: the window's state goes into prefs_ before that is written, and the
    // list of open pages is taken for the ini file before the pages are closed.
    KeepWindowState();
    WriteSettingsFiles();
    // Pages go before plug-ins, since a page may show a file that a plug-in opened.
    later_.ClosePages();
    later_.UnloadPlugins();
    if (EngineLoaded) {
        // Nothing may reach the engine's tables once it is closed.
        structure_->SetCompile(nullptr);
        engine_.StudioClosePqnet();
        // The shared pointer is cleared before the library is freed, so code that tests it finds
        // no engine instead of freed memory.
        Engine = nullptr;
        engine_.Free();
        EngineLoaded = false;
    }
    WriteUsageCounters();
    locale::FreeLocaleLibrary();
}

// Stores state 2, 3 or 1 for maximised, minimised or normal. The bounds are taken only from a
// normal window; otherwise the earlier ones are kept, so a maximised window does not store the
// screen's size as its own.
void MainWindow::KeepWindowState() {
    if (IsZoomed(Handle())) {
        prefs_.windowState = 2;
    } else if (IsIconic(Handle())) {
        prefs_.windowState = 3;
    } else {
        const ui::Rect bounds = Bounds();
        prefs_.windowState = 1;
        prefs_.windowLeft = bounds.left;
        prefs_.windowTop = bounds.top;
        prefs_.windowWidth = bounds.width;
        prefs_.windowHeight = bounds.height;
    }
    prefs_.outputHeight = memo1_->Bounds().height;
    prefs_.browserWidth = pageControl2_->Bounds().width;
}

// Tries all three stores even if one fails and gathers the messages, which are shown once the
// writing is over.
void MainWindow::WriteSettingsFiles() {
    std::vector<std::string> failures;
    const auto note = [&](const base::Status& status) {
        if (!status) failures.push_back(status.Message());
    };
    note(WritePrefs(settings_, prefs_));
    note(WriteTemplates(fs_, editorFolder_, templates_));
    // The list is emptied after writing, so a second call would write an empty one. This method
    // therefore belongs after the last point where the user can still cancel the close.
    templates_.clear();

    note(WriteEditorIniFile(fs_, editorFolder_, IniLists()));
    for (const std::string& failure : failures) {
        std::string message = Entry(162);
        message += failure;
        dialogs::CustomMessageDlg(message, dialogs::DialogType::kError, dialogs::kButtonsOk);
    }
}

// Takes a picture of the current session for the ini file, used both at close and for an exported
// configuration. It asks for the open pages, so it must run while they are still open.
IniToWrite MainWindow::IniLists() {
    IniToWrite lists;
    lists.recentFiles = recentFiles_;
    lists.recentProjects = recentProjects_;
    lists.openProject = later_.OpenProjectPath();
    lists.pages = pages_->OpenPages();
    lists.currentPage = CurrentPage;
    lists.untitledName = Entry(1);
    lists.tools = externalTools_;
    lists.browser = browserView_->State();
    return lists;
}

// The counters of this run up to now. Day and second are both compared with those of the start, so
// a run past midnight can still be measured.
UsageStats MainWindow::SessionCounters() const {
    int64_t day = 0;
    int second = 0;
    LocalDayAndSecond(day, second);
    return {RunLengthSeconds(runStartDay_, runStartSecond_, day, second), NewScriptCount, RunCount, RunErrorCount,
            KeyCount, 1};
}

// Called near the end of FormClose, so the stored run length also covers the time spent on
// questions and saving.
void MainWindow::WriteUsageCounters() {
    // A counter that cannot be written is lost for this run only; the
    // editor closes all the same.
    (void)AddRunToStats(settings_, SessionCounters());
}

}  // namespace shell
