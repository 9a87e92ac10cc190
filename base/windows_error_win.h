// The text of a Windows error code, for the messages of the "_win" units.
#ifndef ORBELIN_BASE_WINDOWS_ERROR_WIN_H
#define ORBELIN_BASE_WINDOWS_ERROR_WIN_H

#include <windows.h>

#include <string>
#include <string_view>

#include "base/status.h"

namespace base {

// The system's text for the code, without its line break, or "error N".
std::string WindowsErrorText(DWORD code);

// "<subject>: <what>: <the system's text>", with the kind the code implies
// (file, path or value not found; file exists).
Status WindowsError(std::string_view subject, std::string_view what, DWORD code);

}  // namespace base

#endif
