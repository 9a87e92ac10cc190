// The page menu's "Insert from template": the menu mirrors the script
// templates folder, and an item runs its template through the template
// wizard and puts what it generated above the caret's line of the current
// script page.
#ifndef ORBELIN_EDITOR_SHELL_TEMPLATES_MENU_WIN_H
#define ORBELIN_EDITOR_SHELL_TEMPLATES_MENU_WIN_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "editor/shell/templates_menu.h"

namespace textedit {
class View;
}
namespace ui {
class Form;
class MenuItem;
}

namespace shell {

struct ScriptTemplatesSetup {
    base::FileSystem* fs = nullptr;
    ui::Form* window = nullptr;  // owns the dialogs
    std::function<std::string()> editorFolder;  // ends with a backslash
    std::function<std::string()> viewerFolder;  // ends with a backslash
    ui::MenuItem* insertTemplate = nullptr;     // the page menu's "Insertfromtemplate1"
    // The current script page's view; null on any other page.
    std::function<textedit::View*()> scriptView;
    // Whether the file starts with a valid script header.
    std::function<bool(const std::string&)> validFileHeader;
    std::function<void(std::string_view)> status;  // status panel 0

    // What a template run that opens its results needs of the main window.
    std::function<void(std::string_view)> setOutput;  // the output panel's text
    std::function<bool()> outputVisible;
    std::function<void(int)> markErrorLine;  // brings the line (from 1) of the active page into view, marked
    std::function<bool(const std::string&)> loadFile;
    std::function<textedit::View*()> newScriptPage;  // makes one and gives its view
    std::function<std::string()> projectFolder;      // empty without an open project
    std::function<void()> saveProject;
};

class ScriptTemplatesMenu {
public:
    explicit ScriptTemplatesMenu(ScriptTemplatesSetup setup) : setup_(std::move(setup)) {}

    // Rebuilds the list and the menu from the folder as it is now.
    void Scan();
    // The Script menu's "Scan templates dir".
    void MenuScanTemplatesClick();
    // Runs the template the item's tag names and inserts its text.
    void myTemplatesMenuClick(int tag);

    // Runs a template and opens what it produced: the files it names, and
    // its text in a new script page. headerLines is 15 or 0; destination
    // an existing file, a folder, or empty. An error is marked in the
    // active page when errorInPage says so, else shown in a box.
    void DoTemplate(const std::string& path, int headerLines, bool errorInPage, const std::string& destination);

    // The File menu's "Open Template": a template file opened as a page,
    // chosen in the editor's templates folder.
    void template1Click();

    // Template paths relative to "Templates\Script\", indexed by tag.
    const std::vector<std::string>& List() const { return list_; }

private:
    void AddItems(ui::MenuItem& parent, const TemplateMenuItem& scanned);

    ScriptTemplatesSetup setup_;
    std::vector<std::string> list_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_TEMPLATES_MENU_WIN_H
