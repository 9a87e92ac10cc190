// The list and the folder tree of the publishing page as windows: they show
// a PublishFileList, each text in the colour of its state, and hand the
// page's buttons and keys to it.
#ifndef ORBELIN_EDITOR_PUBLISH_PUBLISH_LIST_WIN_H
#define ORBELIN_EDITOR_PUBLISH_PUBLISH_LIST_WIN_H

#include <string>
#include <vector>

#include "editor/publish/publish_list.h"
#include "ui/win/lists_win.h"
#include "ui/win/views_win.h"

namespace publish {

// A tree view whose node texts take the colours of their states, in italics
// for the bundle's files on the data file's page.
class PublishTreeView : public ui::TreeView {
public:
    PublishTreeView(ui::Control& parent, const CreateArgs& args) : ui::TreeView(parent, args) {}
    // Fills the tree with the list's nodes, all expanded; a tree that shows
    // them already keeps its selection and scroll position.
    void Show(const PublishFileList& list);
    // Selects the node of the list's node index, as Show numbered them.
    void SelectIndex(int index);

protected:
    bool OnNotify(NMHDR& header, LRESULT& result) override;

private:
    std::vector<TreeNode> nodes_;
    std::vector<ui::TreeNode> handles_;
};

// The list of files: one column without headers, drawn by the page.
class PublishListBox {
public:
    PublishListBox(ui::Control& parent, const ui::Rect& bounds);
    // Shows the list's items; a box that shows them already is left as it is.
    void Show(const PublishFileList& list);
    ui::ListBox& Box() { return box_; }

private:
    ui::ListBox& box_;
    std::vector<std::string> captions_;
    std::vector<EntryState> states_;
};

}  // namespace publish

#endif
