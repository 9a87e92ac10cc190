// List and tree views over the common controls.
#include "ui/win/views_win.h"

#include "ui/win/image_list_win.h"

namespace ui {

// Method calls become messages to the system's list view and tree view controls, and the controls'
// notifications come back as calls of the callbacks. Rows, nodes, texts and selection live in the
// controls, so the getters ask the window each time; beside the callbacks, this code keeps just
// the number of columns. Each constructor gathers the styles before CreateHandle makes the window
// and sends the other settings after it, since messages need a handle. OnNotify returns true for a
// notification it has dealt with and leaves the answer to the control in result.
ListView::ListView(Control& parent, const CreateArgs& args) : Control(&parent, args) {
    DWORD style = WS_CHILD | WS_TABSTOP | LVS_SHOWSELALWAYS;
    style |= args.columns.empty() ? LVS_ICON : LVS_REPORT;
    if (!args.multiSelect) style |= LVS_SINGLESEL;
    CreateHandle(WC_LISTVIEWA, "", style, WS_EX_CLIENTEDGE);
    DWORD ex = 0;
    if (args.rowSelect) ex |= LVS_EX_FULLROWSELECT;
    if (args.checkBoxes) ex |= LVS_EX_CHECKBOXES;
    // ex is both the mask and the value, so just the requested bits are set. With both options off
    // the mask is 0, which stands for all bits, and the value 0 clears them.
    SendMessageA(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
    if (args.smallImages != nullptr)
        SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL,
                     reinterpret_cast<LPARAM>(args.smallImages->Handle()));
    for (const Column& c : args.columns) {
        // pszText is not const, so the caption is copied into a writable string that lives until
        // the message returns.
        std::string caption = c.caption;
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = caption.data();
        column.cx = c.width;
        // columns_ is position and sub-item number at once: two columns get 0 and 1, and the count
        // ends at 2.
        column.iSubItem = columns_;
        SendMessageA(Handle(), LVM_INSERTCOLUMNA, static_cast<WPARAM>(columns_),
                     reinterpret_cast<LPARAM>(&column));
        ++columns_;
    }
}

// Inserts the row with texts[0] and fills the other columns through SetText: {"a.avo", "12"} gives
// the item "a.avo", then "12" in column 1. Returns the new row's index, or -1 if the insertion
// failed, in which case no sub-item is written. An empty vector still adds a row, with an empty
// text.
int ListView::AddItem(const std::vector<std::string>& texts, int imageIndex, intptr_t data) {
    std::string first = texts.empty() ? "" : texts[0];
    LVITEMA item{};
    // A negative image index leaves the flag out, so the control ignores iImage; with the flag
    // set, -1 would make it ask the parent for the image.
    item.mask = LVIF_TEXT | LVIF_PARAM | (imageIndex >= 0 ? LVIF_IMAGE : 0u);
    // Rows count from 0, so the current count is the position after the last one.
    item.iItem = Count();
    item.pszText = first.data();
    item.iImage = imageIndex;
    item.lParam = data;
    const auto index =
        static_cast<int>(SendMessageA(Handle(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    for (size_t i = 1; i < texts.size() && index >= 0; ++i) SetText(index, static_cast<int>(i), texts[i]);
    return index;
}

void ListView::DeleteItem(int index) {
    SendMessageA(Handle(), LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
}
void ListView::Clear() {
    SendMessageA(Handle(), LVM_DELETEALLITEMS, 0, 0);
}
int ListView::Count() const {
    return static_cast<int>(SendMessageA(Handle(), LVM_GETITEMCOUNT, 0, 0));
}

// The buffer holds the terminator too, so a text longer than 1023 bytes comes back cut. It starts
// zeroed, which makes the result empty when the control writes nothing.
std::string ListView::Text(int index, int column) const {
    char buffer[1024] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = sizeof(buffer);
    SendMessageA(Handle(), LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

void ListView::SetText(int index, int column, std::string_view text) {
    // A string_view need not end in a zero, which the control relies on to find the end of the
    // text.
    std::string t(text);
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = t.data();
    SendMessageA(Handle(), LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// The item starts zeroed, so a failed query returns 0, the same as a row added without data.
intptr_t ListView::Data(int index) const {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    SendMessageA(Handle(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item.lParam;
}

int ListView::Selected() const {
    return static_cast<int>(SendMessageA(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

std::vector<int> ListView::SelectedRows() const {
    std::vector<int> rows;
    // Each search starts after the row given, and -1 starts before the first. With rows 1 and 3
    // selected the calls return 1, 3 and -1, so the result is in ascending order.
    int at = -1;
    while ((at = static_cast<int>(
                SendMessageA(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(at), LVNI_SELECTED))) >= 0)
        rows.push_back(at);
    return rows;
}

void ListView::Select(int index) {
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    // Item -1 addresses all rows. Clearing them first leaves a single row selected even in a
    // multi-select list, and lets a negative index mean no selection.
    SendMessageA(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    if (index < 0) return;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // FALSE means that a partly visible row is not enough: the list scrolls until it shows whole.
    SendMessageA(Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
}

bool ListView::Checked(int index) const {
    const auto state =
        SendMessageA(Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK);
    // Bits 12 to 15 of the state number the check box image: 1 is unchecked, 2 is checked, so
    // 0x2000 >> 12 gives 2. A list without check boxes has 0 there and reads as unchecked.
    return ((static_cast<UINT>(state) & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void ListView::SetChecked(int index, bool checked) {
    LVITEMA item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SendMessageA(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

bool ListView::OnNotify(NMHDR& header, LRESULT& result) {
    result = 0;
    switch (header.code) {
        case LVN_ITEMCHANGED: {
            const auto& change = reinterpret_cast<NMLISTVIEW&>(header);
            // The notification also comes for rows that lose the selection and for changes of
            // text. Select first clears and then sets, and just the second step passes this test,
            // so the program hears of one selection.
            if ((change.uChanged & LVIF_STATE) != 0 && (change.uNewState & LVIS_SELECTED) != 0 && onSelect)
                onSelect();
            return true;
        }
        case NM_DBLCLK: {
            const auto& activate = reinterpret_cast<NMITEMACTIVATE&>(header);
            // A double click below the last row arrives with item -1 and is not passed on.
            if (activate.iItem >= 0 && onItemDblClick) onItemDblClick(activate.iItem);
            return true;
        }
        case LVN_COLUMNCLICK:
            if (onColumnClick) onColumnClick(reinterpret_cast<NMLISTVIEW&>(header).iSubItem);
            return true;
        default:
            return false;
    }
}

TreeView::TreeView(Control& parent, const CreateArgs& args) : Control(&parent, args) {
    DWORD style = WS_CHILD | WS_TABSTOP | TVS_SHOWSELALWAYS;
    if (!args.readOnly) style |= TVS_EDITLABELS;
    if (args.showLines) style |= TVS_HASLINES;
    if (args.showButtons) style |= TVS_HASBUTTONS;
    if (args.showRoot) style |= TVS_LINESATROOT;
    CreateHandle(WC_TREEVIEWA, "", style, WS_EX_CLIENTEDGE);
    if (args.images != nullptr)
        SendMessageA(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL,
                     reinterpret_cast<LPARAM>(args.images->Handle()));
}

void TreeView::SetImageList(HIMAGELIST images) {
    SendMessageA(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
}

HIMAGELIST TreeView::ImageListHandle() const {
    return reinterpret_cast<HIMAGELIST>(SendMessageA(Handle(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
}

// Appends the node after its last sibling and returns its handle, or nullptr if the control
// refused it. The text is copied first for a writable, terminated string.
TreeNode TreeView::AddNode(TreeNode parent, std::string_view text, int imageIndex, int selectedIndex,
                           intptr_t data) {
    std::string t(text);
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent != nullptr ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = t.data();
    insert.item.iImage = imageIndex;
    // Without a selected image of its own the node keeps its normal one: (2, -1) stores 2 and 2. A
    // field left at 0 would show the list's first image on selection.
    insert.item.iSelectedImage = selectedIndex >= 0 ? selectedIndex : imageIndex;
    insert.item.lParam = data;
    return reinterpret_cast<TreeNode>(
        SendMessageA(Handle(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

void TreeView::DeleteNode(TreeNode node) {
    SendMessageA(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(node));
}
void TreeView::Clear() {
    // Deleting TVI_ROOT deletes all nodes, so handles given out earlier are no longer valid.
    SendMessageA(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}
int TreeView::Count() const {
    return static_cast<int>(SendMessageA(Handle(), TVM_GETCOUNT, 0, 0));
}

std::string TreeView::NodeText(TreeNode node) const {
    char buffer[1024] = {};
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = buffer;
    item.cchTextMax = sizeof(buffer);
    SendMessageA(Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return buffer;
}

void TreeView::SetNodeText(TreeNode node, std::string_view text) {
    std::string t(text);
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = t.data();
    SendMessageA(Handle(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

intptr_t TreeView::NodeData(TreeNode node) const {
    TVITEMA item{};
    item.mask = TVIF_PARAM;
    item.hItem = node;
    SendMessageA(Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item.lParam;
}

TreeView::NodeImages TreeView::ImagesOf(TreeNode node) const {
    TVITEMA item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = node;
    // A failed query must not fall through: the zeroed item would read as image 0, while the
    // default NodeImages says -1 for both.
    if (SendMessageA(Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) == FALSE) return {};
    return {item.iImage, item.iSelectedImage};
}

void TreeView::SetNodeImages(TreeNode node, NodeImages images) {
    TVITEMA item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = node;
    item.iImage = images.image;
    item.iSelectedImage = images.selected;
    SendMessageA(Handle(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

TreeNode TreeView::ParentOf(TreeNode node) const {
    return reinterpret_cast<TreeNode>(
        SendMessageA(Handle(), TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(node)));
}

// FirstChild(nullptr) followed by NextSibling walks the roots in the same way as the children of a
// node.
TreeNode TreeView::FirstChild(TreeNode node) const {
    if (node == nullptr)
        return reinterpret_cast<TreeNode>(SendMessageA(Handle(), TVM_GETNEXTITEM, TVGN_ROOT, 0));
    return reinterpret_cast<TreeNode>(
        SendMessageA(Handle(), TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(node)));
}

TreeNode TreeView::NextSibling(TreeNode node) const {
    return reinterpret_cast<TreeNode>(
        SendMessageA(Handle(), TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(node)));
}

bool TreeView::Expanded(TreeNode node) const {
    const auto state =
        SendMessageA(Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node), TVIS_EXPANDED);
    // The reply can carry other state bits than the one asked for, hence the second mask.
    return (static_cast<UINT>(state) & TVIS_EXPANDED) != 0;
}

// The control sends its expanding notification while this message runs, so onExpanding can fill
// the node before Expand returns. A node with no children does not open.
void TreeView::Expand(TreeNode node, bool expand) {
    SendMessageA(Handle(), TVM_EXPAND, expand ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(node));
}

TreeNode TreeView::Selected() const {
    return reinterpret_cast<TreeNode>(SendMessageA(Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0));
}

// The control reports this change like one made by the user, so onChange runs from here too.
// nullptr takes the selection away.
void TreeView::Select(TreeNode node) {
    SendMessageA(Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
}

TreeNode TreeView::NodeAt(Point p) const {
    TVHITTESTINFO hit{};
    hit.pt = {p.x, p.y};
    SendMessageA(Handle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // The control can name a node for a point beside its label or on its button; TVHT_ONITEM
    // admits just the icon, the state image and the label.
    return (hit.flags & TVHT_ONITEM) != 0 ? hit.hItem : nullptr;
}

bool TreeView::OnNotify(NMHDR& header, LRESULT& result) {
    result = 0;
    switch (header.code) {
        // Both codes are handled because the parent's notification format decides whether the
        // control sends the ANSI or the Unicode one. The handle and action fields read below lie
        // at the same place in both structures.
        case TVN_SELCHANGEDA:
        case TVN_SELCHANGEDW:
            if (onChange) onChange();
            return true;
        case TVN_ITEMEXPANDINGA:
        case TVN_ITEMEXPANDINGW: {
            const auto& view = reinterpret_cast<NMTREEVIEWA&>(header);
            bool allow = true;
            if (onExpanding) onExpanding(view.itemNew.hItem, view.action == TVE_EXPAND, allow);
            // The control takes TRUE as a refusal, the reverse of allow. With no handler allow
            // stays true and the node opens or closes.
            result = allow ? FALSE : TRUE;
            return true;
        }
        case TVN_BEGINDRAGA:
        case TVN_BEGINDRAGW: {
            if (!onBeginDrag) return false;
            const auto& view = reinterpret_cast<NMTREEVIEWA&>(header);
            // Starting a drag does not select the node by itself. Selecting it first means
            // onBeginDrag finds it in Selected(), and onChange may run before it.
            Select(view.itemNew.hItem);
            onBeginDrag(view.itemNew.hItem);
            return true;
        }
        case NM_DBLCLK: {
            if (!onNodeDblClick) return false;
            // NM_DBLCLK brings no position, so the cursor is read and converted to client
            // coordinates for NodeAt.
            POINT p{};
            GetCursorPos(&p);
            ScreenToClient(Handle(), &p);
            TreeNode node = NodeAt({p.x, p.y});
            // When the cursor is on no node, the selected one is reported instead; with neither,
            // the handler is not called.
            if (node == nullptr) node = Selected();
            if (node != nullptr) onNodeDblClick(node);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace ui
