// What the bug report says of this machine, asked of Windows itself.
#ifndef ORBELIN_EDITOR_SHELL_BUG_REPORT_WIN_H
#define ORBELIN_EDITOR_SHELL_BUG_REPORT_WIN_H

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "editor/shell/bug_report.h"
#include "ui/locale/form_texts.h"
#include "ui/win/form_win.h"

namespace ui {
class CheckBox;
class Edit;
class Memo;
class PageControl;
}  // namespace ui

namespace shell {

// The version comes from the system's own record (RtlGetVersion), not from
// the version calls that answer older programs with an older Windows.
MachineFacts ReadMachineFacts();

constexpr std::string_view kBugFormClass = "TBugForm";

// The bug report form: the user's and the machine's fields on "User info",
// the problem on "Bug info", and the buttons that turn them into a report
// on the clipboard, in a new editor page or in a mail.
class TBugForm {
public:
    // Texts in language, each the English one where it has no translation.
    TBugForm(const BugReportFields& fields, std::string supportMail,
             std::string_view language = locale::kEnglish, locale::Locale& locale = locale::ProcessLocale());
    ~TBugForm();

    void ShowModal();
    // The fields as the user left them.
    BugReportFields Fields() const;
    HWND Handle() const { return form_.Handle(); }

    // Set by "Generate text file in editor": the report's lines go into a
    // new text page.
    bool ReportMade = false;
    bool ToEditor = false;
    std::vector<std::string> Report;

private:
    // Fills Report; false, after saying what is missing, when a required
    // field is empty.
    bool BuildReport(bool forMail);
    void CopyToClipboard();
    void GenerateMail();

    locale::FormTexts texts_;
    ui::Form form_;
    std::string supportMail_;
    BugReportFields fixed_;  // the read-only fields the editor filled
    ui::PageControl* pages_ = nullptr;
    std::vector<std::pair<std::string BugReportFields::*, ui::Edit*>> edits_;
    ui::Edit* shortComment_ = nullptr;
    ui::Memo* description_ = nullptr;
    std::array<ui::CheckBox*, 3> writingFor_{};
    std::array<ui::CheckBox*, 3> product_{};
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_BUG_REPORT_WIN_H
