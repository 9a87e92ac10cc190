// The structure tree of the script being edited ("Procedures" in the left
// panel): its procedures and functions with their labels, as the engine's
// information compile declares them. The tree keeps copies of everything it
// shows, so it outlives the engine's tables, which are only valid until the
// end of the update.
//
// The information compile reads the page's text and the files it includes
// from this machine only; it never fetches and never runs anything.
#ifndef ORBELIN_EDITOR_SHELL_SCRIPT_STRUCTURE_H
#define ORBELIN_EDITOR_SHELL_SCRIPT_STRUCTURE_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/abi/engine_state.h"

namespace shell {

// The images of the tree's nodes; a node's selected image is its image +
// kSelectedImageOffset.
enum StructureImage {
    kImageRoot = 0,
    kImageFunction = 1,
    kImageProcedure = 2,
    kImageLabel = 3,
    kImageOtherFileOffset = 3,  // added for a declaration in another file
    kSelectedImageOffset = 7,
};

struct StructureNode {
    std::string caption;
    int image = kImageRoot;
    int selectedImage = kImageRoot + kSelectedImageOffset;
    // Where the declaration stands: the line as the engine counted it in the
    // declaring file (from 1, any size) and that file's path. The root has
    // neither.
    int lineNo = 0;
    std::string path;
    std::vector<StructureNode> children;

    bool operator==(const StructureNode&) const = default;
};

// The tree of the tables the engine filled for the page at activePath:
// one root with rootCaption, a node per procedure (at most the table's 256)
// and under it a node per label, each level sorted by caption.
StructureNode BuildStructureTree(const EngineState& engine, std::string_view activePath,
                                 std::string_view rootCaption);

// The engine's information compile, as the refresh needs it.
class InformationCompile {
public:
    virtual ~InformationCompile() = default;
    // The current directory, from which the script's "#include" names are
    // resolved; false (and unchanged) when it cannot be set.
    virtual bool SetCurrentFolder(const std::string& folder) = 0;
    // Declarations only; the tables stay valid until EndUpdate.
    virtual const EngineState* Update(const std::string& fileName, const std::string& scriptText) = 0;
    virtual void EndUpdate() = 0;
};

// The information compile of an engine library the editor has bound: its
// state block, its update and end entry points, and how the current
// directory is set (SetCurrentDirectoryA in the editor).
class EngineInformationCompile : public InformationCompile {
public:
    using UpdateFn = int32_t (*)(const char* fileName, const char* scriptText, int32_t flags);
    using EndUpdateFn = int32_t (*)();
    using SetFolderFn = std::function<bool(const std::string& folder)>;

    EngineInformationCompile(const EngineState* engine, UpdateFn update, EndUpdateFn endUpdate,
                             SetFolderFn setFolder)
        : engine_(engine), update_(update), endUpdate_(endUpdate), setFolder_(std::move(setFolder)) {}

    bool SetCurrentFolder(const std::string& folder) override { return setFolder_ && setFolder_(folder); }
    const EngineState* Update(const std::string& fileName, const std::string& scriptText) override;
    void EndUpdate() override;

private:
    const EngineState* engine_;
    UpdateFn update_;
    EndUpdateFn endUpdate_;
    SetFolderFn setFolder_;
};

// Refreshes the tree for the page at activePath (empty for an untitled page,
// which keeps the current directory) whose text, with CR LF line ends, is
// scriptText. Every update is ended before this returns.
StructureNode RefreshStructure(InformationCompile& engine, std::string_view activePath,
                               const std::string& scriptText, std::string_view rootCaption);

// Where a double click on a node below the root goes. When the declaration
// is in another file, that file's page is opened first, and the line is
// shifted up by headerLines when that page carries the script header: the
// engine counted the header lines of the file on disk, which the page keeps
// out of its text. A declaration of the page itself is shown at its line.
struct DeclarationJump {
    std::string path;
    bool otherFile = false;
    int lineNo = 0;
    bool operator==(const DeclarationJump&) const = default;
};
DeclarationJump JumpToDeclaration(const StructureNode& node, std::string_view activePath);
int LineInPage(const DeclarationJump& jump, bool pageHasHeader, int headerLines);

}  // namespace shell

#endif  // ORBELIN_EDITOR_SHELL_SCRIPT_STRUCTURE_H
