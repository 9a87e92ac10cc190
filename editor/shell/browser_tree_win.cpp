/*
 * Fills a tree view with the drives and folders of the machine and keeps it in step with a
 * BrowserTree model. The model's node number is stored as the data of its tree item, and items_
 * maps the number back to the item, so the two must change together. A user's expansion arrives
 * through onExpanding, makes the model list the folder, and adds the new items below it. Restore
 * and Update change the model first and then rebuild the whole tree. RecycleFile stands apart from
 * the view and deletes through the shell.
 */
#include "editor/shell/browser_tree_win.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>

namespace shell {
namespace {

constexpr std::string_view kComputer = "::computer";
// Item data of the empty child that stands for an unlisted folder's contents. It is negative so
// that it cannot collide with a node number, which starts at 0.
constexpr intptr_t kPlaceholder = -1;

// The small icon of an item in the system image list, closed and open. No
// icon handle is asked for: only the index is kept, and a handle would leak.
// An item gone since it was listed gets the plain icon of its kind.
ui::TreeView::NodeImages SystemIconsOf(const BrowserEntry& entry) {
    const auto indexOf = [&entry](UINT extra) {
        const UINT flags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON | extra;
        SHFILEINFOA info{};
        // The computer is a virtual folder without a file path, so the shell is asked by item ID
        // list. The list belongs to the caller and is freed before either result is returned.
        if (entry.path == kComputer) {
            LPITEMIDLIST computer = nullptr;
            if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer))) return -1;
            const DWORD_PTR found =
                SHGetFileInfoA(reinterpret_cast<LPCSTR>(computer), 0, &info, sizeof info, flags | SHGFI_PIDL);
            ILFree(computer);
            return found != 0 ? info.iIcon : -1;
        }
        // This query looks at the real item. With SHGFI_SYSICONINDEX the return value is the image
        // list's handle, so zero means failure, and the second query then goes by the attributes
        // alone, without needing the item on disk.
        if (SHGetFileInfoA(entry.path.c_str(), 0, &info, sizeof info, flags) != 0) return info.iIcon;
        const DWORD kind = entry.folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        const DWORD_PTR plain =
            SHGetFileInfoA(entry.path.c_str(), kind, &info, sizeof info, flags | SHGFI_USEFILEATTRIBUTES);
        return plain != 0 ? info.iIcon : -1;
    };
    return {indexOf(0), indexOf(SHGFI_OPENICON)};
}

// The system's list of small icons, shared by every program: never destroyed
// here.
HIMAGELIST SystemSmallIcons() {
    // The path merely serves to get at the list, since the return value is the handle of the list
    // and not something about the drive.
    SHFILEINFOA info{};
    return reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA("C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}

}  // namespace

// Returns the entries in the order the system gives them, with hidden ones marked but not left
// out. Filtering by showHidden is left to the model.
base::Result<std::vector<BrowserEntry>> WinBrowserSource::List(std::string_view folderPath) {
    std::vector<BrowserEntry> entries;
    if (folderPath == kComputer) {
        char drives[512] = {};
        const DWORD length = GetLogicalDriveStringsA(sizeof drives - 1, drives);
        if (length == 0 || length >= sizeof drives) return base::Status::Error("the drives cannot be listed");
        // The buffer holds names ended by a zero each, with an empty name at the end. From "C:\"
        // and "D:\" come the entries named "C:" and "D:", whose paths keep the backslash.
        for (const char* drive = drives; *drive != '\0'; drive += std::strlen(drive) + 1) {
            std::string path(drive);
            entries.push_back({path.substr(0, 2), path, true, false});
        }
        return entries;
    }
    const std::string pattern = JoinBrowserPath(folderPath, "*");
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return base::Status::Error(std::string(folderPath) + " cannot be listed");
    do {
        const std::string name = found.cFileName;
        // In a do loop, continue goes to the condition, so FindNextFileA still moves on to the
        // next entry.
        if (name == "." || name == "..") continue;
        entries.push_back({name, JoinBrowserPath(folderPath, name),
                           (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                           (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0});
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return entries;
}

base::Status RecycleFile(const std::string& path) {
    // The operation takes a list ended by an empty name.
    std::string list = path;
    // One zero ends the name and the other is the empty name after it. op.pFrom points into this
    // string, so it must stay unchanged until the operation has returned.
    list.push_back('\0');
    list.push_back('\0');
    SHFILEOPSTRUCTA op{};
    op.wFunc = FO_DELETE;
    op.pFrom = list.c_str();
    // FOF_ALLOWUNDO is what sends the file to the recycle bin; the other flags keep the shell from
    // showing questions, errors or progress.
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    const int result = SHFileOperationA(&op);
    // A zero result is not taken as enough: an aborted operation, or a path that still has
    // attributes afterwards, counts as a failure too.
    if (result != 0 || op.fAnyOperationsAborted || GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return base::Status::Error(path + " could not be deleted");
    return {};
}

std::vector<BrowserEntry> DefaultBrowserRoots() {
    std::vector<BrowserEntry> roots;
    roots.push_back({"Computer", std::string(kComputer), true, false});
    char documents[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents)))
        roots.push_back({"Documents", documents, true, false});
    return roots;
}

// The handler captures this, so the view has to be alive whenever the tree raises an expanding
// event. It is set before the first Rebuild, which the rebuilding_ flag shields from it.
BrowserView::BrowserView(ui::TreeView& tree, BrowserSource& source, std::vector<BrowserEntry> roots,
                         bool showHidden)
    : tree_(tree), model_(source, std::move(roots), showHidden) {
    tree_.onExpanding = [this](ui::TreeNode item, bool expanding, bool& allow) {
        (void)allow;
        OnExpanding(item, expanding);
    };
    tree_.SetImageList(SystemSmallIcons());
    Rebuild(BrowserTree::kNone);
}

// Gives kNone for a null item and for a placeholder, whose data is -1; data 5 gives node 5.
size_t BrowserView::NodeOf(ui::TreeNode item) const {
    if (item == nullptr) return BrowserTree::kNone;
    const intptr_t data = tree_.NodeData(item);
    return data < 0 ? BrowserTree::kNone : static_cast<size_t>(data);
}

// Adds the item of a node and, for a listed folder, the items of its children by recursion. items_
// must already be as long as the model, because the slot is written by node number.
void BrowserView::AddItem(ui::TreeNode parent, size_t node) {
    const BrowserTree::Node& n = model_.At(node);
    const ui::TreeView::NodeImages icons = SystemIconsOf(n.entry);
    const ui::TreeNode item =
        tree_.AddNode(parent, n.entry.name, icons.image, icons.selected, static_cast<intptr_t>(node));
    items_[node] = item;
    if (!n.entry.folder) return;
    // Without a child the folder would show no button and could not be opened by the user.
    if (!n.enumerated) {
        tree_.AddNode(item, "", -1, -1, kPlaceholder);
        return;
    }
    for (size_t child : n.children) AddItem(item, child);
}

// Makes the tree anew from the model: items first, then expansions, then the scroll position.
// While rebuilding_ is set OnExpanding returns at once, so the expansions made here cannot change
// the model they are read from.
void BrowserView::Rebuild(size_t topNode) {
    rebuilding_ = true;
    tree_.Clear();
    // The old items died with Clear, so their slots are reset before AddItem fills them again.
    items_.assign(model_.Size(), nullptr);
    for (size_t root : model_.Roots()) AddItem(nullptr, root);
    for (size_t node : model_.NodeOrder()) {
        if (model_.At(node).expanded && items_[node] != nullptr) tree_.Expand(items_[node]);
    }
    if (topNode < items_.size() && items_[topNode] != nullptr)
        TreeView_SelectSetFirstVisible(tree_.Handle(), items_[topNode]);
    rebuilding_ = false;
}

void BrowserView::OnExpanding(ui::TreeNode item, bool expanding) {
    if (rebuilding_) return;
    const size_t node = NodeOf(item);
    if (node == BrowserTree::kNone) return;
    if (!expanding) {
        model_.Collapse(node);
        return;
    }
    // Read before Expand, which may list the folder and change the answer. A folder listed earlier
    // already has its items, and adding them again would double them.
    const bool listed = model_.At(node).enumerated;
    HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    model_.Expand(node);
    SetCursor(before);
    if (listed) return;
    // The data is checked so that a real first child is never deleted.
    if (ui::TreeNode placeholder = tree_.FirstChild(item); placeholder != nullptr && tree_.NodeData(placeholder) == kPlaceholder)
        tree_.DeleteNode(placeholder);
    // Listing may have added nodes to the model, and AddItem writes into items_ by number, so it
    // grows first.
    items_.resize(model_.Size(), nullptr);
    for (size_t child : model_.At(node).children) AddItem(item, child);
}

std::string BrowserView::Path() const { return PathOf(tree_.Selected()); }

std::string BrowserView::PathOf(ui::TreeNode item) const {
    const size_t node = NodeOf(item);
    return node == BrowserTree::kNone ? std::string() : model_.At(node).entry.path;
}

size_t BrowserView::TopNode() const {
    return NodeOf(TreeView_GetFirstVisible(tree_.Handle()));
}

std::vector<BrowserNode> BrowserView::State() const { return model_.State(TopNode()); }

void BrowserView::Restore(const std::vector<BrowserNode>& state) {
    const size_t top = model_.Restore(state);
    Rebuild(top);
}

void BrowserView::Update() {
    // TopNode is read before the model changes, while the item data and node numbers still agree.
    // The rebuild uses the number Update returns.
    const size_t top = model_.Update(TopNode());
    Rebuild(top);
}

ui::TreeNode BrowserView::ItemOf(std::string_view path) const {
    const size_t node = model_.Find(path);
    // The bounds test turns a number without an item into nullptr.
    return node < items_.size() ? items_[node] : nullptr;
}

}  // namespace shell
