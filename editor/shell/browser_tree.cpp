/*
 * Keeps a folder tree as one flat vector of nodes that refer to each other by index, filled one
 * folder at a time as nodes are expanded. Expand takes a listing from the source, filters and
 * sorts it and appends the children; NodeOrder turns the links back into display order, which
 * Find, State and Restore walk. Indices hold while the tree grows, but Reload empties the vector,
 * so Update carries the view across it as levels and paths. The free functions at the end serve
 * drops and deletions and share no state with the tree.
 */
#include "editor/shell/browser_tree.h"

#include <algorithm>
#include <utility>

namespace shell {
namespace {

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Only ASCII letters change, whatever the locale; bytes of other characters pass through
        // as they are.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// Either separator ends the folder part: "C:\Docs\b.txt" gives "b.txt", and a path without one is
// returned whole.
std::string FileName(std::string_view path) {
    const size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::string JoinBrowserPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // An empty folder gets no separator, so the name stays relative; "C:\" already ends in one and
    // gets no second.
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += name;
    return path;
}

base::Result<std::vector<BrowserEntry>> FileSystemBrowserSource::List(std::string_view folderPath) {
    base::Result<std::vector<base::FolderEntry>> listed = fs_.List(folderPath);
    if (!listed) return listed.GetStatus();
    std::vector<BrowserEntry> entries;
    entries.reserve(listed->size());
    for (const base::FolderEntry& e : *listed)
        entries.push_back({e.name, JoinBrowserPath(folderPath, e.name), e.info.isFolder, false});
    return entries;
}

BrowserTree::BrowserTree(BrowserSource& source, std::vector<BrowserEntry> roots, bool showHidden)
    : source_(source), rootEntries_(std::move(roots)), showHidden_(showHidden) {
    Reload();
}

size_t BrowserTree::AddNode(BrowserEntry entry, int level, size_t parent) {
    Node node;
    node.entry = std::move(entry);
    node.level = level;
    node.parent = parent;
    nodes_.push_back(std::move(node));
    return nodes_.size() - 1;
}

void BrowserTree::Reload() {
    nodes_.clear();
    roots_.clear();
    // The roots are copied in, not moved, because the next Reload builds from rootEntries_ again.
    for (const BrowserEntry& root : rootEntries_) roots_.push_back(AddNode(root, 0, kNone));
}

std::vector<size_t> BrowserTree::NodeOrder() const {
    std::vector<size_t> order;
    order.reserve(nodes_.size());
    // Pushed in reverse so that the first root is popped first. With roots A and B and a child a
    // under A, the stack goes B A, then B a, then B, giving A, a, B.
    std::vector<size_t> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        const size_t node = stack.back();
        stack.pop_back();
        order.push_back(node);
        const std::vector<size_t>& children = nodes_[node].children;
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return order;
}

bool BrowserTree::Expand(size_t node) {
    if (node >= nodes_.size() || !nodes_[node].entry.folder) return false;
    if (!nodes_[node].enumerated) {
        // Set before the listing is tried, so a folder that failed is not asked again until Reload
        // makes new nodes.
        nodes_[node].enumerated = true;
        const int level = nodes_[node].level + 1;
        if (level <= kMaxBrowserDepth) {
            base::Result<std::vector<BrowserEntry>> listed = source_.List(nodes_[node].entry.path);
            if (listed) {
                std::vector<BrowserEntry> entries = std::move(*listed);
                // The recycle bin's own folder is never shown.
                std::erase_if(entries, [&](const BrowserEntry& e) {
                    // The name is compared in upper case, so "Recycled" matches too, and it goes
                    // even when hidden items are shown.
                    return Upper(e.name) == "RECYCLED" || (e.hidden && !showHidden_);
                });
                // Folders come first, then names without regard to case; names that differ only in
                // case keep the source's order.
                std::stable_sort(entries.begin(), entries.end(), [](const BrowserEntry& a, const BrowserEntry& b) {
                    if (a.folder != b.folder) return a.folder;
                    return Upper(a.name) < Upper(b.name);
                });
                for (BrowserEntry& e : entries) {
                    // AddNode can reallocate nodes_, so the parent is looked up by index again
                    // afterwards; a reference held across the call would dangle.
                    const size_t child = AddNode(std::move(e), level, node);
                    nodes_[node].children.push_back(child);
                }
            }
        }
    }
    nodes_[node].expanded = true;
    return true;
}

void BrowserTree::Collapse(size_t node) {
    // The children stay in place, so expanding again needs no listing, and expanded nodes below
    // this one remain part of State.
    if (node < nodes_.size()) nodes_[node].expanded = false;
}

size_t BrowserTree::Find(std::string_view path) const {
    for (size_t node : NodeOrder()) {
        if (nodes_[node].entry.path == path) return node;
    }
    return kNone;
}

std::vector<BrowserNode> BrowserTree::State(size_t topNode) const {
    std::vector<BrowserNode> state;
    // An index out of range, kNone included, still writes a placeholder, so entry 0 is always the
    // top node's.
    if (topNode < nodes_.size())
        state.push_back({nodes_[topNode].level, nodes_[topNode].entry.path});
    else
        state.push_back({0, {}});
    for (size_t node : NodeOrder()) {
        if (nodes_[node].expanded) state.push_back({nodes_[node].level, nodes_[node].entry.path});
    }
    return state;
}

size_t BrowserTree::Restore(const std::vector<BrowserNode>& state) {
    // Entries are taken in order because a parent's entry must create the children before a
    // child's entry can match them.
    for (size_t d = 1; d < state.size(); ++d) {
        if (state[d].path.empty()) continue;
        // NodeOrder returns a separate vector, so nodes added by Expand do not disturb this loop;
        // they are seen from the next entry on.
        for (size_t node : NodeOrder()) {
            const Node& n = nodes_[node];
            if (n.level == state[d].level && n.entry.path == state[d].path) Expand(node);
        }
    }
    size_t top = kNone;
    if (!state.empty()) {
        for (size_t node : NodeOrder()) {
            if (nodes_[node].level == state[0].level && nodes_[node].entry.path == state[0].path) top = node;
        }
    }
    return top;
}

size_t BrowserTree::Update(size_t topNode) {
    // Must come before Reload, after which topNode no longer stands for the same node.
    const std::vector<BrowserNode> state = State(topNode);
    Reload();
    return Restore(state);
}

std::string DropFolder(std::string_view nodePath) {
    std::string folder(nodePath);
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

base::Status CopyIntoFolder(base::FileSystem& fs, std::string_view file, std::string_view folder) {
    if (!fs.IsFile(file)) return base::Status::Error(std::string(file) + " is not a file");
    if (!fs.IsFolder(folder)) return base::Status::Error(std::string(folder) + " is not a folder");
    const std::string target = JoinBrowserPath(folder, FileName(file));
    base::Result<std::string> bytes = fs.ReadAll(file);
    // The whole file is read before the target is touched, so a failed read leaves nothing behind.
    if (!bytes) return bytes.GetStatus();
    // kCreateNew: a file of that name already there is never overwritten.
    base::Status written = fs.WriteAll(target, *bytes, base::WriteMode::kCreateNew);
    // A copy cut short is not left behind as if it were the file.
    if (!written && written.Kind() != base::ErrorKind::kAlreadyExists) (void)fs.Remove(target);
    // The caller gets the write's status; the result of the clean-up is dropped so that it cannot
    // mask the cause.
    return written;
}

std::string DeleteQuestion(std::string_view deleteWord, std::string_view path) {
    std::string text(deleteWord);
    text.append(" ").append(path).append(" ?");
    return text;
}

}  // namespace shell
