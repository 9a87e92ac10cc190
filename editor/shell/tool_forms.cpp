/*
 * Keeps the one shared table of form makers, tells by tag whether a tool's maker has been set, and
 * words the notice for a tool without one.
 */
#include "editor/shell/tool_forms.h"

namespace shell {

bool ToolFormMakers::Installed(int tag) const {
    switch (tag) {
        case 1: return static_cast<bool>(productionAssistant);
        case 2: return static_cast<bool>(avoEditor);
        case 3: return static_cast<bool>(audioSync);
        case 4: return static_cast<bool>(tableEditor);
        case 5: return static_cast<bool>(dataBuilder);
        default: return false;
    }
}

ToolFormMakers& RegisteredToolForms() {
    // Made on the first call, so registration works even during static initialisation.
    static ToolFormMakers makers;
    return makers;
}

std::string ToolNotInstalledText(std::string_view toolCaption) {
    return std::string("The tool \"").append(toolCaption).append("\" is not installed in this editor.");
}

}  // namespace shell
