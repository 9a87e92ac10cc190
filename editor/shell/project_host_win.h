// Projects in the main window: the open project (project_file's Project),
// its tab with the project tree in the left panel, the Project menu's
// commands and "Set main file" entries, the two project dialogs, and the
// project's part in start-up and shutdown. What happens to files is
// project_commands'; this file asks the questions and shows the result.
#ifndef ORBELIN_EDITOR_SHELL_PROJECT_HOST_WIN_H
#define ORBELIN_EDITOR_SHELL_PROJECT_HOST_WIN_H

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/shell/plugin_host_win.h"
#include "editor/shell/project_file.h"
#include "ui/win/control_win.h"

namespace ui {
class TabSheet;
class TreeView;
}  // namespace ui

namespace shell {

// The editor's later parts as the program runs them: the plug-in host and
// projects.
class EditorParts : public PluginHostParts {
public:
    EditorParts(base::FileSystem& fs, LibraryLoader& loader);
    ~EditorParts() override;

    void LoadProject(const std::string& path) override;
    void OpenProject(const std::string& path) override;
    bool ProjectOpen() const override { return project_.Active(); }
    std::optional<std::string> OpenProjectPath() const override;
    std::string ProjectMainFile() const override { return project_.Active() ? project_.MainFile() : std::string(); }
    void AddToProject(std::string& path) override;
    void Save1Click() override;
    void TogglePMenu(bool projectOpen) override;
    std::optional<std::string> ProjectTreeDragPath(const ui::Control& source) const override;
    void OpenProjectTreeSelection() override;
    void MenuCommand(std::string_view handler, int tag) override;
    void LanguageChanged() override;

    // Opens a new project named name in folder; with a main script, a new
    // script page saved as <folder><name>.pq becomes it. False when the
    // user refused to overwrite an existing project or the folder could not
    // be made.
    bool CreateProject(const std::string& name, const std::string& folder, bool withMainScript) override;
    // Writes the project file; a failure is reported and the old file stays.
    bool WriteProject();
    // Project > Close: every page closed (with its questions), then the
    // project; false when a page stayed open.
    bool Close1Click();
    void RemoveFile1Click(int tag);
    // "Copy to project" (tag 0) and "Move to project" (tag 1) of the tree's
    // selected file, to target (asked for in a save dialog when empty).
    void Copytoproject1Click(int tag, std::string target = {});
    // The tree's "Set as main file".
    void Setasmainfile1Click();
    // Selects the file node of that path in the tree; false when none has it.
    bool SelectFile(const std::string& path);

    const Project& CurrentProject() const { return project_; }
    ui::TreeView* ProjectTree() const { return tree_; }

protected:
    Project* OpenProjectModel() override { return project_.Active() ? &project_ : nullptr; }
    void ProjectChanged(bool write) override;

private:
    void ShowTree();
    void RemoveTree();
    void FillTree();
    void FillMainFileMenu();
    std::string SelectedPath() const;
    // What a double click or Enter does with a file node of the tree.
    void OpenTreeFile(const std::string& path);
    void ShowTreeMenu(ui::Point at);
    void TreeKey(uint16_t& key);
    void New1Click();
    void Open2Click();
    void SaveAs1Click();
    void AddFile1Click();
    void PutRecentProject(const std::string& path);
    std::vector<ProjectPage> PagesForFile() const;

    Project project_;
    ui::TabSheet* sheet_ = nullptr;
    ui::TreeView* tree_ = nullptr;
    std::vector<std::unique_ptr<std::string>> nodePaths_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_PROJECT_HOST_WIN_H
