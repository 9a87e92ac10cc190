// Publishes a script as the publishing wizard does, for the end-to-end
// tests only:
//   publish_test_tool <script> <output folder> <flag word> <editor folder> <tarnwick> <picture>
//                     [list entries...]
// The flag word is hexadecimal; the entries form the bundle's list, the
// first being its base name. The packer is the engine's, linked in; the key
// block is wrapped for the test key. Every question is answered Yes; every
// error or warning is printed and makes the exit code 1.
#include <cstdio>
#include <string>
#include <vector>

#include "base/process_runner.h"
#include "editor/publish/engine_packer.h"
#include "editor/publish/production_generator.h"
#include "editor/publish/publish_plan.h"
#include "editor/publish/system_seams.h"
#include "editor/publish/test_content_key.h"
#include "engine/abi/engine_exports.h"

namespace {

class ToolHost : public publish::PublishHost {
public:
    bool Confirm(const std::string& question) override { return Say("yes to: ", question); }
    bool ConfirmWarning(const std::string& warning) override { return Say("ok to: ", warning); }
    void ShowError(const std::string& message) override { Fail("error: ", message); }
    void ShowWarning(const std::string& message) override { Fail("warning: ", message); }
    base::Status PackScript(const std::string& scriptPath, const std::string& outputPath,
                            uint16_t publishFlags) override {
        if (StudioInitPqnet() == nullptr) return base::Status::Error("the engine does not start");
        base::Status packed = publish::PackScriptWithEngine(&StudioPackProduction, scriptPath, outputPath, publishFlags);
        StudioClosePqnet();
        return packed;
    }
    void Idle() override {}

    bool failed = false;

private:
    bool Say(const char* what, const std::string& text) {
        std::printf("%s%s\n", what, text.c_str());
        return true;
    }
    void Fail(const char* what, const std::string& text) {
        std::fprintf(stderr, "%s%s\n", what, text.c_str());
        failed = true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: publish_test_tool <script> <output> <flags> <editor folder> <tarnwick> "
                             "<picture> [entries...]\n");
        return 2;
    }
    publish::PublishInputs inputs;
    inputs.scriptPath = argv[1];
    inputs.scriptFolder = std::string(publish::FolderOf(inputs.scriptPath));
    inputs.outputFolder = argv[2];
    inputs.publishFlags = static_cast<uint16_t>(std::stoul(argv[3], nullptr, 16));
    inputs.editorFolder = argv[4];
    inputs.framePicture = argv[6];
    for (int i = 7; i < argc; ++i) inputs.firstList.emplace_back(argv[i]);

    publish::SystemContainerMaker containers;
    publish::TarnwickProgramMaker tarnwick(argv[5]);
    publish::WrappedKeyBlockMaker keys(
        {publish::testing::FromHex(publish::testing::kTestModulus), publish::testing::kTestPublicExponent});
    publish::GenerationSeams seams{base::RealFileSystem(), base::RealProcessRunner(), containers, tarnwick, keys};
    ToolHost host;
    publish::Generate(inputs, seams, host);
    return host.failed ? 1 : 0;
}
