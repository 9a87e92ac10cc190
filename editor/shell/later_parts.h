// The operations the editor's start, shutdown and menus call in the parts
// of the editor that the shell does not hold yet: pages, projects, the file
// browser, plug-ins, skins, publishing, help. Each is named as its
// owner names it; until that owner lands it does nothing and reports
// nothing done (no page loaded, no project open, no handler found). The
// main window calls them through this one object, so each arrives in one
// place and a test can watch the calls.
#ifndef ORBELIN_EDITOR_SHELL_LATER_PARTS_H
#define ORBELIN_EDITOR_SHELL_LATER_PARTS_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_system.h"
#include "base/settings_store.h"
#include "editor/shell/about_pages.h"
#include "editor/shell/editor_ini.h"
#include "engine/abi/engine_state.h"
#include "ui/textedit/keywords.h"

namespace ui {
class Control;
class Form;
class Memo;
class MenuModel;
class StatusBar;
class PageControl;
class PopupMenu;
}  // namespace ui
namespace locale {
class MainLanguage;
}

namespace shell {

class PageHost;
struct Prefs;

// The main window's parts the plug-in host and projects work with, handed
// over once they are made (Windows builds only).
struct ShellWindowParts {
    ui::Form* form = nullptr;
    ui::MenuModel* menu = nullptr;
    ui::PopupMenu* projectPopup = nullptr;
    ui::PageControl* pageControl = nullptr;
    ui::StatusBar* statusBar = nullptr;
    ui::Memo* output = nullptr;
    ui::PageControl* leftPanel = nullptr;
    PageHost* pages = nullptr;
    std::vector<std::string>* recentProjects = nullptr;
    const locale::MainLanguage* language = nullptr;
    const std::string* windowTitle = nullptr;
    Prefs* prefs = nullptr;
    std::string editorFolder;
};

struct ModifiedPageEntry {
    int pageNo = 0;
    std::string caption;
};

// The pages of the main window, which LaterParts hands its page operations
// to once the window has made them.
class PageOperations {
public:
    virtual ~PageOperations() = default;
    virtual bool LoadFile(const std::string& path, const std::string& extraText) = 0;
    virtual std::vector<ModifiedPageEntry> ModifiedPages() = 0;
    virtual void ActivatePage(int pageNo) = 0;
    // Saves the page; says whether it is still modified afterwards.
    virtual bool SavePage(int pageNo) = 0;
    virtual void ClosePages() = 0;
    // False when the handler is not one of the pages'.
    virtual bool MenuCommand(std::string_view handler, int tag) = 0;
};

class LaterParts {
public:
    virtual ~LaterParts() = default;

    // The pages the page operations below go to; null until the main
    // window has made them, and again once it has gone.
    void AttachPages(PageOperations* pages) { pages_ = pages; }
    // The structure tree's refresh, which UpdatePqnet runs; empty until the
    // main window has made the tree, and again once it has gone.
    void AttachStructure(std::function<void()> refresh) { structure_ = std::move(refresh); }

    // Pages and script files. LoadFile answers whether a page was opened.
    virtual bool LoadFile(const std::string& path, const std::string& extraText);
    // The pages (numbered from 1) whose script text is modified, in order,
    // with their tab captions.
    using ModifiedPage = ModifiedPageEntry;
    virtual std::vector<ModifiedPage> ModifiedPages();
    virtual void ActivatePage(int pageNo);
    // Saves the page (asking for a name when it has none); says whether it
    // is still modified afterwards.
    virtual bool Enregistrer1Click(int pageNo);
    // Closes every page: plug-in pages through their close entries, tool
    // pages by closing their forms, the help page by freeing its sheet.
    virtual void ClosePages();

    // Engine vocabulary and the structure tree. listIndex counts 0 to 5
    // (KeywordList); each call adds that list of the bound engine's tables
    // to Keywords().
    virtual void FillKeywordList(int listIndex);
    virtual void UpdatePqnet();
    // The started engine, whose tables the keyword lists read; null before.
    void BindEngine(const EngineState* engine) { engine_ = engine; }
    // The vocabulary the script editor's parsers colour.
    const textedit::KeywordTable& Keywords() const { return keywords_; }

    // Projects.
    virtual void LoadProject(const std::string& path);
    virtual void OpenProject(const std::string& path);
    virtual bool ProjectOpen() const;
    // The open project's main file; empty when it has none or none is open.
    virtual std::string ProjectMainFile() const;
    // The open project's file, for the editor ini; nothing without one.
    virtual std::optional<std::string> OpenProjectPath() const;
    // A file opened into a page or saved under a name while a project is
    // open joins it; the path changes when it is copied or moved in.
    virtual void AddToProject(std::string& path);
    virtual void Save1Click();
    virtual void TogglePMenu(bool projectOpen);
    // Opens a new project named name in folder, with a new main script or
    // without; false when none was made.
    virtual bool CreateProject(const std::string& name, const std::string& folder, bool withMainScript);
    // The project tree as the source of a drag between the window's
    // controls: the full path of its selected node when source is that tree
    // (empty for a group node), nothing for any other source; and its
    // double click's opening of the selected node.
    virtual std::optional<std::string> ProjectTreeDragPath(const ui::Control& source) const;
    virtual void OpenProjectTreeSelection();

    // The file browser: restores expanded folders, and gives back the top
    // node and the expanded ones.
    virtual void ExpandNodes(const std::vector<BrowserNode>& nodes);
    virtual std::vector<BrowserNode> BrowserState();

    // Plug-ins and tool pages.
    virtual void AttachWindow(const ShellWindowParts& parts);
    // Opens a file of a tool's or plug-in's type (preferredId as the page
    // remembered it, or empty): -1 when nobody takes the extension, 0 when
    // nothing was opened (cancelled, refused), 1 when a page opened; id is
    // then the id of the tool or plug-in that opened it.
    virtual int OpenWithPlugin(const std::string& path, std::string& id);
    virtual void InitPlugins();
    // The language changed: the Tools menu, the tool pages and the project
    // tree take its texts.
    virtual void LanguageChanged();
    // The skin changed: tool and plug-in pages get the new colours.
    virtual void SkinChanged();
    // The editor application became active or was left.
    virtual void ApplicationActivated(bool active);
    // The built-in tool or editor plug-in that takes the extension (without
    // its dot); false when none does.
    virtual bool FindPluginForExtension(std::string_view extension);
    // The "Open with" menu's entries for the extension: each tool or plug-in
    // that takes it, in routing order, by name and identifier.
    struct OpenWithEntry {
        std::string name;
        std::string id;
    };
    virtual std::vector<OpenWithEntry> OpenWithCandidates(std::string_view extension);
    virtual void UnloadPlugins();
    virtual void ClearDataHandOver();
    // The built-in tool pages and the loaded editor plug-ins, as the about
    // box lists them.
    virtual std::vector<ListedTool> BuiltInTools();
    virtual std::vector<ListedTool> EditorPlugins();

    // Skins and syntax presets.
    virtual void InitSkins();
    virtual void LoadParserSettings();
    virtual void Style1Click();
    // The syntax editor's own code templates, for a start without
    // "templates.cfg".
    virtual std::vector<std::string> DefaultCodeTemplates();

    // DoTemplate hands a template page to the template wizard (a ".pqt"
    // page's run).
    virtual void DoTemplate(const std::string& path, int headerLines);
    // The main window's template run, which DoTemplate hands to; empty
    // until the window has made it, and again once it has gone.
    void AttachTemplates(std::function<void(const std::string&, int)> run) { templates_ = std::move(run); }
    // Templates, first start. The first-start samples read the editor
    // folder and remember themselves in settings, handed over once the main
    // window knows the folder.
    void AttachStarts(base::SettingsStore* settings, base::FileSystem* fs, std::string editorFolder) {
        settings_ = settings;
        fs_ = fs;
        editorFolder_ = std::move(editorFolder);
    }
    virtual void ScanScriptTemplates();
    virtual void FirstSamples();

    // Any menu handler of those parts, by its published name.
    virtual void MenuCommand(std::string_view handler, int tag);

private:
    PageOperations* pages_ = nullptr;
    std::function<void()> structure_;
    std::function<void(const std::string&, int)> templates_;
    base::SettingsStore* settings_ = nullptr;
    base::FileSystem* fs_ = nullptr;
    std::string editorFolder_;
    const EngineState* engine_ = nullptr;
    textedit::KeywordTable keywords_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_LATER_PARTS_H
