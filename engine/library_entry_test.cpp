// The library entry: which initialisation routines run, and what every call
// of the entry routine leaves behind.
#include "engine/library_entry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/support/support.h"
#include "runtime/system/system.h"

namespace engine {
namespace {

std::vector<int> ran;
void First() {
    ran.push_back(1);
}
void Second() {
    ran.push_back(2);
}

TEST(RunInitialisationTable, RunsEveryRoutineInOrderAndSkipsNullEntries) {
    struct Case {
        const char* what;
        std::vector<InitialisationRoutine> table;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"two", {First, Second}, {1, 2}},
        {"null entries", {nullptr, Second, nullptr, First}, {2, 1}},
        {"marked as none", {reinterpret_cast<InitialisationRoutine>(kNoInitialisation), First, Second}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ran.clear();
        RunInitialisationTable(c.table);
        EXPECT_EQ(ran, c.want);
    }
}

TEST(LibraryEntry, StoresTheHandleOnEveryCallAndProbesOnProcessAttachOnly) {
    // No probe answer sets bits above the three flags, so this value shows
    // whether the probe ran.
    constexpr std::uint8_t kNotProbed = 0xF0;
    const std::uint8_t saved = support::processorFeatures;
    std::array<char, 4> modules{};
    for (std::uint32_t reason : {kThreadAttach, kThreadDetach, kProcessDetach, kProcessAttach}) {
        SCOPED_TRACE(reason);
        support::processorFeatures = kNotProbed;
        void* const module = &modules[reason];
        EXPECT_EQ(LibraryEntry(module, reason, nullptr), 1);
        EXPECT_EQ(ModuleHandle(), module);
        if (reason == kProcessAttach) {
            EXPECT_EQ(support::processorFeatures, support::ProcessorFeatureFlags(ProcessorGetFeatures));
        } else {
            EXPECT_EQ(support::processorFeatures, kNotProbed);
        }
    }
    support::processorFeatures = saved;
}

}  // namespace
}  // namespace engine
