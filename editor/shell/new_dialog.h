// The New dialog's model: the entry types and entries it offers, the state
// of its fields as the user picks and types, its result, and what the main
// window does with that result. The window only shows this state.
#ifndef ORBELIN_EDITOR_SHELL_NEW_DIALOG_H
#define ORBELIN_EDITOR_SHELL_NEW_DIALOG_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/status.h"

namespace shell {

enum NewKind : uint8_t { kNewFileKind = 0, kNewProjectKind = 1 };

enum NewTypeId : int32_t {
    kNewEmptyScript = 1,
    kNewEmptyText = 2,
    kNewEmptyTemplate = 3,
    kNewEmptyProject = 4,
    kNewTool = 5,
    kNewPluginDocument = 6,
    kNewFileFromTemplate = 7,
    kNewProjectFromTemplate = 8,
};

struct NewEntryType {
    int32_t typeId = 0;
    uint8_t kind = kNewFileKind;
    int32_t image = 0;
    std::string defaultFolder;
};

struct NewListEntry {
    size_t typeIndex = 0;
    std::string caption;
    std::string defaultName;
    std::string templatePath;
    std::string menuItemName;
};

// The dialog's result; typeId 0 when it was closed without a choice.
struct NewResult {
    int32_t typeId = 0;
    std::string caption;
    std::string path;
    std::string templatePath;
    std::string menuItemName;
    bool operator==(const NewResult&) const = default;
};

class NewDialogModel {
public:
    // currentFolder: the current directory, where a new project goes first.
    explicit NewDialogModel(std::string_view currentFolder = {});

    // 0 files, 1 projects; any other value changes nothing.
    void SetKind(int kind);
    int Kind() const { return kind_; }
    std::string Caption() const { return kind_ == kNewProjectKind ? "New Project" : "New File"; }

    void RegisterEntryType(int32_t typeId, uint8_t kind, std::string defaultFolder, int32_t image);
    // The message to show when typeId was not registered (nothing is
    // added); empty otherwise.
    std::string AddEntry(int32_t typeId, std::string caption, std::string defaultName, std::string templatePath,
                         std::string menuItemName);

    // The entries of the list the current kind shows, in order.
    std::vector<const NewListEntry*> ListedEntries() const;
    const NewEntryType& TypeOf(const NewListEntry& entry) const { return types_[entry.typeIndex]; }

    // index into ListedEntries(); -1 drops the selection.
    void Select(int index);
    int Selected() const { return selected_; }
    void EditName(std::string name);
    void EditFolder(std::string folder) { folder_ = std::move(folder); }
    void EditProjectName(std::string name);
    void EditProjectFolder(std::string folder) { projectFolder_ = std::move(folder); }
    // The "..." buttons.
    void ChooseFolder(const std::string& folder);

    const std::string& Name() const { return name_; }
    const std::string& Folder() const { return folder_; }
    const std::string& ProjectName() const { return projectName_; }
    const std::string& ProjectFolder() const { return projectFolder_; }
    bool OkEnabled() const { return okEnabled_; }

    // The result of OK.
    NewResult Result() const;

private:
    const NewListEntry* SelectedEntry() const;

    int kind_ = kNewFileKind;
    std::vector<NewEntryType> types_;
    std::vector<NewListEntry> entries_;
    int selected_ = -1;
    std::string name_, folder_, projectName_, projectFolder_;
    bool okEnabled_ = false;
};

// A new-document command of an external plug-in, in load order.
struct PluginNewCommand {
    std::string caption;
    std::string menuItemName;  // "P" + plug-in, entry and command index
};

// Fills the model with the entry types and entries of kind: the built-in
// entries, the tools (their captions from the string table, in order
// Production Assistant, AVOs editor, Audio synchronization, DBF table
// editor), the plug-ins' commands (files only) and the templates found under
// editorFolder + "Templates\Files\" or "Templates\Projects\" one folder deep.
void FillNewDialog(NewDialogModel& model, int kind, base::FileSystem& fs, const std::string& editorFolder,
                   const std::vector<std::string>& toolCaptions, const std::vector<PluginNewCommand>& pluginCommands);

// The path with its extension replaced by (or extended with) extension.
std::string ChangeExtension(std::string_view path, std::string_view extension);

// What the main window does with a result.
struct NewAction {
    enum Kind { kNothing, kScriptPage, kTextPage, kTemplatePage, kProject, kTool, kPlugin, kFileFromTemplate,
                kProjectFromTemplate };
    Kind kind = kNothing;
    std::string folderToMake;  // made with its parents first; empty for none
    std::string target;        // the file a page is saved as or a template writes
    std::string projectName;   // projects: name and folder
    std::string projectFolder;
    std::string templatePath;
    std::string menuItemName;
};
NewAction PlanNew(const NewResult& result);
// Whether the plan would replace a file that is there: the window asks
// before it goes on.
bool PlanOverwrites(base::FileSystem& fs, const NewAction& action);

// What a "New..." item opens: the File menu's item (tag 0) the files, the
// Project menu's (tag 1) the projects, which are refused while a project
// is open.
enum class NewClickMode { kFiles, kProjects, kProjectAlreadyOpen };
NewClickMode ModeForNewClick(int tag, bool projectOpen);

// The main window's side of carrying a result out. Every step is needed;
// the answers say whether it happened.
struct NewSteps {
    // True when the existing file path may be replaced.
    std::function<bool(const std::string& path)> askReplace;
    std::function<void(const std::string& message)> reportFailure;
    // A new page of the kind (script, text or template page) saved at once
    // as path.
    std::function<bool(NewAction::Kind kind, const std::string& path)> newSavedPage;
    // Clicks the main menu's item of that name (a tool or a plug-in's new
    // document).
    std::function<void(const std::string& menuItemName)> clickMenuItem;
    // Opens a new project; false when it was not made (the user kept an
    // existing one, or its folder could not be made).
    std::function<bool(const std::string& name, const std::string& folder, bool withMainScript)>
        createProject;
    std::function<bool(const std::string& path)> validFileHeader;
    // Runs a template into destination (a file or a folder) and opens what
    // it produced.
    std::function<void(const std::string& path, int headerLines, const std::string& destination)> doTemplate;
};
// Does what the plan says: asks before an existing file is replaced, makes
// the folder, then the page, tool, project or template run. A template
// meant for a new project runs only once the project was made.
void CarryOutNew(base::FileSystem& fs, const NewAction& action, const NewSteps& steps);

// Makes folder with every missing parent.
base::Status MakeFolders(base::FileSystem& fs, std::string_view folder);
// The empty file a template generates into, so the template has its
// destination before it runs. An existing file is emptied only once the
// user agreed to replace it.
base::Status CreateEmptyTarget(base::FileSystem& fs, const std::string& path);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_NEW_DIALOG_H
