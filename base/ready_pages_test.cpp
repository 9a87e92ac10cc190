#include "base/ready_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Readying is only ever a hint: whatever part of a block it covers, with
// whatever alignment, every byte keeps its value and the block stays
// writable (a call that dropped the pages would read back zeros here).
TEST(ReadyPagesTest, KeepsEveryByteOfTheRangeAndAroundIt) {
    constexpr std::size_t kBytes = 16 * base::kReadyPageBytes + 123;
    std::vector<uint8_t> block(kBytes);
    for (std::size_t i = 0; i < kBytes; ++i) block[i] = static_cast<uint8_t>(i * 7 + 1);
    struct Range {
        std::size_t offset;
        std::size_t size;
    };
    const Range ranges[] = {
        {0, kBytes},     {1, 1}, {100, base::kReadyPageBytes}, {5000, 3 * base::kReadyPageBytes + 9},
        {kBytes - 1, 1}, {0, 0}};
    for (const Range& range : ranges) base::ReadyPagesForWriting(block.data() + range.offset, range.size);
    base::ReadyPagesForWriting(nullptr, 4096);
    for (std::size_t i = 0; i < kBytes; ++i)
        ASSERT_EQ(block[i], static_cast<uint8_t>(i * 7 + 1)) << "byte " << i;
    block[kBytes / 2] = 0xAB;
    EXPECT_EQ(block[kBytes / 2], 0xAB);
}

}  // namespace
