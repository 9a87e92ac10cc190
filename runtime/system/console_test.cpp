/*
 * Formats one line through StringPrintf and checks both the text and the returned length, which
 * does not count the closing NUL.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "system/system.h"

namespace {

TEST(StringPrintf, FormatsWithTheC99ConversionsOnEveryHost) {
    char buffer[64];
    const size_t count = 7;
    const long long big = -1234567890123LL;
    EXPECT_EQ(StringPrintf(buffer, "%s=%d %zu %lld %.2f", "x", 42, count, big, 0.25), 26);
    EXPECT_STREQ(buffer, "x=42 7 -1234567890123 0.25");
    EXPECT_EQ(StringPrintf(nullptr, "%d", 1), -1);
}

}  // namespace
