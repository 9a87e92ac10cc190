// Puts a form's texts on its controls.
#ifndef ORBELIN_UI_LOCALE_FORM_TEXTS_WIN_H
#define ORBELIN_UI_LOCALE_FORM_TEXTS_WIN_H

#include <span>
#include <string>
#include <vector>

#include "ui/locale/form_texts.h"
#include "ui/win/control_win.h"

namespace locale {

// Sets the text of each bound control of the form (found by name among its
// descendants) to its entry. Returns the names of the bindings that found
// no control; the others are set all the same.
std::vector<std::string> ApplyTexts(ui::Control& form, const FormTexts& texts,
                                    std::span<const TextBinding> bindings);

}  // namespace locale

#endif
