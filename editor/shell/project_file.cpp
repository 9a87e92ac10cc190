// The project model and its file. Paths are Windows paths in the editor;
// the functions take "/" as well so the same rules serve the native tests'
// folders. The file itself always separates folders with "\".
#include "editor/shell/project_file.h"

#include <algorithm>
#include <charconv>

#include "base/ascii.h"
#include "editor/shell/script_paths.h"
#include "editor/shell/startup_rules.h"

namespace shell {
namespace {

// The order is that of Part, and the parser turns a header's index straight into a Part. The first
// four also serve as indexes into the groups when reading and writing, so a new header must not be
// put among them.
constexpr std::string_view kHeaders[] = {"[SRC]", "[AVO]", "[REG]", "[PAD]", "[OPF]", "[CUF]", "[MNF]", "[PLG]"};
// kNoPart is the parser's state before the first header; lines met in it are ignored.
enum Part { kSrc, kAvo, kReg, kPad, kOpf, kCuf, kMnf, kPlg, kNoPart };

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "c:", "\\server\share", "/" or "\" for a rooted path, "" for a relative one.
std::string_view RootOf(std::string_view path) {
    // The root stops before the separator: "C:\p\a.pq" gives "C:". ResolvePath puts the separator
    // back when it joins the parts.
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // Counts the separators after the leading pair. In "\\srv\share\dir" the second one
        // follows "share", so the root is "\\srv\share"; with fewer than two the whole path is the
        // root.
        size_t separators = 0;
        for (size_t i = 2; i < path.size(); ++i) {
            if (IsSeparator(path[i]) && ++separators == 2) return path.substr(0, i);
        }
        return path;
    }
    if (!path.empty() && IsSeparator(path[0])) return path.substr(0, 1);
    return {};
}

// The pieces are views into path, which must outlive them. Empty pieces are dropped, so doubled,
// leading and trailing separators do not matter: "\a\\b/" gives "a" and "b".
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> segments;
    size_t start = 0;
    // The loop runs one step past the last character so that the end of the text closes the last
    // piece as a separator would.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || IsSeparator(path[i])) {
            if (i > start) segments.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return segments;
}

// "/" is chosen only when the folder has a "/" and no "\"; a mixed folder or one without
// separators gets "\".
char SeparatorOf(std::string_view folder) {
    return folder.find('\\') == std::string_view::npos && folder.find('/') != std::string_view::npos ? '/' : '\\';
}

// CR, LF and CR LF each end one line, and blank lines are kept because some parts of the project
// file depend on line position. A break at the very end adds no empty line: "a\r\n\r\nb\r\n" gives
// "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as a blank line of its
        // own.
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

// The whole text must be a number: from_chars stops at the first foreign character, so "12x" fails
// the end check, while " 12", "+12" and a value too large for int fail or stop early as well.
std::optional<int> ParseNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Names are cut both when stored and when looked up, so a long name finds its own entry again. Two
// names that differ only past the limit share one entry.
std::string Cut(std::string_view name) { return std::string(name.substr(0, kMaxSectionNameChars)); }

// The ">" marks a file outside the project folder. It is part of the text SortGroups compares, so
// such files gather together within their group.
ProjectNode NodeOf(std::string_view fullPath, bool outside) {
    std::string text = outside ? ">" : "";
    text.append(NamePart(fullPath));
    return {std::string(fullPath), std::move(text)};
}

// Searches from the back so that among duplicates the latest entry wins; returns end() when
// nothing matches.
template <typename T, typename Match>
typename std::vector<T>::iterator FindLast(std::vector<T>& items, Match match) {
    for (auto it = items.end(); it != items.begin();) {
        --it;
        if (match(*it)) return it;
    }
    return items.end();
}

}  // namespace

// Drops the folders both paths share and climbs out of the rest with "..\": from "C:\p\" the file
// "C:\art\a.bmp" becomes "..\art\a.bmp". Folder names match without regard to ASCII case, and the
// result uses "\" whatever the input had.
std::string RelativePath(std::string_view folder, std::string_view path) {
    const std::string_view folderRoot = RootOf(folder);
    const std::string_view pathRoot = RootOf(path);
    // Nothing relative leads from one root to another, so a path on another drive or share, or one
    // without a root, comes back unchanged.
    if (!base::AsciiEqualNoCase(folderRoot, pathRoot) || pathRoot.empty()) return std::string(path);
    const std::vector<std::string_view> folderParts = Segments(folder.substr(folderRoot.size()));
    const std::vector<std::string_view> pathParts = Segments(path.substr(pathRoot.size()));
    size_t shared = 0;
    // The + 1 keeps the last piece of the path out of the match, so the file name is always
    // written. For the path "C:\p" seen from "C:\p" the result is "..\p" and not an empty line.
    while (shared < folderParts.size() && shared + 1 < pathParts.size() &&
           base::AsciiEqualNoCase(folderParts[shared], pathParts[shared])) {
        ++shared;
    }
    std::string relative;
    for (size_t i = shared; i < folderParts.size(); ++i) relative += "..\\";
    for (size_t i = shared; i < pathParts.size(); ++i) {
        if (i > shared) relative += '\\';
        relative.append(pathParts[i]);
    }
    return relative;
}

// The way back from RelativePath: "..\art\a.bmp" seen from "C:\p\" becomes "C:\art\a.bmp". An
// empty line stays empty and does not turn into the folder, which is how a project without a main
// file reads back.
std::string ResolvePath(std::string_view folder, std::string_view line) {
    if (line.empty()) return {};
    const char separator = SeparatorOf(folder);
    std::string joined;
    // An absolute line ignores the folder but still goes through the steps below, so its "." and
    // ".." pieces and its separators are tidied too.
    if (IsAbsolutePath(line)) {
        joined = line;
    } else {
        joined = folder;
        if (!joined.empty() && !IsSeparator(joined.back())) joined += separator;
        joined.append(line);
    }
    const std::string_view root = RootOf(joined);
    std::vector<std::string_view> kept;
    for (std::string_view segment : Segments(std::string_view(joined).substr(root.size()))) {
        if (segment == ".") continue;
        if (segment == "..") {
            // A ".." removes the folder before it. With nothing left to remove it is dropped under
            // a root, but kept in a relative path, so "..\..\a" keeps both steps.
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
            } else if (root.empty()) {
                kept.push_back(segment);
            }
            continue;
        }
        kept.push_back(segment);
    }
    std::string full(root);
    // The root "/" already ends in a separator; "C:" and a share do not, and need one here.
    if (!root.empty() && !IsSeparator(root.back())) full += separator;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) full += separator;
        full.append(kept[i]);
    }
    return full;
}

bool IsOutsideLine(std::string_view relativePath) {
    // A ".." segment, not any ".." in the text: "v1..2.png" lies inside.
    for (std::string_view segment : Segments(relativePath)) {
        if (segment == "..") return true;
    }
    return false;
}

// The script test comes first, so an extension it accepts never reaches the comparisons below.
// Those use the upper-cased extension, and whatever matches none of them, a file without an
// extension included, goes to kAvos.
ProjectGroup GroupOfFile(std::string_view path) {
    if (IsScriptExtension(path)) return ProjectGroup::kSources;
    const std::string extension = base::AsciiToUpper(ExtensionOf(path));
    if (extension == ".PQS") return ProjectGroup::kRegistered;
    if (extension == ".PQD" || extension == ".LST") return ProjectGroup::kPackedData;
    return ProjectGroup::kAvos;
}

// The array is indexed by the enum's value, so a new group needs its entry at the matching
// position.
int GroupCaptionIndex(ProjectGroup group) {
    constexpr int kIndexes[] = {146, 147, 148, 153};
    return kIndexes[static_cast<int>(group)];
}

std::optional<CaretLine> ParseCaretLine(std::string_view line) {
    const size_t first = line.find(':');
    if (first == std::string_view::npos) return std::nullopt;
    const size_t second = line.find(':', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto lineNo = ParseNumber(line.substr(0, first));
    const auto columnNo = ParseNumber(line.substr(first + 1, second - first - 1));
    const auto topLineNo = ParseNumber(line.substr(second + 1));
    if (!lineNo || !columnNo || !topLineNo) return std::nullopt;
    return CaretLine{*lineNo, *columnNo, *topLineNo};
}

// Page numbers count from 1, and 0 means that no page is to be selected. That covers a missing
// number, fewer than two open pages and a number out of range, such as 3 with two pages open.
int PageToMakeCurrent(std::optional<int> currentPageNo, int openPageCount) {
    if (!currentPageNo || openPageCount < 2) return 0;
    return *currentPageNo >= 1 && *currentPageNo <= openPageCount ? *currentPageNo : 0;
}

// Reads line by line, with the last header seen deciding what a line means. Headers must match the
// whole line exactly, case included. Paths are made full against folder here, so the content no
// longer depends on the file's place.
ProjectFileContent ParseProjectFile(std::string_view text, std::string_view folder) {
    ProjectFileContent content;
    const std::vector<std::string_view> lines = SplitLines(text);
    Part part = kNoPart;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const auto header = std::find(std::begin(kHeaders), std::end(kHeaders), line);
        if (header != std::end(kHeaders)) {
            part = static_cast<Part>(header - std::begin(kHeaders));
            continue;
        }
        switch (part) {
            case kSrc:
            case kAvo:
            case kReg:
            case kPad:
                if (line.empty()) break;
                content.groups[static_cast<size_t>(part)].push_back(
                    NodeOf(ResolvePath(folder, line), IsOutsideLine(line)));
                break;
            case kOpf: {
                std::string second;
                // A page takes two lines, its path and then its caret position or plugin id. The
                // second is consumed even when the path is blank, which keeps the following pairs
                // in step, and it is not tested for being a header.
                if (i + 1 < lines.size()) second = lines[++i];
                if (!line.empty()) content.openPages.emplace_back(ResolvePath(folder, line), std::move(second));
                break;
            }
            // The last line of the part counts; text that is no number leaves the page number
            // empty.
            case kCuf: content.currentPageNo = ParseNumber(line); break;
            case kMnf: content.mainFile = ResolvePath(folder, line); break;
            case kPlg:
                // A "}" opens a section and the lines after it are its keys. Key lines before the
                // first section have no owner and are dropped.
                if (!line.empty() && line.front() == '}') {
                    content.sections.push_back({Cut(line.substr(1)), {}});
                } else if (!line.empty() && !content.sections.empty()) {
                    // Only the first "=" splits the line, so a value may contain more of them:
                    // "a=b=c" is key "a" with value "b=c".
                    const size_t equals = line.find('=');
                    TKeyList key;
                    if (equals == std::string_view::npos) {
                        key.Value = line;
                    } else {
                        key.Key = Cut(line.substr(0, equals));
                        key.Value = line.substr(equals + 1);
                    }
                    content.sections.back().Keys.push_back(std::move(key));
                }
                break;
            case kNoPart: break;
        }
    }
    return content;
}

// Joins the parts without a separator, relying on Open and Rename to leave a folder that ends in
// one.
std::string Project::FilePath() const { return folder_ + name_ + ".pqp"; }

// Closing first drops the files and sections of the previous project. The arguments must not be
// views of this project's own strings, since Close resets those before the new values are copied.
// The lists start empty and are filled by TakeContent or Add.
void Project::Open(std::string_view folder, std::string_view name) {
    Close();
    active_ = true;
    folder_ = folder;
    if (!folder_.empty() && !IsSeparator(folder_.back())) folder_ += SeparatorOf(folder_);
    name_ = name;
}

// Assigning a fresh object resets every member at once, so a member added later is covered too.
void Project::Close() { *this = Project(); }

// Moves only the project file's own place and name. The listed files keep their full paths, and
// FileText works out new relative lines from the new folder.
void Project::Rename(std::string_view folder, std::string_view name) {
    folder_ = folder;
    if (!folder_.empty() && !IsSeparator(folder_.back())) folder_ += SeparatorOf(folder_);
    name_ = name;
}

// The comparison is exact, case and separators included, so pass the path in the spelling it was
// added with.
bool Project::InProject(std::string_view path) const {
    return active_ && std::find(files_.begin(), files_.end(), path) != files_.end();
}

bool Project::IsOutside(std::string_view path) const { return IsOutsideLine(RelativePath(folder_, path)); }

// Refuses a closed project, an empty path and a path already listed. Otherwise the file list, one
// group and, for a script, the main entries grow together; Remove and Relocate have to touch the
// same three.
bool Project::Add(std::string_view path) {
    if (!active_ || path.empty() || InProject(path)) return false;
    files_.emplace_back(path);
    const ProjectGroup group = GroupOfFile(path);
    groups_[static_cast<size_t>(group)].push_back(NodeOf(path, IsOutside(path)));
    if (IsScriptExtension(path)) mainEntries_.emplace_back(path);
    SortGroups();
    return true;
}

// Appends without looking for duplicates, so it belongs right after Open. A file's group comes
// from the header it stood under, not from its extension. Open pages and the current page number
// are not taken over and stay with the caller.
void Project::TakeContent(const ProjectFileContent& content) {
    for (size_t g = 0; g < groups_.size(); ++g) {
        for (const ProjectNode& node : content.groups[g]) {
            files_.push_back(node.path);
            groups_[g].push_back(node);
            if (g == static_cast<size_t>(ProjectGroup::kSources)) mainEntries_.push_back(node.path);
        }
    }
    mainFile_ = content.mainFile;
    sections_ = content.sections;
    SortGroups();
}

// Takes out the first match in each list and stops at the first group that has the file. A path
// that is not listed changes nothing.
void Project::Remove(std::string_view path) {
    auto entry = std::find(mainEntries_.begin(), mainEntries_.end(), path);
    if (entry != mainEntries_.end()) mainEntries_.erase(entry);
    auto file = std::find(files_.begin(), files_.end(), path);
    if (file != files_.end()) files_.erase(file);
    for (auto& group : groups_) {
        auto node = std::find_if(group.begin(), group.end(), [&](const ProjectNode& n) { return n.path == path; });
        if (node != group.end()) {
            group.erase(node);
            return;
        }
    }
}

// Differs from Remove in what it does with duplicates: the two path lists lose their last match,
// not their first, while every group loses all nodes with the path.
void Project::RemoveForPlugin(std::string_view path) {
    if (!active_) return;
    auto entry = FindLast(mainEntries_, [&](const std::string& p) { return p == path; });
    if (entry != mainEntries_.end()) mainEntries_.erase(entry);
    auto file = FindLast(files_, [&](const std::string& p) { return p == path; });
    if (file != files_.end()) files_.erase(file);
    for (auto& group : groups_) {
        std::erase_if(group, [&](const ProjectNode& n) { return n.path == path; });
    }
}

void Project::Relocate(std::string_view oldPath, std::string_view newPath) {
    for (std::string& entry : mainEntries_) {
        if (entry == oldPath) entry = newPath;
    }
    auto file = std::find(files_.begin(), files_.end(), oldPath);
    if (file != files_.end()) *file = newPath;
    for (auto& group : groups_) {
        for (ProjectNode& node : group) {
            // The new path is taken to lie inside the project, so the node is rebuilt without the
            // ">" mark. It stays in its group even if the extension differs.
            if (node.path == oldPath) node = NodeOf(newPath, false);
        }
    }
    if (mainFile_ == oldPath) mainFile_ = newPath;
    // The shown text may have changed, for instance from ">a.pq" to "a.pq", and with it the node's
    // place in the order.
    SortGroups();
}

// Only a listed script can be the main file; for another path the present choice stays and the
// result is false.
bool Project::SetMainFile(std::string_view path) {
    if (std::find(mainEntries_.begin(), mainEntries_.end(), path) == mainEntries_.end()) return false;
    mainFile_ = path;
    return true;
}

// Creates the section and the key if they are missing. Among duplicates it changes the last one,
// which is the one ReadSection finds, so a value just written is the value read back.
void Project::WriteSection(std::string_view section, std::string_view key, std::string_view value) {
    if (!active_) return;
    const std::string sectionName = Cut(section);
    const std::string keyName = Cut(key);
    auto found = FindLast(sections_, [&](const TExtraInfo& s) { return s.Section == sectionName; });
    if (found == sections_.end()) {
        sections_.push_back({sectionName, {}});
        // push_back may move the vector's storage, so the iterator is taken anew.
        found = sections_.end() - 1;
    }
    auto entry = FindLast(found->Keys, [&](const TKeyList& k) { return k.Key == keyName; });
    if (entry == found->Keys.end()) {
        found->Keys.push_back({keyName, std::string(value)});
    } else {
        entry->Value = value;
    }
}

std::optional<std::string> Project::ReadSection(std::string_view section, std::string_view key) const {
    if (!active_) return std::nullopt;
    const std::string sectionName = Cut(section);
    const std::string keyName = Cut(key);
    for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
        if (s->Section != sectionName) continue;
        for (auto k = s->Keys.rbegin(); k != s->Keys.rend(); ++k) {
            if (k->Key == keyName) return k->Value;
        }
        // Only the last section of that name is searched; an earlier duplicate is not consulted
        // when the key is missing. nullopt therefore means no such key, while a key with an empty
        // value gives an empty string.
        return std::nullopt;
    }
    return std::nullopt;
}

// Writes the parts in the order of kHeaders, in the form ParseProjectFile reads. Paths become
// relative to the project folder where they share its root, so the folder can be moved together
// with its files.
std::string Project::FileText(const std::vector<ProjectPage>& pages, int currentPageNo,
                              std::string_view untitledName) const {
    std::string text;
    auto line = [&](std::string_view content) { text.append(content).append("\r\n"); };
    for (size_t g = 0; g < groups_.size(); ++g) {
        line(kHeaders[g]);
        for (const ProjectNode& node : groups_[g]) line(RelativePath(folder_, node.path));
    }
    line(kHeaders[kOpf]);
    for (const ProjectPage& page : pages) {
        // A skipped page leaves out both of its lines, as the reader expects them in pairs.
        if (page.fileName == untitledName || page.fileName.starts_with(" :::")) continue;
        line(RelativePath(folder_, page.fileName));
        if (page.isScript) {
            line(std::to_string(page.caretLineNo)
                     .append(":")
                     .append(std::to_string(page.caretColumnNo))
                     .append(":")
                     .append(std::to_string(page.topLineNo)));
        } else {
            line(page.pluginId);
        }
    }
    line(kHeaders[kCuf]);
    line(std::to_string(currentPageNo));
    line(kHeaders[kMnf]);
    // The line is written even when there is no main file; the blank line reads back as an empty
    // path.
    line(mainFile_.empty() ? std::string() : RelativePath(folder_, mainFile_));
    line(kHeaders[kPlg]);
    for (const TExtraInfo& section : sections_) {
        line(std::string("}").append(section.Section));
        // The "=" is written even for an empty key. A key line that was read without one comes
        // back as "=value", which parses to the same empty key and value.
        for (const TKeyList& key : section.Keys) line(std::string(key.Key).append("=").append(key.Value));
    }
    return text;
}

base::Status Project::Write(base::FileSystem& fs, const std::vector<ProjectPage>& pages, int currentPageNo,
                            std::string_view untitledName) const {
    // Without this check a closed project, whose folder and name are empty, would be written to a
    // file called ".pqp".
    if (!active_) return base::Status::Error("no project is open");
    return base::SaveReplacing(fs, FilePath(), FileText(pages, currentPageNo, untitledName));
}

void Project::SortGroups() {
    for (auto& group : groups_) {
        // The sort is stable, so files of the same name from different folders keep the order they
        // were added in. FileText writes the groups in this order too.
        std::stable_sort(group.begin(), group.end(), [](const ProjectNode& a, const ProjectNode& b) {
            return base::AsciiCompareNoCase(a.text, b.text) < 0;
        });
    }
}

}  // namespace shell
