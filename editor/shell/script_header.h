// The script header: fifteen lines at the top of a script file that name
// its versions, author, dates and purpose. The editor never shows them: a
// script's file is split into its header values and the text the page
// edits when it is read, and joined again when it is written, so a page's
// line numbers are fifteen lower than the file's. Line ends are kept as the
// file has them.
#ifndef ORBELIN_EDITOR_SHELL_SCRIPT_HEADER_H
#define ORBELIN_EDITOR_SHELL_SCRIPT_HEADER_H

#include <array>
#include <string>
#include <string_view>

namespace shell {

constexpr int kHeaderLineCount = 15;
constexpr int kHeaderValueCount = 12;
// Texts of the header are short strings of the settings record's kind.
constexpr size_t kMaxHeaderValueLength = 255;

// Header value n (1 to 12) is at index n - 1.
using HeaderValues = std::array<std::string, kHeaderValueCount>;
enum HeaderValue : int {
    kHeaderScriptVersion = 1,
    kHeaderEditorVersion,
    kHeaderAuthor,
    kHeaderAuthorKey,
    kHeaderProductionDate,
    kHeaderLastUpdate,
    kHeaderScriptName,
    kHeaderScriptClass,
    kHeaderParent,
    kHeaderDirectory,
    kHeaderResolution,
    kHeaderShortComment,
};

// The key of header value n as a header line starts with it: the name
// padded with blanks to 23 characters, then ":" (24 characters).
std::string HeaderKey(int valueNo);

enum class LineEnd { kCrLf, kLf, kCr };
std::string_view LineEndText(LineEnd lineEnd);
// The line end the file uses: the first one it holds, CR LF when it holds
// none. The editor keeps a file's text in lines and writes every line end
// this way again, so a file with mixed line ends is written with its first.
LineEnd DetectLineEnd(std::string_view bytes);

enum class HeaderCheck {
    kNone,     // the file does not start like a header
    kValid,    // fifteen lines whose lines 1 to 12 start with their keys
    kDamaged,  // it starts like a header but fails the check
};

// A script file taken apart.
struct ScriptFileParts {
    HeaderCheck check = HeaderCheck::kNone;
    // Values 5 to 12 as the header holds them (from its 26th character on);
    // values 1 to 4 are left empty: the editor writes its own.
    HeaderValues values;
    // Everything after the header (the whole file without a valid one),
    // byte for byte.
    std::string_view body;
    LineEnd lineEnd = LineEnd::kCrLf;
};
// body views bytes, which must outlive the result.
ScriptFileParts SplitScriptFile(std::string_view bytes);

// The fifteen lines, each ended by lineEnd. A value is cut at its first
// line break and to 255 characters, so it cannot break the header apart.
std::string HeaderText(const HeaderValues& values, LineEnd lineEnd);

// "mm.dd.yyyy", the format of the header's dates.
std::string HeaderDate(int year, int month, int day);

// The name part of a path without its folder and extension: the script
// name a save writes.
std::string ScriptNameOf(std::string_view path);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_SCRIPT_HEADER_H
