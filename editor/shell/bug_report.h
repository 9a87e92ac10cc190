// The bug report: the fields the user fills in and the editor knows, the
// report text built from them, the mail link that carries it, and the
// addresses the editor sends people to, which are settings.
#ifndef ORBELIN_EDITOR_SHELL_BUG_REPORT_H
#define ORBELIN_EDITOR_SHELL_BUG_REPORT_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_store.h"
#include "ui/model/ini_file.h"

namespace shell {

// The bug report's texts (locale section "Bugreport"), English.
constexpr std::string_view kBugReportSection = "Bugreport";
constexpr int kBugReportTextCount = 40;
extern const std::array<std::string_view, kBugReportTextCount> kBugReportTexts;

constexpr std::string_view kEditorVersionText = "1.30";

// Where the editor sends people. Each is a value under the editor's key so
// an installation can point elsewhere; missing values take these defaults.
struct EditorAddresses {
    std::string supportMail = "support@orbelin.example";
    std::string homePage = "https://www.orbelin.example/redirect/editorhomepage.php";
    std::string onlineDocumentation = "https://docs.orbelin.example";  // without a trailing "/"
};
constexpr std::string_view kSupportMailValue = "SupportMail";
constexpr std::string_view kHomePageValue = "HomePage";
constexpr std::string_view kOnlineDocumentationValue = "OnlineDocumentation";
EditorAddresses LoadEditorAddresses(base::SettingsStore& settings);

struct BugReportFields {
    std::string name, email, machine, processor, memory, videoCard, soundCard, network, internet, modem;
    std::string operatingSystem, editorVersion, editorPath, scriptVersion, viewerPath, plugins;
    std::string shortComment;
    std::vector<std::string> description;
    std::array<bool, 3> writingFor{};  // bug, suggestion, other
    std::array<bool, 3> product{};     // language, editor, other
};

// What the machine says of itself.
enum class OsPlatform { kWin32s, kWindows9x, kWindowsNt, kUnknown };
struct MachineFacts {
    OsPlatform platform = OsPlatform::kUnknown;
    uint32_t majorVersion = 0, minorVersion = 0, buildNumber = 0;
    std::string servicePack;
    uint32_t processorCount = 0;
    uint32_t processorType = 0;
    bool intelArchitecture = false;
    uint32_t processorLevel = 0, processorRevision = 0;
    uint64_t totalMemoryBytes = 0;
};
std::string MemoryText(const MachineFacts& facts);
std::string ProcessorText(const MachineFacts& facts);
std::string OperatingSystemText(const MachineFacts& facts);

// The speed the user typed after "speed:" (all after it), kept between
// reports; empty when the text has no "speed:".
std::string TypedSpeed(std::string_view processorText);

// The fields the user typed for an earlier report, kept in the editor
// ini's section "BugReport": Load fills them (a remembered speed follows
// the processor text the editor made), Save stores them back.
constexpr std::string_view kBugReportIniSection = "BugReport";
void LoadBugReportFields(const ui::IniFile& ini, BugReportFields& fields);
void SaveBugReportFields(ui::IniFile& ini, const BugReportFields& fields);

// Which entry of kBugReportTexts explains a missing field (28 short
// comment, 29 description); 0 when the report can be built.
int MissingBugReportField(const BugReportFields& fields);

// The report's lines; for a mail each ends with "%0a" and the text is
// percent-encoded so the link carries it unchanged. Build only when
// MissingBugReportField is 0.
std::vector<std::string> BuildBugReport(const BugReportFields& fields, std::string_view supportMail, bool forMail);
// The lines joined, each ended by CR LF: the clipboard and a new page.
std::string BugReportText(const std::vector<std::string>& lines);
// The "mailto:" link of a report built for mail.
std::string BugReportMailLink(std::string_view supportMail, const std::vector<std::string>& mailLines);

// Text percent-encoded for a link: letters, digits and "-._~" stay, and
// keep extra characters too (such as "@" in an address).
std::string PercentEncode(std::string_view text, std::string_view keep = {});

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_BUG_REPORT_H
