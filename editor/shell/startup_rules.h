// The rules of the editor's start and end that need no window: whether
// another instance may run, the hand-over of a second instance's command
// line, where a file named on the command line goes, the captions of the
// recent-file menus, the caret text of a reopened page and the usage
// counters kept across runs.
#ifndef ORBELIN_EDITOR_SHELL_STARTUP_RULES_H
#define ORBELIN_EDITOR_SHELL_STARTUP_RULES_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_store.h"

namespace shell {

constexpr std::string_view kInstanceMutexName = "ORBELIN editor";
constexpr std::string_view kMainWindowClass = "TForm_RXRA_2KY";
constexpr unsigned kMsgOpenParams = 0x8190;  // WM_OPENPARAMS

// "AMI" under the editor key: several editors allowed. Written as False
// when missing; a key that cannot be read counts as False.
bool AllowsSeveralInstances(base::SettingsStore& settings);

// The second instance's arguments, each followed by ";", as "MIPARAMS"
// carries them; and the parts back, in order (a path holding ";" falls
// apart here, and its pieces are then skipped unless they name files).
std::string JoinHandOver(const std::vector<std::string>& arguments);
std::vector<std::string> SplitHandOver(std::string_view text);

// ".pq", ".pqb", ".pqi", ".pqm" and ".pqt", whatever their case.
bool IsScriptExtension(std::string_view path);
// The extension with its dot ("" without one).
std::string ExtensionOf(std::string_view path);

enum class FileRoute { kScript, kToolOrPlugin, kProject, kShell };
// Where a file named on the command line or handed over goes; hasHandler
// tells whether a tool page or an editor plug-in takes its extension.
FileRoute RouteFile(std::string_view path, bool hasHandler);

// Programs and scripts the shell would run (".exe", ".com", ".bat", ".cmd",
// ".lnk", ".js", ".vbs", ".wsf", ".ps1", ".msi", ".scr"): a path of these
// types that arrives on a command line is not handed to the shell unasked.
bool IsShellProgram(std::string_view path);

// The skin start-up uses: the stored one when its file exists, else
// "default" when that file exists, else kNoSkin (no skin file at all).
constexpr std::string_view kNoSkin = "no_skin_at_all_0";
std::string ResolveSkinName(std::string_view stored, const std::function<bool(std::string_view name)>& skinExists);

// A close asked for while a player run's poll loop is on the stack waits
// until that loop has unwound, so nothing the loop still uses is freed
// under it.
class CloseGate {
public:
    void EnterRunLoop() { ++depth_; }
    // True when a close waited for this loop and should run now.
    bool LeaveRunLoop();
    // True when the close must wait; it is then kept for LeaveRunLoop.
    bool DeferClose();
    bool InRunLoop() const { return depth_ > 0; }
    bool ClosePending() const { return pending_; }

private:
    int depth_ = 0;
    bool pending_ = false;
};

// "&" + number + two blanks + the path, a path of more than 40 characters
// shown as its drive + "\...\" + its file name.
std::string RecentCaption(int number, std::string_view path);

// The caret of a page reopened from its caret text "line:column:top line"
// (all from 1); nothing for a text that is not three numbers.
struct CaretText {
    int lineNo = 1;
    int columnNo = 1;
    int topLineNo = 1;
    bool operator==(const CaretText&) const = default;
};
std::optional<CaretText> ParseCaretText(std::string_view text);

// The usage counters under "stats": 54 characters, "%9d%9d%9d%9d%12d%6d".
struct UsageStats {
    int64_t seconds = 0;
    int64_t newScripts = 0;
    int64_t runs = 0;
    int64_t runErrors = 0;
    int64_t keys = 0;
    int64_t uses = 0;
    bool operator==(const UsageStats&) const = default;
};
// Nothing for a text of another length or with a field that is no number.
std::optional<UsageStats> ParseStats(std::string_view text);
std::string FormatStats(const UsageStats& stats);
// Adds this run's counters (and one use) to what "stats" holds, and writes
// the sum back; a missing or damaged value counts from zero.
[[nodiscard]] base::Status AddRunToStats(base::SettingsStore& settings, const UsageStats& run);

// The length of a run in seconds from its start to now, each given as a
// day number and the seconds into that day.
int64_t RunLengthSeconds(int64_t startDay, int startSecondOfDay, int64_t nowDay, int nowSecondOfDay);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_STARTUP_RULES_H
