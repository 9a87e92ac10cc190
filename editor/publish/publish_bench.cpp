// Not a test: publishes a bundle of 500 files, 200 MB in all, through the
// System library's containers, and prints the time it took and the peak
// memory of the process.
//   publish_bench [folder]   (a scratch folder under the temporary folder by default)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/testing/scratch_folder.h"
#include "editor/publish/production_generator.h"
#include "editor/publish/publish_plan.h"
#include "editor/publish/system_seams.h"

namespace {

constexpr int kFiles = 500;
// The division drops the remainder: 209715200 / 500 gives 419430 bytes a file, so the whole set is
// 200 bytes short of 200 MB.
constexpr size_t kFileBytes = 200u * 1024 * 1024 / kFiles;

// Says yes to every question so that nothing holds up the run, and sends messages to stderr, which
// leaves stdout to the result line.
class QuietHost : public publish::PublishHost {
public:
    bool Confirm(const std::string&) override { return true; }
    bool ConfirmWarning(const std::string&) override { return true; }
    void ShowError(const std::string& message) override { std::fprintf(stderr, "error: %s\n", message.c_str()); }
    void ShowWarning(const std::string& message) override { std::fprintf(stderr, "warning: %s\n", message.c_str()); }
    // Writes a short fixed text, so the engine's packer has no part in the measured time.
    base::Status PackScript(const std::string&, const std::string& outputPath, uint16_t) override {
        return base::RealFileSystem().WriteAll(outputPath, "CMOS a packed script stands here");
    }
    void Idle() override {}
};

class FixedKey : public publish::KeyBlockMaker {
public:
    base::Result<std::string> MakeKeyBlock() override { return std::string(128, 'k'); }
};

// Only fills its seam: the flags used below ask for a bundle and no program.
class NoPrograms : public publish::ProgramMaker {
public:
    base::Status MakeExe(const std::string&, const std::string&) override { return base::Status::Ok(); }
};

// Media-like bytes: runs of repeated values among noise, so deflate has
// some but not much to do.
std::string MediaBytes(std::mt19937& random) {
    std::string bytes(kFileBytes, '\0');
    for (size_t i = 0; i < bytes.size();) {
        // Runs are 1 to 24 bytes long, and about a quarter of the bytes inside them are replaced
        // by noise.
        const size_t run = 1 + random() % 24;
        const char value = static_cast<char>(random());
        // The inner loop moves i as well, so it needs its own check to cut the last run off at the
        // end of the buffer.
        for (size_t j = 0; j < run && i < bytes.size(); ++j, ++i)
            bytes[i] = (random() % 4 == 0) ? static_cast<char>(random()) : value;
    }
    return bytes;
}

}  // namespace

int main() {
    base::testing::ScratchFolder scratch;
    // The fixed seed gives the same bytes on every run, which keeps times and bundle sizes
    // comparable.
    std::mt19937 random(7);
    publish::PublishInputs inputs;
    inputs.scriptPath = scratch.Write("intro.pq", "<<\r\nhello\r\n>>\r\n");
    inputs.scriptFolder = scratch.Text() + "/";
    inputs.outputFolder = scratch.Text() + "/published/";
    inputs.publishFlags = publish::kSingleBundle | publish::kScriptProtected;
    inputs.firstList = {"intro"};
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "media/file" + std::to_string(i) + ".bin";
        scratch.Write(name, MediaBytes(random));
        inputs.firstList.push_back("media\\file" + std::to_string(i) + ".bin");
    }

    publish::SystemContainerMaker containers;
    NoPrograms programs;
    FixedKey keys;
    QuietHost host;
    publish::GenerationSeams seams{base::RealFileSystem(), base::RealProcessRunner(), containers, programs, keys};
    // The clock starts after the source files are written, so only Generate is timed.
    const auto start = std::chrono::steady_clock::now();
    publish::Generate(inputs, seams, host);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Throws when there is no bundle, so a run that made none prints no figures.
    const auto bundleBytes = std::filesystem::file_size(inputs.outputFolder + "intro.pqd");
    // Linux gives ru_maxrss in kilobytes, hence the single division by 1024. It is the peak of the
    // whole process, including the making of the files.
    std::printf("publish_bench: %d files, %.0f MB -> bundle %.1f MB in %.2f s (%.1f MB/s), peak memory %.1f MB\n",
                kFiles, kFiles * static_cast<double>(kFileBytes) / 1048576.0, static_cast<double>(bundleBytes) / 1048576.0,
                seconds, kFiles * static_cast<double>(kFileBytes) / 1048576.0 / seconds,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
