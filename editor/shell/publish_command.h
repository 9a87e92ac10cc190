// The Publish command's side of the main window: the services the
// publishing wizard borrows from the editor (the script's literals through
// the engine's full compile, the packed script through the engine's packer,
// and finding a text in the script or its includes and selecting it in a
// page), the script the wizard starts on, and the generation seams that come
// from the editor's installation and settings.
//
// The pages are reached through LocatePages, so locating is tested on real
// editor pages without a window.
#ifndef ORBELIN_EDITOR_SHELL_PUBLISH_COMMAND_H
#define ORBELIN_EDITOR_SHELL_PUBLISH_COMMAND_H

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_system.h"
#include "base/status.h"
#include "editor/publish/engine_packer.h"
#include "editor/publish/production_generator.h"
#include "editor/publish/publish_wizard.h"
#include "editor/publish/system_seams.h"
#include "editor/shell/page_list.h"
#include "editor/shell/publish_services.h"
#include "ui/textedit/edit_model.h"

namespace shell {

// What locating a text needs of the main window's pages.
class LocatePages {
public:
    virtual ~LocatePages() = default;
    // Opens the file as a page, or makes its open page the active one.
    virtual void LoadFile(const std::string& path) = 0;
    // The active page; null when no page is open.
    virtual TPage* ActivePage() = 0;
    // Scrolls the active page so its caret and selection are seen.
    virtual void ShowSelection() = 0;
};

// Selects the first match of text (letters without case) from the very
// start of the page; a match at the first column counts. False, with the
// caret and selection as they were, when there is none.
bool SelectFirstMatch(textedit::EditModel& editor, std::string_view text);

// Finds the first file of the script and its includes whose lines hold the
// text, opens it as a page and selects the text there. True when the file
// was opened but is not the active page afterwards (another part took it)
// or the text is empty; false when no file holds the text or the page's
// own find does not find it.
bool LocateInScript(base::FileSystem& fs, LocatePages& pages, const std::string& scriptPath,
                    std::string_view text);

// The script the wizard starts on: the active page's file when it is a
// script page with a name of its own; empty otherwise.
std::string PublishScriptFile(const TPage* active, std::string_view untitledName);

struct PublishServiceSetup {
    std::string editorFolder;  // ending in a separator
    base::FileSystem* fs = nullptr;
    FullCompileEntries compile;
    // The engine library's packer; null when the library has none.
    publish::PackProductionEntry pack = nullptr;
    LocatePages* pages = nullptr;
};

class EditorPublishServices : public publish::PublishServices {
public:
    explicit EditorPublishServices(PublishServiceSetup setup) : setup_(std::move(setup)) {}

    std::string EditorFolder() override { return setup_.editorFolder; }
    // No strings for a script that cannot be read.
    std::vector<std::string> GetScriptStrings(const std::string& scriptPath) override;
    base::Status PackScript(const std::string& scriptPath, const std::string& outputPath,
                            uint16_t publishFlags) override;
    bool LocateInScript(const std::string& scriptPath, const std::string& text) override;

private:
    PublishServiceSetup setup_;
};

// The content key set in the editor's settings file (editor folder +
// "orbelin-ed.ini"); an error that says what to set when it is missing.
base::Result<publish::ContentKey> EditorContentKey(base::FileSystem& fs, const std::string& editorFolder);

// The key block of a bundle for the content key of the settings. Without a
// usable key every block is refused with the settings' message, so only a
// bundle fails and says why; script forms and data files need no key.
class SettingsKeyBlockMaker : public publish::KeyBlockMaker {
public:
    explicit SettingsKeyBlockMaker(base::Result<publish::ContentKey> key) : key_(std::move(key)) {}
    base::Result<std::string> MakeKeyBlock() override;

private:
    base::Result<publish::ContentKey> key_;
};

// The stand-alone program maker is the library beside the editor program,
// loaded by this full path only.
std::string ProgramMakerPath(const std::string& editorFolder);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_PUBLISH_COMMAND_H
