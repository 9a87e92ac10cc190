/*
 * Reads the facts about this machine and shows the dialog in which the user completes and sends a
 * bug report. The constructor lays out two pages and remembers which edit belongs to which field.
 * A button gathers the controls through Fields, checks and builds the lines in BuildReport, and
 * then copies them, leaves them in Report for the editor, or opens a mail link. Any failure shows
 * a message and keeps the dialog open, so typed text is not lost. After ShowModal, ReportMade and
 * ToEditor tell what became of the report.
 */
#include "editor/shell/bug_report_win.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "ui/dialogs/message_dialog_win.h"
#include "ui/win/application_win.h"
#include "ui/win/button_win.h"
#include "ui/win/clipboard_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/pages_win.h"
#include "ui/win/shell_open_win.h"
#include "ui/win/static_win.h"

namespace shell {
namespace {

// RtlGetVersion's record; the structure of the same layout the SDK names
// for GetVersionEx.
using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);

// Asks ntdll directly because GetVersionEx may answer with an older version, depending on the
// program's manifest. Returns false when the function cannot be found or fails; info is to be used
// only after true.
bool ReadRealVersion(OSVERSIONINFOEXW& info) {
    // The module is already loaded in the process and this call takes no reference, so there is
    // nothing to release.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll == nullptr) return false;
    FARPROC entry = GetProcAddress(ntdll, "RtlGetVersion");
    if (entry == nullptr) return false;
    RtlGetVersionFn getVersion = nullptr;
    static_assert(sizeof getVersion == sizeof entry);
    // Copies the address as bytes into the typed pointer; the assertion above guarantees that both
    // have the same size.
    std::memcpy(&getVersion, &entry, sizeof getVersion);
    std::memset(&info, 0, sizeof info);
    // The call reads the size to know which record it was given, so it is set after the memset
    // that would clear it.
    info.dwOSVersionInfoSize = sizeof info;
    return getVersion(&info) == 0;
}

}  // namespace

// What cannot be read keeps its default: without a version the platform stays kUnknown with zeros,
// and without a memory status the total stays 0.
MachineFacts ReadMachineFacts() {
    MachineFacts facts;
    OSVERSIONINFOEXW version;
    if (ReadRealVersion(version)) {
        facts.platform = version.dwPlatformId == VER_PLATFORM_WIN32_NT ? OsPlatform::kWindowsNt
                                                                       : OsPlatform::kUnknown;
        facts.majorVersion = version.dwMajorVersion;
        facts.minorVersion = version.dwMinorVersion;
        facts.buildNumber = version.dwBuildNumber;
        for (const WCHAR* c = version.szCSDVersion; *c != 0; ++c) {
            // The service pack arrives as wide characters; those outside ASCII become a question
            // mark.
            facts.servicePack += *c < 0x80 ? static_cast<char>(*c) : '?';
        }
    }
    SYSTEM_INFO system;
    // The native variant reports the real processor even to a 32-bit program on 64-bit Windows.
    GetNativeSystemInfo(&system);
    facts.processorCount = system.dwNumberOfProcessors;
    facts.processorType = system.dwProcessorType;
    facts.intelArchitecture = system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_INTEL ||
                              system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
    facts.processorLevel = system.wProcessorLevel;
    facts.processorRevision = system.wProcessorRevision;
    MEMORYSTATUSEX memory;
    // GlobalMemoryStatusEx fails unless the length is set beforehand.
    memory.dwLength = sizeof memory;
    if (GlobalMemoryStatusEx(&memory)) facts.totalMemoryBytes = memory.ullTotalPhys;
    return facts;
}

namespace {

constexpr int kMargin = 8;
constexpr int kPagesWidth = 600;
constexpr int kPagesHeight = 480;
constexpr int kLabelWidth = 250;
constexpr int kEditWidth = 290;
constexpr int kRowHeight = 23;
constexpr int kEditHeight = 21;
constexpr int kButtonHeight = 25;

// Three margins in height: above the pages, between pages and buttons, and below the buttons. That
// makes 616 by 529.
constexpr ui::Size kClientSize{kMargin * 2 + kPagesWidth, kMargin * 3 + kPagesHeight + kButtonHeight};

}  // namespace

// The form's caption comes from texts_, so texts_ must be initialised before form_. The given
// fields fill the edits of the first page, while the comment, description and check boxes start
// blank.
TBugForm::TBugForm(const BugReportFields& fields, std::string supportMail, std::string_view language,
                   locale::Locale& locale)
    : texts_(kBugReportSection, kBugReportTexts, locale, language),
      form_(ui::Form::DialogArgs(kBugFormClass, texts_.Text(0), kClientSize,
                                 ui::Application::Get().MainForm(), ui::KeyPreview::On)),
      supportMail_(std::move(supportMail)),
      fixed_(fields) {
    ui::PageControl::CreateArgs pagesArgs;
    pagesArgs.name = "PageControl1";
    pagesArgs.bounds = {kMargin, kMargin, kPagesWidth, kPagesHeight};
    pages_ = &form_.Add<ui::PageControl>(pagesArgs);
    ui::TabSheet& user = pages_->AddPage(texts_.Text(1));
    ui::TabSheet& bug = pages_->AddPage(texts_.Text(2));

    const int editLeft = kMargin * 2 + kLabelWidth;
    auto addLabel = [](ui::Control& parent, std::string text, int left, int top, int width) {
        ui::Label::CreateArgs label;
        label.text = std::move(text);
        label.bounds = {left, top + 3, width, kEditHeight};
        label.autoSize = false;
        parent.Add<ui::Label>(label);
    };
    int top = kMargin;
    // Adds a label with its edit and moves top one row down. The pair stored in edits_ is what
    // Fields reads back, so a row added here needs no further code there. The text number also
    // names the edit, as in "Edit7".
    auto addRow = [&](int textIndex, std::string BugReportFields::*field, bool readOnly) {
        addLabel(user, texts_.Text(textIndex), kMargin * 2, top, kLabelWidth - kMargin);
        ui::Edit::CreateArgs edit;
        edit.name = std::string("Edit").append(std::to_string(textIndex));
        edit.bounds = {editLeft, top, kEditWidth, kEditHeight};
        edit.readOnly = readOnly;
        edit.text = fields.*field;
        edit.maxLength = readOnly ? 0 : 255;
        edits_.emplace_back(field, &user.Add<ui::Edit>(edit));
        top += kRowHeight;
    };
    // Draws the frame and leaves 18 pixels for its caption. The rows that follow belong to the
    // page and not to the box, so the count given must match the number of addRow calls after it.
    auto addGroup = [&](int textIndex, int rows) {
        ui::GroupBox::CreateArgs group;
        group.text = texts_.Text(textIndex);
        group.bounds = {kMargin, top, kPagesWidth - 4 * kMargin, rows * kRowHeight + 24};
        user.Add<ui::GroupBox>(group);
        top += 18;
    };
    addRow(3, &BugReportFields::name, false);
    addRow(4, &BugReportFields::email, false);
    top += 4;
    // Eight rows make the box 208 high, from 58 to 266. The rows start at 76 and end at 260, and
    // the next box begins at 272.
    addGroup(5, 8);
    addRow(7, &BugReportFields::machine, false);
    addRow(8, &BugReportFields::processor, false);
    addRow(9, &BugReportFields::memory, true);
    addRow(10, &BugReportFields::videoCard, false);
    addRow(11, &BugReportFields::soundCard, false);
    addRow(12, &BugReportFields::network, false);
    // Internet comes before modem here, though their texts are numbered the other way round.
    addRow(14, &BugReportFields::internet, false);
    addRow(13, &BugReportFields::modem, false);
    top += 12;
    addGroup(6, 6);
    addRow(15, &BugReportFields::operatingSystem, true);
    addRow(16, &BugReportFields::editorVersion, true);
    addRow(17, &BugReportFields::editorPath, true);
    addRow(18, &BugReportFields::scriptVersion, true);
    addRow(19, &BugReportFields::viewerPath, true);
    addRow(20, &BugReportFields::plugins, true);

    // Adds a title and three boxes whose texts follow one another from firstIndex. The boxes are
    // stored in that order, which has to match the flags Fields sets from them.
    auto addChecks = [&](int titleIndex, int firstIndex, int rowTop, std::array<ui::CheckBox*, 3>& boxes) {
        addLabel(bug, texts_.Text(titleIndex), kMargin, rowTop, 200);
        for (int i = 0; i < 3; ++i) {
            ui::CheckBox::CreateArgs check;
            check.text = texts_.Text(firstIndex + i);
            check.bounds = {kMargin + 210 + i * 120, rowTop + 2, 110, kEditHeight};
            boxes[static_cast<size_t>(i)] = &bug.Add<ui::CheckBox>(check);
        }
    };
    addChecks(32, 34, kMargin, writingFor_);
    addChecks(33, 37, kMargin + kRowHeight, product_);
    const int commentTop = kMargin + 2 * kRowHeight + 8;
    addLabel(bug, texts_.Text(21), kMargin, commentTop, kPagesWidth - 4 * kMargin);
    ui::Edit::CreateArgs comment;
    comment.name = "ShortComment";
    comment.bounds = {kMargin, commentTop + kRowHeight, kPagesWidth - 4 * kMargin, kEditHeight};
    comment.maxLength = 255;
    shortComment_ = &bug.Add<ui::Edit>(comment);
    const int descriptionTop = commentTop + 2 * kRowHeight + 4;
    addLabel(bug, texts_.Text(22), kMargin, descriptionTop, kPagesWidth - 4 * kMargin);
    ui::Memo::CreateArgs description;
    description.name = "Description";
    // The memo begins at 135 and is 305 high, so it ends at 440 of the control's 480. The tab row
    // takes part of that height, so the page itself is lower than the control.
    description.bounds = {kMargin, descriptionTop + kRowHeight, kPagesWidth - 4 * kMargin,
                          kPagesHeight - descriptionTop - kRowHeight - 40};
    description.scrollBars = ui::ScrollBars::Vertical;
    description_ = &bug.Add<ui::Memo>(description);

    const int buttonTop = kMargin * 2 + kPagesHeight;
    int left = kMargin;
    // Places a button at left and moves left past it. The cancel button gets no handler; its modal
    // result closes the dialog.
    auto addButton = [&](int textIndex, int width, std::function<void()> onClick, bool cancel) {
        ui::Button::CreateArgs button;
        button.name = std::string("Button").append(std::to_string(textIndex));
        button.text = texts_.Text(textIndex);
        button.bounds = {left, buttonTop, width, kButtonHeight};
        button.isCancel = cancel;
        if (cancel) button.modalResult = ui::ModalResult::Cancel;
        ui::Button& made = form_.Add<ui::Button>(button);
        if (onClick) made.onClick = std::move(onClick);
        left += width + kMargin;
    };
    addButton(24, 130, [this] { CopyToClipboard(); }, false);
    addButton(25, 200, [this] {
        // BuildReport has already told the user what is missing, so this just leaves the dialog
        // open.
        if (!BuildReport(false)) return;
        ReportMade = true;
        ToEditor = true;
        form_.SetModalResult(ui::ModalResult::Ok);
    }, false);
    addButton(30, 130, [this] { GenerateMail(); }, false);
    // Starts over from the right edge: Close runs from 498 to 600, clear of the mail button that
    // ends at 484.
    left = kMargin * 2 + kPagesWidth - kMargin - 110;
    addButton(23, 110 - kMargin, nullptr, true);
}

TBugForm::~TBugForm() = default;

void TBugForm::ShowModal() { form_.ShowModal(); }

// Starts from the fields given to the constructor and overwrites them with what the controls hold
// now.
BugReportFields TBugForm::Fields() const {
    BugReportFields fields = fixed_;
    for (const auto& [field, edit] : edits_) fields.*field = edit->Text();
    fields.shortComment = shortComment_->Text();
    fields.description.clear();
    std::string text = description_->Text();
    size_t start = 0;
    // Splits at line feeds and drops the carriage return before them, so "a\r\nb" gives "a" and
    // "b". The comparison includes the end, so an empty text gives one empty line and a final line
    // break gives an empty last line. After the last piece start is one past the size, which ends
    // the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        fields.description.push_back(std::move(line));
        start = end + 1;
    }
    for (size_t i = 0; i < 3; ++i) {
        fields.writingFor[i] = writingFor_[i]->Checked();
        fields.product[i] = product_[i]->Checked();
    }
    return fields;
}

// Leaves the lines in Report and returns true, or explains what is missing and returns false.
// Report is emptied first, so a failed attempt does not leave lines of an earlier one.
bool TBugForm::BuildReport(bool forMail) {
    Report.clear();
    const BugReportFields fields = Fields();
    if (const int missing = MissingBugReportField(fields); missing != 0) {
        std::string message = texts_.Text(27);
        message.append("\r\n").append(texts_.Text(missing));
        dialogs::CustomMessageDlg(message, dialogs::DialogType::kError, dialogs::kButtonsOk);
        // The page is brought to the front before the focus is set, because a control on a hidden
        // page cannot take it.
        pages_->SetActivePage(1);
        if (missing == 28) {
            shortComment_->SetFocus();
        } else {
            description_->SetFocus();
        }
        return false;
    }
    Report = BuildBugReport(fields, supportMail_, forMail);
    return true;
}

// The flags are set only once the clipboard has the text, so a failed copy does not count as a
// report made.
void TBugForm::CopyToClipboard() {
    if (!BuildReport(false)) return;
    if (!ui::SetClipboardText(form_.Handle(), BugReportText(Report))) {
        dialogs::CustomMessageDlg("The clipboard could not be opened", dialogs::DialogType::kError,
                                  dialogs::kButtonsOk);
        return;
    }
    ReportMade = true;
    ToEditor = false;
    dialogs::CustomMessageDlg(texts_.Text(26), dialogs::DialogType::kInformation, dialogs::kButtonsOk);
    form_.SetModalResult(ui::ModalResult::Ok);
}

// Builds the lines encoded for a link, so Report then holds mail text rather than readable lines.
// ReportMade and ToEditor are left as they were, and the dialog closes once the link has been
// opened.
void TBugForm::GenerateMail() {
    if (!BuildReport(true)) return;
    const std::string link = BugReportMailLink(supportMail_, Report);
    if (!ui::ShellOpen(form_.Handle(), link)) {
        dialogs::CustomMessageDlg(texts_.Text(31), dialogs::DialogType::kError, dialogs::kButtonsOk);
        return;
    }
    form_.SetModalResult(ui::ModalResult::Ok);
}

}  // namespace shell
