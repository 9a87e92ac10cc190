// Start-up and shutdown rules: see startup_rules.h.
#include "editor/shell/startup_rules.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>

#include "base/ascii.h"
#include "editor/shell/prefs_record.h"

namespace shell {

namespace {

// The sum of the field widths in ParseStats and FormatStats: 4 * 9 + 12 + 6. All three have to
// change together.
constexpr size_t kStatsLength = 54;
// The longest path shown whole; 41 characters are already shortened.
constexpr size_t kRecentPathWidth = 40;

// Reads one right-aligned number. from_chars does not skip blanks, so the padding is removed
// first, and the number must then reach the end of the field: "  12" gives 12, while "12 ", "1x"
// and a blank field give nothing.
std::optional<int64_t> Field(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string_view FileNameOf(std::string_view path) {
    // The colon counts as a separator too, so "C:a.pq" gives "a.pq".
    const size_t slash = path.find_last_of("\\/:");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The drive of a path: "C:" of "C:\dir", "\\server\share" of a network
// path, else nothing.
std::string_view DriveOf(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    if (!path.starts_with("\\\\")) return {};
    // Starts behind the two leading backslashes, finds the one after the server, then the one
    // after the share. In "\\server\share\deep" these are at 8 and 14, and the first 14 characters
    // are the result. When either is absent, end is npos and the whole path is returned.
    size_t end = path.find('\\', 2);
    if (end != std::string_view::npos) end = path.find('\\', end + 1);
    return path.substr(0, end);
}

}  // namespace

bool AllowsSeveralInstances(base::SettingsStore& settings) {
    const base::Result<bool> allowed = settings.ReadBool(kEditorKey, "AMI");
    if (allowed) return *allowed;
    // The default is written only when the value is missing; one of another type is left as it is.
    // A failed write does not matter here, because the answer is False either way.
    if (allowed.IsNotFound()) (void)settings.WriteBool(kEditorKey, "AMI", false);
    return false;
}

std::string JoinHandOver(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        // The closing ";" follows the last argument as well, because SplitHandOver drops text that
        // has none after it.
        text += argument;
        text += ';';
    }
    return text;
}

std::vector<std::string> SplitHandOver(std::string_view text) {
    std::vector<std::string> parts;
    // Each round cuts off the front up to the next ";". Two in a row give an empty part.
    for (size_t semicolon = text.find(';'); semicolon != std::string_view::npos; semicolon = text.find(';')) {
        parts.emplace_back(text.substr(0, semicolon));
        text.remove_prefix(semicolon + 1);
    }
    return parts;
}

std::string ExtensionOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    // Searched in the file name alone, so a dot in a folder name does not count: "C:\d.pq\readme"
    // has no extension. With several dots the last one decides.
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

bool IsScriptExtension(std::string_view path) {
    // The extension, lower-cased, followed by ";", looked for in the list,
    // as the editor has always tested it.
    constexpr std::string_view kScriptExtensions = "*.pq;*.pqb;*.pqi;*.pqm;*.pqt;";
    std::string probe = base::AsciiToLower(ExtensionOf(path));
    if (probe.empty()) return false;
    // The ";" makes the match end where a list entry ends. Without it ".p" would be found inside
    // ".pq"; the leading dot does the same for the start.
    probe += ';';
    return kScriptExtensions.find(probe) != std::string_view::npos;
}

FileRoute RouteFile(std::string_view path, bool hasHandler) {
    // The order decides when several rules fit: a script stays a script even when a handler takes
    // its extension, and a handler comes before the project rule.
    if (IsScriptExtension(path)) return FileRoute::kScript;
    if (hasHandler) return FileRoute::kToolOrPlugin;
    if (base::AsciiEqualNoCase(ExtensionOf(path), ".pqp")) return FileRoute::kProject;
    return FileRoute::kShell;
}

bool IsShellProgram(std::string_view path) {
    constexpr std::string_view kPrograms[] = {".exe", ".com", ".bat", ".cmd", ".lnk", ".js",
                                              ".vbs", ".wsf", ".ps1", ".msi", ".scr"};
    const std::string extension = ExtensionOf(path);
    for (std::string_view program : kPrograms) {
        // The whole extension is compared, so "x.exe.txt" is judged by ".txt".
        if (base::AsciiEqualNoCase(extension, program)) return true;
    }
    return false;
}

std::string ResolveSkinName(std::string_view stored, const std::function<bool(std::string_view name)>& skinExists) {
    // Tested before the files, so a choice of no skin is not replaced by "default".
    if (stored == kNoSkin) return std::string(kNoSkin);
    if (skinExists(stored)) return std::string(stored);
    if (skinExists("default")) return "default";
    return std::string(kNoSkin);
}

bool CloseGate::LeaveRunLoop() {
    // Runs can be nested, and only the outermost loop's end lets a waiting close through. With two
    // loops entered and a close deferred, the first call returns false and the second true.
    if (depth_ > 0) --depth_;
    if (depth_ > 0 || !pending_) return false;
    // Cleared before reporting, so one request leads to one close and the next run ends without
    // one.
    pending_ = false;
    return true;
}

bool CloseGate::DeferClose() {
    // No loop is running, so nothing is noted and the caller closes at once.
    if (depth_ == 0) return false;
    pending_ = true;
    return true;
}

std::string RecentCaption(int number, std::string_view path) {
    std::string caption = "&";
    caption += std::to_string(number);
    caption += "  ";
    if (path.size() <= kRecentPathWidth) {
        caption.append(path);
    } else {
        // A path without a drive adds nothing here, and the caption then starts with "\...\".
        caption.append(DriveOf(path));
        caption += "\\...\\";
        caption.append(FileNameOf(path));
    }
    return caption;
}

std::optional<CaretText> ParseCaretText(std::string_view text) {
    int numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The last number takes all the remaining text, so in "1:2:3:4" it is "3:4" and is refused
        // for its colon.
        const size_t colon = i < 2 ? text.find(':') : text.size();
        if (colon == std::string_view::npos) return std::nullopt;
        const std::string_view part = text.substr(0, colon);
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), numbers[i]);
        if (error != std::errc() || end != part.data() + part.size() || part.empty()) return std::nullopt;
        // After the last number colon + 1 lies one past the end, which remove_prefix does not
        // allow, hence the min.
        text.remove_prefix(std::min(colon + 1, text.size()));
    }
    return CaretText{numbers[0], numbers[1], numbers[2]};
}

std::optional<UsageStats> ParseStats(std::string_view text) {
    // With the length fixed, every substr below stays inside the text.
    if (text.size() != kStatsLength) return std::nullopt;
    const size_t widths[] = {9, 9, 9, 9, 12, 6};
    int64_t values[6] = {};
    size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        // Cut by width, not at blanks, because full fields stand next to each other without a gap.
        const auto value = Field(text.substr(at, widths[i]));
        if (!value) return std::nullopt;
        values[i] = *value;
        at += widths[i];
    }
    return UsageStats{values[0], values[1], values[2], values[3], values[4], values[5]};
}

std::string FormatStats(const UsageStats& stats) {
    // A counter that outgrew its field stays at the field's largest number,
    // so the text keeps its 54 characters and is read again next time.
    const auto clamp = [](int64_t value, int64_t largest) { return std::clamp<int64_t>(value, 0, largest); };
    const UsageStats s{clamp(stats.seconds, 999'999'999),     clamp(stats.newScripts, 999'999'999),
                       clamp(stats.runs, 999'999'999),        clamp(stats.runErrors, 999'999'999),
                       clamp(stats.keys, 999'999'999'999),    clamp(stats.uses, 999'999)};
    char text[128];
    std::snprintf(text, sizeof text, "%9" PRId64 "%9" PRId64 "%9" PRId64 "%9" PRId64 "%12" PRId64 "%6" PRId64,
                  s.seconds, s.newScripts, s.runs, s.runErrors, s.keys, s.uses);
    return text;
}

base::Status AddRunToStats(base::SettingsStore& settings, const UsageStats& run) {
    UsageStats sum;
    if (const base::Result<std::string> stored = settings.ReadString(kEditorKey, "stats"))
        sum = ParseStats(*stored).value_or(UsageStats{});
    sum.seconds += run.seconds;
    sum.newScripts += run.newScripts;
    sum.runs += run.runs;
    sum.runErrors += run.runErrors;
    sum.keys += run.keys;
    // Counts this run itself; run.uses is not looked at.
    sum.uses += 1;
    return settings.WriteString(kEditorKey, "stats", FormatStats(sum));
}

int64_t RunLengthSeconds(int64_t startDay, int startSecondOfDay, int64_t nowDay, int nowSecondOfDay) {
    // Seconds into the day may be smaller now than at the start; the day difference makes up for
    // it. From 86390 on day 5 to 10 on day 6: 86400 - 86380 = 20.
    return (nowDay - startDay) * 86400 + (nowSecondOfDay - startSecondOfDay);
}

}  // namespace shell
