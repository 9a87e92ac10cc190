// The host of the built-in tool pages and the editor plug-ins in the main
// window: the Tools, Plug-ins and plug-in help menus, the pages tools and
// plug-ins open in, the routing of a file to one of them (with the plug-in
// choice when several take it), the colour and activation messages, the
// services plug-ins call back, and the shutdown order (every page closed,
// then every plug-in unloaded). The decisions are the window-free units'
// (plugin_registry, editor_plugins, tool_forms); this file shows them.
#ifndef ORBELIN_EDITOR_SHELL_PLUGIN_HOST_WIN_H
#define ORBELIN_EDITOR_SHELL_PLUGIN_HOST_WIN_H

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "editor/shell/editor_plugins.h"
#include "editor/shell/later_parts.h"
#include "editor/shell/page_list.h"
#include "editor/shell/plugin_registry.h"
#include "editor/shell/project_file.h"
#include "editor/shell/tool_forms.h"

namespace shell {

// LoadLibraryA, GetProcAddress and FreeLibrary.
LibraryLoader& WindowsLibraryLoader();

// A path dropped on a tool or plug-in page goes to its window as
// WM_COPYDATA: identifier 0, the length without the NUL, the path; wParam
// the application window.
void SendDroppedPath(HWND target, const std::string& path);

// The file types of the Manager library; none when it cannot be loaded.
std::vector<FileTypeRow> ManagerFileTypes();

class PluginHostParts : public LaterParts {
public:
    PluginHostParts(base::FileSystem& fs, LibraryLoader& loader);
    ~PluginHostParts() override;
    PluginHostParts(const PluginHostParts&) = delete;
    PluginHostParts& operator=(const PluginHostParts&) = delete;

    void AttachWindow(const ShellWindowParts& parts) override;
    void InitPlugins() override;
    bool FindPluginForExtension(std::string_view extension) override;
    std::vector<OpenWithEntry> OpenWithCandidates(std::string_view extension) override;
    int OpenWithPlugin(const std::string& path, std::string& id) override;
    void UnloadPlugins() override;
    void LanguageChanged() override;
    void SkinChanged() override;
    // The active plug-in page hears WM_ACTIVATE as when its page is entered
    // or left.
    void ApplicationActivated(bool active) override;
    std::vector<ListedTool> BuiltInTools() override;
    std::vector<ListedTool> EditorPlugins() override;

    // The Tools and Plug-ins menus' handler: opens or re-activates the page
    // of a tool (tag 1 to 5) or runs a plug-in's new-document command.
    void myPluginsMenuClick(int tag, std::string_view componentName);

    // The services, as plug-ins reach them through the parameter block.
    HWND AddPluginSheet(const char* caption);
    int32_t ActivatePluginSheet(HWND sheet);
    void WriteOutput(const char* text);
    void WriteStatus(const char* text);
    const char* GetTitle();
    uint8_t GetModified();
    const char* GetFileName();
    void PutTitle(const char* text);
    void PutModified(uint8_t modified);
    void PutFileName(const char* text);
    void PutCaption(const char* text);
    void WriteConfigString(const char* section, const char* key, const char* value);
    const char* ReadConfigString(const char* section, const char* key);
    int32_t ReadConfigLong(const char* section, const char* key);
    uint8_t ConfigSectionExists(const char* section);
    int32_t EnumProjectFiles(TProjectFileCallback callback, intptr_t user);
    // The open project's folder ("" without one), the viewer's and the
    // editor's folders, each ending in a backslash.
    std::string ProjectFolder();
    std::string ViewerFolder() const;
    const std::string& EditorFolder() const { return parts_.editorFolder; }
    void AddToProjectForPlugin(const char* path);
    void RemoveFromProject(const char* path);
    void WriteProjectString(const char* section, const char* key, const char* value);
    const char* ReadProjectString(const char* section, const char* key);

protected:
    // The open project, or null; projects are the subclass's.
    virtual Project* OpenProjectModel() { return nullptr; }
    // The project's files or sections changed; write: the file is written.
    virtual void ProjectChanged(bool write) { (void)write; }
    TPage* Current();
    ShellWindowParts parts_;
    base::FileSystem& fs_;

private:
    void SendColours(HWND window, bool accent);
    void ShowNotInstalled(HWND sheet, std::string_view caption);
    int OpenTool(int tag);
    std::string IniPath() const;

    LibraryLoader& loader_;
    PluginRegistry registry_;
    shell::EditorPlugins plugins_;
    PluginParamsBlock block_;
    std::vector<std::string> toolNames_;
    // The texts the services hand back, each valid until its next call.
    std::string titleText_, configText_, projectText_;
    std::vector<HWND> notices_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_PLUGIN_HOST_WIN_H
