// Reading and writing pages' files: see page_files.h.
#include "editor/shell/page_files.h"

#include "base/ascii.h"
#include "editor/shell/startup_rules.h"

namespace shell {
namespace {

// Puts the line end between lines and none after the last. A text that ends with a line break has
// an empty last line, so "a", "b", "" gives "a\r\nb\r\n" with CRLF and the final break is kept.
std::string TextWithLineEnds(const textedit::Document& document, LineEnd lineEnd) {
    const std::string_view end = LineEndText(lineEnd);
    std::string text;
    size_t size = 0;
    // Counts one line end per line, one more than is written, so the reserved size is enough for
    // the whole text.
    for (int i = 0; i < document.LineCount(); ++i) size += static_cast<size_t>(document.LineLength(i)) + end.size();
    text.reserve(size);
    for (int i = 0; i < document.LineCount(); ++i) {
        if (i > 0) text += end;
        text += document.Line(i);
    }
    return text;
}

}  // namespace

// The kHeader numbers count from one while the array counts from zero, hence the - 1 here and
// wherever a header value is used.
void SetEditorHeaderValues(HeaderValues& values, const EditorTexts& texts) {
    values[kHeaderScriptVersion - 1] = texts.scriptVersion;
    values[kHeaderEditorVersion - 1] = texts.editorVersion;
    values[kHeaderAuthor - 1] = texts.author;
    values[kHeaderAuthorKey - 1] = texts.authorKey;
}

// A missing file, a failed Stat and a folder all give nullopt, so callers see one case for "no
// file there".
std::optional<FileStamp> StampOf(base::FileSystem& fs, std::string_view path) {
    const base::Result<base::FileInfo> info = fs.Stat(path);
    if (!info || info->isFolder) return std::nullopt;
    return FileStamp{info->sizeBytes, info->modifiedUnixMs};
}

base::Result<HeaderCheck> LoadPageFile(base::FileSystem& fs, TPage& page, const std::string& path,
                                       const EditorTexts& texts) {
    // A read error returns before the page is touched, so a failed load leaves its text, name and
    // stamp as they were.
    base::Result<std::string> bytes = fs.ReadAll(path);
    if (!bytes) return bytes.GetStatus();
    const std::optional<FileStamp> stamp = StampOf(fs, path);
    HeaderCheck check = HeaderCheck::kNone;
    if (page.IsScript) {
        const ScriptFileParts parts = SplitScriptFile(*bytes);
        check = parts.check;
        // Only a valid header replaces the page's values. With any other result the page keeps the
        // values it had, apart from today's production date, and the caller learns the reason from
        // the returned check.
        if (check == HeaderCheck::kValid) {
            page.Header = parts.values;
            page.HasHeader = true;
        } else {
            page.Header[kHeaderProductionDate - 1] = texts.today;
        }
        // Runs after the file's values are taken over, so versions, author and author key come
        // from texts even when the header was valid.
        SetEditorHeaderValues(page.Header, texts);
        page.lineEnd = parts.lineEnd;
        page.Memo->document().SetText(parts.body);
    } else {
        page.lineEnd = DetectLineEnd(*bytes);
        page.Memo->document().SetText(*bytes);
    }
    page.Memo->editor().MoveTo({0, 0});
    page.FileName = path;
    page.stamp = stamp;
    return check;
}

bool TrimLineEnds(textedit::Document& document) {
    bool opened = false;
    document.BeginUpdate();
    for (int i = 0; i < document.LineCount(); ++i) {
        const std::string_view line = document.Line(i);
        const size_t keep = line.find_last_not_of(" \t") + 1;  // npos + 1 == 0: all blank
        if (keep == line.size()) continue;
        // The undo group is opened at the first line that needs trimming, so a document with
        // nothing to trim gets no empty undo step. When a group is already open, the deletions go
        // into that one.
        if (!opened && !document.UndoGroupOpen()) {
            document.BeginUndoGroup(kShellUndoGroup);
            opened = true;
        }
        // For "ab \t" keep is 2 and the size 4, so columns 2 to 4 go. Deleting within a line
        // leaves the line count alone, so the loop's index stays right.
        document.Delete({i, static_cast<int>(keep)}, {i, static_cast<int>(line.size())});
    }
    document.EndUpdate();
    if (opened) document.EndUndoGroup();
    return opened;
}

// The header is a parameter of its own so that SavePageFile can write new values before the page
// takes them over. Pages that are not scripts are written without a header.
std::string PageFileBytes(const TPage& page, const HeaderValues& header) {
    std::string body = TextWithLineEnds(page.Memo->document(), page.lineEnd);
    if (!page.IsScript) return body;
    std::string bytes = HeaderText(header, page.lineEnd);
    bytes += body;
    return bytes;
}

base::Status SavePageFile(base::FileSystem& fs, TPage& page, const std::string& path,
                          const SaveSettings& settings) {
    textedit::Document& document = page.Memo->document();
    if (settings.trimLines) TrimLineEnds(document);

    // Works on a copy: if the backup or the write fails, the page keeps its old header, file name
    // and stamp.
    HeaderValues header = page.Header;
    if (page.IsScript) {
        header[kHeaderScriptVersion - 1] = settings.texts.scriptVersion;
        header[kHeaderEditorVersion - 1] = settings.texts.editorVersion;
        header[kHeaderLastUpdate - 1] = settings.texts.today;
        if (settings.scriptNameAsFileName || header[kHeaderScriptName - 1].empty())
            header[kHeaderScriptName - 1] = ScriptNameOf(page.FileName);
    }
    const std::string bytes = PageFileBytes(page, header);

    // The backup is made before the file is replaced, and a failure here stops the save with the
    // existing file untouched. "demo.pq" is kept as "demo.pq.bak"; a first save has nothing to
    // keep.
    if (settings.writeBackup && fs.IsFile(path)) {
        base::Result<std::string> old = fs.ReadAll(path);
        if (!old) return old.GetStatus();
        if (base::Status kept = base::SaveReplacing(fs, path + ".bak", *old); !kept) return kept;
    }
    if (base::Status written = base::SaveReplacing(fs, path, bytes); !written) return written;

    if (page.IsScript) {
        page.Header = std::move(header);
        page.HasHeader = true;
    }
    page.FileName = path;
    // Taken after the write, so that CheckOutsideChange does not mistake the editor's own save for
    // a change from outside.
    page.stamp = StampOf(fs, path);
    document.MarkSaved(settings.keepUndo);
    return base::Status::Ok();
}

OpenKind KindOfFile(std::string_view path) {
    const std::string extension = ExtensionOf(path);
    if (IsScriptExtension(extension)) return OpenKind::kScript;
    if (base::AsciiEqualNoCase(extension, ".txt")) return OpenKind::kText;
    if (base::AsciiEqualNoCase(extension, ".pqp")) return OpenKind::kProject;
    // Every other extension ends up here, and so does a path without one.
    return OpenKind::kToolOrPlugin;
}

std::string WindowsPath(std::string_view path) {
    std::string result(path);
    for (char& c : result) {
        if (c == '/') c = '\\';
    }
    return result;
}

std::optional<std::string> SourceOfCompiled(std::string_view path) {
    if (!base::AsciiEqualNoCase(ExtensionOf(path), ".pqs")) return std::nullopt;
    // Cuts the four characters of ".pqs" in whatever case they were written: "demo.PQS" becomes
    // "demo.pq".
    std::string source(path.substr(0, path.size() - 4));
    source += ".pq";
    return source;
}

PluginTarget PluginTargetOf(int number) {
    if (number < 0) return {};
    // Below 1000 the number packs two values as high * 256 + low: 515 gives 2 and 3. From 1001 to
    // 1004 it names tools 1 to 4, while 1000 and anything above 1005 give kNothing.
    if (number < 1000) return {PluginTarget::Kind::kPlugin, 0, number / 256, number % 256};
    if (number >= 1001 && number <= 1004) return {PluginTarget::Kind::kTool, number - 1000, 0, 0};
    if (number == 1005) return {PluginTarget::Kind::kDataBuilder, 5, 0, 0};
    return {PluginTarget::Kind::kNothing, 0, 0, 0};
}

OutsideChange CheckOutsideChange(base::FileSystem& fs, const TPage& page) {
    // A page without a stamp has no file state to compare with, so it never reports a change.
    if (!page.stamp) return OutsideChange::kNone;
    const std::optional<FileStamp> now = StampOf(fs, page.FileName);
    // StampOf also gives nothing for a folder, so a folder now standing at the path counts as
    // deleted too.
    if (!now) return OutsideChange::kDeleted;
    return *now == *page.stamp ? OutsideChange::kNone : OutsideChange::kModified;
}

}  // namespace shell
