/*
 * Keeps the ordered list of entries to publish and the tree of the script's folder. An entry goes
 * in through AddEntry, which refuses duplicates, stores size and state in a record of info_ and
 * updates the running total; the item holds that record's index. ScanFolder builds the tree as one
 * flat vector linked by indices and takes each file's mark from InList. RemoveEntry and AddNode
 * carry one change up the tree through MarkTreeNode, but ClearList, LoadList and FillFromScript
 * leave the marks alone, so RefreshTree or RebuildTree has to follow them.
 */
#include "editor/publish/publish_list.h"

#include <algorithm>

#include "base/ascii.h"
#include "editor/publish/publish_plan.h"

namespace publish {
namespace {

// The first character may be anything and "ban" must follow it, so "xban1.bmp" passes. The length
// test comes first because substr(1, 3) throws on an empty name; it costs no match, as "xban.bmp"
// with eight characters is the shortest possible.
bool IsSkinBanner(std::string_view name) {
    return name.size() > 7 && base::AsciiEqualNoCase(name.substr(1, 3), "ban") && LowerExtension(name) == ".bmp";
}

}  // namespace

// Several flags may be set at once, so the order of the tests is the precedence: kWriteDataFile
// with kSingleBundle gives "DAT". The views point at string literals and stay valid.
std::string_view OutputKindText(uint16_t publishFlags, bool dataFilePage) {
    if (dataFilePage) return "DAT";
    if (publishFlags & kLumiweaveBundle) return "LWV";
    if (publishFlags & kZephorinBundle) return "ZPH";
    if (publishFlags & kWriteDataFile) return "DAT";
    if (publishFlags & kSingleBundle) return "PQD";
    if (publishFlags & kStandaloneProgram) return "EXE";
    return "none";
}

ListColour EntryTextColour(EntryState state) {
    switch (state) {
        case EntryState::kExists: return {0, 0, 0};
        case EntryState::kMissing: return {193, 6, 6};
        case EntryState::kSkin: return {21, 6, 164};
    }
    // Reached for a value that is none of the enumerators.
    return {170, 170, 170};
}

ListColour NodeTextColour(NodeState state) {
    switch (state) {
        case NodeState::kAllListed: return {0, 0, 0};
        case NodeState::kNotAllListed: return {193, 6, 6};
    }
    return {170, 170, 170};
}

PublishFileList::PublishFileList(base::FileSystem& files, std::string scriptFolder)
    : files_(files), scriptFolder_(std::move(scriptFolder)) {}

std::string PublishFileList::TotalText() const {
    std::string text = SizeText(totalSize_);
    // The number then covers just the files whose size is known, so it is a lower bound.
    if (sizeUnknown_) text += " +";
    return text;
}

bool PublishFileList::InList(std::string_view path) const {
    return std::any_of(items_.begin(), items_.end(),
                       [&](const ListItem& item) { return base::AsciiEqualNoCase(item.caption, path); });
}

// info_ keeps its old records. Items added later get indices after them, so nothing has to be
// renumbered.
void PublishFileList::ClearList() {
    items_.clear();
    totalSize_ = 0;
    sizeUnknown_ = false;
}

// The entry is checked before Stat, which is what keeps a path outside the folder from being
// looked up. An empty file gives 0, which counts as a known size; a failed lookup and a folder
// both give -1.
int64_t PublishFileList::FileSizeOf(std::string_view entry) {
    if (!IsSafeEntry(entry)) return -1;
    base::Result<base::FileInfo> info = files_.Stat(EntrySourcePath(scriptFolder_, entry));
    if (!info || info->isFolder) return -1;
    return static_cast<int64_t>(info->sizeBytes);
}

void PublishFileList::AddToTotal(int64_t size) {
    if (size >= 0) {
        totalSize_ += size;
    } else {
        sizeUnknown_ = true;
    }
}

// Unlike the total, the flag can't be corrected by subtracting: another item may lack a size too,
// so the remaining ones are searched.
void PublishFileList::RecomputeSizeUnknown() {
    sizeUnknown_ = std::any_of(items_.begin(), items_.end(),
                               [&](const ListItem& item) { return info_[item.record].size < 0; });
}

// For a path inside the folder the caller's state is stored as given, even when no size is found.
// That is how a standard object can be kExists with size -1.
void PublishFileList::AddEntry(std::string_view path, EntryState state) {
    if (InList(path)) return;
    // Outside the project nothing is read: the entry is shown as missing.
    if (!IsSafeEntry(path)) state = EntryState::kMissing;
    info_.push_back({FileSizeOf(path), state});
    // The record was pushed just before, so its index is the last one.
    items_.push_back({std::string(path), info_.size() - 1});
    AddToTotal(info_.back().size);
}

std::optional<size_t> PublishFileList::RemoveEntry(size_t item) {
    if (item >= items_.size()) return std::nullopt;
    // Both are copied before the erase; afterwards the same index names the next item, or none.
    const ListFileInfo info = InfoOf(item);
    const std::string caption = items_[item].caption;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(item));
    // An entry recorded as missing changes no marks. For another one, its node and the folders
    // above it turn kNotAllListed.
    if (info.state != EntryState::kMissing) MarkTreeNode(caption, NodeState::kNotAllListed);
    // The recorded size is subtracted, not a fresh one, so the total stays the sum of what was
    // added even if the file has changed on disk.
    if (info.size >= 0) totalSize_ -= info.size;
    RecomputeSizeUnknown();
    if (items_.empty()) return std::nullopt;
    // With three items, removing 1 gives 1 and removing 2 gives 1.
    return std::min(item, items_.size() - 1);
}

// Caption and record index move together, so sizes, states and the total need no update.
void PublishFileList::SwapItems(size_t a, size_t b) {
    if (a >= items_.size() || b >= items_.size()) return;
    std::swap(items_[a], items_[b]);
}

// Adds to whatever the list already holds; call ClearList first for a fresh one.
void PublishFileList::FillFromScript(const std::vector<std::string>& scriptStrings, uint16_t publishFlags,
                                     std::string_view framePicture) {
    const auto stateOf = [this](std::string_view path) {
        return FileSizeOf(path) < 0 && !IsStandardObject(path) ? EntryState::kMissing : EntryState::kExists;
    };
    for (const std::string& text : scriptStrings) {
        if (LooksLikeFileName(text)) AddEntry(text, stateOf(text));
    }
    if ((publishFlags & kInformationFrame) && !framePicture.empty()) {
        std::string_view relative = framePicture;
        // With the folder "proj/", "proj/pics\info.jpg" becomes "pics\info.jpg". A picture from
        // elsewhere keeps its full path, and AddEntry then decides whether it may be looked up.
        if (relative.size() > scriptFolder_.size() && base::AsciiStartsWithNoCase(relative, scriptFolder_))
            relative.remove_prefix(scriptFolder_.size());
        AddEntry(relative, FileSizeOf(relative) < 0 ? EntryState::kMissing : EntryState::kExists);
    }
}

// Rewrites the records in place, so order and captions stay. A file deleted since the last reading
// becomes kMissing here, and one that has appeared loses that state.
void PublishFileList::RefreshList(bool bundlePage) {
    totalSize_ = 0;
    sizeUnknown_ = false;
    for (const ListItem& item : items_) {
        ListFileInfo& info = info_[item.record];
        info.size = FileSizeOf(item.caption);
        if (info.size < 0 && !IsStandardObject(item.caption)) {
            info.state = EntryState::kMissing;
        } else {
            info.state = bundlePage && IsSkinFileName(FileNameOf(item.caption)) ? EntryState::kSkin
                                                                                 : EntryState::kExists;
        }
        AddToTotal(info.size);
    }
}

// States and sizes are not saved; LoadList works them out again from the disk.
std::vector<std::string> PublishFileList::SaveList(std::string_view outputName) const {
    std::vector<std::string> list = {std::string(outputName)};
    for (const ListItem& item : items_) list.push_back(item.caption);
    return list;
}

// The list is cleared before the empty check, so an empty input still leaves an empty list.
// Duplicates in the input are dropped by AddEntry.
std::optional<std::string> PublishFileList::LoadList(const std::vector<std::string>& list, bool bundlePage) {
    ClearList();
    if (list.empty()) return std::nullopt;
    for (size_t i = 1; i < list.size(); ++i) {
        const std::string& entry = list[i];
        EntryState state = EntryState::kExists;
        if (FileSizeOf(entry) < 0 && !IsStandardObject(entry)) {
            state = EntryState::kMissing;
        } else if (bundlePage && IsSkinEntry(entry)) {
            state = EntryState::kSkin;
        }
        AddEntry(entry, state);
    }
    return list[0];
}

// Ok is also returned for an index outside the list and for a file of another name, so Ok alone
// does not tell that something was copied.
base::Status PublishFileList::CopyFromElsewhere(size_t item, const std::string& chosenPath, bool bundlePage) {
    if (item >= items_.size()) return base::Status::Ok();
    const std::string caption = items_[item].caption;
    if (!base::AsciiEqualNoCase(FileNameOf(chosenPath), FileNameOf(caption))) return base::Status::Ok();
    if (!IsSafeEntry(caption))
        return base::Status::Error(caption + ": the file would lie outside the script's folder");
    const std::string target = EntrySourcePath(scriptFolder_, caption);
    // Every missing folder below the script's folder, outermost first.
    for (size_t at = scriptFolder_.size(); at < target.size(); ++at) {
        if (target[at] != kPathSeparator) continue;
        // The cut is made before the separator: "gfx\new\logo.gif" gives gfx, then gfx\new. No
        // separator follows the file name, so it is not made a folder.
        if (base::Status made = files_.MakeFolder(target.substr(0, at)); !made) return made;
    }
    // Read in full before the target is written, so a failed read leaves the target file as it
    // was, though new folders may already exist.
    base::Result<std::string> bytes = files_.ReadAll(chosenPath);
    if (!bytes) return bytes.GetStatus();
    if (base::Status saved = base::SaveReplacing(files_, target, *bytes); !saved) return saved;
    // Node indices obtained before this call are no longer valid.
    RebuildTree();
    RefreshList(bundlePage);
    return base::Status::Ok();
}

void PublishFileList::RebuildTree() {
    nodes_.clear();
    topLevel_.clear();
    ScanFolder(-1, "", 0);
}

// Works depth first and adds a node before anything below it, folders ahead of files, so a
// parent's index is smaller than its children's. Returns whether all files found below are listed;
// an empty folder, one that can't be read and one at the depth limit return true.
bool PublishFileList::ScanFolder(int parent, std::string relativeFolder, int depth) {  // a copy: nodes_ grows
    if (depth >= kMaxScanDepth) return true;
    base::Result<std::vector<base::FolderEntry>> entries = files_.List(EntrySourcePath(scriptFolder_, relativeFolder));
    if (!entries) return true;
    std::vector<std::string> folders, fileNames;
    for (const base::FolderEntry& entry : *entries) {
        // Also keeps out "." and "..", should a listing contain them.
        if (entry.name.empty() || entry.name.front() == '.') continue;
        if (entry.info.isFolder) {
            folders.push_back(entry.name);
        } else if (!IsHiddenFromTree(entry.name)) {
            fileNames.push_back(entry.name);
        }
    }
    const auto noCase = [](const std::string& a, const std::string& b) { return base::AsciiCompareNoCase(a, b) < 0; };
    std::sort(folders.begin(), folders.end(), noCase);
    std::sort(fileNames.begin(), fileNames.end(), noCase);

    // Links are indices because push_back may move the nodes and would leave pointers dangling.
    const auto addNode = [&](TreeNode node) {
        node.parent = parent;
        nodes_.push_back(std::move(node));
        const int index = static_cast<int>(nodes_.size()) - 1;
        (parent < 0 ? topLevel_ : nodes_[static_cast<size_t>(parent)].children).push_back(index);
        return index;
    };
    bool allListed = true;
    for (const std::string& name : folders) {
        // The node must exist before the recursion so that its children can attach to it; its
        // state is provisional until the scan returns.
        const int node = addNode({name, true, relativeFolder + name + '\\', NodeState::kNotAllListed, false, -1, {}});
        const bool listed = ScanFolder(node, nodes_[static_cast<size_t>(node)].path, depth + 1);
        nodes_[static_cast<size_t>(node)].state = listed ? NodeState::kAllListed : NodeState::kNotAllListed;
        allListed = allListed && listed;
    }
    for (const std::string& name : fileNames) {
        const std::string path = relativeFolder + name;
        const bool listed = InList(path);
        addNode({name, false, path, listed ? NodeState::kAllListed : NodeState::kNotAllListed, false, -1, {}});
        allListed = allListed && listed;
    }
    return allListed;
}

NodeState PublishFileList::RefreshNode(int node, bool dataFilePage, const std::vector<std::string>& firstList) {
    TreeNode& n = nodes_[static_cast<size_t>(node)];
    if (n.isFolder || !n.children.empty()) {
        bool all = true;
        // The recursive call stands before "&& all" so that the remaining children are refreshed
        // even after one was not fully listed.
        for (int child : std::vector<int>(n.children))
            all = RefreshNode(child, dataFilePage, firstList) == NodeState::kAllListed && all;
        nodes_[static_cast<size_t>(node)].state = all ? NodeState::kAllListed : NodeState::kNotAllListed;
        return nodes_[static_cast<size_t>(node)].state;
    }
    n.state = InList(n.path) ? NodeState::kAllListed : NodeState::kNotAllListed;
    // Entry 0 is the output name and is skipped; the test for an empty list keeps the iterator
    // from passing the end.
    n.inPreviousList = dataFilePage && std::any_of(firstList.begin() + (firstList.empty() ? 0 : 1), firstList.end(),
                                                   [&](const std::string& e) { return base::AsciiEqualNoCase(e, n.path); });
    return n.state;
}

// Works on the nodes of the last scan without reading the disk; files created since then need
// RebuildTree.
void PublishFileList::RefreshTree(bool dataFilePage, const std::vector<std::string>& firstList) {
    for (int node : topLevel_) RefreshNode(node, dataFilePage, firstList);
}

// The comparison is exact, and a folder is found only with its trailing separator.
int PublishFileList::FindNode(std::string_view path) const {
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].path == path) return static_cast<int>(i);
    return -1;
}

// kNotAllListed goes up to the top without conditions. kAllListed goes up one level at a time and
// stops at a folder that still has an unlisted child. The node's own state is set first because it
// is among the children then checked.
void PublishFileList::MarkTreeNode(std::string_view path, NodeState state) {
    const int node = FindNode(path);
    if (node < 0) return;
    nodes_[static_cast<size_t>(node)].state = state;
    const int parent = nodes_[static_cast<size_t>(node)].parent;
    if (parent < 0) return;
    const TreeNode& p = nodes_[static_cast<size_t>(parent)];
    if (state == NodeState::kNotAllListed) {
        MarkTreeNode(p.path, NodeState::kNotAllListed);
    } else if (p.state == NodeState::kNotAllListed &&
               std::none_of(p.children.begin(), p.children.end(), [&](int child) {
                   return nodes_[static_cast<size_t>(child)].state == NodeState::kNotAllListed;
               })) {
        MarkTreeNode(p.path, NodeState::kAllListed);
    }
}

// Looks at direct children only. Any other child, such as notes.txt or a subfolder, leaves the
// folder's own state as it was.
void PublishFileList::AddSkinFiles() {
    for (int top : std::vector<int>(topLevel_)) {
        TreeNode& skin = nodes_[static_cast<size_t>(top)];
        if (!base::AsciiEqualNoCase(skin.caption, "skin") || skin.children.empty()) continue;
        bool all = true;
        for (int child : std::vector<int>(skin.children)) {
            TreeNode& node = nodes_[static_cast<size_t>(child)];
            if (!node.isFolder && (IsSkinFileName(node.caption) || IsSkinBanner(node.caption))) {
                AddEntry(node.path, EntryState::kSkin);
                node.state = NodeState::kAllListed;
            } else {
                all = false;
            }
        }
        if (all) nodes_[static_cast<size_t>(top)].state = NodeState::kAllListed;
    }
}

// The node is marked even when AddEntry finds the path already listed.
void PublishFileList::AddNode(int node, bool bundlePage) {
    if (node < 0 || static_cast<size_t>(node) >= nodes_.size() || nodes_[static_cast<size_t>(node)].isFolder) return;
    const std::string path = nodes_[static_cast<size_t>(node)].path;
    const bool skin = bundlePage && IsSkinFileName(nodes_[static_cast<size_t>(node)].caption);
    AddEntry(path, skin ? EntryState::kSkin : EntryState::kExists);
    MarkTreeNode(path, NodeState::kAllListed);
}

std::optional<size_t> PublishFileList::ItemOfNode(int node) const {
    if (node < 0 || static_cast<size_t>(node) >= nodes_.size()) return std::nullopt;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].caption == nodes_[static_cast<size_t>(node)].path) return i;
    return std::nullopt;
}

}  // namespace publish
