// The main window's runs, structure tree and help, wired to its menus,
// panels and pages: see main_window_win.h.
#include <windows.h>

#include "editor/shell/main_window_win.h"
#include "ui/win/views_win.h"

namespace shell {

void MainWindow::BuildRunParts(const MainWindowSetup& setup) {
    structure_ = std::make_unique<StructureView>(*scriptTreeView_, *pages_, Entry(160));
    later_.AttachStructure([this] { UpdatePqnet(); });

    RunCommandsSetup run;
    run.window = this;
    run.output = memo1_;
    run.statusBar = statusBar1_;
    run.menu = &menu_;
    run.pages = pages_.get();
    run.later = &later_;
    run.prefs = &prefs_;
    run.language = &language_;
    run.fs = &fs_;
    run.runner = setup.runner != nullptr ? setup.runner : &base::RealProcessRunner();
    run.updateStructure = [this] { later_.UpdatePqnet(); };
    runs_ = std::make_unique<RunCommands>(run);

    HelpCommandsSetup help;
    help.pages = pages_.get();
    help.pageControl = pageControl1_;
    help.prefs = &prefs_;
    help.language = &language_;
    help.fs = &fs_;
    help.settings = &settings_;
    help.shellOpen = setup.shellOpen;
    // The editor embeds no web browser of its own yet: without one given,
    // every help target goes to the shell.
    help.makeBrowser = setup.makeHelpBrowser;
    help_ = std::make_unique<HelpCommands>(help);
}

void MainWindow::StartEngineViews() {
    // The colouring of every script page, from the tables of the started
    // engine and its plug-ins.
    pages_->SetKeywords(later_.Keywords());
    compile_ = std::make_unique<EngineInformationCompile>(
        Engine, engine_.StudioUpdateInfoPqnet, engine_.StudioEndUpdateInfoPqnet,
        [](const std::string& folder) { return SetCurrentDirectoryA(folder.c_str()) != 0; });
    structure_->SetCompile(compile_.get());
}

void MainWindow::UpdatePqnet() {
    if (!EngineLoaded || structure_ == nullptr) return;
    structure_->SetRootCaption(Entry(160));
    structure_->Refresh();
}

bool MainWindow::RunMenuCommand(std::string_view handler, ui::MenuItem& item) {
    if (handler == "Execute1Click") {
        runs_->Execute1Click(item.Name() == "Execute2");
    } else if (handler == "KillProcess1Click") {
        runs_->KillProcess1Click();
    } else if (handler == "Help2Click") {
        assist_->ClearAssistPending();
        help_->Help(item.Name() == "Help3" ? HelpKind::kEditor : HelpKind::kLanguage);
    } else if (handler == "example1Click") {
        help_->OpenExample();
    } else {
        return false;
    }
    return true;
}

void MainWindow::EndRunParts() {
    // The run first: its end may still look at the pages.
    runs_.reset();
    help_.reset();
    later_.AttachStructure(nullptr);
    structure_.reset();
    compile_.reset();
}

}  // namespace shell
