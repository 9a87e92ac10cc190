// File > "Publish...": the publishing wizard shown modally on the current
// script, with the main window's services (publish_command.h) and the
// generation seams of this installation: containers through the System
// library, the program maker beside the editor, the content key from the
// editor's settings file.
#include <windows.h>

#include <string>

#include "base/process_runner.h"
#include "editor/publish/publish_wizard_win.h"
#include "editor/publish/system_seams.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/publish_command.h"
#include "ui/textedit/view_win.h"

namespace shell {
namespace {

// The main window's pages as locating sees them: files open through the
// editor's LoadFile, so a file another part takes goes there.
class WindowPages : public LocatePages {
public:
    WindowPages(LaterParts& later, PageHost& pages) : later_(later), pages_(pages) {}

    void LoadFile(const std::string& path) override { (void)later_.LoadFile(path, std::string()); }
    TPage* ActivePage() override { return pages_.Pages().Current(); }
    void ShowSelection() override {
        if (textedit::View* view = pages_.CurrentView()) {
            view->ScrollToCaret();
            view->Invalidate();
        }
    }

private:
    LaterParts& later_;
    PageHost& pages_;
};

}  // namespace

void MainWindow::Publish1Click() {
    WindowPages pages(later_, *pages_);
    PublishServiceSetup setup;
    setup.editorFolder = editorFolder_;
    setup.fs = &fs_;
    setup.compile.engine = Engine;
    setup.compile.update = engine_.StudioUpdateInfoPqnet;
    setup.compile.endUpdate = engine_.StudioEndUpdateInfoPqnet;
    setup.compile.setFolder = [](const std::string& folder) {
        return SetCurrentDirectoryA(folder.c_str()) != 0;
    };
    setup.pack = engine_.StudioPackProduction;
    setup.pages = &pages;
    EditorPublishServices services(std::move(setup));

    publish::SystemContainerMaker containers;
    publish::TarnwickProgramMaker programs(ProgramMakerPath(editorFolder_));
    SettingsKeyBlockMaker keys(EditorContentKey(fs_, editorFolder_));
    publish::GenerationSeams seams{fs_, base::RealProcessRunner(), containers, programs, keys};

    publish::TNewPublishForm form(services, seams, fs_);
    form.Localize(language_.CurrentLanguage());
    form.SetScriptFile(PublishScriptFile(pages_->Pages().Current(), pages_->UntitledName()));
    form.ShowModal();
}

}  // namespace shell
