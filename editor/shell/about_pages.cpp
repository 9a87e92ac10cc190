// The about box's pages and the splash progress: see about_pages.h.
#include "editor/shell/about_pages.h"

#include <cstdio>

#include "base/ascii.h"

namespace shell {

namespace {

// The statistics labels and entry 8 of the text table already carry these three spaces, which is
// why they do not go through Indented.
constexpr std::string_view kIndent = "   ";

std::string Indented(std::string_view text) {
    std::string line(kIndent);
    line.append(text);
    return line;
}

// Pads to at least two digits and cuts nothing off: 7 gives "07", 123 gives "123".
std::string TwoDigits(int64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

}  // namespace

// The position is the key: the window and the line builders below ask for entries by number, for
// instance 13 to 19 for the statistics labels. Inserting an entry in the middle would shift every
// later text.
const std::array<std::string_view, 20>& AboutEnglishTexts() {
    static const std::array<std::string_view, 20> texts{
        "",
        "LOADED PLUGINS",
        "OK",
        "Go to the Orbelin homepage",
        "Orbelin Script version: ",
        "Click on the logo to visit the Orbelin homepage",
        "Orbelin Editor is written for the authors of Orbelin scripts: a multi-page script editor with\r\n"
        "colouring, code assist and the script structure, projects, templates, tool pages and publishing.",
        "Orbelin Editor and Orbelin Viewer are using:",
        "   the zlib compression library, (C) Jean-loup Gailly and Mark Adler.",
        "Orbelin",
        "loaded plugins",
        "legal stuff",
        "stats",
        "   editing sessions: ",
        "   total runnig time (d:h:m:s): ",
        "   average running time (h:m:s): ",
        "   new scripts created: ",
        "   scripts executed: ",
        "   execution errors: ",
        "   key strokes: ",
    };
    return texts;
}

// Reads the low 16 bits as two bytes in hexadecimal, the second padded to two digits: 0x1205 gives
// "12.05". Higher bits are masked off, so the longest result is "FF.FF".
std::string ScriptVersionText(uint32_t engineVersion) {
    char text[16];
    std::snprintf(text, sizeof text, "%X.%02X", (engineVersion >> 8) & 0xFFu, engineVersion & 0xFFu);
    return text;
}

// Decimal and without padding, unlike ScriptVersionText: 0x0110 gives "1.16" here.
std::string PluginVersionText(uint16_t versionWord) {
    return std::to_string(versionWord >> 8) + "." + std::to_string(versionWord & 0xFF);
}

// Patterns are shown as given apart from the lower case, one to a line, with "---" standing in
// when there are none. The empty last line separates this block from the next.
std::vector<std::string> BuiltInToolLines(const ListedTool& tool, std::string_view versionWord,
                                          std::string_view supportedWord) {
    std::vector<std::string> lines{Indented(tool.name + " (*)"), Indented(std::string(versionWord) + tool.version),
                                   Indented(tool.description), Indented(supportedWord)};
    for (const std::string& pattern : tool.patterns) lines.push_back(Indented(base::AsciiToLower(pattern) + ";"));
    if (tool.patterns.empty()) lines.push_back(Indented("---"));
    lines.emplace_back();
    return lines;
}

// Here the entries are bare extensions, so "PNG" becomes "*.png;". A plug-in without extensions
// gets no "---" line.
std::vector<std::string> PluginLines(const ListedTool& plugin, std::string_view versionWord,
                                     std::string_view supportedWord) {
    std::vector<std::string> lines{Indented(plugin.name), Indented(std::string(versionWord) + plugin.version),
                                   Indented(plugin.description), Indented(supportedWord)};
    for (const std::string& extension : plugin.patterns) {
        std::string pattern = "*.";
        pattern += base::AsciiToLower(extension);
        pattern += ";";
        lines.push_back(Indented(pattern));
    }
    lines.emplace_back();
    return lines;
}

// Entry 6 is taken in English whatever the language in use, while 4 and 5 follow the translation.
// Entry 6 contains a line break of its own, so the element count is not the number of lines shown.
std::vector<std::string> ProductLines(const AboutTexts& texts, std::string_view engineVersion) {
    return {"", texts.english(6), "", Indented(texts.text(4) + std::string(engineVersion)), "",
            Indented(texts.text(5)), ""};
}

std::vector<std::string> LegalLines(const AboutTexts& texts) {
    return {"", Indented(texts.text(7)), "", texts.english(8)};
}

// The running session counts as exactly one use, whatever session.uses holds. Stored text that
// does not parse adds nothing; otherwise 90061 seconds now and 10 stored in 3 sessions give 90071
// seconds and 4 uses.
UsageStats SumWithStored(const UsageStats& session, std::string_view storedStats) {
    UsageStats total = session;
    total.uses = 1;
    if (const auto stored = ParseStats(storedStats)) {
        total.seconds += stored->seconds;
        total.newScripts += stored->newScripts;
        total.runs += stored->runs;
        total.runErrors += stored->runErrors;
        total.keys += stored->keys;
        total.uses += stored->uses;
    }
    return total;
}

// Days are neither padded nor limited, while the hours wrap at 24: 90061 seconds give "1 : 01 : 01
// : 01".
std::string TotalTimeText(int64_t seconds) {
    return std::to_string(seconds / 86400) + " : " + TwoDigits((seconds / 3600) % 24) + " : " +
           TwoDigits((seconds % 3600) / 60) + " : " + TwoDigits(seconds % 60);
}

// Without sessions the whole time stands as the average, which avoids a division by zero.
// Fractions of a second are dropped and hours do not wrap into days: 90071 seconds over 4 sessions
// average 22517, shown as "6 : 15 : 17".
std::string AverageTimeText(int64_t seconds, int64_t sessions) {
    const int64_t average = sessions > 0 ? seconds / sessions : seconds;
    return std::to_string(average / 3600) + " : " + TwoDigits((average % 3600) / 60) + " : " +
           TwoDigits(average % 60);
}

std::vector<std::string> StatisticsLines(const AboutTexts& texts, const UsageStats& total) {
    return {"",
            texts.text(13) + std::to_string(total.uses),
            texts.text(14) + TotalTimeText(total.seconds),
            texts.text(15) + AverageTimeText(total.seconds, total.uses),
            texts.text(16) + std::to_string(total.newScripts),
            texts.text(17) + std::to_string(total.runs),
            texts.text(18) + std::to_string(total.runErrors),
            texts.text(19) + std::to_string(total.keys)};
}

// Whole pixels per step, so the full bar can end short of kFullWidthPx: 19 steps are 19 pixels
// each and reach 361 of 367. Zero or negative counts give a width of 0 instead of dividing.
void SplashProgress::SetStepCount(int steps) {
    steps_ = steps;
    stepWidthPx_ = steps > 0 ? kFullWidthPx / steps : 0;
}

// Until a positive step count is set, steps_ is 0 and the position does not move.
void SplashProgress::Step() {
    if (position_ < steps_) ++position_;
}

}  // namespace shell
