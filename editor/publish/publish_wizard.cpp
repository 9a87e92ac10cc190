/*
 * Holds the state of the five-step publishing wizard and changes it on each event; dialogs, script
 * reading and packing go through the interfaces passed in. The options give the flag word, and
 * together with the production type it decides which steps Next and Prev visit. The list being
 * edited lives in files_, while firstList_ and secondList_ hold the stored copies that the
 * summary, the profiles and the generation read, so the view has to be saved before any of these
 * use it. Ok gathers the state into one set of inputs and runs the generation, with its questions
 * routed back to the dialogs.
 */
#include "editor/publish/publish_wizard.h"

#include <utility>

#include "editor/publish/publish_plan.h"
#include "editor/publish/publish_profile.h"
#include "editor/publish/publish_texts.h"

namespace publish {
namespace {

bool EndsInSeparator(std::string_view path) { return !path.empty() && IsPathSeparator(path.back()); }

// The entry of the output kind the file list names.
int KindEntry(std::string_view kind) {
    if (kind == "LWV") return kTextKindLwv;
    if (kind == "ZPH") return kTextKindZph;
    if (kind == "DAT") return kTextKindDat;
    if (kind == "PQD") return kTextKindPqd;
    if (kind == "EXE") return kTextKindExe;
    // A kind that matches none of the names shows the "none" text and is not treated as an error.
    return kTextNone;
}

// The extension entry of each name label.
int NameLabelEntry(int box) {
    // Boxes 8, 12 and 16 share one text. A box without a label gives -1, which NameLabel turns
    // into an empty string.
    switch (box) {
        case 5: return 44;
        case 6: return 45;
        case 7: return 46;
        case 8: case 12: case 16: return 47;
        case 9: return 48;
        case 15: return 49;
        case 11: return 50;
        case 19: return 51;
        default: return -1;
    }
}

// Generation's questions and the packer, through the wizard's dialogs and
// the editor's services.
class GenerationHost : public PublishHost {
public:
    // Keeps references only, so the dialogs and services must outlive the host; Generate creates
    // it for a single run.
    GenerationHost(WizardDialogs& dialogs, PublishServices& services) : dialogs_(dialogs), services_(services) {}
    bool Confirm(const std::string& question) override { return dialogs_.Confirm(question); }
    bool ConfirmWarning(const std::string& warning) override { return dialogs_.ConfirmWarning(warning); }
    void ShowError(const std::string& message) override { dialogs_.ShowError(message); }
    void ShowWarning(const std::string& message) override { dialogs_.ShowWarning(message); }
    base::Status PackScript(const std::string& scriptPath, const std::string& outputPath,
                            uint16_t publishFlags) override {
        return services_.PackScript(scriptPath, outputPath, publishFlags);
    }
    void Idle() override { dialogs_.Idle(); }

private:
    WizardDialogs& dialogs_;
    PublishServices& services_;
};

}  // namespace

// files_ takes the folder from the member because the parameter has been moved into it. This
// relies on scriptFolder_ being declared ahead of files_, as members are initialised in
// declaration order.
PublishWizard::PublishWizard(base::FileSystem& files, GenerationSeams& seams, PublishServices& services,
                             WizardDialogs& dialogs, std::string currentFolder)
    : fs_(files), seams_(seams), services_(services), dialogs_(dialogs),
      texts_(kPublishSection, EnglishPublishTexts()), scriptFolder_(std::move(currentFolder)),
      files_(files, scriptFolder_) {}

void PublishWizard::Localize(locale::Locale& locale, const std::string& language) {
    texts_.Localize(locale, language);
    // A change of language also returns to step 1.
    SetStep(1);
}

std::string PublishWizard::Caption() const {
    std::string caption = Text(kTextStep);
    caption += std::to_string(step_);
    caption += "/5";
    return caption;
}

std::string PublishWizard::OutputNameComment() const {
    std::string comment = Text(65);
    comment += ' ';
    // Step 4 edits the second list, so the kind is asked for that output there and for the first
    // one on the other steps.
    comment += Text(KindEntry(OutputKindText(options_.PublishFlags(), step_ == 4)));
    comment += ' ';
    comment += Text(66);
    return comment;
}

// Steps 1 and 2 share page 0, steps 3 and 4 share page 1, and the summary is page 2. SaveProfile
// takes page 1 to mean that a list is on show.
int PublishWizard::MainPage() const {
    if (step_ <= 2) return 0;
    return step_ == 5 ? 2 : 1;
}

std::string PublishWizard::NameLabel(int box) const {
    const int entry = NameLabelEntry(box);
    if (entry < 0) return {};
    // Uses the script last given to SetScriptFile, so typing in the script box does not change the
    // labels.
    std::string label(WithoutExtension(FileNameOf(labelScript_)));
    label += Text(entry);
    return label;
}

std::string PublishWizard::SelectedSizeText() const {
    // An index past the end counts as no selection.
    if (!selectedItem_ || *selectedItem_ >= files_.Items().size()) return "0";
    return SizeText(files_.InfoOf(*selectedItem_).size);
}

std::string PublishWizard::ScriptNameWithoutExtension() const {
    return std::string(WithoutExtension(FileNameOf(scriptBox_)));
}

bool PublishWizard::HasAvoPage(uint16_t flags) const {
    // Type 1 has a list page only with a data file or a single bundle; the other types have one
    // whatever the flags. Next makes the same test in reverse when it leaves step 2, so the two
    // must agree.
    return options_.ProductionType() != 1 || (flags & (kWriteDataFile | kSingleBundle)) != 0;
}

// ---- events -------------------------------------------------------------

void PublishWizard::SetScriptFile(const std::string& path) {
    ScriptBoxChanged(path);
    labelScript_ = path;
    scriptFolder_ = std::string(FolderOf(path));
    // Proposes a folder beside the script, replacing any output folder set before: p/intro.pq
    // gives p/published/. For a bare file name the result is just published/, without a leading
    // separator that would point at the root.
    outputFolder_ = scriptFolder_;
    if (!outputFolder_.empty() && !EndsInSeparator(outputFolder_)) outputFolder_ += kPathSeparator;
    outputFolder_ += "published";
    outputFolder_ += kPathSeparator;
}

void PublishWizard::ScriptBoxChanged(const std::string& text) {
    // Only the text is kept here; BuildLists takes the script's folder from it later.
    scriptBox_ = text;
    buttons_.next = !scriptBox_.empty();
}

void PublishWizard::OutputFolderChanged(const std::string& text) {
    outputFolder_ = text;
    buttons_.next = !scriptBox_.empty();
}

void PublishWizard::ClickBox(int box, bool ticked) {
    options_.SetTicked(box, ticked);
    // Click returns a value only when the click decides whether Next is available; otherwise the
    // button keeps its state.
    if (const std::optional<bool> next = options_.Click(box)) buttons_.next = *next;
}

void PublishWizard::Browse(int tag) {
    // Tag 1 chooses the script, 2 the picture and 3 the output folder. A cancelled dialog changes
    // nothing.
    if (tag == 1) {
        if (auto chosen = dialogs_.ChooseOpenFile(scriptFolder_, "Orbelin script|*.pq", "")) SetScriptFile(*chosen);
    } else if (tag == 2) {
        if (auto chosen = dialogs_.ChooseOpenFile(scriptFolder_, "Jpeg picture|*.jpg;*.jpeg;*.jpe", ""))
            picture_ = *chosen;
    } else if (tag == 3) {
        if (auto chosen = dialogs_.ChooseFolder(Text(kTextChooseOutputFolder))) {
            std::string folder = *chosen;
            if (!EndsInSeparator(folder)) folder += kPathSeparator;
            OutputFolderChanged(folder);
        }
    }
}

void PublishWizard::ShowStepOne() {
    SetStep(1);
    buttons_.prev = false;
    buttons_.next = true;
    buttons_.ok = false;
}

void PublishWizard::ShowAvoButtons() {
    buttons_.prev = true;
    buttons_.next = true;
    buttons_.ok = false;
}

void PublishWizard::ShowSummaryButtons() {
    SetStep(5);
    // Prev is not set here because Next turned it on when leaving step 1, which comes before every
    // way to the summary.
    buttons_.next = false;
    buttons_.ok = true;
}

WizardAction PublishWizard::Next() {
    const uint16_t flags = options_.PublishFlags();
    const int type = options_.ProductionType();
    switch (step_) {
        case 1:
            // The script's existence is tested only on leaving step 1; on failure the step stays
            // and the caller is told where to put the focus.
            if (!fs_.IsFile(scriptBox_)) {
                dialogs_.ShowError(Text(kTextScriptNotFound));
                return WizardAction::kFocusScriptButton;
            }
            SetStep(2);
            buttons_.prev = true;
            buttons_.next = options_.TypeHasOutput();
            return WizardAction::kNone;
        case 2:
            // Without a data file or a single bundle, type 1 has no list to edit, so step 2 leads
            // straight to the summary.
            if (type == 1 && (flags & (kWriteDataFile | kSingleBundle)) == 0) {
                ShowSummaryButtons();
                return WizardAction::kNone;
            }
            // While the first list is empty the output is named after the script, intro for
            // intro.pq; once the list holds entries the name is left as it is.
            if (firstList_.empty()) outputName_ = ScriptNameWithoutExtension();
            // Type 1 with a data file edits only the second list and skips step 3. The other types
            // start at step 3 and go on to step 4 when the data file is ticked.
            SetStep(type == 1 && (flags & kWriteDataFile) ? 4 : 3);
            // The lists are built anew only when the script or the type differs from what they
            // were built for. Otherwise going back to step 2 and on again would throw away the
            // entries added, removed or reordered by hand.
            if (scriptBox_ != listScript_ || type != listType_) {
                firstList_.clear();
                secondList_.clear();
                BuildLists(true);
            }
            ShowAvoButtons();
            return WizardAction::kNone;
        case 3:
            if (flags & kWriteDataFile) {
                SetStep(4);
                // The shown entries must be stored before the view is cleared and before
                // outputName_ changes, since the name is stored with them. Only then can the
                // second list take over the view.
                SaveListView(firstList_);
                files_.ClearList();
                selectedItem_.reset();
                if (secondList_.empty()) outputName_ = ScriptNameWithoutExtension();
                LoadListView(secondList_);
                BuildLists(false);
                return WizardAction::kNone;
            }
            // The summary reads the stored list and not the view, so the view is saved first.
            CloseLegend();
            SaveListView(firstList_);
            ShowSummaryButtons();
            return WizardAction::kNone;
        case 4:
            CloseLegend();
            SaveListView(secondList_);
            ShowSummaryButtons();
            return WizardAction::kNone;
        default: return WizardAction::kNone;
    }
}

void PublishWizard::Prev() {
    const uint16_t flags = options_.PublishFlags();
    switch (step_) {
        case 2:
            SetStep(1);
            buttons_.prev = false;
            buttons_.next = true;
            buttons_.ok = false;
            break;
        case 4:
            // Types other than 1 came here from step 3, so the second list is stored and the first
            // brought back. For type 1 this is the only list page, and the step falls through to
            // step 2.
            if (options_.ProductionType() != 1) {
                SetStep(3);
                SaveListView(secondList_);
                LoadListView(firstList_);
                BuildLists(false);
                ShowAvoButtons();
                break;
            }
            [[fallthrough]];
        case 3:
            // The view is not stored here: its entries stay in files_, and Next shows them again
            // unless the script or the type has changed.
            CloseLegend();
            SetStep(2);
            ShowAvoButtons();
            break;
        case 5:
            // Retraces the way Next came: step 4 with a data file, step 3 with a bundle alone,
            // step 2 with no list. No list is loaded, because the summary leaves the last one in
            // files_.
            SetStep(HasAvoPage(flags) ? ((flags & kWriteDataFile) ? 4 : 3) : 2);
            ShowAvoButtons();
            break;
        default: break;
    }
}

WizardAction PublishWizard::Ok() {
    // Guards against a second Ok that arrives while a run is still going on, for example out of a
    // dialog or an Idle call.
    if (generating_) return WizardAction::kNone;
    Generate();
    return WizardAction::kClose;
}

void PublishWizard::Generate() {
    generating_ = true;
    const WizardButtons before = buttons_;
    // Every button is off during the run, so the choices are not changed halfway.
    buttons_ = {false, false, false, false, false, false, false};
    dialogs_.ShowGenerating(true);
    GenerationHost host(dialogs_, services_);
    publish::Generate(Inputs(), seams_, host, GenerationTextsOf(texts_));
    dialogs_.ShowGenerating(false);
    buttons_ = before;
    // Whatever the outcome, the wizard ends up usable at the summary: the user may go back,
    // generate again, cancel or handle profiles, while Next stays off.
    buttons_.loadProfile = buttons_.saveProfile = buttons_.prev = buttons_.ok = buttons_.cancel = true;
    buttons_.outputFolder = true;
    buttons_.next = false;
    generating_ = false;
}

PublishInputs PublishWizard::Inputs() const {
    PublishInputs inputs;
    inputs.scriptPath = scriptBox_;
    // The folder in the script box wins; a bare file name falls back on the folder used last.
    inputs.scriptFolder = FolderOf(scriptBox_).empty() ? scriptFolder_ : std::string(FolderOf(scriptBox_));
    inputs.outputFolder = outputFolder_;
    inputs.publishFlags = options_.PublishFlags();
    inputs.firstList = firstList_;
    inputs.secondList = secondList_;
    inputs.framePicture = picture_;
    inputs.editorFolder = services_.EditorFolder();
    return inputs;
}

// ---- the lists ----------------------------------------------------------

void PublishWizard::BuildLists(bool rebuild) {
    // Remembers the script and type the lists belong to, which Next compares later. With rebuild
    // the entries come from the script again; without it they stay and only the tree is refreshed.
    listScript_ = scriptBox_;
    if (!FolderOf(scriptBox_).empty()) scriptFolder_ = std::string(FolderOf(scriptBox_));
    files_.SetScriptFolder(scriptFolder_);
    listType_ = options_.ProductionType();
    if (rebuild) {
        files_.ClearList();
        // Both selections refer to the old entries and nodes, so they are dropped with them.
        selectedItem_.reset();
        selectedNode_.reset();
        files_.FillFromScript(services_.GetScriptStrings(scriptBox_), options_.PublishFlags(), picture_);
        files_.RebuildTree();
        // Depends on the current step, so SetStep has to come before this method. Skin files are
        // added only to the first list of types 2 and 3.
        if (step_ == 3 && (listType_ == 2 || listType_ == 3)) files_.AddSkinFiles();
    } else {
        files_.RefreshTree(step_ == 4, firstList_);
    }
}

// The stored list begins with the output name and the files follow: {"intro", "a.gif"} is a bundle
// named intro with one file.
void PublishWizard::SaveListView(std::vector<std::string>& list) { list = files_.SaveList(outputName_); }

void PublishWizard::LoadListView(const std::vector<std::string>& list) {
    selectedItem_.reset();
    // When LoadList returns no name, the one set before stays. Next relies on this by setting the
    // script's name just ahead when the second list is empty.
    if (std::optional<std::string> name = files_.LoadList(list, BundlePage())) outputName_ = std::move(*name);
}

void PublishWizard::Add() {
    if (!selectedNode_) return;
    files_.AddNode(*selectedNode_, BundlePage());
}

void PublishWizard::Remove() {
    if (!selectedItem_ || *selectedItem_ >= files_.Items().size()) return;
    if (OfferCopy(*selectedItem_)) RemoveItem(*selectedItem_);
}

// The selection is taken from the result, because after the removal the old index may mean another
// entry or lie past the end.
void PublishWizard::RemoveItem(size_t item) { selectedItem_ = files_.RemoveEntry(item); }

bool PublishWizard::OfferCopy(size_t item) {
    // True tells the caller to go on with the removal. Only an entry whose file is missing raises
    // the question: No removes it, Cancel keeps it, and Yes offers a file to copy and keeps the
    // entry even if the copy fails.
    if (files_.InfoOf(item).state != EntryState::kMissing) return true;
    const std::string caption = files_.Items()[item].caption;
    std::string question = Text(kTextCopy);
    question += " \"";
    question += caption;
    question += "\" ";
    question += Text(kTextFromElsewhere);
    question += "\r\n\r\n";
    question += Text(kTextChooseNo);
    switch (dialogs_.AskYesNoCancel(question)) {
        case WizardDialogs::Answer::kNo: return true;
        case WizardDialogs::Answer::kCancel: return false;
        case WizardDialogs::Answer::kYes: break;
    }
    // The extension keeps the caption's own letter case: logo.gif gives the filter ".gif
    // files|*.gif". The test for an empty extension comes first because substr throws when rfind
    // finds no dot.
    const std::string extension(LowerExtension(caption).empty() ? "" : caption.substr(caption.rfind('.')));
    std::string filter = extension;
    filter += " files|*";
    filter += extension;
    if (auto chosen = dialogs_.ChooseOpenFile(scriptFolder_, filter, std::string(FileNameOf(caption)))) {
        if (base::Status copied = files_.CopyFromElsewhere(item, *chosen, BundlePage()); !copied)
            dialogs_.ShowError(copied.Message());
        files_.RefreshTree(step_ == 4, firstList_);
    }
    return false;
}

WizardAction PublishWizard::Locate() {
    if (!selectedItem_ || *selectedItem_ >= files_.Items().size()) return WizardAction::kNone;
    // Searches the script the list was built from, which can differ from the text now in the
    // script box.
    if (services_.LocateInScript(listScript_, files_.Items()[*selectedItem_].caption)) return WizardAction::kClose;
    return WizardAction::kFocusList;
}

void PublishWizard::LoadList() {
    if (auto chosen = dialogs_.ChooseOpenFile(scriptFolder_, std::string(kProfileFilter), ""))
        LoadProfileList(*chosen);
}

void PublishWizard::SwapSelected(bool up) {
    if (!selectedItem_) return;
    const size_t item = *selectedItem_;
    // The first entry cannot go up, nor the last one down. Testing item + 1 against the size
    // avoids size - 1, which would wrap round on an empty list.
    if (up ? item == 0 : item + 1 >= files_.Items().size()) return;
    const size_t other = up ? item - 1 : item + 1;
    files_.SwapItems(item, other);
    // The selection follows the moved entry, so repeated calls carry the same one further.
    selectedItem_ = other;
}

void PublishWizard::RemoveNodeItem() {
    if (!selectedNode_) return;
    if (std::optional<size_t> item = files_.ItemOfNode(*selectedNode_)) {
        // A node without an entry in the list does nothing. Otherwise its entry is selected and
        // goes through Remove, so a missing file raises the same question as from the list.
        selectedItem_ = item;
        Remove();
    }
}

void PublishWizard::RefreshFolder() {
    files_.RebuildTree();
    files_.RefreshList(BundlePage());
}

void PublishWizard::ShowMissingSkinFiles() {
    std::string message = Text(kTextMissingFiles);
    message += "\r\n\r\n";
    message += MissingSkinFiles(firstList_);
    dialogs_.ShowInformation(message);
}

// ---- the summary --------------------------------------------------------

SummaryValues PublishWizard::Summary() {
    const uint16_t flags = options_.PublishFlags();
    const int type = options_.ProductionType();
    const auto yesNo = [this](bool yes) { return Text(yes ? kTextYes : kTextNo); };
    const auto listSize = [this](const std::vector<std::string>& list) {
        int64_t total = 0;
        // Index 0 is the output name and not a file, so counting starts at 1. A size of zero or
        // below adds nothing, so a negative one cannot lower the total.
        for (size_t i = 1; i < list.size(); ++i) {
            const int64_t size = files_.FileSizeOf(list[i]);
            if (size > 0) total += size;
        }
        return SizeText(total);
    };
    SummaryValues summary;
    // Types count from 1 and their texts lie in a row: type 3 reads entry 71 + 3 - 1 = 73, and
    // entry 106 for its file kind. Reordering the table would break this.
    summary.productionType = Text(kTextTypeGeneral + type - 1);
    summary.fileLabel = Text(kTextFileKindGeneral + type - 1) + " " + Text(kTextFile);
    const std::string_view bundleExtension = BundleExtension(flags);
    // A bundle is named by the first entry of its list. A type 1 script published without one
    // takes the script's name with ".pq" and the suffix of its form, and anything else shows
    // "none".
    if (!bundleExtension.empty() && !firstList_.empty()) {
        summary.fileName = firstList_[0] + std::string(bundleExtension);
    } else if (type == 1 && ScriptFormOf(flags) != ScriptForm::kNone) {
        summary.fileName = ScriptNameWithoutExtension() + ".pq" + std::string(ScriptFormSuffix(ScriptFormOf(flags)));
    } else {
        summary.fileName = Text(kTextNone);
    }
    summary.fileSize = listSize(firstList_);
    // The flag is tested as well as the list, because entries may remain from before the data file
    // was unticked.
    summary.dataFileName = (flags & kWriteDataFile) && !secondList_.empty() ? secondList_[0] + ".dat" : Text(kTextNone);
    summary.dataFileSize = listSize(secondList_);
    summary.mpegCompatible = yesNo(flags & kInformationFrame);
    if (flags & (kZephorinBundle | kLumiweaveBundle)) {
        // The question about missing skin files appears only for these two bundles, and only when
        // a bitmap is lacking.
        const bool all = HasAllSkinBitmaps(firstList_);
        summary.customSkin = yesNo(all);
        summary.skinQuestionShown = !all;
    } else {
        summary.customSkin = yesNo(false);
    }
    summary.viewSource = yesNo(flags & kScriptViewable);
    // This flag and the next switch something off, so the answer is inverted.
    summary.contextMenu = yesNo(!(flags & kNoContextMenus));
    summary.introduction = yesNo(!(flags & kNoIntroduction));
    return summary;
}

// ---- profiles -----------------------------------------------------------

void PublishWizard::SaveProfileClicked() {
    std::optional<std::string> chosen = dialogs_.ChooseSaveFile(scriptFolder_, std::string(kProfileFilter));
    if (!chosen) return;
    // The chosen name's extension is replaced, so intro and intro.txt both become intro.pup in the
    // same folder.
    std::string path(FolderOf(*chosen));
    path += WithoutExtension(FileNameOf(*chosen));
    path += kProfileExtension;
    if (base::Status saved = SaveProfile(path); !saved) dialogs_.ShowError(saved.Message());
}

void PublishWizard::LoadProfileClicked() {
    if (auto chosen = dialogs_.ChooseOpenFile(scriptFolder_, std::string(kProfileFilter), "")) LoadProfile(*chosen);
}

base::Status PublishWizard::SaveProfile(const std::string& path) {
    // On a list page the view may be newer than the stored list, so it is stored first; step 3
    // shows the first list and step 4 the second.
    if (MainPage() == 1) SaveListView(step_ == 3 ? firstList_ : secondList_);
    PublishProfile profile;
    profile.productionType = options_.ProductionType();
    profile.scriptPath = scriptBox_;
    // The box number is the index itself, so places 0 to 4 of the array stay false.
    for (int box = 5; box < kBoxCount; ++box) profile.ticked[static_cast<size_t>(box)] = options_.Ticked(box);
    profile.picturePath = picture_;
    profile.firstList = firstList_;
    profile.secondList = secondList_;
    return publish::SaveProfile(fs_, path, profile);
}

bool PublishWizard::LoadProfile(const std::string& path) {
    // The file is read and checked in full before any wizard state changes, so a refused profile
    // leaves the current choices alone.
    base::Result<PublishProfile> loaded = publish::LoadProfile(fs_, path);
    if (!loaded) {
        dialogs_.ShowError(loaded.Message());
        return false;
    }
    PublishProfile& profile = *loaded;
    // The type comes before the ticks, so the profile's ticks have the last word. They are set
    // without Click, which keeps the effects of a user's click out of it.
    options_.SetType(profile.productionType);
    ScriptBoxChanged(profile.scriptPath);
    for (int box = 5; box < kBoxCount; ++box) options_.SetTicked(box, profile.ticked[static_cast<size_t>(box)]);
    picture_ = profile.picturePath;
    firstList_ = std::move(profile.firstList);
    secondList_ = std::move(profile.secondList);
    // Together with listType_ below, this marks the lists as belonging to the loaded script and
    // type. Without it Next would see a difference on step 2 and replace them with lists built
    // from the script.
    listScript_ = scriptBox_;
    if (!FolderOf(scriptBox_).empty()) scriptFolder_ = std::string(FolderOf(scriptBox_));
    files_.SetScriptFolder(scriptFolder_);
    listType_ = options_.ProductionType();
    files_.ClearList();
    const bool dataFile = listType_ == 1 && (options_.PublishFlags() & kWriteDataFile);
    // The page of the loaded list is current only while the view is filled; ShowStepOne goes back
    // to the start at the end.
    SetStep(dataFile ? 4 : 3);
    LoadListView(dataFile ? secondList_ : firstList_);
    files_.RebuildTree();
    selectedNode_.reset();
    CloseLegend();
    ShowStepOne();
    return true;
}

bool PublishWizard::LoadProfileList(const std::string& path) {
    const bool second = step_ == 4;
    base::Result<std::optional<std::vector<std::string>>> loaded = publish::LoadProfileList(fs_, path, second);
    if (!loaded) {
        dialogs_.ShowError(loaded.Message());
        return false;
    }
    std::vector<std::string>& list = second ? secondList_ : firstList_;
    // Reached only when the profile could be read, so a damaged one leaves the stored list
    // untouched.
    list.clear();
    if (!*loaded) {
        std::string message = Text(kTextNoListFound);
        message += ' ';
        message += FileNameOf(path);
        dialogs_.ShowError(message);
        return false;
    }
    list = std::move(**loaded);
    // Fills the view from the stored list, whose first entry becomes the output name.
    LoadListView(list);
    files_.RefreshTree(step_ == 4, firstList_);
    return true;
}

}  // namespace publish
