// Text files through the file system seam: see script_file.h.
#include "ui/textedit/script_file.h"

#include <string_view>

namespace textedit {

FileStatus LoadTextFile(base::FileSystem& fs, Document& document, const std::string& path) {
    const base::Result<std::string> bytes = fs.ReadAll(path);
    // Returns before SetText, so a failed read does not touch the document.
    if (!bytes) return {false, "cannot read \"" + path + "\""};
    document.SetText(*bytes);
    return {};
}

FileStatus SaveTextFile(base::FileSystem& fs, Document& document, const std::string& path, bool keepUndo) {
    // MarkSaved must wait for the write to succeed; otherwise a failed save would leave the
    // document looking unmodified.
    if (!base::SaveReplacing(fs, path, document.Text())) return {false, "cannot write \"" + path + "\""};
    document.MarkSaved(keepUndo);
    return {};
}

}  // namespace textedit
