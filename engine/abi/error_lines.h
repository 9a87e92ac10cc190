/* The two lines in which the engine tells a script error to the outside, and
 * the one way to read each back.
 *
 * The error line ends the console output of a run that reports its errors
 * (a player started with "-e"):
 *     **Error** <file>(<line from 1>) <text>\r\n
 * The editor reads the last line of a player's output with it and marks the
 * line in the file.
 *
 * The error script "default\error.pqs" receives the error as its command
 * line:
 *     err:<text>, line:<line from 1> file:<file>,
 * with line 0 and the text "File not found" when the script itself could not
 * be loaded. A player reads it from EngineState.commandLine to tell that the
 * error script stood in for the script.
 *
 * The engine builds both lines to their full length, so no file name or
 * text is ever cut; the formats below say the same for printf.
 */
#ifndef ORBELIN_ENGINE_ABI_ERROR_LINES_H
#define ORBELIN_ENGINE_ABI_ERROR_LINES_H

#define PQ_ERROR_LINE_FORMAT "**Error** %s(%d) %s\r\n"            /* file, line, text */
#define PQ_ERROR_SCRIPT_COMMAND_FORMAT "err:%s, line:%d file:%s," /* text, line, file */
#define PQ_ERROR_SCRIPT_PATH "default\\error.pqs"

#ifdef __cplusplus

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pq {

inline constexpr std::string_view kErrorLinePrefix = "**Error** ";
// What the editor looks for in a line to take it for an error line.
inline constexpr std::string_view kErrorLineMark = "**Err";
inline constexpr std::string_view kErrorScriptCommandPrefix = "err:";
inline constexpr std::string_view kErrorScriptLineField = ", line:";
inline constexpr std::string_view kErrorScriptFileField = " file:";
inline constexpr std::string_view kErrorScriptPath = PQ_ERROR_SCRIPT_PATH;
inline constexpr std::string_view kFileNotFoundText = "File not found";

// The parts of an error line or an error script's command line. The views
// point into the text that was read.
struct ScriptErrorParts {
    std::string_view file;
    int32_t lineNo;  // from 1; 0 for a script that could not be loaded
    std::string_view text;

    bool operator==(const ScriptErrorParts&) const = default;
};

// "**Error** <file>(<lineNo>) <text>\r\n"
inline std::string ErrorLine(std::string_view file, int32_t lineNo, std::string_view text) {
    std::string line(kErrorLinePrefix);
    line += file;
    line += '(';
    line += std::to_string(lineNo);
    line += ") ";
    line += text;
    line += "\r\n";
    return line;
}

// "err:<text>, line:<lineNo> file:<file>,"
inline std::string ErrorScriptCommandLine(std::string_view text, int32_t lineNo, std::string_view file) {
    std::string commandLine(kErrorScriptCommandPrefix);
    commandLine += text;
    commandLine += kErrorScriptLineField;
    commandLine += std::to_string(lineNo);
    commandLine += kErrorScriptFileField;
    commandLine += file;
    commandLine += ',';
    return commandLine;
}

namespace error_lines_detail {

// A run of decimal digits that fits an int32_t, as a number.
constexpr std::optional<int32_t> DecimalNumber(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

constexpr std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

}  // namespace error_lines_detail

// Where the line number of an error line stands: the last "(" that is
// followed by decimal digits and a ")", so a file name may hold parentheses
// of its own. open is the place of the "(", close that of the ")".
struct ErrorLineNumberPlace {
    size_t open;
    size_t close;
    int32_t lineNo;
};
constexpr std::optional<ErrorLineNumberPlace> FindErrorLineNumber(std::string_view line) {
    using namespace error_lines_detail;
    for (size_t open = line.rfind('('); open != std::string_view::npos;
         open = open == 0 ? std::string_view::npos : line.rfind('(', open - 1)) {
        size_t close = open + 1;
        while (close < line.size() && line[close] >= '0' && line[close] <= '9') ++close;
        if (close == line.size() || line[close] != ')') continue;
        if (const std::optional<int32_t> lineNo = DecimalNumber(line.substr(open + 1, close - open - 1)))
            return ErrorLineNumberPlace{open, close, *lineNo};
    }
    return std::nullopt;
}

// Reads a line of output as the editor does: a line that contains "**Err"
// and a line number (FindErrorLineNumber) is an error line; the file runs
// from the eleventh character (after "**Error** ") up to the "(" of the
// number, the text from the blank after its ")" to the line end (a line end
// at its end is not part of it). Anything else is no error line.
constexpr std::optional<ScriptErrorParts> ParseErrorLine(std::string_view line) {
    using namespace error_lines_detail;
    line = WithoutLineEnd(line);
    if (line.find(kErrorLineMark) == std::string_view::npos) return std::nullopt;
    const std::optional<ErrorLineNumberPlace> number = FindErrorLineNumber(line);
    if (!number) return std::nullopt;
    const size_t fileStart = kErrorLinePrefix.size();
    const std::string_view file =
        number->open > fileStart ? line.substr(fileStart, number->open - fileStart) : line.substr(0, 0);
    std::string_view text = line.substr(number->close + 1);
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return ScriptErrorParts{file, number->lineNo, text};
}

// Reads the command line the engine hands its error script. The text may
// hold commas and the file name blanks, so the text ends at the first
// ", line:<digits> file:" and the file runs to the comma at the end. Null
// for any other command line.
constexpr std::optional<ScriptErrorParts> ParseErrorScriptCommand(std::string_view commandLine) {
    using namespace error_lines_detail;
    if (!commandLine.starts_with(kErrorScriptCommandPrefix) || !commandLine.ends_with(','))
        return std::nullopt;
    const std::string_view body = commandLine.substr(
        kErrorScriptCommandPrefix.size(), commandLine.size() - kErrorScriptCommandPrefix.size() - 1);
    for (size_t field = body.find(kErrorScriptLineField); field != std::string_view::npos;
         field = body.find(kErrorScriptLineField, field + 1)) {
        const size_t digits = field + kErrorScriptLineField.size();
        const size_t fileField = body.find(kErrorScriptFileField, digits);
        if (fileField == std::string_view::npos) return std::nullopt;
        const std::optional<int32_t> lineNo = DecimalNumber(body.substr(digits, fileField - digits));
        if (!lineNo) continue;
        return ScriptErrorParts{body.substr(fileField + kErrorScriptFileField.size()), *lineNo,
                                body.substr(0, field)};
    }
    return std::nullopt;
}

}  // namespace pq

#endif /* __cplusplus */

#endif /* ORBELIN_ENGINE_ABI_ERROR_LINES_H */
