// The input box's keys and result.
#include "ui/dialogs/input_box.h"

namespace dialogs {
namespace {

constexpr uint16_t kVirtualKeyReturn = 0x0D;
constexpr uint16_t kVirtualKeyEscape = 0x1B;

}  // namespace

// Codes other than these two give kNone, which the dialog takes as leave to pass the key on.
InputBoxKey InputBoxKeyAction(uint16_t virtualKey) {
    switch (virtualKey) {
        case kVirtualKeyReturn:
            return InputBoxKey::kAccept;
        case kVirtualKeyEscape:
            return InputBoxKey::kCancel;
        default:
            return InputBoxKey::kNone;
    }
}

// An accepted empty edit gives an empty string, not the default.
std::string InputBoxResult(bool accepted, std::string_view editText, std::string_view defaultText) {
    return std::string(accepted ? editText : defaultText);
}

}  // namespace dialogs
