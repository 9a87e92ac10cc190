// The editor's main window `TForm_RXRA_2KY`: its fixed panels, menus and
// timers, the fields the rest of the editor shares, its start
// (FormCreate, run by the constructor), its close (FormClose), the opening
// of files named on the command line or handed over by a second instance,
// and the application's activation. Steps that belong to parts the shell
// does not hold go through LaterParts.
#ifndef ORBELIN_EDITOR_SHELL_MAIN_WINDOW_WIN_H
#define ORBELIN_EDITOR_SHELL_MAIN_WINDOW_WIN_H

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/settings_store.h"
#include "editor/shell/editor_ini.h"
#include "editor/shell/engine_binding_win.h"
#include "editor/shell/help_pages_win.h"
#include "editor/shell/later_parts.h"
#include "editor/shell/templates_menu_win.h"
#include "editor/shell/main_window_frame_win.h"
#include "editor/shell/page_assist_win.h"
#include "editor/shell/main_window_run_win.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/browser_tree_win.h"
#include "editor/shell/prefs_record.h"
#include "editor/shell/startup_rules.h"
#include "editor/shell/structure_view_win.h"
#include "ui/locale/main_strings.h"
#include "ui/model/menu_model.h"
#include "ui/win/form_win.h"
#include "ui/win/menu_win.h"
#include "ui/win/timer_win.h"

namespace ui {
class Memo;
class PageControl;
class Splitter;
class StatusBar;
class TreeView;
}  // namespace ui

namespace shell {

struct AboutInput;

// The splash window as start-up drives it.
class StartupProgress {
public:
    virtual ~StartupProgress() = default;
    virtual void SetLines(std::string_view subtitle, std::string_view version) = 0;
    virtual void SetStepCount(int steps) = 0;
    virtual void Step() = 0;
    virtual void SetStatus(std::string_view status) = 0;
};

constexpr std::string_view kApplicationTitle = "Orbelin Editor";
constexpr std::string_view kWindowTitle = "Orbelin Editor";
constexpr std::string_view kSubtitle = "the Orbelin authoring studio";
constexpr std::string_view kEditorVersion = "1.30";

struct MainWindowSetup {
    LaterParts* later = nullptr;
    base::SettingsStore* settings = nullptr;
    base::FileSystem* fs = nullptr;
    StartupProgress* splash = nullptr;       // may be null
    std::vector<std::string> arguments;      // the command line's arguments 1 to n
    // The folder of the editor's files; empty: the program's own folder.
    std::string editorFolder;
    // How the player is started (the machine's processes when null), and
    // the shell's "open" verb the help hands its target to (ui::ShellOpen
    // when empty).
    base::ProcessRunner* runner = nullptr;
    std::function<base::Status(std::string_view target)> shellOpen;
    // Makes the web browser of a help page; null or empty: none can be made.
    std::function<std::unique_ptr<HelpBrowser>(HelpKind kind)> makeHelpBrowser;
};

class MainWindow : public ui::Form {
public:
    explicit MainWindow(const MainWindowSetup& setup);
    ~MainWindow() override;

    // False when start-up ended the program (the engine library could not
    // be bound): the window is never shown and no message loop runs.
    bool Started() const { return started_; }

    void Parameters();
    void WMOpenParams();
    void ApplicationEvents1Activate();
    void ApplicationEvents1Deactivate();
    // The main block calls this once the command line's files are open: a
    // hand-over that arrived while the window was starting runs now.
    void FinishStart();

    // A player run's poll loop brackets itself with these, so a close asked
    // for meanwhile waits until the loop has unwound.
    void EnterRunLoop() { closeGate_.EnterRunLoop(); }
    void LeaveRunLoop();
    BrowserView& Browser() { return *browserView_; }
    ui::TreeView& BrowserTreeView() { return *browseTreeView1_; }
    // The browser's right click at a point of the tree (its menus open).
    void BrowserMenuAt(ui::Point at) { BrowserRightClick(at); }
    // The browser menu ("&Open", "Add to project", "&Delete").
    ui::MenuModel& BrowserMenu() { return popupMenu1_.Model(); }
    // Switches every script page to preset 1 (Default) to 4 (Custom).
    void SelectPreset(int preset) { PresetSelect(preset); }

    ui::MenuModel& MainMenu() { return menu_; }
    // The page tabs' menu (undo, "Insert from template", ...).
    ui::MenuModel& PageMenu() { return popupMenu3_.Model(); }
    // Help > About: the about box, modally.
    void ShowAbout() { About1Click(); }
    const locale::MainLanguage& Language() const { return language_; }
    const Prefs& Preferences() const { return prefs_; }
    // Save config and Load config once the file is chosen; false when
    // nothing was written or taken (the user was told why).
    bool SaveConfigTo(const std::string& chosen);
    bool LoadConfigFrom(const std::string& path);
    const std::string& EditorFolder() const { return editorFolder_; }
    PageHost& Pages() { return *pages_; }
    MainFrame& Frame() { return *frame_; }
    PageAssist& Assist() { return *assist_; }
    // Runs, the structure tree and the help (main_window_wiring_win.cpp).
    RunCommands& Runs() { return *runs_; }
    StructureView& Structure() { return *structure_; }
    HelpCommands& Help() { return *help_; }
    ui::Memo& OutputPanel() { return *memo1_; }
    ui::TreeView& ScriptTree() { return *scriptTreeView_; }
    void UpdatePqnet();
    // The tool pages' host service.
    bool PRunScript(std::vector<std::string>& lines) { return runs_->PRunScript(lines); }

    // Shared fields.
    int PageCount = 0;
    int CurrentPage = 0;
    bool ScriptRunning = false;
    HANDLE PlayerProcess = nullptr;
    bool Starting = false;
    int32_t NewScriptCount = 0;
    int32_t RunCount = 0;
    int32_t RunErrorCount = 0;
    int64_t KeyCount = 0;
    std::string SavedCurrentDir;
    // Once after start-up: the launcher, when the preferences ask for it.
    void FirstWizard();

    std::string WindowTitle;
    EngineState* Engine = nullptr;
    bool EngineLoaded = false;

private:
    AboutInput AboutFigures();
    void About1Click();
    // The "New..." items: the New dialog for files (tag 0) or projects (tag
    // 1), and the launcher (main_window_starts_win.cpp).
    void NewClick(int tag);
    void Wizard1Click();
    // Help > "Create bug report...".
    void Bugreport1Click();
    // File > "Publish...": the publishing wizard on the current script
    // (main_window_publish_win.cpp).
    void Publish1Click();
    void FormCreate();
    void FormClose(ui::CloseAction& action);
    void BuildComponents();
    void LoadLanguage();
    void LangSelect(int tag);
    void CaptionMenus();
    // This session's counters, its seconds up to now, as one use.
    UsageStats SessionCounters() const;
    void ApplyPrefs();
    void ApplySkin();
    // The Skin menu: one item per skin file, then "windows".
    void InitSkins();
    void mySkinsMenuClick(ui::MenuItem& item);
    // Configuration: the preferences dialog, the preset switch and "Get
    // custom from" (main_window_prefs_win.cpp).
    bool PrefsMenuCommand(std::string_view handler);
    void Global1Click();
    // The syntax appearance dialog over the Custom preset, and the code
    // template editor.
    void Preferences1Click();
    void ModifyTemplates();
    // The Custom preset's look and keys from the registry, when stored.
    void LoadParserSettings();
    void PresetSelect(int preset);
    bool GetCustomFrom(int tag);
    // The file browser's commands (main_window_browser_win.cpp).
    void BrowserOpen();
    void BrowserEnter(uint16_t& key);
    void BrowserRightClick(ui::Point at);
    void BrowserOpenWith(const std::string& id);
    void BrowserAddToProject();
    void BrowserDelete();
    // Drops: the browser, the page control and the window take every drag
    // of the program; files dropped from the shell open in pages.
    void WireDrops();
    // What a node dragged from the browser or the project tree carries: its
    // full path (empty for a node without one); nothing for any other source.
    std::optional<std::string> DraggedPath(ui::Control& source) const;
    // A node dropped elsewhere on the window opens as a double click on its
    // tree would.
    void OpenDraggedNode(ui::Control& source);
    void BrowserDropAt(ui::Control& source, ui::Point at);
    void OpenDroppedFiles(const std::vector<std::string>& files);
    void PlaceFromPrefs();
    void LoadINI();
    void KeepWindowState();
    void WriteSettingsFiles();
    // The lists the editor ini keeps, as they stand now.
    IniToWrite IniLists();
    void WriteUsageCounters();
    void OpenPath(const std::string& path);
    EditorTexts HeaderTexts() const;
    void OnMenuCommand(std::string_view handler, ui::MenuItem& item);
    // Runs, the structure tree and the help: made once the pages are, fed
    // once the engine has started, and their menu commands.
    void BuildRunParts(const MainWindowSetup& setup);
    void StartEngineViews();
    bool RunMenuCommand(std::string_view handler, ui::MenuItem& item);
    void EndRunParts();
    void Step(std::string_view status);
    std::string Entry(int index) const { return language_.Text(index); }

    LaterParts& later_;
    base::SettingsStore& settings_;
    base::FileSystem& fs_;
    StartupProgress* splash_;
    std::vector<std::string> arguments_;
    std::string editorFolder_;
    bool started_ = false;
    bool openParamsPending_ = false;
    CloseGate closeGate_;

    locale::MainLanguage language_;
    EngineBinding engine_;
    Prefs prefs_;
    std::vector<std::string> templates_;
    std::vector<PathEntry> recentFiles_;
    std::vector<std::string> recentProjects_;
    std::vector<ExternalTool> externalTools_;
    std::string skinName_;
    int64_t runStartDay_ = 0;
    int runStartSecond_ = 0;

    ui::MenuModel menu_;
    ui::PopupMenu popupMenu1_, popupMenu2_, popupMenu3_, popupMenu4_;
    ui::PageControl* pageControl2_ = nullptr;
    ui::TreeView* browseTreeView1_ = nullptr;
    std::unique_ptr<BrowserSource> browserSource_;
    std::unique_ptr<BrowserView> browserView_;
    ui::TreeView* scriptTreeView_ = nullptr;
    ui::Splitter* splitter2_ = nullptr;
    ui::PageControl* pageControl1_ = nullptr;
    ui::Splitter* splitter1_ = nullptr;
    ui::Memo* memo1_ = nullptr;
    ui::StatusBar* statusBar1_ = nullptr;
    std::unique_ptr<ui::Timer> timer1_;
    // Code assist outlives the pages whose views it watches; the frame
    // reads the pages.
    std::unique_ptr<PageAssist> assist_;
    std::unique_ptr<PageHost> pages_;
    std::unique_ptr<ScriptTemplatesMenu> templatesMenu_;
    std::unique_ptr<MainFrame> frame_;
    std::unique_ptr<EngineInformationCompile> compile_;
    std::unique_ptr<StructureView> structure_;
    std::unique_ptr<RunCommands> runs_;
    std::unique_ptr<HelpCommands> help_;
};

// The local date as a day number and the seconds into the day.
void LocalDayAndSecond(int64_t& day, int& secondOfDay);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_MAIN_WINDOW_WIN_H
