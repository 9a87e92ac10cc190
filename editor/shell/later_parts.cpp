// Every operation does nothing and claims nothing until its part lands,
// but for the keyword lists, which need only the engine; the page
// operations go to the main window's pages once they are there.
#include "editor/shell/later_parts.h"

#include "editor/shell/code_template_defaults.h"
#include "editor/shell/engine_vocabulary.h"
#include "editor/shell/launcher.h"

namespace shell {

// The null test comes first, so without attached pages nothing is loaded and the answer is false,
// the same as for a load that opened no page.
bool LaterParts::LoadFile(const std::string& path, const std::string& extraText) {
    return pages_ != nullptr && pages_->LoadFile(path, extraText);
}
std::vector<LaterParts::ModifiedPage> LaterParts::ModifiedPages() {
    return pages_ != nullptr ? pages_->ModifiedPages() : std::vector<ModifiedPage>{};
}
void LaterParts::ActivatePage(int pageNo) {
    if (pages_ != nullptr) pages_->ActivatePage(pageNo);
}
// Missing pages answer true here, not false: true means the page is still modified, so a caller is
// never told that an unsaved page was saved.
bool LaterParts::Enregistrer1Click(int pageNo) { return pages_ == nullptr || pages_->SavePage(pageNo); }
void LaterParts::ClosePages() {
    if (pages_ != nullptr) pages_->ClosePages();
}
// The range test has to come before the cast, since an index outside the lists would give a
// KeywordList with no list behind it. Entries go into the one table keywords_, which is not
// cleared here, so calls for different lists build up a shared vocabulary.
void LaterParts::FillKeywordList(int listIndex) {
    if (engine_ == nullptr || listIndex < 0 || listIndex >= kKeywordListCount) return;
    AddKeywordList(*engine_, static_cast<KeywordList>(listIndex), keywords_);
}
void LaterParts::UpdatePqnet() {
    // Calling an empty std::function throws std::bad_function_call, so the refresh is skipped
    // while no tree is attached.
    if (structure_) structure_();
}
void LaterParts::LoadProject(const std::string&) {}
void LaterParts::OpenProject(const std::string&) {}
bool LaterParts::ProjectOpen() const { return false; }
std::string LaterParts::ProjectMainFile() const { return {}; }
std::optional<std::string> LaterParts::OpenProjectPath() const { return std::nullopt; }
void LaterParts::AddToProject(std::string&) {}
void LaterParts::Save1Click() {}
void LaterParts::TogglePMenu(bool) {}
std::optional<std::string> LaterParts::ProjectTreeDragPath(const ui::Control&) const { return std::nullopt; }
void LaterParts::OpenProjectTreeSelection() {}
void LaterParts::ExpandNodes(const std::vector<BrowserNode>&) {}
std::vector<BrowserNode> LaterParts::BrowserState() { return {}; }
void LaterParts::AttachWindow(const ShellWindowParts&) {}
// -1 lets the caller tell "nobody takes this extension" from 0, "taken but nothing opened". The id
// stays as it was passed in.
int LaterParts::OpenWithPlugin(const std::string&, std::string&) { return -1; }
void LaterParts::InitPlugins() {}
void LaterParts::LanguageChanged() {}
void LaterParts::SkinChanged() {}
void LaterParts::ApplicationActivated(bool) {}
bool LaterParts::FindPluginForExtension(std::string_view) { return false; }
std::vector<LaterParts::OpenWithEntry> LaterParts::OpenWithCandidates(std::string_view) { return {}; }
void LaterParts::UnloadPlugins() {}
void LaterParts::ClearDataHandOver() {}
std::vector<ListedTool> LaterParts::BuiltInTools() { return {}; }
std::vector<ListedTool> LaterParts::EditorPlugins() { return {}; }
void LaterParts::InitSkins() {}
void LaterParts::LoadParserSettings() {}
void LaterParts::Style1Click() {}
// The shell:: prefix is needed: inside the class the bare name finds this method first, and it
// would call itself without end.
std::vector<std::string> LaterParts::DefaultCodeTemplates() { return shell::DefaultCodeTemplates(); }
void LaterParts::DoTemplate(const std::string& path, int headerLines) {
    if (templates_) templates_(path, headerLines);
}
void LaterParts::ScanScriptTemplates() {}
void LaterParts::FirstSamples() {
    // All three values come from AttachStarts, so a call before it does nothing and leaves the
    // samples for a later one.
    if (settings_ == nullptr || fs_ == nullptr || editorFolder_.empty()) return;
    // The samples go through this object's virtual LoadFile, so an override sees them, and without
    // attached pages each load fails and nothing is remembered as shown.
    const bool opened = OpenFirstSamples(*settings_, *fs_, editorFolder_,
                                         [this](const std::string& path) { return LoadFile(path, {}); });
    if (opened) ActivatePage(1);
}
bool LaterParts::CreateProject(const std::string&, const std::string&, bool) { return false; }
void LaterParts::MenuCommand(std::string_view handler, int tag) {
    // The pages' answer whether they knew the handler is dropped, so an unknown one passes
    // silently.
    if (pages_ != nullptr) pages_->MenuCommand(handler, tag);
}

}  // namespace shell
