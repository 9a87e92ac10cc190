// The file browser's commands in the main window: opening the selected file
// (double click, Enter, the browser menu's "&Open"), the right-click menus
// with "Add to project" and "Open with", and their entries.
#include <windows.h>

#include <string>

#include "editor/shell/browser_tree_win.h"
#include "editor/shell/later_parts.h"
#include "editor/shell/main_window_win.h"
#include "editor/shell/startup_rules.h"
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

}  // namespace shell
