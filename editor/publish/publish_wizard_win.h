// TNewPublishForm, the modal publishing wizard. Its steps, boxes, lists,
// summary and profiles live in publish_wizard.h; this window creates the
// controls, hands their events to the model and shows what it says, with
// the editor's message box and the system's file and folder dialogs. The
// legend of the file list's colours is a small window of its own.
//
// The editor creates the form for one use: Localize, the services (through
// the constructor), SetScriptFile, ShowModal, then it destroys the form.
#ifndef ORBELIN_EDITOR_PUBLISH_PUBLISH_WIZARD_WIN_H
#define ORBELIN_EDITOR_PUBLISH_PUBLISH_WIZARD_WIN_H

#include <memory>
#include <string>
#include <string_view>

#include "base/file_system.h"
#include "editor/publish/production_generator.h"
#include "editor/publish/publish_wizard.h"

namespace ui {
class Form;
}

namespace publish {

inline constexpr std::string_view kPublishFormClass = "TNewPublishForm";
inline constexpr std::string_view kLegendFormClass = "TPublishLegendForm";

class TNewPublishForm {
public:
    TNewPublishForm(PublishServices& services, GenerationSeams& seams,
                    base::FileSystem& files = base::RealFileSystem());
    ~TNewPublishForm();
    TNewPublishForm(const TNewPublishForm&) = delete;
    TNewPublishForm& operator=(const TNewPublishForm&) = delete;

    // Takes the texts of the language ("English" keeps the built-in ones).
    void Localize(const std::string& language);
    // The script of the active page, or an empty text for an unsaved page.
    void SetScriptFile(const std::string& path);
    // Shows the wizard until OK, Cancel, Escape or a successful Locate.
    void ShowModal();

    PublishWizard& Model();
    ui::Form& Window();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace publish

#endif
