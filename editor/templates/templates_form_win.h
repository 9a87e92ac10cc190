// TTemplatesForm, the modal template wizard: it loads and parses a template,
// walks the user through its pages and, on Finish, generates the parts
// through the player. The pages' plan, tests and navigation live in
// template_pages.h and the generation in template_generator.h; this window
// creates the controls the plan names and forwards their events.
//
// The caller creates the form for one template, stores the player path (and
// the source folder when chosen files are to be relative), calls RunTemplate
// once and then Free, also when RunTemplate failed.
#ifndef ORBELIN_EDITOR_TEMPLATES_TEMPLATES_FORM_WIN_H
#define ORBELIN_EDITOR_TEMPLATES_TEMPLATES_FORM_WIN_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/file_system.h"
#include "base/process_runner.h"
#include "editor/templates/held_script.h"

namespace ui {
class Form;
}

namespace templates {

inline constexpr std::string_view kTemplatesFormClass = "TTemplatesForm";

class TTemplatesForm {
public:
    // Sets the program's hint pause to 0; Free sets it back to 500 ms.
    TTemplatesForm(base::FileSystem& fs = base::RealFileSystem(),
                   base::ProcessRunner& runner = base::RealProcessRunner(),
                   ScriptFiles& scripts = RealScriptFiles());
    ~TTemplatesForm();
    TTemplatesForm(const TTemplatesForm&) = delete;
    TTemplatesForm& operator=(const TTemplatesForm&) = delete;

    std::string playerPath;    // the player program "orbelin.exe" of the viewer's system folder
    std::string sourceFolder;  // files chosen in the wizard are stored relative to it; empty: full names

    // The generated text (empty when nothing was generated or the wizard was
    // cancelled). headerLines: lines of a script header above the template's
    // text (15 or 0). destination: an existing file, a folder, or empty for
    // the current folder. On Finish errorLine (0: none) and filesToOpen
    // (comma-separated) are set; otherwise they stay as they were.
    std::string RunTemplate(std::string_view templatePath, int32_t headerLines, std::string_view destination,
                            int32_t& errorLine, std::string& filesToOpen);
    // Releases the pages and what the run kept, and sets the hint pause back.
    void Free();

    // The window while RunTemplate shows it, for tests.
    ui::Form* Window();

private:
    class Wizard;
    base::FileSystem& fs_;
    base::ProcessRunner& runner_;
    ScriptFiles& scripts_;
    std::unique_ptr<Wizard> wizard_;
};

}  // namespace templates

#endif
