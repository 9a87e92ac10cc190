// The services the Publish command lends the wizard, over the real engine:
// the literals of a script with an include, and its packed form written by
// the engine's packer from the script's own folder. Native only: the test
// links the engine library instead of loading it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "base/testing/scratch_folder.h"
#include "editor/publish/publish_plan.h"
#include "editor/shell/publish_command.h"
#include "engine/abi/engine_exports.h"

namespace shell {
namespace {

class PublishServicesOverEngine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(startFolder_, sizeof startFolder_), nullptr);
        setup_.editorFolder = folder_.Text() + "/";
        setup_.fs = &base::RealFileSystem();
        setup_.compile.engine = StudioInitPqnet();
        ASSERT_NE(setup_.compile.engine, nullptr);
        setup_.compile.update = StudioUpdateInfoPqnet;
        setup_.compile.endUpdate = StudioEndUpdateInfoPqnet;
        setup_.compile.setFolder = [](const std::string& folder) { return chdir(folder.c_str()) == 0; };
        setup_.pack = &StudioPackProduction;
        folder_.Write("show/names.pqi", "$theme = \"theme.wav\"\r\n");
        script_ = folder_.Write("show/main.pq",
                                "$intro = \"intro.bmp\"\r\n"
                                "#include \"names.pqi\"\r\n"
                                "<<\r\nready\r\n>>\r\n");
    }
    void TearDown() override {
        (void)StudioClosePqnet();
        EXPECT_EQ(chdir(startFolder_), 0);
    }

    char startFolder_[PATH_MAX] = {};
    base::testing::ScratchFolder folder_;
    PublishServiceSetup setup_;
    std::string script_;
};

TEST_F(PublishServicesOverEngine, TheScriptsLiteralsComeWithItsIncludesAndAMissingScriptHasNone) {
    EditorPublishServices services(setup_);
    EXPECT_EQ(services.GetScriptStrings(script_), (std::vector<std::string>{"intro.bmp", "theme.wav"}));
    EXPECT_TRUE(services.GetScriptStrings(folder_.File("show/gone.pq")).empty());
}

TEST_F(PublishServicesOverEngine, PacksTheScriptWithItsIncludeFromAnyCurrentFolder) {
    // The include resolves from the script's folder, wherever the editor stands.
    ASSERT_EQ(chdir("/"), 0);
    EditorPublishServices services(setup_);
    const std::string output = folder_.File("show/main.pqv");
    const base::Status packed = services.PackScript(script_, output, publish::kScriptViewable);
    ASSERT_TRUE(packed.IsOk()) << packed.Message();
    const base::Result<std::string> bytes = base::RealFileSystem().ReadAll(output);
    ASSERT_TRUE(bytes.IsOk());
    EXPECT_EQ(bytes->substr(0, 4), "CMOS");

    folder_.Write("show/broken.pq", "#include \"absent.pqi\"\r\n");
    const base::Status refused = services.PackScript(
        folder_.File("show/broken.pq"), folder_.File("show/broken.pqv"), publish::kScriptViewable);
    EXPECT_FALSE(refused.IsOk());
    EXPECT_FALSE(base::RealFileSystem().Exists(folder_.File("show/broken.pqv")));

    setup_.pack = nullptr;
    EditorPublishServices without(setup_);
    EXPECT_FALSE(without.PackScript(script_, output, publish::kScriptViewable).IsOk());
}

}  // namespace
}  // namespace shell
