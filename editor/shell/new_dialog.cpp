/*
 * Keeps the state behind the New dialog and turns the user's choice into work on disk and in the
 * main window. FillNewDialog registers the entry types and then adds the entries; selecting and
 * typing keep the name, the folder and the OK state in step. Result copies the choice out, PlanNew
 * turns it into a NewAction without touching the disk, and CarryOutNew runs that plan through the
 * NewSteps callbacks. A type has to be registered before its entries, since an entry stores its
 * type's position. The selection counts within the list of the current kind, so a change of kind
 * drops it.
 */
#include "editor/shell/new_dialog.h"

#include <string>

#include "editor/shell/script_paths.h"
#include "editor/shell/templates_menu.h"

namespace shell {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// An empty folder stays empty: adding a separator would turn a bare name into a path from the
// drive's root. "c:\work" becomes "c:\work\", and a folder that already ends in either slash is
// returned unchanged.
std::string WithSeparator(std::string folder) {
    if (!folder.empty() && !IsSeparator(folder.back())) folder += '\\';
    return folder;
}

// Cuts at the last dot, so "a.b.pqt" gives "a.b". It expects a bare file name, because a dot in a
// folder name would be taken for the extension's.
std::string WithoutExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// Strips every trailing separator, so a path made of nothing but separators comes back empty,
// which MakeFolders treats as nothing to make.
std::string WithoutSeparator(std::string_view folder) {
    while (!folder.empty() && IsSeparator(folder.back())) folder.remove_suffix(1);
    return std::string(folder);
}

}  // namespace

NewDialogModel::NewDialogModel(std::string_view currentFolder) {
    projectName_ = "NewProject";
    projectFolder_ = WithSeparator(std::string(currentFolder)) + projectName_;
}

void NewDialogModel::SetKind(int kind) {
    if (kind != kNewFileKind && kind != kNewProjectKind) return;
    kind_ = kind;
    // The old index counted within the other kind's list and could point at an unrelated entry in
    // this one. The text fields keep their contents; the next Select replaces them.
    selected_ = -1;
    okEnabled_ = false;
}

// Types are appended and stay where they are, which keeps the indexes held by entries valid. A
// second registration of the same typeId is stored, but AddEntry stops at the first match.
void NewDialogModel::RegisterEntryType(int32_t typeId, uint8_t kind, std::string defaultFolder, int32_t image) {
    types_.push_back(NewEntryType{typeId, kind, image, std::move(defaultFolder)});
}

std::string NewDialogModel::AddEntry(int32_t typeId, std::string caption, std::string defaultName,
                                     std::string templatePath, std::string menuItemName) {
    for (size_t i = 0; i < types_.size(); ++i) {
        if (types_[i].typeId != typeId) continue;
        // The entry holds the type's index instead of a pointer, because types_ may move its
        // elements when it grows.
        entries_.push_back(NewListEntry{i, std::move(caption), std::move(defaultName), std::move(templatePath),
                                        std::move(menuItemName)});
        return {};
    }
    return std::string("Entry type not registered: ").append(std::to_string(typeId));
}

// The list is built anew on each call, and its positions are what Select and selected_ count in.
// The pointers refer into entries_, so an AddEntry that makes the vector grow leaves them
// dangling.
std::vector<const NewListEntry*> NewDialogModel::ListedEntries() const {
    std::vector<const NewListEntry*> listed;
    for (const NewListEntry& entry : entries_) {
        if (types_[entry.typeIndex].kind == kind_) listed.push_back(&entry);
    }
    return listed;
}

// Checks the stored index against the freshly filtered list and gives null when nothing is
// selected, so callers must test the result before use.
const NewListEntry* NewDialogModel::SelectedEntry() const {
    const std::vector<const NewListEntry*> listed = ListedEntries();
    if (selected_ < 0 || selected_ >= static_cast<int>(listed.size())) return nullptr;
    return listed[static_cast<size_t>(selected_)];
}

// Picking an entry overwrites whatever was typed with that entry's defaults. An index outside the
// list empties the fields of the current kind and leaves those of the other kind alone.
void NewDialogModel::Select(int index) {
    const std::vector<const NewListEntry*> listed = ListedEntries();
    if (index < 0 || index >= static_cast<int>(listed.size())) {
        selected_ = -1;
        if (kind_ == kNewProjectKind) {
            projectName_.clear();
            projectFolder_.clear();
        } else {
            name_.clear();
            folder_.clear();
        }
        okEnabled_ = false;
        return;
    }
    selected_ = index;
    const NewListEntry& entry = *listed[static_cast<size_t>(index)];
    const NewEntryType& type = types_[entry.typeIndex];
    if (kind_ == kNewProjectKind) {
        projectName_ = entry.defaultName;
        // A project gets a folder of its own: "c:\ed\projects\" and "ProjectName" give
        // "c:\ed\projects\ProjectName". The two are joined directly, so the type's default folder
        // has to end in a separator.
        projectFolder_ = type.defaultFolder + entry.defaultName;
    } else {
        name_ = entry.defaultName;
        folder_ = type.defaultFolder;
    }
    // OK goes on even for an entry without a default name, since such an entry, a tool for
    // instance, needs no name.
    okEnabled_ = true;
}

void NewDialogModel::EditName(std::string name) {
    name_ = std::move(name);
    const NewListEntry* entry = SelectedEntry();
    // An empty name blocks OK just for entries that came with a default name. With no selection,
    // or for a tool, the OK state stays as it was.
    if (entry != nullptr && !entry->defaultName.empty()) okEnabled_ = !name_.empty();
}

void NewDialogModel::EditProjectName(std::string name) {
    projectName_ = std::move(name);
    // The last part of the folder follows the name: "c:\ed\projects\ProjectName" with the new name
    // "Tour" becomes "c:\ed\projects\Tour". Whatever stood in that last part is replaced, even if
    // the user typed it.
    projectFolder_ = FolderPart(projectFolder_) + projectName_;
    const NewListEntry* entry = SelectedEntry();
    if (entry != nullptr && !entry->defaultName.empty()) okEnabled_ = !projectName_.empty();
}

// For a project the chosen folder is the parent: "d:\p" with the name "Tour" gives "d:\p\Tour".
// For a file it is the folder itself.
void NewDialogModel::ChooseFolder(const std::string& folder) {
    if (kind_ == kNewProjectKind) {
        projectFolder_ = WithSeparator(folder) + projectName_;
    } else {
        folder_ = WithSeparator(folder);
    }
}

NewResult NewDialogModel::Result() const {
    NewResult result;
    const NewListEntry* entry = SelectedEntry();
    // The default result carries typeId 0, which PlanNew turns into an action that does nothing.
    if (entry == nullptr || !okEnabled_) return result;
    result.typeId = types_[entry->typeIndex].typeId;
    result.caption = entry->caption;
    result.templatePath = entry->templatePath;
    result.menuItemName = entry->menuItemName;
    if (kind_ == kNewProjectKind) {
        // The project name stands in the path twice, as folder and as name: "d:\p\Tour" and "Tour"
        // give "d:\p\Tour\Tour". PlanNew splits it again at the last separator.
        result.path = WithSeparator(projectFolder_) + projectName_;
    } else {
        result.path = WithSeparator(folder_) + name_;
    }
    return result;
}

void FillNewDialog(NewDialogModel& model, int kind, base::FileSystem& fs, const std::string& editorFolder,
                   const std::vector<std::string>& toolCaptions, const std::vector<PluginNewCommand>& pluginCommands) {
    // The subfolders are appended directly, so editorFolder must end in a separator.
    const std::string projects = editorFolder + "projects\\";
    model.SetKind(kind);
    // The types of both kinds are registered whatever kind is asked for. Each AddEntry below
    // therefore finds its type, which is why its message can be dropped.
    model.RegisterEntryType(kNewEmptyScript, kNewFileKind, projects, 24);
    model.RegisterEntryType(kNewEmptyText, kNewFileKind, projects, 24);
    model.RegisterEntryType(kNewEmptyTemplate, kNewFileKind, editorFolder + "templates\\Custom\\", 26);
    model.RegisterEntryType(kNewTool, kNewFileKind, {}, 29);
    model.RegisterEntryType(kNewPluginDocument, kNewFileKind, {}, 30);
    model.RegisterEntryType(kNewFileFromTemplate, kNewFileKind, projects, 24);
    model.RegisterEntryType(kNewEmptyProject, kNewProjectKind, projects, 26);
    model.RegisterEntryType(kNewProjectFromTemplate, kNewProjectKind, projects, 26);

    std::string templates;
    int32_t templateType = 0;
    if (kind == kNewProjectKind) {
        (void)model.AddEntry(kNewEmptyProject, "Empty Project", "ProjectName", {}, {});
        templates = editorFolder + "Templates\\Projects\\";
        templateType = kNewProjectFromTemplate;
    } else {
        (void)model.AddEntry(kNewEmptyScript, "Empty Script", "ScriptFilename", {}, {});
        (void)model.AddEntry(kNewEmptyText, "Empty Text File", "TextFilename", {}, {});
        (void)model.AddEntry(kNewEmptyTemplate, "Empty Template", "TemplateFilename", {}, {});
        // Menu item names count from 1 while the captions count from 0, so the second caption gets
        // "InternalPlugin2". Captions after the fourth are ignored.
        for (size_t i = 0; i < toolCaptions.size() && i < 4; ++i) {
            (void)model.AddEntry(kNewTool, toolCaptions[i], {}, {},
                                 std::string("InternalPlugin").append(std::to_string(i + 1)));
        }
        for (const PluginNewCommand& command : pluginCommands) {
            (void)model.AddEntry(kNewPluginDocument, command.caption, {}, {}, command.menuItemName);
        }
        templates = editorFolder + "Templates\\Files\\";
        templateType = kNewFileFromTemplate;
    }
    // The outer pass takes the subfolders and the inner one the .pqt files in each, so a template
    // lying directly in the templates folder is not offered.
    for (const std::string& folder : DirFilesList(fs, templates, {}, true)) {
        const std::string sub = templates + folder + "\\";
        for (const std::string& file : DirFilesList(fs, sub, ".pqt", false)) {
            (void)model.AddEntry(templateType, ReadTemplateTitle(fs, sub + file), WithoutExtension(file),
                                 sub + file, {});
        }
    }
}

std::string ChangeExtension(std::string_view path, std::string_view extension) {
    const size_t dot = path.rfind('.');
    const size_t separator = path.find_last_of("\\/");
    std::string out(path);
    // A dot before the last separator belongs to a folder: "d:\my.dir\demo" with ".pq" becomes
    // "d:\my.dir\demo.pq", while "d:\new\notes.pq" with ".txt" becomes "d:\new\notes.txt".
    if (dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator)) out.resize(dot);
    return out.append(extension);
}

NewAction PlanNew(const NewResult& result) {
    NewAction action;
    if (result.typeId == 0) return action;
    // Set for every type first; the cases that work without a file clear it again below.
    action.folderToMake = FolderPart(result.path);
    action.templatePath = result.templatePath;
    action.menuItemName = result.menuItemName;
    switch (result.typeId) {
    case kNewEmptyScript:
        action.kind = NewAction::kScriptPage;
        action.target = ChangeExtension(result.path, ".pq");
        break;
    case kNewEmptyText:
        action.kind = NewAction::kTextPage;
        action.target = ChangeExtension(result.path, ".txt");
        break;
    case kNewEmptyTemplate:
        action.kind = NewAction::kTemplatePage;
        action.target = ChangeExtension(result.path, ".pqt");
        break;
    case kNewEmptyProject:
    case kNewProjectFromTemplate:
        action.kind = result.typeId == kNewEmptyProject ? NewAction::kProject : NewAction::kProjectFromTemplate;
        // From "d:\p\Tour\Tour" the name is "Tour" and the folder "d:\p\Tour\", the reverse of
        // what Result put together.
        action.projectName = std::string(NamePart(result.path));
        action.projectFolder = FolderPart(result.path);
        action.target = action.projectFolder;
        break;
    case kNewTool:
    case kNewPluginDocument:
        // A tool or a plug-in document has no file yet: no folder is made.
        action.kind = result.typeId == kNewTool ? NewAction::kTool : NewAction::kPlugin;
        action.folderToMake.clear();
        break;
    case kNewFileFromTemplate:
        action.kind = NewAction::kFileFromTemplate;
        action.target = ChangeExtension(result.path, ".pq");
        break;
    default:
        // An unknown id keeps the kind at kNothing and asks for no folder.
        action.folderToMake.clear();
        break;
    }
    return action;
}

// Looks up just the kinds that write a single file. A project's target is a folder, and
// createProject answers for a project that is already there.
bool PlanOverwrites(base::FileSystem& fs, const NewAction& action) {
    switch (action.kind) {
    case NewAction::kScriptPage:
    case NewAction::kTextPage:
    case NewAction::kTemplatePage:
    case NewAction::kFileFromTemplate:
        return fs.IsFile(action.target);
    default:
        return false;
    }
}

NewClickMode ModeForNewClick(int tag, bool projectOpen) {
    if (tag != 1) return NewClickMode::kFiles;
    return projectOpen ? NewClickMode::kProjectAlreadyOpen : NewClickMode::kProjects;
}

// Works in a fixed order: the question, the folder, then the step for the kind. Calling an empty
// std::function throws std::bad_function_call, so each step a plan can reach must be set.
void CarryOutNew(base::FileSystem& fs, const NewAction& action, const NewSteps& steps) {
    if (action.kind == NewAction::kNothing) return;
    // The question comes before anything is made, so a refusal leaves the disk as it was.
    if (PlanOverwrites(fs, action) && !steps.askReplace(action.target)) return;
    if (!action.folderToMake.empty()) {
        if (const base::Status made = MakeFolders(fs, action.folderToMake); !made) {
            steps.reportFailure(made.Message());
            return;
        }
    }
    // Kept as a lambda so that validFileHeader is asked just for the two template kinds, and for a
    // project only after it was made.
    const auto headerLines = [&] { return steps.validFileHeader(action.templatePath) ? 15 : 0; };
    switch (action.kind) {
    case NewAction::kScriptPage:
    case NewAction::kTextPage:
    case NewAction::kTemplatePage:
        (void)steps.newSavedPage(action.kind, action.target);
        break;
    case NewAction::kTool:
    case NewAction::kPlugin:
        steps.clickMenuItem(action.menuItemName);
        break;
    case NewAction::kProject:
        (void)steps.createProject(action.projectName, action.projectFolder, true);
        break;
    case NewAction::kProjectFromTemplate:
        // The template fills the folder of the project it was asked for;
        // a project the user did not let be made gets nothing.
        if (steps.createProject(action.projectName, action.projectFolder, false))
            steps.doTemplate(action.templatePath, headerLines(), action.projectFolder);
        break;
    case NewAction::kFileFromTemplate:
        // The template generates into the file, so it must be there first.
        if (const base::Status created = CreateEmptyTarget(fs, action.target); !created) {
            steps.reportFailure(created.Message());
            return;
        }
        steps.doTemplate(action.templatePath, headerLines(), action.target);
        break;
    case NewAction::kNothing:
        break;
    }
}

// Recurses to the topmost missing folder and makes folders on the way back: for "d:\a\b\c\" with
// none present it makes "d:\a", then "d:\a\b", then "d:\a\b\c".
base::Status MakeFolders(base::FileSystem& fs, std::string_view folder) {
    const std::string whole = WithoutSeparator(folder);
    if (whole.empty() || fs.IsFolder(whole)) return base::Status::Ok();
    const size_t separator = whole.find_last_of("\\/");
    // Ends the climb at a root: in "d:\a" the separator follows the colon, and in "\a" it is the
    // first character, so neither "d:" nor an empty name is treated as a folder to make.
    if (separator != std::string::npos && separator > 0 && whole[separator - 1] != ':') {
        base::Status parent = MakeFolders(fs, std::string_view(whole).substr(0, separator));
        if (!parent.IsOk()) return parent;
    }
    return fs.MakeFolder(whole);
}

base::Status CreateEmptyTarget(base::FileSystem& fs, const std::string& path) {
    return base::SaveReplacing(fs, path, std::string_view());
}

}  // namespace shell
