// The main window's help: F1 (the language help for the word at the caret)
// and Shift+F1 (the editor help) shown in a web browser when the editor can
// make one, otherwise handed to the shell's "open" verb; and "Open
// Example". What the help opens is decided by help_target; this file only
// hands it on.
#ifndef ORBELIN_EDITOR_SHELL_HELP_PAGES_WIN_H
#define ORBELIN_EDITOR_SHELL_HELP_PAGES_WIN_H

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <windows.h>

#include "base/file_system.h"
#include "base/settings_store.h"
#include "base/status.h"
#include "editor/shell/help_target.h"

namespace locale {
class MainLanguage;
}
namespace ui {
class PageControl;
}

namespace shell {

class PageHost;
struct Prefs;

// A web browser that shows the help in a page of its own; null from the
// factory when none can be made on this machine.
class HelpBrowser {
public:
    virtual ~HelpBrowser() = default;
    // A child of parent, at its top left, of that size.
    virtual void Place(HWND parent, int width, int height) = 0;
    virtual void Navigate(const std::string& target) = 0;
};

struct HelpCommandsSetup {
    PageHost* pages = nullptr;
    ui::PageControl* pageControl = nullptr;  // the pages' control, which sizes a help page's browser
    const Prefs* prefs = nullptr;
    const locale::MainLanguage* language = nullptr;
    base::FileSystem* fs = nullptr;
    base::SettingsStore* settings = nullptr;
    // Makes a browser for a help page of that kind; null: none can be made.
    std::function<std::unique_ptr<HelpBrowser>(HelpKind kind)> makeBrowser;
    // The shell's "open" verb (ui::ShellOpen when not set).
    std::function<base::Status(std::string_view target)> shellOpen;
};

class HelpCommands {
public:
    explicit HelpCommands(const HelpCommandsSetup& setup) : setup_(setup) {}

    // Help2Click: kind 1 language help (F1), 2 editor help (Shift+F1).
    void Help(HelpKind kind);
    // example1Click.
    void OpenExample();
    // A page is about to close: a help page's browser goes with it.
    void PageClosing(const std::string& path);

    // The kinds of the open help pages: 1 language, 2 editor, 3 both.
    int HelpPageFlags() const { return helpPageFlags_; }

    // What the last help call opened, for tests.
    const std::string& LastTarget() const { return lastTarget_; }

private:
    HelpWord WordOfActivePage() const;

    HelpCommandsSetup setup_;
    // Shared with the resize handler of the page's sheet, which may outlive
    // the browser.
    std::shared_ptr<HelpBrowser> browsers_[2];
    int helpPageFlags_ = 0;
    std::string lastTarget_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_HELP_PAGES_WIN_H
