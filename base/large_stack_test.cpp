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

// Work may run work on a stack of its own, throw and catch on it, and let a
// failure out through both levels, while its caller is itself handling an
// exception: each level ends where it began, and the caller's exception is
// still the one it handles.
TEST(LargeStackTest, NestsAndLeavesTheCallersHandledExceptionAlone) {
    try {
        throw std::logic_error("caller");
    } catch (const std::logic_error&) {
        int caught = 0;
        int deep = -1;
        ASSERT_TRUE(base::RunWithStack(1 << 20, [&] {
            try {
                throw std::runtime_error("work");
            } catch (const std::runtime_error&) {
                ++caught;
            }
            ASSERT_TRUE(base::RunWithStack(base::kScriptStackBytes, [&] { deep = Descend(16384); }));
            EXPECT_THROW(base::RunWithStack(1 << 20, [] { throw std::out_of_range("inner"); }),
                         std::out_of_range);
        }));
        EXPECT_EQ(caught, 1);
        int expected = 0;
        for (int level = 0; level <= 16384; ++level) expected += static_cast<char>(level);
        EXPECT_EQ(deep, expected);
        EXPECT_THROW(
            base::RunWithStack(1 << 20,
                               [] { base::RunWithStack(1 << 20, [] { throw std::out_of_range("inner"); }); }),
            std::out_of_range);
        try {
            throw;
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "caller");
        }
    }
}

}  // namespace
