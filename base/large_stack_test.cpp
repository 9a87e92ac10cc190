#include "base/large_stack.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Each level keeps a frame the compiler cannot fold away.
int Descend(int levels) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(levels);
    if (levels == 0) return frame[0];
    return Descend(levels - 1) + frame[0];
}

TEST(LargeStackTest, RunsRecursionDeeperThanTheMainThreadsStack) {
    // 32768 frames of over 1 KB: far past the 1 MB main stack of Windows.
    int result = -1;
    ASSERT_TRUE(base::RunWithStack(base::kScriptStackBytes, [&] { result = Descend(32768); }));
    int expected = 0;
    for (int level = 0; level <= 32768; ++level) expected += static_cast<char>(level);
    EXPECT_EQ(result, expected);
}

TEST(LargeStackTest, RethrowsWhatTheWorkThrows) {
    EXPECT_THROW(base::RunWithStack(1 << 20, [] { throw std::runtime_error("failed"); }), std::runtime_error);
}

}  // namespace
