// Code assist on the main window's pages: the one CodeAssist of the window,
// bound to every editor the pages make and pointed at the current page's
// view, with its settings and colours taken from the preferences.
#ifndef ORBELIN_EDITOR_SHELL_PAGE_ASSIST_WIN_H
#define ORBELIN_EDITOR_SHELL_PAGE_ASSIST_WIN_H

#include <functional>
#include <memory>
#include <string>

#include "base/file_system.h"
#include "base/settings_store.h"
#include "editor/shell/code_assist_win.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/prefs_record.h"

namespace shell {

class PageAssist : public PageAssistHooks {
public:
    struct Setup {
        ui::Form* window = nullptr;
        Prefs* prefs = nullptr;
        base::FileSystem* fs = nullptr;
        base::SettingsStore* settings = nullptr;
        // The editor's folder, ending with its separator.
        std::function<std::string()> editorFolder;
    };

    explicit PageAssist(const Setup& setup);
    ~PageAssist() override;

    // The start-up rule over the preferences' delays and modes, and their
    // colours; also after the preferences changed.
    void StartupAssistSettings();
    // Start-up's step: nothing typed is pending.
    void ClearAssistPending() { assist_->MyKeyDown(); }
    // The folder the instruction dictionaries are read from.
    std::string GetDictionaryPath() const;
    // The context help's lookup: the user guide page of an instruction or
    // control word, "" when the dictionary names none (a HelpPageLookup).
    std::string GetHelpPage(const std::string& lowerCaseWord, int argumentCount, bool local) const;

    // PageAssistHooks.
    void ViewMade(textedit::View& view) override;
    void KeyDown() override { assist_->MyKeyDown(); }
    void PageEntered(textedit::View* view, bool isScript) override;
    void ViewGoing(textedit::View& view) override;
    bool MemberListBusy() const override { return assist_->MemberListBusy(); }

    // The page control was resized: an open hint would float off its call.
    void ParameterSelectEnd() { assist_->ParameterSelectEnd(); }
    CodeAssist& Assist() { return *assist_; }
    textedit::View* CurrentView() const { return current_; }

private:
    Setup setup_;
    bool currentIsScript_ = false;
    textedit::View* current_ = nullptr;
    std::unique_ptr<CodeAssist> assist_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_PAGE_ASSIST_WIN_H
