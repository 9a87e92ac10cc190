// The list view (columns with a header, items with sub-items and images)
// and the tree view (nodes with images and a number of the program's own).
#ifndef ORBELIN_UI_WIN_VIEWS_WIN_H
#define ORBELIN_UI_WIN_VIEWS_WIN_H

#include <functional>
#include <string>
#include <vector>

#include "ui/win/control_win.h"

namespace ui {

class ImageList;

class ListView : public Control {
public:
    struct Column {
        std::string caption;
        int width = 80;
    };
    struct CreateArgs : ControlArgs {
        std::vector<Column> columns{};  // report view when not empty, icons otherwise
        ImageList* smallImages = nullptr;
        bool multiSelect = false;
        bool checkBoxes = false;
        bool rowSelect = true;
    };

    ListView(Control& parent, const CreateArgs& args);

    // Appends a row: texts[0] is the item, the rest its sub-items.
    int AddItem(const std::vector<std::string>& texts, int imageIndex = -1, intptr_t data = 0);
    void DeleteItem(int index);
    void Clear();
    int Count() const;
    std::string Text(int index, int column = 0) const;
    void SetText(int index, int column, std::string_view text);
    intptr_t Data(int index) const;
    int Selected() const;  // the first selected row, -1 for none
    std::vector<int> SelectedRows() const;
    void Select(int index);
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    int ColumnCount() const { return columns_; }

    std::function<void()> onSelect;
    std::function<void(int index)> onItemDblClick;
    std::function<void(int column)> onColumnClick;

protected:
    bool OnNotify(NMHDR& header, LRESULT& result) override;

private:
    int columns_ = 0;
};

// A node of a tree view: a handle the view gives out, valid until the node
// is deleted.
using TreeNode = HTREEITEM;

class TreeView : public Control {
public:
    struct CreateArgs : ControlArgs {
        ImageList* images = nullptr;
        bool readOnly = true;  // no editing of labels in place
        bool showLines = true;
        bool showButtons = true;
        bool showRoot = true;
    };

    TreeView(Control& parent, const CreateArgs& args);

    // The list the node images index; the view does not own it, so one the
    // system shares can be given. nullptr shows no images.
    void SetImageList(HIMAGELIST images);
    HIMAGELIST ImageListHandle() const;

    // parent nullptr adds a root node; after nullptr appends.
    TreeNode AddNode(TreeNode parent, std::string_view text, int imageIndex = -1, int selectedIndex = -1,
                     intptr_t data = 0);
    void DeleteNode(TreeNode node);
    void Clear();
    int Count() const;
    std::string NodeText(TreeNode node) const;
    void SetNodeText(TreeNode node, std::string_view text);
    intptr_t NodeData(TreeNode node) const;
    struct NodeImages {
        int image = -1;
        int selected = -1;  // shown while the node is selected
        bool operator==(const NodeImages&) const = default;
    };
    NodeImages ImagesOf(TreeNode node) const;
    void SetNodeImages(TreeNode node, NodeImages images);
    TreeNode ParentOf(TreeNode node) const;
    TreeNode FirstChild(TreeNode node) const;  // nullptr node: the first root
    TreeNode NextSibling(TreeNode node) const;
    bool Expanded(TreeNode node) const;
    void Expand(TreeNode node, bool expand = true);
    TreeNode Selected() const;
    void Select(TreeNode node);
    // The node under a point of the client area, nullptr for none.
    TreeNode NodeAt(Point p) const;

    std::function<void()> onChange;  // another node was selected
    // A node is about to open (expanding true) or close; allow := false
    // keeps it as it is. The place to fill a node's children on demand.
    std::function<void(TreeNode node, bool expanding, bool& allow)> onExpanding;
    std::function<void(TreeNode node)> onNodeDblClick;
    // The user began to drag a node with the left button (the node is then
    // selected); the place to call BeginDrag.
    std::function<void(TreeNode node)> onBeginDrag;

protected:
    bool OnNotify(NMHDR& header, LRESULT& result) override;
};

}  // namespace ui

#endif
