// The code templates the editor starts with when no "templates.cfg" lies
// in its folder: the statements and blocks of the script language and the
// instructions of the engine's own classes and of the 3D plug-in, each
// written as the compiler accepts it. Arguments are typed placeholders
// ("!angle", "%key", "$path", "@mesh") that name what goes there; "|"
// marks where the caret lands, at the first thing to type over.
#ifndef ORBELIN_EDITOR_SHELL_CODE_TEMPLATE_DEFAULTS_H
#define ORBELIN_EDITOR_SHELL_CODE_TEMPLATE_DEFAULTS_H

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct DefaultTemplate {
    std::string_view name;
    std::string_view description;
    std::string_view body;  // lines joined by CR LF
};

// The templates in the order the template editor lists them.
std::span<const DefaultTemplate> DefaultTemplateTable();

// The same as the editor's list of template lines ("[name | description]"
// followed by the body lines), which "templates.cfg" would hold.
std::vector<std::string> DefaultCodeTemplates();

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_CODE_TEMPLATE_DEFAULTS_H
