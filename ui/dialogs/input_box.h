// The one-line input box without a window: its layout, the keys that close
// it, and the text it gives back. Enter anywhere in the box accepts the
// text, even on a button; Escape anywhere, Cancel and the window's close
// button give back the caller's default, even after editing.
#ifndef ORBELIN_UI_DIALOGS_INPUT_BOX_H
#define ORBELIN_UI_DIALOGS_INPUT_BOX_H

#include <cstdint>
#include <string>
#include <string_view>

namespace dialogs {

// The box as its users know it, in pixels of its client area.
struct InputBoxLayout {
    static constexpr int kClientWidth = 267;
    static constexpr int kClientHeight = 100;
    static constexpr int kFontHeight = 11;  // "MS Sans Serif"
    struct Box {
        int left, top, width, height;
    };
    static constexpr Box kPrompt{11, 12, 246, 13};  // Label1; its width and height follow the text
    static constexpr Box kEdit{11, 30, 246, 21};    // Edit1, anchored left, top and right
    static constexpr Box kOk{56, 67, 73, 22};
    static constexpr Box kCancel{136, 67, 75, 22};
};

enum class InputBoxKey { kNone, kAccept, kCancel };

// What a key pressed anywhere in the box does (virtual-key codes).
InputBoxKey InputBoxKeyAction(uint16_t virtualKey);

// The text the box gives back when it closes.
std::string InputBoxResult(bool accepted, std::string_view editText, std::string_view defaultText);

}  // namespace dialogs

#endif
