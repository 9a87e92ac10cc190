// What the about box shows on its four tabs, and the splash window's
// progress during start-up, decided without a window.
#ifndef ORBELIN_EDITOR_SHELL_ABOUT_PAGES_H
#define ORBELIN_EDITOR_SHELL_ABOUT_PAGES_H

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/startup_rules.h"

namespace shell {

// The about box's English texts, by index; the section key of its
// translations is "About".
constexpr std::string_view kAboutSection = "About";
const std::array<std::string_view, 20>& AboutEnglishTexts();

// A built-in tool page or an editor plug-in as the plug-ins tab lists it.
struct ListedTool {
    std::string name;
    std::string version;      // "1.2"
    std::string description;
    std::vector<std::string> patterns;  // file patterns or extensions as shown, lower-cased here
};
// A built-in tool: name + " (*)" and its patterns (or "   ---" for none).
std::vector<std::string> BuiltInToolLines(const ListedTool& tool, std::string_view versionWord,
                                          std::string_view supportedWord);
// An editor plug-in: its extensions as "*.ext;".
std::vector<std::string> PluginLines(const ListedTool& plugin, std::string_view versionWord,
                                     std::string_view supportedWord);
// The engine's version word as the editor shows it: 0x0450 is "4.50".
std::string ScriptVersionText(uint32_t engineVersion);
// The high and low byte of a plug-in's version word: 0x0102 is "1.2".
std::string PluginVersionText(uint16_t versionWord);

// The lines of the product, legal and statistics tabs; text(i) is entry i
// of the table in use, english(i) its English text.
struct AboutTexts {
    std::function<std::string(int)> text;
    std::function<std::string(int)> english;
};
std::vector<std::string> ProductLines(const AboutTexts& texts, std::string_view engineVersion);
std::vector<std::string> LegalLines(const AboutTexts& texts);
// Everything summed: this session's counters plus the stored ones.
std::vector<std::string> StatisticsLines(const AboutTexts& texts, const UsageStats& total);
// This session's counters (one session) plus "stats" when it is valid.
UsageStats SumWithStored(const UsageStats& session, std::string_view storedStats);

// "d : hh : mm : ss" and the average per session "h : mm : ss".
std::string TotalTimeText(int64_t seconds);
std::string AverageTimeText(int64_t seconds, int64_t sessions);

// The splash window's progress bar: a fixed width cut into equal steps.
class SplashProgress {
public:
    static constexpr int kFullWidthPx = 367;
    void SetStepCount(int steps);
    // One step further, never past the last.
    void Step();
    int WidthPx() const { return position_ * stepWidthPx_; }

private:
    int steps_ = 0;
    int stepWidthPx_ = 0;
    int position_ = 0;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_ABOUT_PAGES_H
