/*
 * Writes a script's production into the output folder: the script form, the bundle, a program made
 * from one of them, and the data file, as the publishing flags ask. Generate runs the steps in a
 * fixed order on one short-lived object, because later steps rely on what earlier ones left
 * behind, such as the frame's path and whether the script form was written. Files, containers,
 * keys and processes are reached through the seams, while questions, warnings and errors go to the
 * host. Generate returns nothing, so a caller learns of failures only through the host.
 */
#include "editor/publish/production_generator.h"

#include <utility>

#include "editor/publish/publish_plan.h"

namespace publish {
namespace {

std::string OutputFolderOf(const PublishInputs& inputs) {
    return inputs.outputFolder.empty() ? inputs.scriptFolder : inputs.outputFolder;
}

std::string WithExtension(std::string_view path, std::string_view extension) {
    std::string result(WithoutExtension(path));
    result += extension;
    return result;
}

// Makes the folder with every missing parent.
base::Status MakeFolders(base::FileSystem& files, std::string folder) {
    while (!folder.empty() && IsPathSeparator(folder.back())) folder.pop_back();
    // Also ends the recursion: a path made up only of separators has become empty by now and
    // counts as present.
    if (folder.empty() || files.IsFolder(folder)) return base::Status::Ok();
    const std::string_view parent = FolderOf(folder);
    // The parent must be strictly shorter, otherwise a path that is its own parent would recurse
    // forever.
    if (!parent.empty() && parent.size() < folder.size()) {
        if (base::Status made = MakeFolders(files, std::string(parent)); !made) return made;
    }
    return files.MakeFolder(folder);
}

// Carries the state of a single run. It keeps references to the inputs, seams, host and texts, so
// these must outlive it, and frame_ and scriptFormWritten_ are not reset, so Run is meant to be
// called once per object.
class Generation {
public:
    Generation(const PublishInputs& inputs, GenerationSeams& seams, PublishHost& host,
               const GenerationTexts& texts)
        : in_(inputs), seams_(seams), host_(host), texts_(texts), paths_(OutputPathsOf(inputs)),
          flags_(inputs.publishFlags) {}

    // The frame and the script form come first because the bundle stores both. The temporary frame
    // is removed on the failure path as well as after the bundle step. The data file does not
    // depend on how the bundle went: it is still written when the user declined the bundle or its
    // writing failed, but not after a failed script form.
    void Run() {
        if (!in_.outputFolder.empty()) {
            if (!MakeFolders(seams_.files, in_.outputFolder)) {
                host_.ShowError(texts_.couldNotCreateFolder + " " + in_.outputFolder);
                return;
            }
        }
        if (flags_ & kInformationFrame) frame_ = MakeInformationFrame(in_, seams_, host_);
        if (!WriteScriptForm()) {
            RemoveFrame();
            return;
        }
        WriteBundleAndProgram();
        RemoveFrame();
        if (flags_ & kWriteDataFile) WriteDataFile();
    }

private:
    // False when the script form failed: nothing further is written.
    bool WriteScriptForm() {
        const ScriptForm form = ScriptFormOf(flags_);
        if (form == ScriptForm::kNone) return true;
        const std::string& target = paths_.scriptForm;
        // The question names the file that is really replaced: the one in
        // the output folder.
        if (seams_.files.Exists(target) &&
            !host_.Confirm(texts_.overwriteFile + " : " + target + " ?")) {
            // Declining is not a failure. scriptFormWritten_ stays false, so the run goes on, and
            // the file the user wanted to keep is neither put in the bundle nor removed later.
            return true;
        }
        base::Status written;
        if (form == ScriptForm::kCopy) {
            base::Result<std::string> script = seams_.files.ReadAll(in_.scriptPath);
            // A script that cannot be read passes its own status on, so the message below gives
            // the reason in both cases.
            written = script ? base::SaveReplacing(seams_.files, target, *script) : script.GetStatus();
        } else {
            written = host_.PackScript(in_.scriptPath, target, flags_);
        }
        if (!written) {
            host_.ShowError(texts_.couldNotWriteScript + " " + target + "\r\n\r\n" + written.Message());
            return false;
        }
        scriptFormWritten_ = true;
        return true;
    }

    // The first entry is the name for the bundle, not a file (see OutputPathsOf), so a list of one
    // entry has nothing to store.
    bool HasBundleFiles() const { return in_.firstList.size() > 1; }

    void WriteBundleAndProgram() {
        const int type = ProductionType(flags_);
        if (type == 0) return;
        // With no files to bundle, the program is made straight from the script form. If none was
        // written, because the flags ask for none or the user kept the old file, no program is
        // made.
        if (type == 4 && !HasBundleFiles()) {
            if (scriptFormWritten_) MakeProgram(paths_.scriptForm, true);
            return;
        }
        // A Zephorin or video bundle is the production itself, so it is
        // written even with no listed file.
        if (!HasBundleFiles() && type != 2 && type != 3) return;
        // On refusal the old bundle stays, and a script form written earlier in this run remains
        // beside it as a separate file.
        if (seams_.files.Exists(paths_.bundle) &&
            !host_.ConfirmWarning(paths_.bundle + " " + texts_.alreadyExists)) {
            return;
        }
        if (!WriteBundle()) return;
        if (type == 4) {
            MakeProgram(paths_.bundle, false);
        } else if (flags_ & kInformationFrame) {
            RenameToFrameBundle();
        }
    }

    bool WriteBundle() {
        std::unique_ptr<ContainerWriter> bundle = seams_.containers.Create(paths_.bundle);
        if (!bundle) {
            host_.ShowError(texts_.couldNotWriteFile + " " + paths_.bundle);
            return false;
        }
        base::Result<std::string> key = seams_.keys.MakeKeyBlock();
        if (!key || !bundle->PutBlock(kKeyBlockId, *key)) {
            host_.ShowError(texts_.couldNotWriteFile + " " + paths_.bundle + "\r\n\r\n" + key.Message());
            return false;
        }
        std::vector<std::string> notStored;
        if (flags_ & kInformationFrame) {
            const std::string name(FileNameOf(frame_));
            // A missing frame does not stop the bundle; it is only listed in the warning after the
            // close.
            if (!seams_.files.IsFile(frame_) || !bundle->PutFile(kFrameStorageMode, name, frame_))
                notStored.push_back(name);
        }
        if (scriptFormWritten_) {
            const std::string name(FileNameOf(paths_.scriptForm));
            if (!bundle->PutFile(kFileStorageMode, name, paths_.scriptForm)) notStored.push_back(name);
        }
        StoreList(*bundle, in_.firstList, notStored);
        // Single files that could not be stored are collected for a warning, whereas a failed
        // close fails the bundle as a whole.
        if (!bundle->Close()) {
            host_.ShowError(texts_.couldNotWriteFile + " " + paths_.bundle);
            return false;
        }
        ReportNotStored(paths_.bundle, notStored);
        // The script form lives on inside the bundle only.
        if (scriptFormWritten_) static_cast<void>(seams_.files.Remove(paths_.scriptForm));
        return true;
    }

    void StoreList(ContainerWriter& container, const std::vector<std::string>& list,
                   std::vector<std::string>& notStored) {
        for (const std::string& entry : StorageOrder(list)) {
            // A name that leaves the script's folder would be stored, and
            // later written out, outside the production.
            const bool stored = IsSafeEntry(entry) &&
                                container.PutFile(kFileStorageMode, entry, EntrySourcePath(in_.scriptFolder, entry));
            // The viewer supplies its standard objects when a production
            // lacks them.
            if (!stored && !IsStandardObject(entry)) notStored.push_back(entry);
        }
    }

    void ReportNotStored(const std::string& container, const std::vector<std::string>& notStored) {
        if (notStored.empty()) return;
        std::string message = texts_.notStored + " " + container + ":\r\n";
        for (const std::string& name : notStored) {
            message += "\r\n";
            message += name;
        }
        host_.ShowWarning(message);
    }

    // The source (bundle or script form) is an intermediate and is removed.
    void MakeProgram(const std::string& source, bool fromScriptForm) {
        // The program takes its name from the script form when made from that, otherwise from the
        // bundle: "show.pqd" gives "show.exe".
        const std::string program =
            fromScriptForm ? WithExtension(source, ".exe") : paths_.program;
        // A program left from an earlier run must not pass for this one.
        const bool staleRemoved = !seams_.files.Exists(program) || seams_.files.Remove(program).IsOk();
        // The result is ignored because success is judged below by whether the program file
        // exists. That test only means something once an old program is gone, so nothing is made
        // when it could not be removed.
        if (staleRemoved) static_cast<void>(seams_.programs.MakeExe(source, program));
        static_cast<void>(seams_.files.Remove(source));
        if (!staleRemoved || !seams_.files.IsFile(program)) host_.ShowError(texts_.couldNotMakeProgram);
    }

    void RenameToFrameBundle() {
        const std::string& target = paths_.frameBundle;
        if (seams_.files.Exists(target)) {
            if (!host_.ConfirmWarning(target + " " + texts_.alreadyExists)) {
                // The bundle just written was only a step towards the frame bundle, so refusing
                // removes it and leaves the existing target untouched.
                static_cast<void>(seams_.files.Remove(paths_.bundle));
                return;
            }
        }
        if (base::Status moved = seams_.files.Replace(paths_.bundle, target); !moved)
            host_.ShowError(texts_.couldNotWriteFile + " " + target + "\r\n\r\n" + moved.Message());
    }

    void RemoveFrame() {
        // The path is empty when the flags asked for no frame, and the file may be absent when the
        // encoder made none.
        if (!frame_.empty() && seams_.files.Exists(frame_)) static_cast<void>(seams_.files.Remove(frame_));
    }

    void WriteDataFile() {
        // As in the first list, entry 0 is only the name. This test also ensures that
        // paths_.dataFile has been set, since an empty list leaves it empty.
        if (in_.secondList.size() <= 1) return;
        const std::string& path = paths_.dataFile;
        if (seams_.files.Exists(path) && !host_.ConfirmWarning(path + " " + texts_.alreadyExists)) return;
        std::unique_ptr<ContainerWriter> data = seams_.containers.Create(path);
        if (!data) {
            host_.ShowError(texts_.couldNotWriteFile + " " + path);
            return;
        }
        std::vector<std::string> notStored;
        // Unlike the bundle, the data file gets no key block, frame or script form, only the
        // listed files.
        StoreList(*data, in_.secondList, notStored);
        if (!data->Close()) {
            host_.ShowError(texts_.couldNotWriteFile + " " + path);
            return;
        }
        ReportNotStored(path, notStored);
    }

    const PublishInputs& in_;
    GenerationSeams& seams_;
    PublishHost& host_;
    const GenerationTexts& texts_;
    const OutputPaths paths_;
    const uint16_t flags_;
    std::string frame_;
    // True only if this run wrote the script form; the bundling, program and removal steps use it
    // to leave an older file alone.
    bool scriptFormWritten_ = false;
};

}  // namespace

// Paths that do not apply stay empty. For production type 4 with "show" as the first entry, the
// bundle is "show.pqd", the program "show.exe" and the frame bundle "show.pqd.mpg", all in the
// output folder, or in the script's folder when no output folder is given.
OutputPaths OutputPathsOf(const PublishInputs& inputs) {
    const std::string folder = OutputFolderOf(inputs);
    const uint16_t flags = inputs.publishFlags;
    OutputPaths paths;
    const ScriptForm form = ScriptFormOf(flags);
    if (form != ScriptForm::kNone) {
        std::string name(FileNameOf(inputs.scriptPath));
        name += ScriptFormSuffix(form);
        paths.scriptForm = JoinPath(folder, name);
    }
    const std::string_view extension = BundleExtension(flags);
    if (!extension.empty() && !inputs.firstList.empty()) {
        const bool program = ProductionType(flags) == 4;
        std::string name = inputs.firstList[0];
        name += program ? std::string_view(".pqd") : extension;
        paths.bundle = JoinPath(folder, name);
        if (program) paths.program = WithExtension(paths.bundle, ".exe");
        paths.frameBundle = paths.bundle + ".mpg";
    }
    if (!inputs.secondList.empty()) paths.dataFile = JoinPath(folder, inputs.secondList[0] + ".dat");
    return paths;
}

// True means that the program was started and has ended; its exit code is not looked at. The wait
// is cut into 20 ms slices so that the host gets its Idle call in between.
bool RunHidden(base::ProcessRunner& processes, PublishHost& host, const std::string& program,
               const std::string& parameter) {
    base::StartArgs args;
    args.program = program;
    args.arguments = {parameter};
    args.hidden = true;
    base::Result<std::unique_ptr<base::ChildProcess>> child = processes.Start(args);
    if (!child) return false;
    constexpr uint32_t kPollMs = 20;
    while (!(*child)->Wait(kPollMs)) host.Idle();
    return true;
}

// The returned path is no promise that the file exists, so WriteBundle checks for it before
// storing. The encoder reads its settings from a parameter file, which has to be written before
// the start and can be removed only after the encoder has ended.
std::string MakeInformationFrame(const PublishInputs& inputs, GenerationSeams& seams, PublishHost& host) {
    const std::string folder = OutputFolderOf(inputs);
    const std::string frame = JoinPath(folder, WithExtension(FileNameOf(inputs.framePicture), ".mpg"));
    const std::string parameters = JoinPath(folder, kEncoderParameterFileName);
    if (!seams.files.WriteAll(parameters, EncoderParameterText(inputs.framePicture, frame))) return frame;
    // An old frame must not pass for the one the encoder failed to write.
    if (seams.files.Exists(frame)) static_cast<void>(seams.files.Remove(frame));
    static_cast<void>(RunHidden(seams.processes, host, JoinPath(inputs.editorFolder, kEncoderProgramName),
                                parameters));
    static_cast<void>(seams.files.Remove(parameters));
    return frame;
}

void Generate(const PublishInputs& inputs, GenerationSeams& seams, PublishHost& host,
              const GenerationTexts& texts) {
    Generation(inputs, seams, host, texts).Run();
}

}  // namespace publish
