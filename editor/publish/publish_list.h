// The publishing file list and the folder tree beside it, without a window:
// which files go into the bundle (or the data file), with their sizes and
// states, and the tree of everything below the script's folder, marked by
// whether its files are all listed. The page's window shows these and turns
// its buttons and keys into the calls below.
//
// Entries are paths relative to the script's folder as the list shows them
// ("gfx\logo.gif"). An entry that is absolute or climbs out with ".." is
// shown, in red and without a size, but never looked at on the disk.
#ifndef ORBELIN_EDITOR_PUBLISH_PUBLISH_LIST_H
#define ORBELIN_EDITOR_PUBLISH_PUBLISH_LIST_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_system.h"

namespace publish {

enum class EntryState : uint8_t { kExists = 0, kMissing = 1, kSkin = 2 };
enum class NodeState : uint8_t { kAllListed = 3, kNotAllListed = 4 };

// One record per item ever added; an item keeps the index of its record.
struct ListFileInfo {
    int64_t size = -1;  // -1: no size could be found
    EntryState state = EntryState::kExists;
};

struct ListItem {
    std::string caption;
    size_t record = 0;
};

struct TreeNode {
    std::string caption;
    bool isFolder = false;
    std::string path;  // relative to the script's folder; a folder's ends in the separator
    NodeState state = NodeState::kNotAllListed;
    bool inPreviousList = false;
    int parent = -1;  // -1 for a top-level node
    std::vector<int> children;
    bool operator==(const TreeNode&) const = default;
};

// The kind of output the name box names: "LWV", "ZPH", "DAT", "PQD", "EXE"
// or "none", by the flag word; the data file's page always names "DAT".
std::string_view OutputKindText(uint16_t publishFlags, bool dataFilePage);

class PublishFileList {
public:
    // scriptFolder ends in a separator.
    PublishFileList(base::FileSystem& files, std::string scriptFolder);

    const std::string& ScriptFolder() const { return scriptFolder_; }
    // The lists and the tree stay; the caller rebuilds what it needs.
    void SetScriptFolder(std::string scriptFolder) { scriptFolder_ = std::move(scriptFolder); }

    // ---- the list ----
    const std::vector<ListItem>& Items() const { return items_; }
    const ListFileInfo& InfoOf(size_t item) const { return info_[items_[item].record]; }
    int64_t TotalSize() const { return totalSize_; }
    bool SizeUnknown() const { return sizeUnknown_; }
    // The total as the page shows it: "1 234", followed by " +" when some
    // listed file has no size.
    std::string TotalText() const;
    bool InList(std::string_view path) const;

    void ClearList();
    // Nothing when the list holds the path already (without case).
    void AddEntry(std::string_view path, EntryState state);
    // Removes the item; returns the item selected afterwards (the one that
    // takes its place, or the previous one when it was the last).
    std::optional<size_t> RemoveEntry(size_t item);
    // Exchanges two items when both exist.
    void SwapItems(size_t a, size_t b);
    // The script's strings that look like file names, each in red when it is
    // missing and no standard object; and the information frame's picture
    // when the flag word asks for one.
    void FillFromScript(const std::vector<std::string>& scriptStrings, uint16_t publishFlags,
                        std::string_view framePicture);
    // Sizes and states read again from the disk.
    void RefreshList(bool bundlePage);
    // The list saved: the output name, then each caption.
    std::vector<std::string> SaveList(std::string_view outputName) const;
    // The list of a saved list or profile; entry 0 is the output name it
    // returns (nothing when the list is empty).
    std::optional<std::string> LoadList(const std::vector<std::string>& list, bool bundlePage);

    // Whether removing the item may go ahead at once; a missing file is
    // first offered to be copied from elsewhere.
    bool NeedsCopyOffer(size_t item) const { return InfoOf(item).state == EntryState::kMissing; }
    // Copies the chosen file into the script's folder under the item's
    // caption, when its file name is the item's (without case); the tree and
    // the list are read again. Nothing happens for another name.
    base::Status CopyFromElsewhere(size_t item, const std::string& chosenPath, bool bundlePage);

    // ---- the tree ----
    const std::vector<TreeNode>& Nodes() const { return nodes_; }
    // Empties the tree and scans the script's folder again.
    void RebuildTree();
    // States from the list; on the data file's page the bundle's files
    // (firstList from entry 1) are marked as in the previous list.
    void RefreshTree(bool dataFilePage, const std::vector<std::string>& firstList);
    void MarkTreeNode(std::string_view path, NodeState state);
    // The skin files of the top-level "skin" folder go into the list.
    void AddSkinFiles();
    // The Add button for a tree node: a file node goes into the list.
    void AddNode(int node, bool bundlePage);
    // The tree's Delete key: the list item whose caption is the node's path.
    std::optional<size_t> ItemOfNode(int node) const;

    // The size of the file; -1 when it is missing, a folder, or out of the
    // script's folder.
    int64_t FileSizeOf(std::string_view entry);

private:
    void AddToTotal(int64_t size);
    void RecomputeSizeUnknown();
    bool ScanFolder(int parent, std::string relativeFolder, int depth);
    NodeState RefreshNode(int node, bool dataFilePage, const std::vector<std::string>& firstList);
    int FindNode(std::string_view path) const;

    base::FileSystem& files_;
    std::string scriptFolder_;
    std::vector<ListItem> items_;
    std::vector<ListFileInfo> info_;  // grows while the list lives
    int64_t totalSize_ = 0;
    bool sizeUnknown_ = false;
    std::vector<TreeNode> nodes_;
    std::vector<int> topLevel_;
};

// The colours of the page, as red, green and blue.
struct ListColour {
    uint8_t r, g, b;
    bool operator==(const ListColour&) const = default;
};
inline constexpr ListColour kHighlightColour{204, 204, 204};
// Black for a file that exists, red for a missing one, blue for a skin file.
ListColour EntryTextColour(EntryState state);
// Black for a node whose files are all listed, red otherwise.
ListColour NodeTextColour(NodeState state);

// Deeper folders are not scanned: a link that leads back up the tree would
// otherwise be followed without end.
constexpr int kMaxScanDepth = 16;

}  // namespace publish

#endif
