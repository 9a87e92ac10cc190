/*
 * Walks the bindings once and sets each control found, collecting the names without a control
 * instead of stopping at them.
 */
#include "ui/locale/form_texts_win.h"

namespace locale {

std::vector<std::string> ApplyTexts(ui::Control& form, const FormTexts& texts,
                                    std::span<const TextBinding> bindings) {
    std::vector<std::string> missing;
    for (const TextBinding& binding : bindings) {
        ui::Control* control = binding.control.empty() ? &form : form.FindChild(binding.control);
        if (control == nullptr) {
            missing.emplace_back(binding.control);
            continue;
        }
        // An index outside the table gives an empty text here.
        control->SetText(texts.Text(binding.index));
    }
    return missing;
}

}  // namespace locale
