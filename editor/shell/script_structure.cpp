/*
 * Turns the engine's table of procedures and labels into a sorted tree of captions, images, lines
 * and paths, and works out where a click on a node leads. RefreshStructure drives an update: it
 * sets the folder, has the engine fill its tables, lets BuildStructureTree copy them and only then
 * ends the update. JumpToDeclaration later compares a node's path with the active page, and
 * LineInPage turns the result into a line of the opened page.
 */
#include "editor/shell/script_structure.h"

#include <algorithm>
#include <cstring>

#include "base/ascii.h"
#include "engine/abi/engine_exports.h"
#include "editor/shell/script_paths.h"

namespace shell {
namespace {

// The procedure table's size when the engine does not say.
constexpr int kProcedureTableSize = 256;

// A name that fills the whole array has no closing zero, so the length is bounded. The view points
// into the engine's table and must be copied before EndUpdate.
std::string_view FixedName(const char (&name)[kPqNameSize]) {
    return std::string_view(name, strnlen(name, kPqNameSize));
}

// A declaration of the file the engine reported: captions name another
// file, paths lead to it from the page's folder.
StructureNode Declaration(std::string_view name, int image, int32_t lineNo, const char* fileName,
                          std::string_view activePath) {
    const std::string_view declaringFile = fileName != nullptr ? std::string_view(fileName) : NamePart(activePath);
    StructureNode node;
    node.caption = std::string(name);
    node.image = image;
    if (declaringFile != NamePart(activePath)) {
        node.image += kImageOtherFileOffset;
        node.caption += "  [";
        node.caption += NamePart(declaringFile);
        node.caption += ']';
    }
    // Computed after the other-file offset so that it carries it too: a function elsewhere has
    // image 1 + 3 = 4 and selected image 11.
    node.selectedImage = node.image + kSelectedImageOffset;
    node.lineNo = lineNo;
    node.path = IsAbsolutePath(declaringFile) ? std::string(declaringFile) : FolderPart(activePath);
    if (!IsAbsolutePath(declaringFile)) node.path += declaringFile;
    return node;
}

// Captions in the order the tree shows them: letters without case first,
// then by case, so the order never depends on where a name was declared.
bool CaptionBefore(const StructureNode& a, const StructureNode& b) {
    const std::string foldedA = base::AsciiToLower(a.caption);
    const std::string foldedB = base::AsciiToLower(b.caption);
    if (foldedA != foldedB) return foldedA < foldedB;
    return a.caption < b.caption;
}

void SortLevels(StructureNode& node) {
    // Entries with equal captions keep their table order.
    std::stable_sort(node.children.begin(), node.children.end(), CaptionBefore);
    for (StructureNode& child : node.children) SortLevels(child);
}

}  // namespace

StructureNode BuildStructureTree(const EngineState& engine, std::string_view activePath,
                                 std::string_view rootCaption) {
    StructureNode root;
    root.caption = std::string(rootCaption);
    if (engine.procedures != nullptr) {
        const int capacity = engine.procedureCapacity > 0 ? engine.procedureCapacity : kProcedureTableSize;
        for (int i = 0; i < capacity; ++i) {
            const ProcedureEntry& procedure = engine.procedures[i];
            const std::string_view name = FixedName(procedure.name);
            // The first empty name ends the table early; a full table is stopped by capacity
            // instead.
            if (name.empty()) break;
            const int kind = procedure.kind == kPqProcedureKindFunction ? kImageFunction : kImageProcedure;
            StructureNode node =
                Declaration(name, kind, procedure.declarationLineNo, procedure.fileName, activePath);
            if (procedure.labels != nullptr) {
                // Labels come without a count, so the list must close with an entry whose name is
                // empty.
                for (const LabelEntry* label = procedure.labels; label->name[0] != '\0'; ++label) {
                    node.children.push_back(Declaration(FixedName(label->name), kImageLabel, label->lineNo,
                                                        label->fileName, activePath));
                }
            }
            root.children.push_back(std::move(node));
        }
    }
    SortLevels(root);
    return root;
}

const EngineState* EngineInformationCompile::Update(const std::string& fileName, const std::string& scriptText) {
    // The update's result code is dropped below, so declarations found before a script error still
    // reach the tree.
    if (engine_ == nullptr || update_ == nullptr) return nullptr;
    (void)update_(fileName.c_str(), scriptText.c_str(), kPqUpdateDeclarationsOnly);
    return engine_;
}

void EngineInformationCompile::EndUpdate() {
    if (endUpdate_ != nullptr) (void)endUpdate_();
}

StructureNode RefreshStructure(InformationCompile& engine, std::string_view activePath,
                               const std::string& scriptText, std::string_view rootCaption) {
    const std::string folder = FolderPart(activePath);
    if (!folder.empty()) (void)engine.SetCurrentFolder(folder);
    const EngineState* state = engine.Update(std::string(NamePart(activePath)), scriptText);
    StructureNode root;
    if (state != nullptr) {
        root = BuildStructureTree(*state, activePath, rootCaption);
    } else {
        root.caption = std::string(rootCaption);
    }
    // Runs after the tree is copied, and also when Update returned null.
    engine.EndUpdate();
    return root;
}

DeclarationJump JumpToDeclaration(const StructureNode& node, std::string_view activePath) {
    return DeclarationJump{node.path, !SamePath(node.path, activePath), node.lineNo};
}

int LineInPage(const DeclarationJump& jump, bool pageHasHeader, int headerLines) {
    if (!jump.otherFile || !pageHasHeader) return jump.lineNo;
    return std::max(1, jump.lineNo - headerLines);
}

}  // namespace shell
