// The main window's frame around the pages, as windows: the left panel's
// side (Windows > Browser: Left, Right, Hide) and tabs, the output panel's
// switch, the owner-drawn tabs of both page controls, the status bar's
// seven panels with the caret place, the lock keys and the clock, the
// window's normal bounds, and the external tools at the end of the Tools
// menu. What each shows is decided in frame_panels.h, status_panels.h and
// external_tools.h.
#ifndef ORBELIN_EDITOR_SHELL_MAIN_WINDOW_FRAME_WIN_H
#define ORBELIN_EDITOR_SHELL_MAIN_WINDOW_FRAME_WIN_H

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "base/process_runner.h"
#include "editor/shell/editor_ini.h"
#include "editor/shell/frame_panels.h"
#include "editor/shell/prefs_record.h"
#include "ui/locale/main_strings.h"
#include "ui/model/menu_model.h"

namespace ui {
class Form;
class Memo;
class PageControl;
class Splitter;
class StatusBar;
class TabSheet;
}  // namespace ui

namespace shell {

class PageHost;

struct MainFrameSetup {
    ui::Form* window = nullptr;
    ui::MenuModel* menu = nullptr;
    ui::PageControl* leftPanel = nullptr;  // PageControl2
    ui::Splitter* leftSplitter = nullptr;  // Splitter2
    ui::Memo* output = nullptr;            // Memo1
    ui::Splitter* outputSplitter = nullptr;
    ui::PageControl* pages = nullptr;  // PageControl1
    ui::StatusBar* statusBar = nullptr;
    Prefs* prefs = nullptr;
    const locale::MainLanguage* language = nullptr;
    PageHost* pageHost = nullptr;
    base::FileSystem* fs = nullptr;
    base::ProcessRunner* runner = nullptr;
    // Start-up is still running (the window's Starting).
    std::function<bool()> starting;
    // An external tool that could not be started; the default shows an
    // error box.
    std::function<void(const std::string& message)> reportError;
};

class MainFrame {
public:
    explicit MainFrame(const MainFrameSetup& setup);
    ~MainFrame();
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    // Windows > Browser: tag 1 Left, 2 Right, 0 Hide.
    void Browser1Click(int tag);
    // Windows > Output.
    void Output1Click();
    // The start-up texts of panels 3 to 6 (lock keys, INS, the clock).
    void StartupStatus();
    void StatusBar1Resize();
    void Timer1Timer();
    // After every message the application takes from its queue.
    void ApplicationEvents1Message();
    void FormResize();

    void UpdateExternalMenu(const std::vector<ExternalTool>& tools);
    void myExternalMenuClick(int tag);

    // The left panel's "Script" tab, which the structure tree fills, and
    // its "Browser" tab.
    ui::TabSheet& ScriptTab();
    ui::TabSheet& BrowserTab();
    const LeftPanelTabs& LeftTabs() const { return tabs_; }
    // The controls it arranges.
    const MainFrameSetup& Controls() const { return setup_; }

private:
    void PageControl2Change();
    std::string PageFile() const;
    int ClientWidth() const;

    MainFrameSetup setup_;
    LeftPanelTabs tabs_;
    std::vector<ExternalTool> tools_;
    // Cleared when the frame goes: the application's message hook may
    // outlive it in a chain made by a later window.
    std::shared_ptr<MainFrame*> alive_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_MAIN_WINDOW_FRAME_WIN_H
