// The file browser of the left panel without its window: the roots, each
// folder enumerated the first time it is expanded, the state that Update
// browser and shutdown keep (the top node and the expanded folders, as
// "Bstatus" stores them) and its restoring. The folders come through a
// source, so the platform's drives and special folders, and a failing or
// looping disk, are the window's and the tests' business.
#ifndef ORBELIN_EDITOR_SHELL_BROWSER_TREE_H
#define ORBELIN_EDITOR_SHELL_BROWSER_TREE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/status.h"
#include "editor/shell/editor_ini.h"

namespace shell {

struct BrowserEntry {
    std::string name;  // as shown
    std::string path;  // full path, or a parsing name of its own for a virtual folder
    bool folder = false;
    bool hidden = false;
    bool operator==(const BrowserEntry&) const = default;
};

class BrowserSource {
public:
    virtual ~BrowserSource() = default;
    // The items of a folder, in any order.
    virtual base::Result<std::vector<BrowserEntry>> List(std::string_view folderPath) = 0;
};

// Folders of a FileSystem; paths joined with a backslash. Nothing is
// hidden to it.
class FileSystemBrowserSource : public BrowserSource {
public:
    explicit FileSystemBrowserSource(base::FileSystem& fs) : fs_(fs) {}
    base::Result<std::vector<BrowserEntry>> List(std::string_view folderPath) override;

private:
    base::FileSystem& fs_;
};

std::string JoinBrowserPath(std::string_view folder, std::string_view name);

// Deeper than this no folder is enumerated: a junction or link that leads
// back to its own parent shows a finite tree instead of looping.
constexpr int kMaxBrowserDepth = 32;

class BrowserTree {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    struct Node {
        BrowserEntry entry;
        int level = 0;
        size_t parent = kNone;
        std::vector<size_t> children;
        bool enumerated = false;
        bool expanded = false;
    };

    BrowserTree(BrowserSource& source, std::vector<BrowserEntry> roots, bool showHidden = true);

    // Every node in node order: a node, then its children's subtrees.
    std::vector<size_t> NodeOrder() const;
    const Node& At(size_t node) const { return nodes_[node]; }
    size_t Size() const { return nodes_.size(); }
    const std::vector<size_t>& Roots() const { return roots_; }

    // Expands a folder node, enumerating it the first time; a folder that
    // cannot be listed (or lies too deep) shows no children. False for a node
    // that cannot have children.
    bool Expand(size_t node);
    void Collapse(size_t node);
    // A node whose path is p (first in node order), or kNone.
    size_t Find(std::string_view path) const;

    // Deletes every node and lists the roots again.
    void Reload();

    // Entry 0 the top visible node, then every expanded node in node order.
    std::vector<BrowserNode> State(size_t topNode) const;
    // Expands, entry by entry, every node of that level and path (entries
    // that no longer match expand nothing); answers the top node (the last
    // that matches entry 0), or kNone.
    size_t Restore(const std::vector<BrowserNode>& state);
    // Update browser: keeps the expanded folders and the top node over a
    // reload; answers the new top node.
    size_t Update(size_t topNode);

    bool ShowsHidden() const { return showHidden_; }

private:
    size_t AddNode(BrowserEntry entry, int level, size_t parent);

    BrowserSource& source_;
    std::vector<BrowserEntry> rootEntries_;
    bool showHidden_;
    std::vector<Node> nodes_;
    std::vector<size_t> roots_;
};

// The text a drop on a folder node copies into: its path with a backslash.
std::string DropFolder(std::string_view nodePath);
// Copies file into folder under its own name, never over a file there.
// Fails (and copies nothing) when the target exists or the copy fails.
[[nodiscard]] base::Status CopyIntoFolder(base::FileSystem& fs, std::string_view file, std::string_view folder);

// "Delete <path> ?", the question asked before a file goes.
std::string DeleteQuestion(std::string_view deleteWord, std::string_view path);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_BROWSER_TREE_H
