/*
 * Maps a key press to the form's own action, or to None when the form has none for it. Alt rules
 * out every key before the switch looks at it.
 */
#include "ui/model/key_routing.h"

namespace ui {

DialogKey DialogKeyFor(uint16_t key, ShiftState shift, FocusWants wants, bool hasDefault, bool hasCancel) {
    if (shift.alt) return DialogKey::None;
    switch (key) {
        case vk::kTab:
            if (wants.tab || shift.ctrl) return DialogKey::None;
            return shift.shift ? DialogKey::PreviousControl : DialogKey::NextControl;
        case vk::kReturn:
            // Shift is not tested here, so Shift+Enter acts like Enter.
            if (wants.enter || shift.ctrl) return DialogKey::None;
            // Comes before the default button, so Enter on a focused button presses that one.
            if (wants.isButton) return DialogKey::PressFocused;
            return hasDefault ? DialogKey::PressDefault : DialogKey::None;
        case vk::kEscape:
            if (wants.escape || shift.ctrl || shift.shift) return DialogKey::None;
            return hasCancel ? DialogKey::PressCancel : DialogKey::None;
        default:
            return DialogKey::None;
    }
}

}  // namespace ui
