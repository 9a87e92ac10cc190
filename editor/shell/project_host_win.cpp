// Projects in the main window: see project_host_win.h.
#include "editor/shell/project_host_win.h"

#include "editor/shell/page_list.h"
#include "editor/shell/pages_win.h"
#include "editor/shell/prefs_record.h"
#include "editor/shell/project_commands.h"
#include "editor/shell/project_dialogs_win.h"
#include "editor/shell/script_paths.h"
#include "editor/shell/startup_rules.h"
#include "ui/dialogs/message_dialog_win.h"
#include "ui/locale/main_strings.h"
#include "ui/model/menu_model.h"
#include "ui/textedit/view_win.h"
#include "ui/win/common_dialogs_win.h"
#include "ui/win/form_win.h"
#include "ui/win/pages_win.h"
#include "ui/win/menu_win.h"
#include "ui/win/views_win.h"

namespace shell {
namespace {

constexpr int kProjectTabIcon = 25;
// Menu items that make sense only with a project open. TogglePMenu looks them up by name and skips
// a name the menu doesn't have.
constexpr const char* kProjectCommands[] = {"Save1",       "SaveAs1",     "Close1",   "AddFile1",
                                            "RemoveFile1", "Deletefile1", "setpmain", "Execute2"};

int Ask(const std::string& text, dialogs::DialogType type, dialogs::ButtonSet buttons) {
    return dialogs::CustomMessageDlg(text, type, buttons);
}

}  // namespace

EditorParts::EditorParts(base::FileSystem& fs, LibraryLoader& loader) : PluginHostParts(fs, loader) {}

EditorParts::~EditorParts() = default;

// Nothing is returned without a project, so callers needn't tell a bare ".pqp" from a real path.
std::optional<std::string> EditorParts::OpenProjectPath() const {
    if (!project_.Active()) return std::nullopt;
    return project_.FilePath();
}

void EditorParts::TogglePMenu(bool projectOpen) {
    if (parts_.menu == nullptr) return;
    for (const char* name : kProjectCommands) {
        if (ui::MenuItem* item = parts_.menu->Find(name)) item->SetVisible(projectOpen);
    }
}

// Updates the list first and then the eight menu items from it. With three paths, PRecent1 to
// PRecent3 get captions and PRecent4 to PRecent8 are hidden.
void EditorParts::PutRecentProject(const std::string& path) {
    if (parts_.recentProjects == nullptr) return;
    std::vector<std::string>& recent = *parts_.recentProjects;
    AddRProject(recent, path);
    for (int n = 1; n <= 8 && parts_.menu != nullptr; ++n) {
        ui::MenuItem* item = parts_.menu->Find("PRecent" + std::to_string(n));
        if (item == nullptr) continue;
        // The size is tested before the element is read; item n shows element n - 1.
        const bool shown = n <= static_cast<int>(recent.size()) && !recent[static_cast<size_t>(n - 1)].empty();
        if (shown) item->SetCaption(RecentCaption(n, recent[static_cast<size_t>(n - 1)]));
        item->SetVisible(shown);
    }
}

// ---- the tree ------------------------------------------------------------------------

void EditorParts::ShowTree() {
    // sheet_ doubles as the sign that the tree is up, so a second call changes nothing. The
    // project must be open by now, as its name becomes the page's caption.
    if (parts_.leftPanel == nullptr || sheet_ != nullptr) return;
    sheet_ = &parts_.leftPanel->AddPage(project_.Name(), kProjectTabIcon + 1);
    ui::TreeView::CreateArgs args;
    args.name = "ProjectTree";
    args.align = ui::Align::Client;
    tree_ = &sheet_->Add<ui::TreeView>(args);
    tree_->onNodeDblClick = [this](ui::TreeNode node) {
        // A file node's data points to a string owned by nodePaths_. Group nodes are added without
        // a path, so a double-click on one opens nothing.
        const auto* path = reinterpret_cast<const std::string*>(tree_->NodeData(node));
        if (path != nullptr) OpenTreeFile(*path);
    };
    // Its nodes are dragged onto pages and the window (main_window_browser_win.cpp
    // takes them there); the tree itself is no place to drop anything.
    tree_->onBeginDrag = [this](ui::TreeNode) { tree_->BeginDrag(); };
    tree_->onDragOver = [](ui::Control&, ui::Point, bool& accept) { accept = false; };
    tree_->onMouseUp = [this](ui::MouseButton button, ui::ShiftState, ui::Point at) {
        if (button == ui::MouseButton::Right) ShowTreeMenu(at);
    };
    tree_->onKeyDown = [this](uint16_t& key, ui::ShiftState) { TreeKey(key); };
    parts_.leftPanel->SetVisible(true);
    // The page was just appended, so its index is the count minus one.
    parts_.leftPanel->SetActivePage(parts_.leftPanel->PageCount() - 1);
    // Comes after tree_ is set, because FillTree leaves the tree alone while that is null.
    FillTree();
}

void EditorParts::RemoveTree() {
    if (sheet_ == nullptr || parts_.leftPanel == nullptr) return;
    // The index is looked up while sheet_ still points to the page. Both pointers are then cleared
    // before the page is deleted, so a call arriving during the deletion finds no tree instead of
    // a dying one.
    const int index = parts_.leftPanel->IndexOf(*sheet_);
    tree_ = nullptr;
    sheet_ = nullptr;
    if (index >= 0) parts_.leftPanel->DeletePage(index);
    if (parts_.leftPanel->PageCount() > 0) parts_.leftPanel->SetActivePage(0);
    // Freed last, since the nodes hold bare pointers to these strings until their page is gone.
    nodePaths_.clear();
}

// Rebuilds the main script menu and the tree from project_. Call it after any change to files,
// groups, main script or language. The menu comes first because it must be refreshed even when no
// tree is shown.
void EditorParts::FillTree() {
    FillMainFileMenu();
    if (tree_ == nullptr) return;
    tree_->Clear();
    // Only after the tree is cleared, as its nodes point into these strings.
    nodePaths_.clear();
    for (int g = 0; g < kProjectGroupCount; ++g) {
        const auto group = static_cast<ProjectGroup>(g);
        ui::TreeNode groupNode = tree_->AddNode(nullptr, parts_.language->Text(GroupCaptionIndex(group)));
        for (const ProjectNode& node : project_.Group(group)) {
            // Each path gets its own allocation, so its address stays the same when the vector
            // grows and the node's pointer remains valid.
            nodePaths_.push_back(std::make_unique<std::string>(node.path));
            std::string text = node.text;
            // The main script is marked at the end of the text, which leaves a leading ">" where
            // ShowTreeMenu looks for it.
            if (group == ProjectGroup::kSources && node.path == project_.MainFile()) text += "  *";
            tree_->AddNode(groupNode, text, -1, -1, reinterpret_cast<intptr_t>(nodePaths_.back().get()));
        }
        tree_->Expand(groupNode);
    }
}

// Rebuilds the submenu from the project's entries; with no project there are none and it ends up
// empty.
void EditorParts::FillMainFileMenu() {
    ui::MenuItem* menu = parts_.menu != nullptr ? parts_.menu->Find("setpmain") : nullptr;
    if (menu == nullptr) return;
    menu->Clear();
    for (const std::string& path : project_.MainFileEntries()) {
        ui::MenuItem::Args args;
        // The caption shows the file name alone, so two scripts of the same name look alike here.
        // The click handler therefore holds its own copy of the full path.
        args.caption = std::string(NamePart(path));
        args.checked = path == project_.MainFile();
        args.onClick = [this, path](ui::MenuItem&) {
            if (project_.SetMainFile(path)) FillTree();
        };
        menu->Add(args);
    }
}

// Gives an empty string without a tree, without a selection and for a group node. Callers take
// empty to mean that no file is chosen.
std::string EditorParts::SelectedPath() const {
    if (tree_ == nullptr) return {};
    const ui::TreeNode node = tree_->Selected();
    const auto* path = node != nullptr ? reinterpret_cast<const std::string*>(tree_->NodeData(node)) : nullptr;
    return path != nullptr ? *path : std::string();
}

// Walks the tree's two levels, groups and then their files, and selects the first node whose path
// matches exactly, letter case included. The selection is untouched when none does.
bool EditorParts::SelectFile(const std::string& path) {
    if (tree_ == nullptr) return false;
    for (ui::TreeNode group = tree_->FirstChild(nullptr); group != nullptr; group = tree_->NextSibling(group)) {
        for (ui::TreeNode node = tree_->FirstChild(group); node != nullptr; node = tree_->NextSibling(node)) {
            const auto* nodePath = reinterpret_cast<const std::string*>(tree_->NodeData(node));
            if (nodePath == nullptr || *nodePath != path) continue;
            tree_->Select(node);
            return true;
        }
    }
    return false;
}

// The menu belongs to file nodes: the node under the pointer is selected
// first, and only the commands that apply to its file show.
void EditorParts::ShowTreeMenu(ui::Point at) {
    if (tree_ == nullptr || parts_.projectPopup == nullptr) return;
    const ui::TreeNode node = tree_->NodeAt(at);
    // A node without a parent is a group caption, which has no menu.
    if (node == nullptr || tree_->ParentOf(node) == nullptr) return;
    // Must come before SelectedPath, which reads the selection. The menu's commands read it again
    // when they run.
    tree_->Select(node);
    const std::string path = SelectedPath();
    // The marker in the text tells whether the file is outside. A Windows file name can't contain
    // ">", so a name never passes for a marker.
    const bool outside = tree_->NodeText(node).starts_with(">");
    ui::MenuModel& menu = parts_.projectPopup->Model();
    if (ui::MenuItem* item = menu.Find("Setasmainfile1")) item->SetVisible(IsScriptExtension(path));
    if (ui::MenuItem* item = menu.Find("Copytoproject1")) item->SetVisible(outside);
    if (ui::MenuItem* item = menu.Find("Movetoproject1")) item->SetVisible(outside);
    // The point is relative to the tree, while the popup is placed in screen coordinates.
    POINT screen{at.x, at.y};
    ClientToScreen(tree_->Handle(), &screen);
    parts_.projectPopup->Popup(parts_.form->Handle(), screen.x, screen.y);
}

// Handles Delete and Enter for a selected file and sets the key to 0 for those two. With a group
// or nothing selected, the key is left as it came.
void EditorParts::TreeKey(uint16_t& key) {
    const std::string path = SelectedPath();
    if (path.empty()) return;
    if (key == VK_DELETE) {
        key = 0;
        const std::string question = parts_.language->Text(26) + " " + path + " " + parts_.language->Text(27) + " ?";
        // The question is asked here because RemoveFile1Click(0) asks none. It only takes the file
        // out of the project; the file itself stays on disk.
        if (Ask(question, dialogs::DialogType::kWarning, dialogs::kButtonsYesNo) == dialogs::kResultYes) {
            RemoveFile1Click(0);
        }
    } else if (key == VK_RETURN) {
        key = 0;
        OpenTreeFile(path);
    }
}

// A file that is gone from disk is passed over without a message.
void EditorParts::OpenTreeFile(const std::string& path) {
    if (!fs_.IsFile(path) || parts_.pages == nullptr) return;
    // The current directory belongs to the whole process, so relative paths resolve from the
    // project folder from here on, not just during the load.
    SetCurrentDirectoryA(project_.Folder().c_str());
    if (parts_.pages->LoadFile(path, {})) UpdatePqnet();
}

// Nothing means the drag came from another control. An empty string means it came from this tree,
// but with no file node selected.
std::optional<std::string> EditorParts::ProjectTreeDragPath(const ui::Control& source) const {
    if (tree_ == nullptr || &source != tree_) return std::nullopt;
    return SelectedPath();
}

void EditorParts::OpenProjectTreeSelection() {
    const std::string path = SelectedPath();
    if (!path.empty()) OpenTreeFile(path);
}

void EditorParts::Setasmainfile1Click() {
    const std::string path = SelectedPath();
    if (project_.Active() && project_.SetMainFile(path)) FillTree();
}

// Tag 1 moves the selected file, any other tag copies it. A caller that already knows the place
// passes target; otherwise the user is asked, with the file's own name in the project folder
// proposed.
void EditorParts::Copytoproject1Click(int tag, std::string target) {
    const std::string old = SelectedPath();
    if (!project_.Active() || old.empty()) return;
    if (target.empty() && parts_.form != nullptr) {
        ui::FileDialog::Options options;
        options.filter = parts_.language->Text(4) + " (*.*)|*.*";
        options.fileName = project_.Folder() + std::string(NamePart(old));
        options.overwritePrompt = true;
        ui::FileDialog dialog(options);
        if (dialog.ExecuteSave(parts_.form->Handle()) && !dialog.files.empty()) target = dialog.files.front();
    }
    const RelocateOutcome outcome =
        target.empty() ? RelocateOutcome{}
                       : CopyFileTo(fs_, tag == 1 ? PlaceAction::kMove : PlaceAction::kCopy, old, target);
    // Project, pages and tree are changed only once the file is at its new place, so a failure
    // leaves them all on the old path.
    if (!outcome.copied) {
        Ask(old + parts_.language->Text(181) + target, dialogs::DialogType::kError, dialogs::kButtonsOk);
        return;
    }
    project_.Relocate(old, target);
    // An open page of the file follows it.
    if (parts_.pages != nullptr) {
        PageList& pages = parts_.pages->Pages();
        for (int pageNo = 1; pageNo <= pages.Count(); ++pageNo) {
            if (pages.At(pageNo).FileName != old) continue;
            pages.At(pageNo).FileName = target;
            // Page numbers start at 1 but tab indexes at 0, so page 3 has tab 2.
            parts_.pageControl->SetPageCaption(pageNo - 1, NamePart(target));
            if (pageNo == pages.CurrentNo() && parts_.form != nullptr)
                parts_.form->SetCaption(*parts_.windowTitle + " - " + target);
        }
        parts_.pages->RenameRecentFile(old, target);
    }
    FillTree();
    // An error can come along with a successful copy. The project already refers to the target by
    // then, so this only informs the user.
    if (!outcome.error.empty()) {
        Ask(old + parts_.language->Text(180), dialogs::DialogType::kError, dialogs::kButtonsOk);
    }
}

// ---- opening, writing, closing --------------------------------------------------------------

bool EditorParts::CreateProject(const std::string& name, const std::string& folder, bool withMainScript) {
    // Another open project has to be closed by the caller first; nothing here closes it.
    if (project_.Active() || name.empty() || folder.empty()) return false;
    std::string location = folder;
    // The names below are appended directly: "C:\p" becomes "C:\p\", and the script of a project
    // "Demo" is then C:\p\Demo.pq.
    if (location.back() != '\\' && location.back() != '/') location += '\\';
    // Nothing of an existing project is overwritten unasked.
    const std::vector<std::string> existing = ExistingProjectFiles(fs_, location, name);
    if (!existing.empty()) {
        std::string question;
        for (const std::string& path : existing) question.append(path).append("\r\n");
        question.append(parts_.language->Text(142)).append("\r\n").append(parts_.language->Text(143)).append(" ?");
        // Any answer other than Yes, closing the box included, stops before anything on disk is
        // touched.
        if (Ask(question, dialogs::DialogType::kWarning, dialogs::kButtonsYesNo) != dialogs::kResultYes) return false;
    }
    // Made before project_ is opened, so a failure here leaves no half-open project behind.
    if (base::Status made = MakeProjectFolder(fs_, location); !made) {
        Ask(made.Message(), dialogs::DialogType::kError, dialogs::kButtonsOk);
        return false;
    }
    project_.Open(location, name);
    ShowTree();
    TogglePMenu(true);
    if (withMainScript && parts_.pages != nullptr) {
        parts_.pages->NewFile(false);
        const std::string script = location + name + ".pq";
        // When the save fails, the project still opens and is written, just without this main
        // script.
        if (parts_.pages->SaveFileAs(parts_.pages->Pages().CurrentNo(), script)) {
            project_.SetMainFile(script);
            FillTree();
        }
    }
    // False here means the project file couldn't be written, but the project itself stays open.
    return WriteProject();
}

// Lists every page, also those the project file leaves out. WriteProject passes CurrentNo
// alongside, which counts all pages, so dropping one here would shift that number; FileText does
// the filtering.
std::vector<ProjectPage> EditorParts::PagesForFile() const {
    std::vector<ProjectPage> list;
    if (parts_.pages == nullptr) return list;
    const PageList& pages = parts_.pages->Pages();
    for (int pageNo = 1; pageNo <= pages.Count(); ++pageNo) {
        const TPage& page = pages.At(pageNo);
        ProjectPage entry;
        entry.fileName = page.FileName;
        entry.isScript = page.IsScript;
        entry.pluginId = page.PluginId;
        if (page.IsScript && page.HasEditor()) {
            const textedit::Position caret = page.Memo->editor().Caret();
            entry.caretLineNo = caret.line + 1;
            entry.caretColumnNo = caret.column + 1;
            const textedit::View* view = parts_.pages->ViewOf(pageNo);
            // A page that has no view is saved as if scrolled to its top.
            entry.topLineNo = (view != nullptr ? view->TopLine() : 0) + 1;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

// Reports a failure to the user itself, so callers use the result only to decide whether to go on.
bool EditorParts::WriteProject() {
    if (!project_.Active()) return false;
    const int current = parts_.pages != nullptr ? parts_.pages->Pages().CurrentNo() : 0;
    // The last argument is the untitled page's name in the current language, by which FileText
    // recognises and omits such pages.
    const base::Status written = project_.Write(fs_, PagesForFile(), current, parts_.language->Text(1));
    if (!written) {
        Ask(written.Message(), dialogs::DialogType::kError, dialogs::kButtonsOk);
        return false;
    }
    return true;
}

void EditorParts::Save1Click() { (void)WriteProject(); }

void EditorParts::LanguageChanged() {
    PluginHostParts::LanguageChanged();
    // Group captions are read from the language when the tree is filled, so it has to be filled
    // again.
    FillTree();
}

void EditorParts::ProjectChanged(bool write) {
    FillTree();
    if (write) (void)WriteProject();
}

void EditorParts::LoadProject(const std::string& path) {
    // Checked ahead of the open project, so a missing file is reported in either case. After that,
    // an open project ends the call without a message; OpenProject and Open2Click close theirs
    // first.
    if (!fs_.IsFile(path)) {
        Ask(parts_.language->Text(2) + " : \r\n" + path, dialogs::DialogType::kError, dialogs::kButtonsOk);
        return;
    }
    if (project_.Active() || parts_.pages == nullptr) return;
    parts_.pages->MenuCommand("CloseAll1Click", 0);
    if (!parts_.pages->Pages().Empty()) return;  // a page the user kept open keeps the project out

    std::string name(NamePart(path));
    // "Demo.pqp" leaves "Demo", to which FilePath appends ".pqp" again for the read below.
    name.resize(name.size() - ExtensionOf(name).size());
    project_.Open(FolderPart(path), name);
    const base::Result<std::string> text = fs_.ReadAll(project_.FilePath());
    // An unreadable project file opens as an empty project.
    const ProjectFileContent content = ParseProjectFile(text ? *text : std::string(), project_.Folder());
    // Precedes ShowTree, which fills the tree from the project's groups.
    project_.TakeContent(content);
    ShowTree();

    SetCurrentDirectoryA(project_.Folder().c_str());
    // UpdatePqnet runs once, after the first script page with an editor has loaded, and not again
    // for the scripts that follow.
    bool firstScript = true;
    for (const auto& [file, second] : content.openPages) {
        // Files that are gone or won't load are skipped, so fewer pages may be open at the end
        // than the project file lists.
        if (!fs_.IsFile(file) || !parts_.pages->LoadFile(file, second)) continue;
        TPage* page = parts_.pages->Pages().Current();
        if (page == nullptr || !page->IsScript || !page->HasEditor()) continue;
        if (const std::optional<SavedCaret> caret = ParseCaretLine(second)) {
            page->Memo->editor().MoveTo({caret->lineNo - 1, caret->columnNo - 1});
            if (textedit::View* view = parts_.pages->CurrentView()) view->SetTopLine(caret->topLineNo - 1);
        }
        if (firstScript) UpdatePqnet();
        firstScript = false;
    }
    // Compares the saved number with the pages really open. A saved 3 with two pages open gives 0,
    // and the last page loaded stays current.
    if (const int current = PageToMakeCurrent(content.currentPageNo, parts_.pages->Pages().Count()); current > 0) {
        parts_.pages->ActivatePage(current);
    }
    FillTree();
    PutRecentProject(path);
    TogglePMenu(true);
}

// Writes the current project without asking, unlike Open2Click. If the user keeps a page open, the
// old project stays and the new one isn't loaded.
void EditorParts::OpenProject(const std::string& path) {
    if (project_.Active()) {
        (void)WriteProject();
        if (!Close1Click()) return;
    }
    LoadProject(path);
}

// True means no project is open any more, also when there was none to begin with. Nothing is
// written here; callers that want the project saved do that first.
bool EditorParts::Close1Click() {
    if (!project_.Active()) return true;
    if (parts_.pages != nullptr) {
        // Runs from the last page down, so closing one doesn't renumber those still to come.
        for (int pageNo = parts_.pages->Pages().Count(); pageNo >= 1; --pageNo) {
            // The close command takes no page number and acts on the current page.
            parts_.pages->ActivatePage(pageNo);
            const int before = parts_.pages->Pages().Count();
            parts_.pages->MenuCommand("Fermer1Click", 0);
            // An unchanged count is the only sign of a refusal. Pages after this one are closed
            // already, but the project remains open.
            if (parts_.pages->Pages().Count() == before) return false;  // the user kept it
        }
    }
    // Taken before Close, which forgets the folder and name it is made of.
    const std::string path = project_.FilePath();
    RemoveTree();
    project_.Close();
    // Called directly because the tree is gone; the project has no entries left, so this empties
    // the submenu.
    FillMainFileMenu();
    TogglePMenu(false);
    PutRecentProject(path);
    return true;
}

// ---- files ---------------------------------------------------------------------------------

void EditorParts::AddToProject(std::string& path) {
    // The path is the caller's own string: if the file is placed inside the project, it holds the
    // new path on return.
    if (!project_.Active() || project_.InProject(path)) return;
    if (project_.IsOutside(path)) {
        TProjectFileDialogForm dialog(fs_);
        const std::string placed =
            dialog.Execute(path, DestinationFolderFor(project_.Folder(), path, ManagerFileTypes()));
        // No place was chosen, so the file isn't added at all, not even from where it lies.
        if (placed.empty()) return;
        path = placed;
        // Checked a second time, because the chosen place may be that of a file the project
        // already has.
        if (project_.InProject(path)) return;
    }
    project_.Add(path);
    FillTree();
}

// Tag 0 only takes the selected file out of the project; tag 1 deletes it from disk as well, after
// a question.
void EditorParts::RemoveFile1Click(int tag) {
    const std::string path = SelectedPath();
    if (!project_.Active() || path.empty()) return;
    if (tag == 1) {
        std::string error;
        const bool deleted = DeleteProjectFile(
            fs_, path,
            [this](const std::string& file) {
                return Ask(parts_.language->Text(26) + " " + file + " ?", dialogs::DialogType::kWarning,
                           dialogs::kButtonsYesNo) == dialogs::kResultYes;
            },
            error);
        if (!error.empty()) Ask(error, dialogs::DialogType::kError, dialogs::kButtonsOk);
        // A file that wasn't deleted keeps its entry, so project and disk stay in step.
        if (!deleted) return;
    }
    project_.Remove(path);
    FillTree();
}

void EditorParts::AddFile1Click() {
    if (!project_.Active() || parts_.form == nullptr) return;
    ui::FileDialog::Options options;
    options.filter = parts_.language->Text(4) + " (*.*)|*.*";
    options.multiSelect = true;
    options.fileMustExist = true;
    ui::FileDialog dialog(options);
    if (!dialog.ExecuteOpen(parts_.form->Handle())) return;
    // Each path is copied, since AddToProject may replace it with the file's new place.
    for (std::string path : dialog.files) AddToProject(path);
}

void EditorParts::New1Click() {
    if (project_.Active()) {
        Ask(parts_.language->Text(23) + ".", dialogs::DialogType::kInformation, dialogs::kButtonsOk);
        return;
    }
    const std::string projects = parts_.editorFolder + "projects\\";
    (void)MakeFolderPath(fs_, projects);
    TNewProjectWin dialog;
    dialog.Localize(LocalizedNewProjectTexts(parts_.language->CurrentLanguage()));
    if (!dialog.Execute({}, projects, true)) return;
    std::string location = dialog.Location();
    if (dialog.CreateFolder()) location += dialog.ProjectName() + "\\";
    // The result isn't needed, as CreateProject shows failed folder and file writes itself.
    CreateProject(dialog.ProjectName(), location, true);
}

void EditorParts::Open2Click() {
    if (project_.Active()) {
        const int answer = Ask(parts_.language->Text(22) + " ?", dialogs::DialogType::kWarning,
                               dialogs::kButtonsYesNoCancel);
        // Closing the question counts as Cancel. No goes on without saving, while Yes goes on only
        // if the write succeeded.
        if (answer == dialogs::kResultCancel || answer == dialogs::kResultClosed) return;
        if (answer == dialogs::kResultYes && !WriteProject()) return;
        if (!Close1Click()) return;
    }
    ui::FileDialog::Options options;
    options.filter = "Projects (*.pqp)|*.PQP;";
    options.fileMustExist = true;
    ui::FileDialog dialog(options);
    // The previous project is closed by now, so cancelling this dialog leaves the window without
    // one.
    if (parts_.form == nullptr || !dialog.ExecuteOpen(parts_.form->Handle()) || dialog.files.empty()) return;
    LoadProject(dialog.files.front());
}

void EditorParts::SaveAs1Click() {
    if (!project_.Active()) return;
    TNewProjectWin dialog;
    dialog.Localize(LocalizedNewProjectTexts(parts_.language->CurrentLanguage()));
    if (!dialog.Execute(project_.Name(), project_.Folder(), true)) return;
    std::string location = dialog.Location();
    if (!location.empty() && location.back() != '\\') location += '\\';
    if (dialog.CreateFolder()) {
        location += dialog.ProjectName() + "\\";
        // On failure the project keeps its old folder and name, as Rename comes only afterwards.
        if (base::Status made = MakeFolderPath(fs_, location); !made) {
            Ask(made.Message(), dialogs::DialogType::kError, dialogs::kButtonsOk);
            return;
        }
    }
    project_.Rename(location, dialog.ProjectName());
    if (parts_.leftPanel != nullptr && sheet_ != nullptr) {
        // ShowTree set the caption once from the old name, and FillTree doesn't touch it.
        parts_.leftPanel->SetPageCaption(parts_.leftPanel->IndexOf(*sheet_), project_.Name());
    }
    (void)WriteProject();
}

// Maps the handler names of menu items to the methods here; a name it doesn't know goes on to
// PluginHostParts.
void EditorParts::MenuCommand(std::string_view handler, int tag) {
    if (handler == "Save1Click") {
        Save1Click();
    } else if (handler == "SaveAs1Click") {
        SaveAs1Click();
    } else if (handler == "Close1Click") {
        (void)Close1Click();
    } else if (handler == "AddFile1Click") {
        AddFile1Click();
    } else if (handler == "RemoveFile1Click") {
        RemoveFile1Click(0);
    } else if (handler == "Deletefile1Click") {
        RemoveFile1Click(1);
    } else if (handler == "Open2Click") {
        Open2Click();
    } else if (handler == "New1Click") {
        // The launcher's new project; the Project menu's item opens the
        // main window's New dialog.
        New1Click();
    } else if (handler == "RprojectSelect") {
        // The tag is the item's number from 1, so tag 1 is the first path. Tags beyond the list
        // are ignored.
        if (parts_.recentProjects != nullptr && tag >= 1 && tag <= static_cast<int>(parts_.recentProjects->size())) {
            // Copied on purpose: OpenProject closes the current project, which puts that one into
            // this same list and could shift or free the element while it is in use.
            const std::string path = (*parts_.recentProjects)[static_cast<size_t>(tag - 1)];
            OpenProject(path);
        }
    } else if (handler == "setpmainClick") {
        // Works on the tree's selection, whereas the submenu's entries each carry their own path.
        Setasmainfile1Click();
    } else if (handler == "Copytoproject1Click") {
        Copytoproject1Click(0);
    } else if (handler == "Movetoproject1Click") {
        Copytoproject1Click(1);
    } else {
        PluginHostParts::MenuCommand(handler, tag);
    }
}

}  // namespace shell
