// The string literals the publishing wizard picks its files from, collected
// by the real engine's full compile from the script's own folder. Native
// only: the test links the engine library instead of loading it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "base/testing/scratch_folder.h"
#include "editor/shell/publish_services.h"
#include "engine/abi/engine_exports.h"

namespace shell {
namespace {

// The current folder belongs to the whole process and ScriptStrings changes it through setFolder,
// so each test saves it at the start and puts it back at the end. The engine is likewise
// initialised and closed once per test.
class EngineStrings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(startFolder_, sizeof startFolder_), nullptr);
        entries_.engine = StudioInitPqnet();
        ASSERT_NE(entries_.engine, nullptr);
        entries_.update = StudioUpdateInfoPqnet;
        entries_.endUpdate = StudioEndUpdateInfoPqnet;
        entries_.setFolder = [](const std::string& folder) { return chdir(folder.c_str()) == 0; };
    }
    void TearDown() override {
        (void)StudioClosePqnet();
        // Runs before the members are destroyed, so the process has left the scratch folder by the
        // time folder_ goes.
        EXPECT_EQ(chdir(startFolder_), 0);
    }

    FullCompileEntries entries_;
    char startFolder_[PATH_MAX] = {};
    base::testing::ScratchFolder folder_;
    base::FileSystem* fs_ = &base::RealFileSystem();
};

// The include stands between two literals, so its own literal must come out between them. It is
// named without a folder, which makes the compile depend on setFolder. The include's file name
// itself is not collected.
TEST_F(EngineStrings, LiteralsComeInSourceOrderIncludesIncluded) {
    folder_.Write("names.pqi", "$sound = \"theme.wav\"\r\n");
    const std::string script = folder_.Write("main.pq",
                                             "$picture = \"intro.bmp\"\r\n"
                                             "#include \"names.pqi\"\r\n"
                                             "$letter = \"a\"\r\n");
    const std::optional<std::vector<std::string>> strings = ScriptStrings(*fs_, entries_, script);
    ASSERT_TRUE(strings.has_value());
    EXPECT_EQ(*strings, (std::vector<std::string>{"intro.bmp", "theme.wav", "a"}));
}

TEST_F(EngineStrings, AScriptWithoutLiteralsGivesNoneAndAMissingOneNothing) {
    // The script holds a number but no string: the result is an empty list, which callers must
    // keep apart from the nullopt of an unreadable file.
    const std::string script = folder_.Write("plain.pq", "%a = 1\r\n");
    const std::optional<std::vector<std::string>> strings = ScriptStrings(*fs_, entries_, script);
    ASSERT_TRUE(strings.has_value());
    EXPECT_TRUE(strings->empty());
    EXPECT_FALSE(ScriptStrings(*fs_, entries_, folder_.File("gone.pq")).has_value());
}

}  // namespace
}  // namespace shell
