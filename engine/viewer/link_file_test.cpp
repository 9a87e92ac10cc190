/*
 * Checks the link parsing, the stepped fetch and RunPQL. LinkTarget works on texts in memory,
 * while FetchIntoCache reads files of chosen sizes from a scratch folder and RecordedProgress
 * keeps what it reports. The RunPQL cases compare the returned name only, so they need no server
 * to answer.
 */
#include "engine/viewer/link_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/testing/scratch_folder.h"
#include "engine/abi/engine_exports.h"
#include "system/system.h"

namespace viewer {
namespace {

using base::testing::ScratchFolder;

TEST(LinkTarget, FollowsTheLastWebAddressWithinTheFirstKilobyte) {
    const std::string error(kErrorScript);
    // The key covers bytes 1021 to 1024, so its last byte lies outside the scanned 1024: where the
    // key begins is what counts.
    const std::string late = std::string(1021, ' ') + "URL=http://h/late.pqs";  // begins at 1021
    const std::string tooLate = std::string(1024, ' ') + "URL=http://h/late.pqs";
    struct Case {
        std::string head;
        std::string want;
    };
    const Case cases[] = {
        {"[Link]\r\nURL=http://h/a.pqs\r\n", "http://h/a.pqs"},
        {"URL=http://h/a.pqs\nurl=HTTPS://h/b.pqs\n", "HTTPS://h/b.pqs"},
        {"URL=http://h/a.pqs", "http://h/a.pqs"},
        {"no address here", error},
        {"", error},
        {late, "http://h/late.pqs"},
        {tooLate, error},
        // Only web addresses are followed.
        {"URL=\\\\server\\share\\x.pqs\r\n", error},
        {"URL=c:\\scripts\\x.pqs\r\n", error},
        {"URL=file:///c:/x.pqs\r\n", error},
        {"URL=http://h/a.pqs\r\nURL=x.pqs\r\n", error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head.substr(0, 60));
        EXPECT_EQ(LinkTarget(c.head), c.want);
    }
}

TEST(LinkTarget, KeepsTheNameWithinTheResultBlock) {
    // The address has 9 + 6000 characters and is cut to 4095.
    const std::string head = "URL=http://h/" + std::string(6000, 'a');
    EXPECT_EQ(LinkTarget(head).size(), static_cast<size_t>(kLinkReadBytes - 1));
}

// Keeps the percentages in order and counts the pumps, so a test can check the sequence and that
// there were as many pumps as reports.
class RecordedProgress final : public Progress {
public:
    void Set(int32_t percent) override { values.push_back(percent); }
    void Pump() override { ++pumps; }
    std::vector<int32_t> values;
    int pumps = 0;
};

TEST(FetchIntoCache, ReadsInStepsAndReportsHowFarItGot) {
    ScratchFolder folder;
    struct Case {
        int32_t sizeBytes;
        std::vector<int32_t> want;
    };
    // 20000 bytes arrive as 8192, 8192 and 3616: the reports are 0, then 819200 / 20000 = 40, then
    // 81, then 100 before the read that finds the end, and the closing 100. The empty file reports
    // 100 before its only read and again at the end.
    const Case cases[] = {
        // Exactly one step: the first read returns the whole length.
        {8192, {0, 100}},
        {20000, {0, 40, 81, 100, 100}},
        {100, {0, 100}},
        {0, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeBytes);
        const std::string name = std::to_string(c.sizeBytes) + ".pqs";
        const std::string path = folder.Write(name, std::string(static_cast<size_t>(c.sizeBytes), 'x'));
        RecordedProgress progress;
        EXPECT_TRUE(FetchIntoCache(path, progress));
        EXPECT_EQ(progress.values, c.want);
        EXPECT_EQ(progress.pumps, static_cast<int>(c.want.size()));
    }
    RecordedProgress progress;
    // A failed open returns before the first report, so no percentage is recorded.
    EXPECT_FALSE(FetchIntoCache(folder.File("missing.pqs"), progress));
    EXPECT_TRUE(progress.values.empty());
}

// Copies the text out and frees the block, so each call to RunPQL is paired with one FreeMemory.
// The null check is needed because a failed EXPECT_NE does not leave the function.
std::string TakeResult(char* block) {
    EXPECT_NE(block, nullptr);
    if (block == nullptr) return {};
    std::string text(block);
    FreeMemory(block);
    return text;
}

TEST(RunPQL, GivesTheScriptALinkFileOrAPathNames) {
    ScratchFolder folder;
    const std::string link =
        folder.Write("show.pql", "[InternetShortcut]\r\nURL=http://127.0.0.1:1/show.pqs\r\n");
    const std::string share = folder.Write("share.pql", "URL=\\\\host\\share\\show.pqs\r\n");
    const std::string script = folder.Write("local.pqs", "print(1)");
    EXPECT_EQ(TakeResult(RunPQL(link.c_str(), 0)), "http://127.0.0.1:1/show.pqs");
    EXPECT_EQ(TakeResult(RunPQL(share.c_str(), 0)), "default\\error.pqs");
    EXPECT_EQ(TakeResult(RunPQL(folder.File("missing.pql").c_str(), 0)), "default\\error.pqs");
    // With flag 1 the path is itself the script, so a local one comes back unchanged; named inside
    // a link it would give the error script.
    EXPECT_EQ(TakeResult(RunPQL(script.c_str(), 1)), script);
    // The block is 4096 bytes whatever the caller passes.
    const std::string longName(5000, 'n');
    EXPECT_EQ(TakeResult(RunPQL(longName.c_str(), 1)), longName.substr(0, 4095));
}

}  // namespace
}  // namespace viewer
