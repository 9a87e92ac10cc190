// The open project without its window: its folder and name, its files in
// the order they were added, the four groups of the project tree, the main
// script, the sections editor plug-ins keep in it, and the ".pqp" file that
// holds them. The file is 8-bit text with CR LF line ends, its paths
// relative to the project folder; it is written through a sibling
// temporary file, so a failed write leaves the old file as it was.
#ifndef ORBELIN_EDITOR_SHELL_PROJECT_FILE_H
#define ORBELIN_EDITOR_SHELL_PROJECT_FILE_H

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/status.h"

namespace shell {

// ---- Paths ------------------------------------------------------------------------

// The path relative to folder: the leading folders both share (letters
// without case) are dropped, one "..\" stands for each folder level left of
// folder, then the rest of path; a path on another drive or share stays
// whole. Written with "\" whatever separators the inputs use.
std::string RelativePath(std::string_view folder, std::string_view path);
// A line of the project file as a full path: a relative line is taken from
// folder (with folder's separator), "." and ".." resolved.
std::string ResolvePath(std::string_view folder, std::string_view line);
// A relative path that climbs out of its folder (a ".." segment); a file on
// another drive counts as inside.
bool IsOutsideLine(std::string_view relativePath);

// ---- The tree's groups -------------------------------------------------------------

enum class ProjectGroup { kSources = 0, kAvos = 1, kRegistered = 2, kPackedData = 3 };
constexpr int kProjectGroupCount = 4;
// Scripts go to Sources, ".pqs" to Registered, ".pqd" and ".lst" to
// Packed Data, everything else to AVOs.
ProjectGroup GroupOfFile(std::string_view path);
// The main window's string of each group's caption: 146, 147, 148, 153.
int GroupCaptionIndex(ProjectGroup group);

struct ProjectNode {
    std::string path;  // the full path of its Files entry
    std::string text;  // ">" when outside, then the file name
    bool operator==(const ProjectNode&) const = default;
};

// ---- Plug-in sections ----------------------------------------------------------------

constexpr size_t kMaxSectionNameChars = 255;
struct TKeyList {
    std::string Key;
    std::string Value;
    bool operator==(const TKeyList&) const = default;
};
struct TExtraInfo {
    std::string Section;
    std::vector<TKeyList> Keys;
    bool operator==(const TExtraInfo&) const = default;
};
using TExtraList = std::vector<TExtraInfo>;

// ---- The project file ------------------------------------------------------------------

// A page as the project file remembers it: a script page's caret (1-based
// line, column and first visible line), any other page's plug-in id.
struct ProjectPage {
    std::string fileName;
    bool isScript = false;
    int caretLineNo = 1;
    int caretColumnNo = 1;
    int topLineNo = 1;
    std::string pluginId;
    bool operator==(const ProjectPage&) const = default;
};

// What a project file holds, its paths full.
struct ProjectFileContent {
    std::array<std::vector<ProjectNode>, kProjectGroupCount> groups;
    // Each open page: its path and the second line (caret or plug-in id).
    std::vector<std::pair<std::string, std::string>> openPages;
    std::optional<int> currentPageNo;  // as written; nothing when not a number
    std::string mainFile;
    TExtraList sections;
};

// Reads the text of a project file in folder; lines before the first
// header and unknown headers' lines are ignored.
ProjectFileContent ParseProjectFile(std::string_view text, std::string_view folder);

// The caret line "12:5:3" as three numbers; nothing when it is not that.
struct CaretLine {
    int lineNo = 1;
    int columnNo = 1;
    int topLineNo = 1;
    bool operator==(const CaretLine&) const = default;
};
std::optional<CaretLine> ParseCaretLine(std::string_view line);

// The page a read [CUF] makes current once the pages are open (1-based),
// or 0 to leave the last opened page current.
int PageToMakeCurrent(std::optional<int> currentPageNo, int openPageCount);

class Project {
public:
    bool Active() const { return active_; }
    const std::string& Folder() const { return folder_; }
    const std::string& Name() const { return name_; }
    // Folder + Name + ".pqp".
    std::string FilePath() const;
    const std::vector<std::string>& Files() const { return files_; }
    const std::string& MainFile() const { return mainFile_; }
    const TExtraList& PluginSections() const { return sections_; }
    const std::vector<ProjectNode>& Group(ProjectGroup group) const {
        return groups_[static_cast<size_t>(group)];
    }
    // The "Set main file" entries: every script added, in order.
    const std::vector<std::string>& MainFileEntries() const { return mainEntries_; }

    // Opens an empty project; folder gets a trailing separator.
    void Open(std::string_view folder, std::string_view name);
    // Forgets everything of the project.
    void Close();
    // The folder and name after Save As; the files stay where they are.
    void Rename(std::string_view folder, std::string_view name);

    // Files holds exactly that text (letter case counts).
    bool InProject(std::string_view path) const;
    // Whether the file would be added outside the project folder, and so is
    // offered a place inside it first.
    bool IsOutside(std::string_view path) const;
    // Appends the file to Files and its node to its group (with its "Set
    // main file" entry for a script), then sorts the groups. False, with
    // nothing changed, without a project or when it is in already.
    bool Add(std::string_view path);
    // Takes the project file's content in as LoadProject reads it (groups
    // from the parts, not the extensions).
    void TakeContent(const ProjectFileContent& content);

    // Removes the file's entry, Files entry and node (the tree commands).
    void Remove(std::string_view path);
    // The plug-in service: the last "Set main file" entry and the last
    // Files entry of that path, and every node carrying it.
    void RemoveForPlugin(std::string_view path);
    // The file copied or moved into the project: its entry, Files entry,
    // node (now without marker) and main script follow.
    void Relocate(std::string_view oldPath, std::string_view newPath);

    // Makes the script of that "Set main file" entry the main script; false
    // when no entry has the path.
    bool SetMainFile(std::string_view path);

    // The plug-in data: the last occurrence of a section and key counts,
    // for reads and writes alike; a missing one is appended. Names are cut
    // to 255 characters.
    void WriteSection(std::string_view section, std::string_view key, std::string_view value);
    std::optional<std::string> ReadSection(std::string_view section, std::string_view key) const;

    // The text of the project file: the groups' nodes in tree order, the
    // open pages (without "Untitled" and file-less plug-in pages), the
    // current page counted among all pages, the main script and the
    // plug-in sections.
    std::string FileText(const std::vector<ProjectPage>& pages, int currentPageNo,
                         std::string_view untitledName) const;
    // Writes FileText to FilePath() whole or not at all.
    base::Status Write(base::FileSystem& fs, const std::vector<ProjectPage>& pages, int currentPageNo,
                       std::string_view untitledName) const;

private:
    void SortGroups();

    bool active_ = false;
    std::string folder_;
    std::string name_;
    std::vector<std::string> files_;
    std::string mainFile_;
    TExtraList sections_;
    std::array<std::vector<ProjectNode>, kProjectGroupCount> groups_;
    std::vector<std::string> mainEntries_;
};

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_PROJECT_FILE_H
