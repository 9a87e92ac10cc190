// What the project commands do to files, without their dialogs: the folders
// of a new project, where a file brought in from outside is offered a
// place, the copy / move / keep choice, "Copy to project" and "Move to
// project" of the tree, and deleting a project file. Every question (may a
// file be overwritten, may it be deleted) goes to the caller's callback
// before anything is touched, so nothing is overwritten or deleted unasked.
#ifndef ORBELIN_EDITOR_SHELL_PROJECT_COMMANDS_H
#define ORBELIN_EDITOR_SHELL_PROJECT_COMMANDS_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/status.h"
#include "editor/shell/plugin_registry.h"

namespace shell {

// The sub-folders a new project folder gets.
constexpr std::string_view kProjectSubFolders[] = {"include", "macro", "AVO", "AVO\\visual", "AVO\\audio"};

// The folder under the project folder a file of that path is offered
// ("AVO\picture\" and so on, written with the project folder's separator
// and ending in one): by the Manager library's file kind of its extension,
// else by its script extension, else "AVO\".
std::string DestinationFolderFor(std::string_view projectFolder, std::string_view path,
                                 const std::vector<FileTypeRow>& fileTypes);

// Makes the folder with every missing parent.
base::Status MakeFolderPath(base::FileSystem& fs, std::string_view folder);

// A new project's folder: when it is not there it is made, with the
// project sub-folders.
base::Status MakeProjectFolder(base::FileSystem& fs, std::string_view folder);

// The files creating a project named name in folder would overwrite
// ("<Name>.pq" and "<Name>.pqp"), those that are there already.
std::vector<std::string> ExistingProjectFiles(base::FileSystem& fs, std::string_view folder,
                                              std::string_view name);

// A question to the user; true for Yes.
using AskUser = std::function<bool(const std::string& question)>;

// The copy / move / keep dialog's Copy and Move: the file is copied into
// destinationFolder under its own name (made with its parents when
// missing), an existing target replaced only when askOverwrite says Yes;
// Move then deletes the source.
struct PlaceOutcome {
    enum class Kind {
        kBadDestination,  // the folder is empty or cannot be made: the dialog stays open
        kDone,            // the dialog closes and path is added
    };
    Kind kind = Kind::kDone;
    std::string path;   // the copy, or the source when the copy did not happen
    std::string error;  // what went wrong, for an error box; empty when nothing did
};
enum class PlaceAction { kCopy, kMove };
PlaceOutcome PlaceFile(base::FileSystem& fs, PlaceAction action, std::string_view source,
                       std::string_view destinationFolder, const AskUser& askOverwrite);

// "Copy to project" / "Move to project" of the tree: copies the file to
// target (replacing a file there; the save dialog asked), and for a move
// deletes the old file. A move whose old file cannot be deleted still
// succeeds, with the failure in its message.
struct RelocateOutcome {
    bool copied = false;
    std::string error;  // empty when everything was done
};
RelocateOutcome CopyFileTo(base::FileSystem& fs, PlaceAction action, std::string_view from, std::string_view target);

// "Delete file": asks (askDelete gets the path), then deletes the file from the disk. True when the
// file is gone and the project may forget it; false when the user said No
// or the file could not be deleted (error then says why).
bool DeleteProjectFile(base::FileSystem& fs, std::string_view path, const AskUser& askDelete, std::string& error);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_PROJECT_COMMANDS_H
