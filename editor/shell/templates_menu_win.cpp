/*
 * Connects the template menu, the template wizard form and the main window, which is reached
 * through the pointers and callbacks in setup_. Scan fills list_ and builds the menu from the same
 * pass; a click then finds its path by the item's tag, runs the template and inserts the text into
 * the current script page. DoTemplate runs one too, but opens the results as files and a new page.
 * Most callbacks may be left unset and are tested before use, but editorFolder and viewerFolder
 * are called untested and must be set.
 */
#include "editor/shell/templates_menu_win.h"

#include <windows.h>

#include "editor/shell/script_paths.h"
#include "editor/shell/script_run.h"
#include "editor/templates/templates_form_win.h"
#include "ui/dialogs/folder_open_dialog_win.h"
#include "ui/dialogs/message_dialog_win.h"
#include "ui/model/menu_model.h"
#include "ui/textedit/view_win.h"

namespace shell {

namespace {

// Plain joining, so editorFolder must end with a backslash: "c:\ed\" gives
// "c:\ed\Templates\Script\", which ends with one as ScanScriptTemplates requires.
std::string ScriptTemplatesFolder(const std::string& editorFolder) {
    std::string folder = editorFolder;
    folder.append("Templates\\Script\\");
    return folder;
}

}  // namespace

void ScriptTemplatesMenu::Scan() {
    // Cleared before the early return, so that a tag from an earlier scan finds no path in
    // myTemplatesMenuClick.
    list_.clear();
    if (setup_.insertTemplate == nullptr || setup_.fs == nullptr) return;
    // The old items must go along with the old list, as their tags would point at other templates
    // in the new one.
    setup_.insertTemplate->Clear();
    TemplateMenuItem root;
    ScanScriptTemplates(*setup_.fs, ScriptTemplatesFolder(setup_.editorFolder()), "", root, list_);
    AddItems(*setup_.insertTemplate, root);
}

void ScriptTemplatesMenu::AddItems(ui::MenuItem& parent, const TemplateMenuItem& scanned) {
    for (const TemplateMenuItem& child : scanned.children) {
        if (child.subMenu) {
            ui::MenuItem& sub = parent.Add({.caption = child.caption});
            AddItems(sub, child);
        } else {
            // The handler keeps this, so the object must stay at its address for as long as the
            // menu items can be clicked.
            parent.Add({.caption = child.caption,
                        .tag = child.tag,
                        .onClick = [this](ui::MenuItem& item) { myTemplatesMenuClick(item.Tag()); }});
        }
    }
}

void ScriptTemplatesMenu::MenuScanTemplatesClick() {
    // Shown before the scan, which reads the templates one after another and returns only when
    // done; the empty text afterwards takes the message away.
    if (setup_.status) setup_.status("Scanning templates directory, please wait...");
    Scan();
    if (setup_.status) setup_.status("");
}

void ScriptTemplatesMenu::myTemplatesMenuClick(int tag) {
    // Also turns away the -1 of a TemplateMenuItem without a template.
    if (tag < 0 || static_cast<size_t>(tag) >= list_.size()) return;
    const std::string path = ScriptTemplatesFolder(setup_.editorFolder()) + list_[static_cast<size_t>(tag)];
    const int32_t headerLines = setup_.validFileHeader && setup_.validFileHeader(path) ? 15 : 0;

    templates::TTemplatesForm form;
    form.playerPath = PlayerPath(setup_.viewerFolder());
    int32_t errorLine = 0;
    std::string filesToOpen;
    const std::string text = form.RunTemplate(path, headerLines, "", errorLine, filesToOpen);
    form.Free();

    // Tested before the text is looked at, so a failed run inserts nothing even if it returned
    // some text.
    if (errorLine != 0) {
        dialogs::CustomMessageDlg("Template error", dialogs::DialogType::kCustom, dialogs::kButtonOk);
        return;
    }
    if (text.empty()) return;
    // Asked for only after the run, so the text goes to the page that is current by then; null
    // means that page isn't a script.
    textedit::View* view = setup_.scriptView ? setup_.scriptView() : nullptr;
    if (view == nullptr) return;
    InsertTemplateLines(view->editor(), text);
    view->ScrollToCaret();
    view->Invalidate();
}

void ScriptTemplatesMenu::DoTemplate(const std::string& path, int headerLines, bool errorInPage,
                                     const std::string& destination) {
    // Emptied first, so a message from an earlier run can't be taken for the result of this one.
    if (setup_.setOutput) setup_.setOutput("");
    if (setup_.status) setup_.status("");
    templates::TTemplatesForm form;
    form.playerPath = PlayerPath(setup_.viewerFolder());
    int32_t errorLine = 0;
    std::string filesToOpen;
    const std::string text = form.RunTemplate(path, headerLines, destination, errorLine, filesToOpen);
    form.Free();
    const std::vector<std::string> files = TemplateFilesToOpen(filesToOpen);

    if (errorLine != 0) {
        std::string message = "*** Error *** line ";
        message.append(std::to_string(errorLine));
        if (errorInPage) {
            if (setup_.setOutput) setup_.setOutput(message);
            // The status panel only stands in for the output panel: it gets the message when that
            // one is hidden.
            if (setup_.status && setup_.outputVisible && !setup_.outputVisible()) setup_.status(message);
            if (setup_.markErrorLine) setup_.markErrorLine(errorLine);
        } else {
            dialogs::CustomMessageDlg(message, dialogs::DialogType::kCustom, dialogs::kButtonOk);
        }
    }

    const std::string project = setup_.projectFolder ? setup_.projectFolder() : std::string();
    // The destination's folder goes before the project's. With both empty, the current directory
    // stays as it is.
    const std::string folder = !destination.empty() ? FolderPart(destination) : project;
    // The current directory belongs to the whole process, so relative paths used from here on
    // start in this folder, after a failed run too.
    if (!folder.empty()) SetCurrentDirectoryA(folder.c_str());

    if (errorLine == 0) {
        if (setup_.loadFile) {
            for (const std::string& file : files) setup_.loadFile(file);
        }
        if (!text.empty() && setup_.newScriptPage) {
            if (textedit::View* view = setup_.newScriptPage()) {
                view->document().SetText(text);
                // Generated and not yet saved anywhere: closing must ask.
                view->document().SetModified(true);
                view->Invalidate();
            }
        }
    }
    // Reached after an error as well; only a missing project or callback skips it.
    if (!project.empty() && setup_.saveProject) setup_.saveProject();
}

void ScriptTemplatesMenu::template1Click() {
    std::string folder = setup_.editorFolder();
    folder.append("templates");
    // Windows ignores case in folder names by default, so this is the parent of the folder Scan
    // reads.
    if (setup_.fs == nullptr || !setup_.fs->IsFolder(folder)) {
        dialogs::CustomMessageDlg("Templates directory not found", dialogs::DialogType::kError,
                                  dialogs::kButtonOk);
        return;
    }
    SetCurrentDirectoryA(folder.c_str());
    dialogs::TOrEdOpenDialog dialog(setup_.window);
    dialog.options.filter = "Template files (*.pqt)|*.pqt";
    dialog.options.initialDir = folder;
    dialog.options.fileMustExist = true;
    dialog.options.hideReadOnly = true;
    // The second test guards front() below, which is undefined on an empty list.
    if (!dialog.Execute() || dialog.Files().empty()) return;
    if (setup_.loadFile) setup_.loadFile(dialog.Files().front());
}

}  // namespace shell
