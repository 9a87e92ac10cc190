// Text files through the System library: see script_file.h.
#include "ui/textedit/script_file.h"

#include <limits>
#include <string_view>

#include "system/system.h"

namespace textedit {

FileStatus LoadTextFile(Document& document, const std::string& path) {
    const LoadedBuffer buffer = FileLoad(path.c_str());
    if (buffer.data == nullptr) return {false, "cannot read \"" + path + "\""};
    document.SetText(
        std::string_view(static_cast<const char*>(buffer.data), static_cast<size_t>(buffer.length)));
    FreeMemory(buffer.data);
    return {};
}

FileStatus SaveTextFile(Document& document, const std::string& path, bool keepUndo) {
    const std::string text = document.Text();
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return {false, "\"" + path + "\" is too large to save"};
    }
    if (FileSave(path.c_str(), text.data(), static_cast<int32_t>(text.size())) != 1) {
        return {false, "cannot write \"" + path + "\""};
    }
    document.MarkSaved(keepUndo);
    return {};
}

}  // namespace textedit
