// Loading and saving a page's text as an 8-bit file through the file
// system seam. Line ends are written CR LF whatever the file had; a save
// goes through a temporary file that then replaces the old one, so a failed
// save leaves the file as it was.
#ifndef ORBELIN_UI_TEXTEDIT_SCRIPT_FILE_H
#define ORBELIN_UI_TEXTEDIT_SCRIPT_FILE_H

#include <string>

#include "base/file_system.h"

#include "ui/textedit/document.h"

namespace textedit {

struct FileStatus {
    bool ok = true;
    std::string message;  // what went wrong, naming the file
    explicit operator bool() const { return ok; }
};

// Replaces the document's text by the file's; on failure the document is
// left as it was.
[[nodiscard]] FileStatus LoadTextFile(base::FileSystem& fs, Document& document, const std::string& path);
// Writes the whole text; on success the document is unmodified and keeps its
// undo history when keepUndo says so; on failure nothing about it changes.
[[nodiscard]] FileStatus SaveTextFile(base::FileSystem& fs, Document& document, const std::string& path,
                                      bool keepUndo);

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_SCRIPT_FILE_H
