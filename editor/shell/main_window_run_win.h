// The main window's script runs: F11 and F12 (Execute1Click) through the
// staged player with the output panel filled while it runs, the error line
// marked in its page, the kill command, a tool page's test run
// (PRunScript), and the output panel's mouse and focus events. What a run
// decides is script_run's; this file starts it and shows it.
#ifndef ORBELIN_EDITOR_SHELL_MAIN_WINDOW_RUN_WIN_H
#define ORBELIN_EDITOR_SHELL_MAIN_WINDOW_RUN_WIN_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "base/process_runner.h"
#include "editor/shell/output_run_win.h"
#include "editor/shell/script_run.h"

namespace locale {
class MainLanguage;
}
namespace ui {
class MenuModel;
class StatusBar;
}  // namespace ui

namespace shell {

class LaterParts;
class MainWindow;
class PageHost;
struct Prefs;

struct RunCommandsSetup {
    MainWindow* window = nullptr;  // its shared fields: ScriptRunning, the counters
    ui::Memo* output = nullptr;
    ui::StatusBar* statusBar = nullptr;
    ui::MenuModel* menu = nullptr;
    PageHost* pages = nullptr;
    LaterParts* later = nullptr;
    const Prefs* prefs = nullptr;
    const locale::MainLanguage* language = nullptr;
    base::FileSystem* fs = nullptr;
    base::ProcessRunner* runner = nullptr;
    // UpdatePqnet of the main window.
    std::function<void()> updateStructure;
};

class RunCommands {
public:
    explicit RunCommands(const RunCommandsSetup& setup);
    // Ends a player still running; nothing is marked afterwards.
    ~RunCommands();
    RunCommands(const RunCommands&) = delete;
    RunCommands& operator=(const RunCommands&) = delete;

    // F11 (the active script page) or F12 (projectItem: the project's main
    // file when a project is open).
    void Execute1Click(bool projectItem);
    void KillProcess1Click();
    // A tool page's test run: lines are the script on entry and the
    // player's output lines on return; false when the run reported an error,
    // could not start, or another run is in progress (lines then unchanged).
    bool PRunScript(std::vector<std::string>& lines);

    // The editor closes: the player is ended at once and the run forgotten,
    // so nothing touches the pages or the engine afterwards. A tool page's
    // run ends its own loop.
    void EndRun();
    // A page is about to close: when its file is the one running, the player
    // is ended; the output so far stays, nothing is marked.
    void PageClosing(const std::string& path);
    // The error colours leave the marked line (a key in the editor, a page
    // change, the next mark).
    void ForgetErrorLine();

    // Brings the line (from 1) of the active page into view, gives it the
    // error colours and makes it the marked line.
    void MarkLine(int lineNo);
    // The marked line (from 0) and its page's file, -1 for none.
    int ErrorLine() const { return errorLine_; }
    const std::string& ErrorPath() const { return errorPath_; }
    bool Running() const;

private:
    class Pages;

    std::string Entry(int index) const;
    void SetKillVisible(bool visible);
    void RunFinished(const std::string& output);
    void Memo1MouseUp();
    void Memo1Exit();
    void Memo1DblClick();

    RunCommandsSetup setup_;
    std::unique_ptr<OutputRun> run_;
    RunTarget target_;
    bool markAfterRun_ = true;
    ScriptRun* toolRun_ = nullptr;
    int errorLine_ = -1;
    std::string errorPath_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_MAIN_WINDOW_RUN_WIN_H
