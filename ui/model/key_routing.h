// What a form does with the keys it handles itself before the focused
// control sees them: Tab moves the focus, Enter presses the default button
// (or the focused button), Escape presses the cancel button, unless the
// focused control takes that key for itself (a multi-line edit keeps Enter
// and Tab, a list keeps the arrows).
#ifndef ORBELIN_UI_MODEL_KEY_ROUTING_H
#define ORBELIN_UI_MODEL_KEY_ROUTING_H

#include <cstdint>

#include "ui/model/shortcut.h"

namespace ui {

// The keys the focused control wants for itself.
struct FocusWants {
    bool tab = false;
    bool enter = false;
    bool escape = false;
    bool isButton = false;  // a focused push button takes Enter as a press of itself
};

enum class DialogKey { None, NextControl, PreviousControl, PressFocused, PressDefault, PressCancel };

DialogKey DialogKeyFor(uint16_t key, ShiftState shift, FocusWants wants, bool hasDefault, bool hasCancel);

}  // namespace ui

#endif
