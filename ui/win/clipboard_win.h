// The clipboard's 8-bit text (CF_TEXT). Every step of the exchange is
// checked, so a clipboard held by another program, a failed allocation or a
// refused hand-over is reported instead of passing for success.
#ifndef ORBELIN_UI_WIN_CLIPBOARD_WIN_H
#define ORBELIN_UI_WIN_CLIPBOARD_WIN_H

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace ui {

// Puts text on the clipboard in place of everything on it, owned by owner
// (the application window when null: without an owner the system refuses
// the data). The clipboard keeps text only up to its first NUL byte.
// False when the text could not be placed; the clipboard may then be empty.
[[nodiscard]] bool SetClipboardText(HWND owner, std::string_view text);

// The clipboard's text, or nullopt when it holds none or cannot be read.
std::optional<std::string> ClipboardText(HWND owner);

}  // namespace ui

#endif
