// The file browser's commands in the main window: opening the selected file
// (double click, Enter, the browser menu's "&Open"), deleting it (the Delete
// key; the menu's "&Delete" stays hidden but runs the same command), the
// right-click menus with "Add to project" and "Open with", and their entries;
// and what the window does with drops: a node of the browser or of the
// project tree dropped on a tool or plug-in page, a script page or elsewhere
// on the window, a browser node dropped on a browser folder, and files
// dropped from the shell.
#include <windows.h>

#include <string>
#include <vector>

#include "editor/shell/browser_tree_win.h"
#include "editor/shell/later_parts.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/startup_rules.h"
#include "ui/dialogs/message_dialog_win.h"
#include "ui/win/pages_win.h"
#include "ui/win/views_win.h"

namespace shell {

void MainWindow::BrowserOpen() {
    const std::string path = browserView_->Path();
    if (!path.empty() && fs_.IsFile(path) && later_.LoadFile(path, {})) later_.UpdatePqnet();
}

void MainWindow::BrowserEnter(uint16_t& key) {
    const ui::TreeNode node = browseTreeView1_->Selected();
    if (node == nullptr) return;
    BrowserOpen();
    // The tree folds or unfolds the node, as the keypad's minus or plus would.
    browseTreeView1_->Expand(node, !browseTreeView1_->Expanded(node));
    key = 0;
}

void MainWindow::BrowserDelete() {
    if (browseTreeView1_->Selected() == nullptr) return;
    const std::string path = browserView_->Path();
    if (path.empty() || !fs_.IsFile(path)) return;  // folders are never deleted from here
    if (dialogs::CustomMessageDlg(DeleteQuestion(Entry(21), path), dialogs::DialogType::kWarning,
                                  dialogs::kButtonsYesNo) != dialogs::kResultYes)
        return;
    // A file that could not go stays listed; nothing is reported here.
    if (RecycleFile(path)) browserView_->Update();
}

void MainWindow::BrowserRightClick(ui::Point at) {
    const ui::TreeNode node = browseTreeView1_->NodeAt(at);
    if (node == nullptr) return;
    browseTreeView1_->Select(node);
    const std::string path = browserView_->Path();
    if (path.empty() || !fs_.IsFile(path)) return;
    POINT screen{at.x, at.y};
    ClientToScreen(browseTreeView1_->Handle(), &screen);
    const bool projectOpen = later_.ProjectOpen();

    std::vector<LaterParts::OpenWithEntry> candidates;
    if (!IsScriptExtension(path)) {
        std::string extension = ExtensionOf(path);
        if (!extension.empty()) extension.erase(0, 1);
        candidates = later_.OpenWithCandidates(extension);
    }
    if (candidates.empty()) {
        if (ui::MenuItem* add = popupMenu1_.Model().Find("Addtoproject1")) add->SetVisible(projectOpen);
        popupMenu1_.Popup(Handle(), screen.x, screen.y);
        return;
    }
    ui::MenuItem& root = popupMenu4_.Model().Root();
    while (root.Count() > 1) root.Remove(root.At(root.Count() - 1));
    if (root.Count() == 1) root.At(0).SetVisible(projectOpen);
    for (const LaterParts::OpenWithEntry& candidate : candidates) {
        ui::MenuItem::Args args;
        args.caption = Entry(187).append(candidate.name);
        const std::string id = candidate.id;
        args.onClick = [this, id](ui::MenuItem&) { BrowserOpenWith(id); };
        root.Add(std::move(args));
    }
    popupMenu4_.Popup(Handle(), screen.x, screen.y);
}

void MainWindow::BrowserOpenWith(const std::string& id) {
    const std::string path = browserView_->Path();
    if (!path.empty() && fs_.IsFile(path)) later_.LoadFile(path, id);
}

void MainWindow::BrowserAddToProject() {
    std::string path = browserView_->Path();
    if (!path.empty() && fs_.IsFile(path)) later_.AddToProject(path);
}

void MainWindow::WireDrops() {
    const auto acceptAll = [](ui::Control&, ui::Point, bool& accept) { accept = true; };
    browseTreeView1_->onDragOver = acceptAll;
    browseTreeView1_->onDragDrop = [this](ui::Control& source, ui::Point at) { BrowserDropAt(source, at); };
    // Dropped anywhere else on the window, a node opens as its double click
    // would.
    const auto openDropped = [this](ui::Control& source, ui::Point) { OpenDraggedNode(source); };
    pageControl1_->onDragOver = acceptAll;
    pageControl1_->onDragDrop = openDropped;
    onDragOver = acceptAll;
    onDragDrop = openDropped;
    AcceptFiles(true);
    onDropFiles = [this](const std::vector<std::string>& files, ui::Point) { OpenDroppedFiles(files); };
}

std::optional<std::string> MainWindow::DraggedPath(ui::Control& source) const {
    if (&source == browseTreeView1_) return browserView_->Path();
    return later_.ProjectTreeDragPath(source);
}

void MainWindow::OpenDraggedNode(ui::Control& source) {
    if (&source == browseTreeView1_) {
        BrowserOpen();
    } else if (later_.ProjectTreeDragPath(source)) {
        later_.OpenProjectTreeSelection();
    }
}

void MainWindow::BrowserDropAt(ui::Control& source, ui::Point at) {
    // Only the browser's own nodes bring a file to copy.
    if (&source != browseTreeView1_) return;
    const std::string target = browserView_->PathOf(browseTreeView1_->NodeAt(at));
    if (target.empty()) return;
    const std::string folder = DropFolder(target);
    const std::string file = browserView_->Path();
    if (file.empty() || !fs_.IsFile(file) || !fs_.IsFolder(folder)) return;
    // A copy that does not happen (a file of that name is there, the disk
    // refused) is not reported; the browser shows what is on disk.
    if (CopyIntoFolder(fs_, file, folder)) browserView_->Update();
}

void MainWindow::OpenDroppedFiles(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        if (fs_.IsFile(file)) later_.LoadFile(file, {});
    }
}

}  // namespace shell
