// The file browser in the left panel's "Browser" tab: a tree view kept in
// step with a BrowserTree. A folder not yet listed carries one empty child
// so that it shows its button; the first expansion replaces it by the
// folder's items. Each node shows the system's small icon of its item, and
// the open one while selected.
#ifndef ORBELIN_EDITOR_SHELL_BROWSER_TREE_WIN_H
#define ORBELIN_EDITOR_SHELL_BROWSER_TREE_WIN_H

#include <memory>
#include <string>
#include <vector>

#include "editor/shell/browser_tree.h"
#include "ui/win/views_win.h"

namespace shell {

// The folders of this machine: the computer lists its drives, a folder
// its files and folders with their hidden attribute.
class WinBrowserSource : public BrowserSource {
public:
    base::Result<std::vector<BrowserEntry>> List(std::string_view folderPath) override;
};

// The computer (its drives) and the user's documents, when the system
// gives them.
std::vector<BrowserEntry> DefaultBrowserRoots();

// Sends a file to the recycle bin, silently; an error when it is still there.
[[nodiscard]] base::Status RecycleFile(const std::string& path);

class BrowserView {
public:
    BrowserView(ui::TreeView& tree, BrowserSource& source, std::vector<BrowserEntry> roots, bool showHidden = true);
    BrowserView(const BrowserView&) = delete;
    BrowserView& operator=(const BrowserView&) = delete;

    // The selected node's path; empty without a selection.
    std::string Path() const;
    // The path of any node of the tree; empty for none or a placeholder.
    std::string PathOf(ui::TreeNode item) const;
    std::vector<BrowserNode> State() const;
    void Restore(const std::vector<BrowserNode>& state);
    // Update browser: lists every folder again, keeping the expanded ones
    // and the top node.
    void Update();
    // The node of a path, expanded, for tests and for drops.
    ui::TreeNode ItemOf(std::string_view path) const;
    const BrowserTree& Model() const { return model_; }

private:
    void Rebuild(size_t topNode);
    void AddItem(ui::TreeNode parent, size_t node);
    void OnExpanding(ui::TreeNode item, bool expanding);
    size_t NodeOf(ui::TreeNode item) const;
    size_t TopNode() const;

    ui::TreeView& tree_;
    BrowserTree model_;
    std::vector<ui::TreeNode> items_;  // by model node
    bool rebuilding_ = false;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_BROWSER_TREE_WIN_H
