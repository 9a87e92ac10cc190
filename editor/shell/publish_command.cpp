/*
 * Connects the publishing wizard to the editor by passing its requests to the engine entries, file
 * system and pages held in one setup. Locating a text runs in stages: find the file that holds it,
 * open that file as a page, then select the first match there. The content key travels as a
 * result, so a failure to load it is reported when a key block is asked for.
 */
#include "editor/shell/publish_command.h"

#include <optional>

#include "base/ascii.h"
#include "editor/publish/publish_plan.h"
#include "editor/shell/editor_ini.h"
#include "ui/model/ini_file.h"
#include "ui/textedit/search.h"

namespace shell {

bool SelectFirstMatch(textedit::EditModel& editor, std::string_view text) {
    // The search starts at the page's first column itself: a text at the
    // very start of the file is found like any other.
    const std::optional<textedit::Position> match =
        textedit::FindForward(editor.document(), text, textedit::Position{0, 0}, textedit::FindOptions{});
    if (!match) return false;
    // The match is taken to lie on one line: five characters found at column 4 select columns 4 to
    // 9.
    editor.Select(*match, textedit::Position{match->line, match->column + static_cast<int>(text.size())});
    return true;
}

bool LocateInScript(base::FileSystem& fs, LocatePages& pages, const std::string& scriptPath,
                    std::string_view text) {
    const std::optional<std::string> file = FindFileHoldingText(fs, scriptPath, text);
    if (!file) return false;
    pages.LoadFile(*file);
    // Asked only after loading, because opening the file can change which page is active.
    TPage* active = pages.ActivePage();
    if (active == nullptr || !base::AsciiEqualNoCase(active->FileName, *file) || text.empty()) return true;
    // A page without an editor shows no text to select.
    if (!active->HasEditor()) return true;
    if (!SelectFirstMatch(active->Memo->editor(), text)) return false;
    pages.ShowSelection();
    return true;
}

std::string PublishScriptFile(const TPage* active, std::string_view untitledName) {
    if (active == nullptr || !active->IsScript || active->FileName == untitledName) return std::string();
    return active->FileName;
}

std::vector<std::string> EditorPublishServices::GetScriptStrings(const std::string& scriptPath) {
    std::optional<std::vector<std::string>> strings = ScriptStrings(*setup_.fs, setup_.compile, scriptPath);
    return strings ? std::move(*strings) : std::vector<std::string>{};
}

base::Status EditorPublishServices::PackScript(const std::string& scriptPath, const std::string& outputPath,
                                               uint16_t publishFlags) {
    return publish::PackScriptWithEngine(setup_.pack, scriptPath, outputPath, publishFlags);
}

bool EditorPublishServices::LocateInScript(const std::string& scriptPath, const std::string& text) {
    // Missing pages are answered with false; fs has no such test and must be set.
    if (setup_.pages == nullptr) return false;
    // The qualifier is needed: the plain name would find this member and not the free function.
    return shell::LocateInScript(*setup_.fs, *setup_.pages, scriptPath, text);
}

base::Result<publish::ContentKey> EditorContentKey(base::FileSystem& fs, const std::string& editorFolder) {
    std::string path = editorFolder;
    path.append(kEditorIniName);
    base::Result<ui::IniFile> settings = ui::IniFile::Load(fs, path);
    // The path goes in front so the message tells which settings file failed to load.
    if (!settings) return base::Status::Error(path + ": " + settings.Message());
    return publish::ContentKeyFromSettings(*settings);
}

base::Result<std::string> SettingsKeyBlockMaker::MakeKeyBlock() {
    if (!key_) return key_.GetStatus();
    publish::WrappedKeyBlockMaker maker(*key_);
    return maker.MakeKeyBlock();
}

std::string ProgramMakerPath(const std::string& editorFolder) {
    std::string path = editorFolder;
    // Plain appending, so editorFolder must already end in a separator.
    path.append(publish::kTarnwickLibraryName);
    return path;
}

}  // namespace shell
