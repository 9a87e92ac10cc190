// The project commands' effects on the disk. Extensions are matched whole
// against the Manager library's lists ("PG" is not a "JPG"), and a copy
// onto the very file it copies is no copy: a move then keeps its source.
#include "editor/shell/project_commands.h"

#include "base/ascii.h"
#include "editor/shell/script_paths.h"
#include "editor/shell/startup_rules.h"

namespace shell {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A slash is chosen only for a folder that has slashes and no backslash. "/home/p" gives a slash;
// "C:", an empty folder and a mixed path give a backslash.
char SeparatorOf(std::string_view folder) {
    return folder.find('\\') == std::string_view::npos && folder.find('/') != std::string_view::npos ? '/' : '\\';
}

// folder + sub (whose folders are separated by "\"), in folder's separator,
// ending in one.
std::string Under(std::string_view folder, std::string_view sub) {
    // "/home/p" with "AVO\mesh\" gives "/home/p/AVO/mesh/". The folder's own separators stay as
    // they are, and an empty sub just ends the folder in a separator.
    const char separator = SeparatorOf(folder);
    std::string path(folder);
    // An empty folder gets no separator, which would turn a relative path into one from the root.
    if (!path.empty() && !IsSeparator(path.back())) path += separator;
    for (char c : sub) path += IsSeparator(c) ? separator : c;
    if (!path.empty() && !IsSeparator(path.back())) path += separator;
    return path;
}

// Compares whole entries between semicolons without regard to case. An empty item would match an
// empty entry, as in "A;;B", so the caller keeps empty extensions out.
bool ListHolds(std::string_view list, std::string_view item) {
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string_view::npos) end = list.size();
        if (base::AsciiEqualNoCase(list.substr(start, end - start), item)) return true;
        start = end + 1;
    }
    return false;
}

// The first row that lists the extension decides, so the order of the rows counts. 0 means that no
// row has it.
int32_t FindExtensionKind(std::string_view extension, const std::vector<FileTypeRow>& fileTypes) {
    for (const FileTypeRow& row : fileTypes) {
        if (ListHolds(row.extensions, extension)) return row.kind;
    }
    return 0;
}

// Where the path's root ends: after "c:", "\\server\share" or a leading
// separator.
size_t RootLength(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') return 2;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        size_t separators = 0;
        for (size_t i = 2; i < path.size(); ++i) {
            // The second separator after the leading pair ends the share name: "\\srv\share\x"
            // gives 11. With no second one the whole path is root.
            if (IsSeparator(path[i]) && ++separators == 2) return i;
        }
        return path.size();
    }
    return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

}  // namespace

std::string DestinationFolderFor(std::string_view projectFolder, std::string_view path,
                                 const std::vector<FileTypeRow>& fileTypes) {
    std::string extension = ExtensionOf(path);
    // The extension comes with its dot, while the lists and the comparisons below are without it.
    if (!extension.empty()) extension.erase(0, 1);
    std::string_view sub = "AVO\\";
    switch (extension.empty() ? 0 : FindExtensionKind(extension, fileTypes)) {
        case 1: sub = "AVO\\picture\\"; break;
        case 2:
        case 16: sub = "AVO\\font\\"; break;
        case 3: sub = "AVO\\fx\\"; break;
        case 4: sub = "AVO\\mesh\\"; break;
        case 5: sub = "AVO\\filter\\"; break;
        case 6: sub = "AVO\\vector\\"; break;
        case 7: sub = "AVO\\database\\"; break;
        default: {
            // Script extensions are looked at only when the library gave no kind handled above, so
            // a listed kind wins over them. Anything else keeps "AVO\".
            const std::string upper = base::AsciiToUpper(extension);
            if (upper == "PQ" || upper == "PQB" || upper == "PQI") {
                sub = "include\\";
            } else if (upper == "PQM") {
                sub = "macro\\";
            } else if (upper == "PQT") {
                sub = "template\\";
            }
        }
    }
    return Under(projectFolder, sub);
}

base::Status MakeFolderPath(base::FileSystem& fs, std::string_view folder) {
    if (folder.empty()) return base::Status::Error("no folder given");
    const size_t root = RootLength(folder);
    // Starting one past the root keeps "C:" or a share from being made as a folder. For "C:\a\b"
    // the root is 2, and the prefixes tried are "C:\a" and then "C:\a\b", parents first.
    for (size_t i = root + 1; i <= folder.size(); ++i) {
        if (i < folder.size() && !IsSeparator(folder[i])) continue;
        const std::string_view prefix = folder.substr(0, i);
        // A prefix ending in a separator comes from a doubled or trailing one; its folder was
        // dealt with in an earlier round.
        if (IsSeparator(prefix.back()) || fs.IsFolder(prefix)) continue;
        // The first failure ends the walk, and parents made before it stay on the disk.
        if (base::Status made = fs.MakeFolder(prefix); !made) return made;
    }
    return base::Status::Ok();
}

base::Status MakeProjectFolder(base::FileSystem& fs, std::string_view folder) {
    // A folder that is already there is left as it is, without adding sub-folders.
    if (fs.IsFolder(folder)) return base::Status::Ok();
    std::string trimmed(folder);
    while (trimmed.size() > RootLength(trimmed) + 1 && IsSeparator(trimmed.back())) trimmed.pop_back();
    // Trailing separators are gone by now, except the one that belongs to the root, as in "C:\".
    if (base::Status made = fs.MakeFolder(trimmed); !made) return made;
    // The list names "AVO" before "AVO\visual" and "AVO\audio", so the parent exists when they are
    // made.
    for (std::string_view sub : kProjectSubFolders) {
        std::string path = Under(trimmed, sub);
        path.pop_back();
        if (base::Status made = fs.MakeFolder(path); !made) return made;
    }
    return base::Status::Ok();
}

std::vector<std::string> ExistingProjectFiles(base::FileSystem& fs, std::string_view folder,
                                              std::string_view name) {
    std::vector<std::string> existing;
    for (std::string_view extension : {".pq", ".pqp"}) {
        std::string path = Under(folder, "");
        path.append(name).append(extension);
        if (fs.IsFile(path)) existing.push_back(std::move(path));
    }
    return existing;
}

PlaceOutcome PlaceFile(base::FileSystem& fs, PlaceAction action, std::string_view source,
                       std::string_view destinationFolder, const AskUser& askOverwrite) {
    if (destinationFolder.empty()) {
        return {PlaceOutcome::Kind::kBadDestination, std::string(source), "Please give a destination folder."};
    }
    const std::string folder = Under(destinationFolder, "");
    if (base::Status made = MakeFolderPath(fs, folder); !made) {
        return {PlaceOutcome::Kind::kBadDestination, std::string(source),
                std::string("The destination folder cannot be made: ").append(made.Message())};
    }
    // The path starts as the source, so each early return below reports the file where it still
    // is.
    PlaceOutcome outcome{PlaceOutcome::Kind::kDone, std::string(source), {}};
    std::string target = folder;
    target.append(NamePart(source));
    if (SamePath(target, source)) return outcome;  // already there: nothing to copy or delete

    base::Result<std::string> bytes = fs.ReadAll(source);
    if (!bytes.IsOk()) {
        outcome.error = std::string(source).append(" could not be copied: ").append(bytes.Message());
        return outcome;
    }
    // Creating only a new file lets the write itself find out whether the target exists, so the
    // question is asked just when it is needed and no separate check can go stale.
    base::Status written = fs.WriteAll(target, bytes.Value(), base::WriteMode::kCreateNew);
    if (!written && written.Kind() == base::ErrorKind::kAlreadyExists) {
        // A No is not an error: the outcome stays kDone with the source path and an empty message.
        if (!askOverwrite(target + ": this file already exists. Overwrite it ?")) return outcome;
        written = base::SaveReplacing(fs, target, bytes.Value());
    } else if (!written) {
        (void)fs.Remove(target);  // a half-written new file is nobody's
    }
    // Covers both the first write and the replacing one, since the second puts its status in the
    // same variable.
    if (!written) {
        outcome.error = std::string(source).append(" could not be copied to ").append(target).append(": ").append(
            written.Message());
        return outcome;
    }
    outcome.path = target;
    // The source goes only after the copy is written. If deleting fails, the path still names the
    // copy and the error tells that the old file remains.
    if (action == PlaceAction::kMove) {
        if (base::Status removed = fs.Remove(source); !removed) {
            outcome.error = std::string(source).append(" could not be deleted: ").append(removed.Message());
        }
    }
    return outcome;
}

RelocateOutcome CopyFileTo(base::FileSystem& fs, PlaceAction action, std::string_view from, std::string_view target) {
    RelocateOutcome outcome;
    if (SamePath(from, target)) {
        outcome.copied = true;  // the file is where it should be; a move must not delete it
        return outcome;
    }
    base::Result<std::string> bytes = fs.ReadAll(from);
    // A failed read passes its status on, so reading and writing share the one error exit below.
    base::Status written = bytes.IsOk() ? base::SaveReplacing(fs, target, bytes.Value()) : bytes.GetStatus();
    if (!written) {
        outcome.error = written.Message();
        return outcome;
    }
    // Set before the deletion, so a move that cannot delete its old file reports both a copy and
    // an error.
    outcome.copied = true;
    if (action == PlaceAction::kMove) {
        if (base::Status removed = fs.Remove(from); !removed) outcome.error = removed.Message();
    }
    return outcome;
}

bool DeleteProjectFile(base::FileSystem& fs, std::string_view path, const AskUser& askDelete, std::string& error) {
    // Clearing first lets the caller tell a No, which gives false and an empty error, from a
    // failed deletion.
    error.clear();
    if (!askDelete(std::string(path))) return false;
    base::Status removed = fs.Remove(path);
    // A file that was already missing counts as deleted, so the project can forget an entry whose
    // file is gone.
    if (removed || removed.IsNotFound()) return true;
    error = removed.Message();
    return false;
}

}  // namespace shell
