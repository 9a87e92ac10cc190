/*
 * Checks that a block comes back zeroed, a negative size gives null, and null can be freed.
 */
#include <gtest/gtest.h>

#include "system/system.h"

TEST(AllocateMemory, GivesZeroFilledBlocksAndRefusesNegativeSizes) {
    auto* block = static_cast<unsigned char*>(AllocateMemory(64));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
    FreeMemory(block);
    EXPECT_EQ(AllocateMemory(-1), nullptr);
    FreeMemory(nullptr);
}
