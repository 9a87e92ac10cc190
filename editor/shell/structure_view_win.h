// The structure tree "Procedures" of the left panel's "Script" tab, shown:
// refreshed from the engine's information compile for the active page when
// a page is opened, saved, switched to or run (never while typing), and a
// double click on a declaration opens its file when it is another one and
// puts the caret on its line. What the tree holds is decided by
// script_structure; this file only shows it.
#ifndef ORBELIN_EDITOR_SHELL_STRUCTURE_VIEW_WIN_H
#define ORBELIN_EDITOR_SHELL_STRUCTURE_VIEW_WIN_H

#include <memory>
#include <string>
#include <vector>

#include "editor/shell/script_structure.h"

namespace ui {
class ImageList;
class TreeView;
}  // namespace ui

namespace shell {

class PageHost;

class StructureView {
public:
    // The tree and the pages outlive the view; compile is null while no
    // engine is bound (the tree then stays as it is).
    StructureView(ui::TreeView& tree, PageHost& pages, std::string rootCaption);
    ~StructureView();
    StructureView(const StructureView&) = delete;
    StructureView& operator=(const StructureView&) = delete;

    void SetCompile(InformationCompile* compile) { compile_ = compile; }
    void SetRootCaption(std::string caption) { rootCaption_ = std::move(caption); }

    // UpdatePqnet: the tree of the active page, one root, every level sorted.
    void Refresh();
    // ScriptTreeViewDblClick on the selected node.
    void JumpToSelected();

    // What the tree shows now, for tests.
    const StructureNode& Shown() const { return shown_; }

private:
    void Show();

    ui::TreeView& tree_;
    PageHost& pages_;
    std::string rootCaption_;
    InformationCompile* compile_ = nullptr;
    std::unique_ptr<ui::ImageList> images_;
    StructureNode shown_;
    // The node each tree entry stands for; an entry's data is its index.
    std::vector<const StructureNode*> entries_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_STRUCTURE_VIEW_WIN_H
