// The structure tree built from the engine's procedure table: captions,
// images, sorting, declarations of included files, and where a double click
// goes.
#include "editor/shell/script_structure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

namespace shell {

// The tree as indented lines, so a failure shows what differs.
void PrintTo(const StructureNode& node, std::ostream* out) {
    // A lambda cannot name itself, so it receives itself as a parameter in order to recurse.
    auto print = [&](const StructureNode& n, int depth, auto& self) -> void {
        *out << "\n" << std::string(static_cast<size_t>(depth) * 2, ' ') << n.caption << " image " << n.image
             << "/" << n.selectedImage << " line " << n.lineNo << " " << n.path;
        for (const StructureNode& child : n.children) self(child, depth + 1, self);
    };
    print(node, 0, print);
}

namespace {

// The zeroed entry supplies a null label list and, as one byte less than the array is copied, a
// closing zero even for a name that is too long. The file pointer is stored as it is, so callers
// pass literals.
ProcedureEntry Procedure(const char* name, int32_t kind, int32_t lineNo, const char* file) {
    ProcedureEntry p{};
    std::strncpy(p.name, name, sizeof p.name - 1);
    p.kind = kind;
    p.declarationLineNo = lineNo;
    p.fileName = file;
    return p;
}

LabelEntry Label(const char* name, int32_t lineNo, const char* file) {
    LabelEntry l{};
    std::strncpy(l.name, name, sizeof l.name - 1);
    l.lineNo = lineNo;
    l.fileName = file;
    return l;
}

// Derives the selected image from the image, so an expected tree states only the latter.
StructureNode Node(std::string caption, int image, int lineNo, std::string path,
                   std::vector<StructureNode> children = {}) {
    return StructureNode{std::move(caption), image, image + kSelectedImageOffset, lineNo, std::move(path),
                         std::move(children)};
}

constexpr int kFunction = kPqProcedureKindFunction;
constexpr int kProcedure = kPqProcedureKindProcedure;

TEST(BuildStructureTree, ShowsEveryDeclarationSortedWithItsFile) {
    std::vector<ProcedureEntry> table(256);
    // The empty entry at the end closes the list; without it the builder would read past the
    // array.
    LabelEntry labels[] = {Label("redo", 12, "page.pq"), Label("again", 14, "tools.pqi"), LabelEntry{}};
    table[0] = Procedure("start", kProcedure, 3, "page.pq");
    table[0].labels = labels;
    table[1] = Procedure("Clamp", kFunction, 42, "tools.pqi");
    table[2] = Procedure("Big", kFunction, 123456, "page.pq");
    // Folded to lower case the two names are equal, so the second comparison decides and "Big"
    // comes before "big".
    table[3] = Procedure("big", kProcedure, 10, "page.pq");  // the same name again: both shown
    table[4] = Procedure("Shared", kProcedure, 5, "c:\\lib\\shared.pqi");
    table[5] = Procedure("after", kProcedure, 1, "page.pq");
    table[5].name[0] = '\0';  // the table ends here
    // Filled in behind the emptied entry, to show that reading stops there and does not skip
    // ahead.
    table[6] = Procedure("hidden", kProcedure, 1, "page.pq");

    EngineState engine{};
    engine.procedures = table.data();
    engine.procedureCapacity = 256;
    const StructureNode root = BuildStructureTree(engine, "c:\\s\\page.pq", "Procedures");

    // Shared keeps its absolute path, but its caption shows only the file name. The labels are
    // sorted on their own level, which puts "again" before "redo" although it was declared later.
    // Entries from other files have 3 added to their image.
    const StructureNode want = Node(
        "Procedures", kImageRoot, 0, "",
        {
            Node("Big", kImageFunction, 123456, "c:\\s\\page.pq"),
            Node("big", kImageProcedure, 10, "c:\\s\\page.pq"),
            Node("Clamp  [tools.pqi]", kImageFunction + 3, 42, "c:\\s\\tools.pqi"),
            Node("Shared  [shared.pqi]", kImageProcedure + 3, 5, "c:\\lib\\shared.pqi"),
            Node("start", kImageProcedure, 3, "c:\\s\\page.pq",
                 {Node("again  [tools.pqi]", kImageLabel + 3, 14, "c:\\s\\tools.pqi"),
                  Node("redo", kImageLabel, 12, "c:\\s\\page.pq")}),
        });
    EXPECT_EQ(root, want);
}

TEST(BuildStructureTree, ReadsNoFurtherThanTheTable) {
    // A table full to its last entry has no empty name to stop at.
    std::vector<ProcedureEntry> table(3);
    table[0] = Procedure("c", kProcedure, 1, "p.pq");
    table[1] = Procedure("a", kProcedure, 2, "p.pq");
    table[2] = Procedure("b", kProcedure, 3, "p.pq");
    EngineState engine{};
    engine.procedures = table.data();
    // Equal to the vector's size, so asking for a fourth entry would read outside it.
    engine.procedureCapacity = 3;
    const StructureNode root = BuildStructureTree(engine, "p.pq", "Procedures");
    ASSERT_EQ(root.children.size(), 3u);
    EXPECT_EQ(root.children[0].caption, "a");
    EXPECT_EQ(root.children[0].path, "p.pq");  // an untitled page has no folder

    // A zeroed state has no procedure table, and the result is a root with its caption and no
    // children.
    const EngineState empty{};
    EXPECT_EQ(BuildStructureTree(empty, "p.pq", "Procedures"), Node("Procedures", kImageRoot, 0, ""));
}

// An information compile that answers from a fixed table and records the
// calls, so a test sees that every update is ended.
class FakeCompile : public InformationCompile {
public:
    EngineState engine{};
    std::vector<ProcedureEntry> table = std::vector<ProcedureEntry>(256);
    std::vector<std::string> calls;
    bool folderFails = false;

    bool SetCurrentFolder(const std::string& folder) override {
        calls.push_back("folder " + folder);
        return !folderFails;
    }
    const EngineState* Update(const std::string& fileName, const std::string& text) override {
        calls.push_back("update " + fileName + " " + text);
        // The table is attached only between Update and EndUpdate, as with the engine, so a tree
        // built too late would come out empty.
        engine.procedures = table.data();
        engine.procedureCapacity = 256;
        return &engine;
    }
    void EndUpdate() override {
        calls.push_back("end");
        engine.procedures = nullptr;
    }
};

TEST(RefreshStructure, UpdatesFromThePagesFolderAndAlwaysEndsTheUpdate) {
    FakeCompile compile;
    compile.table[0] = Procedure("Start", kProcedure, 2, "a.pq");
    const StructureNode first = RefreshStructure(compile, "c:\\s\\a.pq", "x\r\nprocedure Start()", "Procedures");
    // The order is the point: the folder must be set before the update so that includes resolve,
    // and the end must come last. Update gets the bare file name without its folder.
    EXPECT_EQ(compile.calls,
              (std::vector<std::string>{"folder c:\\s\\", "update a.pq x\r\nprocedure Start()", "end"}));
    ASSERT_EQ(first.children.size(), 1u);
    // The tree keeps copies: the engine's tables are gone after the end.
    EXPECT_EQ(first.children[0].caption, "Start");

    // Twice in a row: still one root with the same children.
    EXPECT_EQ(RefreshStructure(compile, "c:\\s\\a.pq", "x\r\nprocedure Start()", "Procedures"), first);

    compile.calls.clear();
    (void)RefreshStructure(compile, "Untitled", "", "Procedures");
    // "Untitled" has no folder part, so no folder call is made and the current directory stays.
    // The blank at the end comes from the empty script text.
    EXPECT_EQ(compile.calls, (std::vector<std::string>{"update Untitled ", "end"}));
}

TEST(JumpToDeclaration, ShiftsOnlyAnotherFilesPageWithAHeader) {
    const StructureNode own = Node("start", kImageProcedure, 40, "c:\\s\\page.pq");
    const StructureNode included = Node("Clamp  [tools.pqi]", kImageFunction + 3, 42, "c:\\s\\tools.pqi");

    // Differs from the node's path only in case, and still counts as the page itself.
    const DeclarationJump ownJump = JumpToDeclaration(own, "C:\\S\\Page.pq");
    EXPECT_EQ(ownJump, (DeclarationJump{"c:\\s\\page.pq", false, 40}));
    // The page's own declarations are not shifted even though it has a header, because the engine
    // counted them in the page's text, which leaves the header out.
    EXPECT_EQ(LineInPage(ownJump, true, 15), 40);

    const DeclarationJump otherJump = JumpToDeclaration(included, "c:\\s\\page.pq");
    EXPECT_EQ(otherJump, (DeclarationJump{"c:\\s\\tools.pqi", true, 42}));
    // 42 - 15 = 27. Without a header on the opened page the line stays 42.
    EXPECT_EQ(LineInPage(otherJump, true, 15), 27);
    EXPECT_EQ(LineInPage(otherJump, false, 15), 42);
    EXPECT_EQ(LineInPage(DeclarationJump{"c:\\s\\tools.pqi", true, 3}, true, 15), 1);
}

}  // namespace
}  // namespace shell
