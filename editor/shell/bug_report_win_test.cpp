// The machine as the bug report describes it: the real Windows version, the
// processors and the memory.
#include <gtest/gtest.h>
#include <windows.h>

#include "editor/shell/bug_report_win.h"

namespace shell {
namespace {

TEST(ReadMachineFacts, GivesTheRealVersionAndTheHardware) {
    const MachineFacts facts = ReadMachineFacts();
    EXPECT_EQ(facts.platform, OsPlatform::kWindowsNt);
    EXPECT_GE(facts.majorVersion, 6u);
    // The system's own record, as the kernel keeps it in every process.
    const auto* shared = reinterpret_cast<const volatile ULONG*>(0x7FFE0000 + 0x26C);
    EXPECT_EQ(facts.majorVersion, shared[0]);
    EXPECT_EQ(facts.minorVersion, shared[1]);
    EXPECT_GE(facts.processorCount, 1u);
    EXPECT_GT(facts.totalMemoryBytes, 0u);
    EXPECT_EQ(OperatingSystemText(facts).rfind("Microsoft Windows NT  ", 0), 0u);
    EXPECT_EQ(ProcessorText(facts).rfind("nb:", 0), 0u);
}

}  // namespace
}  // namespace shell
