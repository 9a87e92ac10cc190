// The blocks of the compile's large tables: zeroed whatever the last compile
// wrote, and each released the way it was made.
#include "engine/compiler/table_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/compiler/compiler_test_support.h"
#include "engine/compiler/define_table.h"
#include "engine/compiler/string_pool.h"
#include "engine/core/engine_core.h"

namespace engine::compiler {
namespace {

using testing::CompilerTest;

bool AllZero(const void* block, int64_t sizeBytes) {
    const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(block), static_cast<size_t>(sizeBytes));
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

TEST(TableBlocks, AreZeroedAfterTheLastOnesWereFilledAndGoBackWhenReleased) {
    const int64_t outstanding = OutstandingBlocks();
    // The sizes of the compile's tables, a small one, and more blocks alive
    // at once than the mapped ones have room for.
    const std::vector<int32_t> sizes = {0x40000, 1024 * 324, 256 * 512, 100, 65536};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::pair<uint8_t*, int32_t>> blocks;
        for (int copy = 0; copy < 5; ++copy) {
            for (const int32_t size : sizes) {
                auto* block = static_cast<uint8_t*>(AllocateTableBlock(size));
                ASSERT_NE(block, nullptr);
                // Zero to the byte past its end, which every engine block has.
                EXPECT_TRUE(AllZero(block, int64_t{size} + 1)) << size << " bytes, block " << blocks.size();
                blocks.emplace_back(block, size);
            }
        }
        // Each holds its own byte to its last one: no two overlap.
        for (size_t i = 0; i < blocks.size(); ++i) {
            std::memset(blocks[i].first, static_cast<int>(i + 1), static_cast<size_t>(blocks[i].second));
        }
        for (size_t i = 0; i < blocks.size(); ++i) {
            const auto [block, size] = blocks[i];
            EXPECT_EQ(block[0], static_cast<uint8_t>(i + 1)) << "block " << i;
            EXPECT_EQ(block[size - 1], static_cast<uint8_t>(i + 1)) << "block " << i;
        }
        for (const auto& [block, size] : blocks) FreeTableBlock(block);
    }
    // A table a host put in place goes back to the heap; null is ignored.
    FreeTableBlock(AllocateOrRaise(4096));
    FreeTableBlock(nullptr);
    EXPECT_EQ(OutstandingBlocks(), outstanding);
}

using TableBlocksOfACompile = CompilerTest;

TEST_F(TableBlocksOfACompile, TheNextCompileStartsFromEmptyTables) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "#define NAME" + std::to_string(i) + " " + std::to_string(i) + "\r\n";
        text += "function F" + std::to_string(i) + "(%a)\r\n  %a = NAME" + std::to_string(i) +
                "\r\n  $t = \"word" + std::to_string(i) + "\"\r\nendfunction\r\n";
    }
    ASSERT_EQ(StudioUpdateInfoPqnet("page.pq", text.c_str(), 0), 0);
    const EngineState& s = State();
    ASSERT_GE(Procedures().size(), 40u);
    ASSERT_NE(s.codeBuffers[0], nullptr);
    EXPECT_FALSE(AllZero(s.codeBuffers[0], s.codeBufferSize)) << "the full update wrote nodes";
    EXPECT_GT(s.stringPoolLength, 0);
    EXPECT_EQ(StudioEndUpdateInfoPqnet(), 0);

    SetUpCompile();
    EXPECT_TRUE(AllZero(s.codeBuffers[0], s.codeBufferSize));
    EXPECT_TRUE(AllZero(s.procedures, int64_t{s.procedureCapacity} * int64_t{sizeof(ProcedureEntry)}));
    EXPECT_TRUE(AllZero(s.defines, int64_t{s.defineCapacity} * int64_t{sizeof(DefineEntry)}));
    EXPECT_TRUE(AllZero(s.stringPool, kStringPoolSizeBytes));
    EXPECT_EQ(s.stringPoolLength, 0);
}

}  // namespace
}  // namespace engine::compiler
