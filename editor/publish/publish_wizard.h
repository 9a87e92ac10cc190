// The publishing wizard without a window: its five steps and which pages,
// buttons and texts each shows, the option boxes, the file lists of steps 3
// and 4 with their buttons and keys, the summary, the profiles and the
// generation OK starts. The window creates the controls, hands every click,
// key and text change to this model and shows what it says.
//
// Steps: 1 the production type and the script, 2 the type's options and the
// general options, 3 the bundle's files, 4 the data file's files, 5 the
// summary and the output folder.
#ifndef ORBELIN_EDITOR_PUBLISH_PUBLISH_WIZARD_H
#define ORBELIN_EDITOR_PUBLISH_PUBLISH_WIZARD_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "base/status.h"
#include "editor/publish/production_generator.h"
#include "editor/publish/publish_list.h"
#include "editor/publish/wizard_options.h"
#include "ui/locale/form_texts.h"

namespace publish {

// The editor's services the wizard uses; the editor sets them before it
// shows the wizard.
class PublishServices {
public:
    virtual ~PublishServices() = default;
    // The editor's folder, ending in a separator.
    virtual std::string EditorFolder() = 0;
    // The string literals the script engine finds in the script, in order.
    virtual std::vector<std::string> GetScriptStrings(const std::string& scriptPath) = 0;
    // Has the engine's packer write the packed production of the script.
    virtual base::Status PackScript(const std::string& scriptPath, const std::string& outputPath,
                                    uint16_t publishFlags) = 0;
    // Finds the text in the script or its include files and shows it in
    // the editor; false when it is nowhere.
    virtual bool LocateInScript(const std::string& scriptPath, const std::string& text) = 0;
};

// The boxes and dialogs the wizard opens.
class WizardDialogs {
public:
    virtual ~WizardDialogs() = default;
    enum class Answer { kYes, kNo, kCancel };
    virtual void ShowError(const std::string& message) = 0;
    virtual void ShowWarning(const std::string& message) = 0;
    virtual void ShowInformation(const std::string& message) = 0;
    // A confirmation with Yes and No; true for Yes.
    virtual bool Confirm(const std::string& question) = 0;
    // A warning with OK and Cancel; true for OK.
    virtual bool ConfirmWarning(const std::string& warning) = 0;
    // A warning with Yes, No and Cancel.
    virtual Answer AskYesNoCancel(const std::string& question) = 0;
    // filter as "description|pattern"; nothing when cancelled.
    virtual std::optional<std::string> ChooseOpenFile(const std::string& folder, const std::string& filter,
                                                      const std::string& fileName) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const std::string& folder, const std::string& filter) = 0;
    virtual std::optional<std::string> ChooseFolder(const std::string& title) = 0;
    // Lets the window handle its pending messages while generation waits.
    virtual void Idle() = 0;
    // The generating notice and the repaint that shows it at once.
    virtual void ShowGenerating(bool shown) = 0;
};

struct WizardButtons {
    bool loadProfile = true;
    bool saveProfile = true;
    bool prev = false;
    bool next = false;
    bool ok = false;
    bool cancel = true;
    bool outputFolder = true;  // the output-folder box and its "..." button
    bool operator==(const WizardButtons&) const = default;
};

// What the window should do after an event.
enum class WizardAction {
    kNone,
    kClose,           // OK finished, or Locate found the text
    kFocusScriptButton,
    kFocusList,
};

class PublishWizard {
public:
    PublishWizard(base::FileSystem& files, GenerationSeams& seams, PublishServices& services,
                  WizardDialogs& dialogs, std::string currentFolder);

    // ---- texts ----
    void Localize(locale::Locale& locale, const std::string& language);
    const std::string& Text(int entry) const { return texts_.Text(entry); }
    // "Step n/5".
    std::string Caption() const;
    // The output name's comment: "Enter here your ZPH filename".
    std::string OutputNameComment() const;

    // ---- state the window shows ----
    int Step() const { return step_; }
    // The main notebook's page: 0 steps 1 and 2, 1 steps 3 and 4, 2 step 5.
    int MainPage() const;
    // Steps 1 and 2: the upper notebook shows the type choice (0) or the
    // type's options (1 to 4); the lower one the script (0) or the general
    // options (1).
    int UpperPage() const { return step_ == 1 ? 0 : options_.ProductionType(); }
    int LowerPage() const { return step_ == 1 ? 0 : 1; }
    const WizardButtons& Buttons() const { return buttons_; }
    const WizardOptions& Options() const { return options_; }
    const std::string& ScriptBox() const { return scriptBox_; }
    const std::string& OutputFolderBox() const { return outputFolder_; }
    const std::string& PictureBox() const { return picture_; }
    const std::string& OutputName() const { return outputName_; }
    // The file-name labels of the option pages, by box number (5 to 9, 11,
    // 12, 15, 16, 19).
    std::string NameLabel(int box) const;
    const PublishFileList& Files() const { return files_; }
    const std::vector<std::string>& FirstList() const { return firstList_; }
    const std::vector<std::string>& SecondList() const { return secondList_; }
    std::string SelectedSizeText() const;
    bool LegendShown() const { return legendShown_; }
    bool Generating() const { return generating_; }
    // Reads the listed files' sizes.
    SummaryValues Summary();

    // ---- events ----
    void SetScriptFile(const std::string& path);
    void ScriptBoxChanged(const std::string& text);
    void OutputFolderChanged(const std::string& text);
    void PictureChanged(const std::string& text) { picture_ = text; }
    void OutputNameChanged(const std::string& text) { outputName_ = text; }
    void ClickBox(int box, bool ticked);
    // The "..." buttons: 1 the script, 2 the picture, 3 the output folder.
    void Browse(int tag);
    WizardAction Next();
    void Prev();
    // Generates and asks the window to close.
    WizardAction Ok();
    // Whether the window may close now: never while generating.
    bool CanClose() const { return !generating_; }

    // The AVO page.
    void SelectItem(std::optional<size_t> item) { selectedItem_ = item; }
    void SelectNode(std::optional<int> node) { selectedNode_ = node; }
    std::optional<size_t> SelectedItem() const { return selectedItem_; }
    std::optional<int> SelectedNode() const { return selectedNode_; }
    void Add();
    void Remove();
    WizardAction Locate();
    void LoadList();
    // The "Caption window" button: shows or closes the legend.
    void ToggleLegend() { legendShown_ = !legendShown_; }
    void CloseLegend() { legendShown_ = false; }
    void SwapSelected(bool up);
    void RemoveNodeItem();  // the tree's Delete key
    void RefreshFolder();   // F5
    // The "?" button of the summary: the missing skin files.
    void ShowMissingSkinFiles();

    // ---- profiles ----
    void SaveProfileClicked();
    void LoadProfileClicked();
    base::Status SaveProfile(const std::string& path);
    bool LoadProfile(const std::string& path);
    bool LoadProfileList(const std::string& path);

    // The inputs generation reads.
    PublishInputs Inputs() const;

private:
    bool BundlePage() const { return step_ == 3; }
    bool HasAvoPage(uint16_t flags) const;
    void SetStep(int step) { step_ = step; }
    void ShowStepOne();
    void ShowAvoButtons();
    void ShowSummaryButtons();
    void BuildLists(bool rebuild);
    void SaveListView(std::vector<std::string>& list);
    void LoadListView(const std::vector<std::string>& list);
    bool OfferCopy(size_t item);
    void RemoveItem(size_t item);
    std::string ScriptNameWithoutExtension() const;
    void Generate();

    base::FileSystem& fs_;
    GenerationSeams& seams_;
    PublishServices& services_;
    WizardDialogs& dialogs_;
    locale::FormTexts texts_;

    int step_ = 1;
    WizardButtons buttons_;
    WizardOptions options_;
    std::string scriptBox_;
    std::string scriptFolder_;
    std::string outputFolder_;
    std::string picture_;
    std::string outputName_;
    std::string labelScript_;  // the script the name labels show

    PublishFileList files_;
    std::vector<std::string> firstList_;
    std::vector<std::string> secondList_;
    std::string listScript_;
    int listType_ = 255;
    std::optional<size_t> selectedItem_;
    std::optional<int> selectedNode_;
    bool legendShown_ = false;
    bool generating_ = false;
};

}  // namespace publish

#endif
