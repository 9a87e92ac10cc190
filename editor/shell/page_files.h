// Reading a page's file and writing it back: a script's header is taken
// off and put back (script_header.h), line ends are kept as the file has
// them and every byte of the lines travels unchanged, NUL bytes included.
// A save goes through a sibling temporary file that then replaces the old
// one, so a save that fails anywhere leaves the old file as it was and the
// page modified under its old name. Also: where a file goes by its kind,
// and whether another program changed or deleted a page's file.
#ifndef ORBELIN_EDITOR_SHELL_PAGE_FILES_H
#define ORBELIN_EDITOR_SHELL_PAGE_FILES_H

#include <optional>
#include <string>
#include <string_view>

#include "base/file_system.h"
#include "base/status.h"
#include "editor/shell/page_list.h"
#include "editor/shell/script_header.h"

namespace shell {

// The running editor's texts for the first header lines, and today's date
// as "mm.dd.yyyy".
struct EditorTexts {
    std::string scriptVersion;
    std::string editorVersion;
    std::string author;
    std::string authorKey;
    std::string today;
};

// Header values 1 to 4 come from the editor, never from a file.
void SetEditorHeaderValues(HeaderValues& values, const EditorTexts& texts);

// Fills the page's editor from the file; a script page takes a valid
// header off the text into its header values. Says what the file's header
// looked like (kNone for a text page). On failure the page is unchanged.
base::Result<HeaderCheck> LoadPageFile(base::FileSystem& fs, TPage& page, const std::string& path,
                                       const EditorTexts& texts);

struct SaveSettings {
    bool trimLines = false;   // blanks and tabs at line ends go first
    bool writeBackup = false;  // the old file is kept as path + ".bak"
    bool keepUndo = true;
    bool scriptNameAsFileName = false;
    EditorTexts texts;
};

// The group id of the editor shell's multi-step changes.
constexpr int kShellUndoGroup = 34;

// Writes the page to path. On success the page takes the path as its name,
// its header values as written and is unmodified. On failure (the backup
// included) the old file and the page's name, header and modified flag are
// as they were; only the trimming of line ends, an edit of its own, stays.
base::Status SavePageFile(base::FileSystem& fs, TPage& page, const std::string& path,
                          const SaveSettings& settings);

// The file's bytes for the page as a save writes them.
std::string PageFileBytes(const TPage& page, const HeaderValues& header);

// Removes blanks and tabs at line ends as one undo step; false when no line
// had any.
bool TrimLineEnds(textedit::Document& document);

// Where LoadFile sends a file, by its extension.
enum class OpenKind { kScript, kText, kProject, kToolOrPlugin };
OpenKind KindOfFile(std::string_view path);
// Every "/" as "\".
std::string WindowsPath(std::string_view path);
// A compiled script opens as its source beside it: the path with ".pq" for
// ".pqs" (any case); nothing for other files.
std::optional<std::string> SourceOfCompiled(std::string_view path);

// What the plug-in host's number for an extension asks LoadFile to do.
struct PluginTarget {
    enum class Kind {
        kNobody,       // -1: no tool or plug-in takes the extension
        kTool,         // 1001 to 1004: a built-in tool page opens the file
        kDataBuilder,  // 1005: the open data file builder page reads it
        kNothing,      // 1000 and above 1005
        kPlugin,       // 0 to 999: entry of an editor plug-in
    };
    Kind kind = Kind::kNobody;
    int toolNo = 0;
    int pluginIndex = 0;  // from 0
    int entryIndex = 0;   // from 0
    bool operator==(const PluginTarget&) const = default;
};
PluginTarget PluginTargetOf(int number);

// A change another program made to a page's file since the editor last
// read or wrote it.
enum class OutsideChange { kNone, kModified, kDeleted };
OutsideChange CheckOutsideChange(base::FileSystem& fs, const TPage& page);
// The file as it is now; nothing when it is not there.
std::optional<FileStamp> StampOf(base::FileSystem& fs, std::string_view path);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_PAGE_FILES_H
