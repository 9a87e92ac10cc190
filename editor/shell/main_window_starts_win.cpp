// The main window's ways to start something new: the New dialog for files
// and for projects, and the launcher.
#include <string>

#include "editor/shell/launcher_win.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/new_dialog_win.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/templates_menu_win.h"
#include "ui/dialogs/message_dialog_win.h"
#include "ui/win/bars_win.h"

namespace shell {

// Collects what the New dialog needs (folders, captions, plug-in commands) and the steps that
// carry out the choice, then hands it all to NewCommand. With a mode of kProjectAlreadyOpen it
// only shows a message and changes nothing.
void MainWindow::NewClick(int tag) {
    const NewClickMode mode = ModeForNewClick(tag, later_.ProjectOpen());
    if (mode == NewClickMode::kProjectAlreadyOpen) {
        dialogs::CustomMessageDlg(Entry(23) + ".", dialogs::DialogType::kInformation, dialogs::kButtonsOk);
        return;
    }
    NewCommandSetup setup;
    setup.fs = &fs_;
    setup.editorFolder = editorFolder_;
    char current[MAX_PATH] = {};
    // Zero means that the call failed; the setup's folder then keeps its initial value.
    if (GetCurrentDirectoryA(MAX_PATH, current) != 0) setup.currentFolder = current;
    for (int index : {117, 122, 192, 116}) setup.toolCaptions.push_back(Entry(index));
    if (ui::MenuItem* plugins = menu_.Find("PluginsMenu")) {
        // Only the length and the first letter are tested: 1 + 3 x 3 gives ten characters, as in
        // "P001002003". Another command with such a name in this menu would be listed too.
        for (size_t i = 0; i < plugins->Count(); ++i) {
            const ui::MenuItem& command = plugins->At(i);
            // The plug-ins' new-document commands: "P" and three numbers of three digits.
            if (command.Name().size() == 10 && command.Name().front() == 'P')
                setup.pluginCommands.push_back({command.Caption(), command.Name()});
        }
    }
    // A reference into setup, so the steps must all be filled in before setup is moved into
    // NewCommand.
    NewSteps& steps = setup.steps;
    // The new page becomes the current one, which is why its number is asked for only after the
    // menu command. The result is that of saving it under the path.
    steps.newSavedPage = [this](NewAction::Kind kind, const std::string& path) {
        pages_->MenuCommand("Nouveau1Click", kind == NewAction::kTextPage ? 1 : 0);
        return pages_->SaveFileAs(pages_->Pages().CurrentNo(), path);
    };
    steps.clickMenuItem = [this](const std::string& name) {
        if (ui::MenuItem* target = menu_.Find(name)) target->Click();
    };
    steps.createProject = [this](const std::string& name, const std::string& folder, bool withMainScript) {
        return later_.CreateProject(name, folder, withMainScript);
    };
    steps.validFileHeader = [this](const std::string& path) { return pages_->ValidFileHeader(path); };
    steps.doTemplate = [this](const std::string& path, int headerLines, const std::string& destination) {
        templatesMenu_->DoTemplate(path, headerLines, false, destination);
    };
    NewCommand(mode == NewClickMode::kProjects ? kNewProjectKind : kNewFileKind, std::move(setup));
}

void MainWindow::FirstWizard() {
    if (prefs_.wizardAtStart) Wizard1Click();
}

// The launcher's start-up setting is stored whatever was chosen. A menu item takes precedence over
// a handler, and the status bar text appears only when the choice has neither.
void MainWindow::Wizard1Click() {
    TNewPanelForm launcher(language_.CurrentLanguage());
    launcher.SetOpenOnStartup(prefs_.wizardAtStart);
    const uint8_t choice = launcher.Execute();
    prefs_.wizardAtStart = launcher.OpenOnStartup();
    const LauncherCommand command = CommandForChoice(choice);
    if (!command.menuItem.empty()) {
        if (ui::MenuItem* item = menu_.Find(command.menuItem)) item->Click();
    } else if (!command.handler.empty()) {
        later_.MenuCommand(command.handler, 0);
    } else {
        statusBar1_->SetPanelText(0, Entry(12));
    }
}

}  // namespace shell
