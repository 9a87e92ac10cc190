// Writes the published forms of a production into the output folder, as the
// flag word asks: the script form (a copy, or packed viewable or
// protected), the bundle (key block, information frame, script form, the
// listed files, videos last), the stand-alone program made from it, the
// information frame encoded from a picture, and the data file of the second
// list. Questions and reports go through the host; the containers, the
// packer, the program maker and the encoder are reached through small
// interfaces, so the whole order of work is tested without a window.
//
// Paths are used as full paths: list entries are resolved against the
// script's folder, never against the current directory.
#ifndef ORBELIN_EDITOR_PUBLISH_PRODUCTION_GENERATOR_H
#define ORBELIN_EDITOR_PUBLISH_PRODUCTION_GENERATOR_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/process_runner.h"
#include "base/status.h"

namespace publish {

struct PublishInputs {
    std::string scriptPath;    // full path of the script
    std::string scriptFolder;  // its folder, ending in a separator
    std::string outputFolder;  // empty: the script's folder
    uint16_t publishFlags = 0;
    std::vector<std::string> firstList;   // [0] the bundle's base name, then its files
    std::vector<std::string> secondList;  // [0] the data file's base name, then its files
    std::string framePicture;             // the picture of the information frame
    std::string editorFolder;             // ending in a separator
};

// The system's texts of the boxes; the wizard puts its language's in.
struct GenerationTexts {
    std::string couldNotCreateFolder = "Could not create directory";
    std::string overwriteFile = "overwrite existing file";
    std::string alreadyExists = "already exists. Overwrite ?";
    std::string couldNotMakeProgram = "Could not generate EXE file";
    std::string couldNotWriteScript = "Could not write the script form";
    std::string couldNotWriteFile = "Could not write";
    std::string notStored = "These files could not be stored in";
};

// What generation asks of the wizard and of the editor around it.
class PublishHost {
public:
    virtual ~PublishHost() = default;
    // A confirmation with Yes and No; true for Yes.
    virtual bool Confirm(const std::string& question) = 0;
    // A warning with OK and Cancel; true for OK.
    virtual bool ConfirmWarning(const std::string& warning) = 0;
    virtual void ShowError(const std::string& message) = 0;
    virtual void ShowWarning(const std::string& message) = 0;
    // Has the engine's packer write the packed production of the script to
    // outputPath with the production flags of the flag word.
    virtual base::Status PackScript(const std::string& scriptPath, const std::string& outputPath,
                                    uint16_t publishFlags) = 0;
    // Lets the user interface handle its pending messages during a wait.
    virtual void Idle() = 0;
};

// One container being written ("LFRM" holding one "FORM").
class ContainerWriter {
public:
    virtual ~ContainerWriter() = default;
    virtual bool PutBlock(uint32_t blockId, std::string_view bytes) = 0;
    virtual bool PutFile(int32_t storageMode, const std::string& storedName, const std::string& sourcePath) = 0;
    // Writes the container; false when nothing usable was written.
    virtual bool Close() = 0;
};

class ContainerMaker {
public:
    virtual ~ContainerMaker() = default;
    // Null when the container cannot be started.
    virtual std::unique_ptr<ContainerWriter> Create(const std::string& path) = 0;
};

// Makes a stand-alone program from a bundle (the outside library Tarnwick).
class ProgramMaker {
public:
    virtual ~ProgramMaker() = default;
    // An error when the library cannot be loaded; success says nothing about
    // the program, which the caller looks for.
    virtual base::Status MakeExe(const std::string& bundlePath, const std::string& programPath) = 0;
};

// The key block a bundle starts with: fresh key bytes wrapped by the System
// library's key routines.
class KeyBlockMaker {
public:
    virtual ~KeyBlockMaker() = default;
    virtual base::Result<std::string> MakeKeyBlock() = 0;
};

struct GenerationSeams {
    base::FileSystem& files;
    base::ProcessRunner& processes;
    ContainerMaker& containers;
    ProgramMaker& programs;
    KeyBlockMaker& keys;
};

// The paths generation writes, for the summary and for tests.
struct OutputPaths {
    std::string scriptForm;  // empty without one
    std::string bundle;      // the container, before a program or frame rename
    std::string program;
    std::string frameBundle;  // bundle + ".mpg"
    std::string dataFile;
};
OutputPaths OutputPathsOf(const PublishInputs& inputs);

// Writes the encoder's parameter file, runs the encoder hidden and waits
// for it, and removes the parameter file. Returns the path the frame is
// written to (which need not exist when the encoder failed).
std::string MakeInformationFrame(const PublishInputs& inputs, GenerationSeams& seams, PublishHost& host);

// Runs program with one quoted parameter, hidden, and waits for its end,
// letting the user interface work in between. False when it cannot start.
bool RunHidden(base::ProcessRunner& processes, PublishHost& host, const std::string& program,
               const std::string& parameter);

void Generate(const PublishInputs& inputs, GenerationSeams& seams, PublishHost& host,
              const GenerationTexts& texts = {});

}  // namespace publish

#endif
