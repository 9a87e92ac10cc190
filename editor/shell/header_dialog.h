// The script header dialog's model: the twelve header values spread over
// its thirteen edits, and the values its OK gives back. Only nine values
// can be edited; the resolution is shown as width and height.
#ifndef ORBELIN_EDITOR_SHELL_HEADER_DIALOG_H
#define ORBELIN_EDITOR_SHELL_HEADER_DIALOG_H

#include <array>
#include <string>
#include <string_view>

#include "editor/shell/script_header.h"

namespace shell {

constexpr std::string_view kScriptHeaderSection = "Scriptheader";
constexpr int kScriptHeaderTextCount = 15;
extern const std::array<std::string_view, kScriptHeaderTextCount> kScriptHeaderTexts;

constexpr int kHeaderEditCount = 13;
// Edit n (1 to 13) is at index n - 1.
using HeaderEdits = std::array<std::string, kHeaderEditCount>;

// Whether edit n (1 to 13) can be changed.
bool HeaderEditEditable(int editNo);

HeaderEdits SplitHeaderValues(const HeaderValues& values);
// The values after OK: the editable ones from the edits (cut to 255
// characters), values 1, 2 and 4 as they were.
HeaderValues JoinHeaderValues(const HeaderValues& before, const HeaderEdits& edits);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_HEADER_DIALOG_H
