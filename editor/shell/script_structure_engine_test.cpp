// The structure tree fed by the real engine's information compile, as the
// editor calls it: from the page's folder, declarations only, every update
// ended. Native only: the test links the engine library instead of loading
// it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "base/testing/scratch_folder.h"
#include "editor/shell/engine_vocabulary.h"
#include "editor/shell/script_structure.h"
#include "engine/abi/engine_exports.h"

namespace shell {
namespace {

// Compile changes the working directory of the whole test process, so each test starts by noting
// it and ends by going back.
class EngineStructure : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(startFolder_, sizeof startFolder_), nullptr);
        engine_ = StudioInitPqnet();
        ASSERT_NE(engine_, nullptr);
    }
    // Runs before the members are destroyed, so the process has left the scratch folder by the
    // time folder_ goes.
    void TearDown() override { EXPECT_EQ(chdir(startFolder_), 0); }

    EngineInformationCompile Compile() {
        return EngineInformationCompile(engine_, StudioUpdateInfoPqnet, StudioEndUpdateInfoPqnet,
                                        [](const std::string& folder) { return chdir(folder.c_str()) == 0; });
    }

    EngineState* engine_ = nullptr;
    char startFolder_[PATH_MAX] = {};
    base::testing::ScratchFolder folder_;
};

TEST_F(EngineStructure, OpeningAScriptFillsProceduresWithTheirLines) {
    folder_.Write("tools.pqi", "; tools\r\n\r\nfunction Clamp(%v, %lo, %hi):numeric\r\nendfunction\r\n");
    // The page is never written to disk; the engine gets this text directly. Only tools.pqi is a
    // real file, found because RefreshStructure moves to the page's folder first.
    const std::string page =
        "#include \"tools.pqi\"\r\n"
        "procedure Start()\r\n"
        "endprocedure\r\n"
        "function Title() : string\r\n"
        "endfunction\r\n";
    const std::string pagePath = folder_.File("page.pq");
    EngineInformationCompile compile = Compile();
    const StructureNode root = RefreshStructure(compile, pagePath, page, "Procedures");

    ASSERT_EQ(root.children.size(), 3u);
    EXPECT_EQ(root.children[0].caption, "Clamp  [tools.pqi]");
    EXPECT_EQ(root.children[0].image, kImageFunction + kImageOtherFileOffset);
    EXPECT_EQ(root.children[0].lineNo, 3);
    EXPECT_EQ(root.children[0].path, folder_.File("tools.pqi"));
    EXPECT_EQ(root.children[1].caption, "Start");
    EXPECT_EQ(root.children[1].lineNo, 2);
    EXPECT_EQ(root.children[1].path, pagePath);
    EXPECT_EQ(root.children[2].caption, "Title");
    EXPECT_EQ(root.children[2].image, kImageFunction);
    // The update was ended: the engine's tables are gone, the tree is not.
    EXPECT_EQ(engine_->procedures, nullptr);
}

TEST_F(EngineStructure, AnErrorKeepsWhatWasDeclaredBeforeIt) {
    // The parameter list of Bad is never closed, which stops the compile there. "Bad" would sort
    // before "First", so looking at the last child holds whether or not the engine lists it.
    const std::string page =
        "procedure First()\r\n"
        "endprocedure\r\n"
        "function Bad(%a\r\n"
        "endfunction\r\n";
    EngineInformationCompile compile = Compile();
    const StructureNode root = RefreshStructure(compile, folder_.File("page.pq"), page, "Procedures");
    ASSERT_FALSE(root.children.empty());
    EXPECT_EQ(root.children.back().caption, "First");
}

TEST_F(EngineStructure, TheKeywordListsHoldTheLanguagesWords) {
    const textedit::KeywordTable table = BuildKeywordTable(*engine_);
    EXPECT_EQ(table.Find("repeat"), textedit::TokenClass::kInstruction);
    // Asked in capitals to show that lookup ignores case.
    EXPECT_EQ(table.Find("ENDIF"), textedit::TokenClass::kInstruction);
    ASSERT_NE(engine_->classes, nullptr);
    ASSERT_NE(engine_->classes[0].name, nullptr);
    // The name is taken from the engine's own class table, so the test depends on no particular
    // class.
    EXPECT_EQ(table.Find(engine_->classes[0].name), textedit::TokenClass::kObject);
    EXPECT_GT(table.Size(), 50);
}

}  // namespace
}  // namespace shell
