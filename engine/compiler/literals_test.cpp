// Number literals and the string pool.
#include "engine/compiler/literals.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/compiler/compiler_test_support.h"
#include "engine/compiler/string_pool.h"
#include "engine/core/engine_core.h"

namespace engine::compiler {
namespace {

TEST(ReadInteger, ReadsDecimalAndLowerCaseHexadecimal) {
    struct Case {
        std::string text;
        std::optional<int32_t> want;  // nullopt: error 51
        int32_t position;
    };
    // "0X10" gives 0 at position 1 because an upper-case X does not start a hexadecimal number,
    // while "0x" alone counts as zero with both characters consumed.
    const Case cases[] = {
        {"0x7FFFFFFF", 2147483647, 10},
        {"0xffffffff)", -1, 10},
        {"2147483647", 2147483647, 10},
        {"  42)", 42, 4},
        {"0X10", 0, 1},
        {"0x", 0, 2},
        {"007", 7, 3},
        {"0x123456789", std::nullopt, 0},
        {"2147483648", std::nullopt, 0},
        {"99999999999", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t position = 0;
        try {
            const int32_t value = ReadInteger(c.text.c_str(), position);
            ASSERT_TRUE(c.want.has_value()) << "no error";
            EXPECT_EQ(value, *c.want);
            EXPECT_EQ(position, c.position);
        } catch (const ScriptError& e) {
            // Reached only when ReadInteger raised. The position is not compared here, so the 0 in
            // the error rows has no meaning.
            EXPECT_FALSE(c.want.has_value());
            EXPECT_EQ(e.code(), kErrorNumberTooLarge);
        }
    }
}

TEST(IsFloatLiteral, WantsAFractionOrAnExponent) {
    struct Case {
        const char* text;
        bool want;
    };
    // "1e" and "1ex" fail because no digit follows the letter, "e5" and "-e5" because none
    // precedes it. "3." passes on its point alone.
    const Case cases[] = {{"1.5", true},    {"-2.0", true}, {".5", true},   {"3.", true},   {"12", false},
                          {"0x1.5", false}, {"1e5", true},  {"1E-5", true}, {"2e+3", true}, {"1e", false},
                          {"1ex", false},   {"e5", false},  {"-", false},   {"-e5", false}, {"1.e3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsFloatLiteral(c.text), c.want);
    }
}

TEST(ReadFloat, ReadsTheExponentWithItsSignAsPartOfTheNumber) {
    struct Case {
        const char* text;
        float want;
        int32_t position;
    };
    // "3e" stops at 1, leaving the letter unread, and "1e5+1" stops at 3 because a sign belongs to
    // the number only right after the exponent letter.
    const Case cases[] = {
        {"1.5", 1.5f, 3},           {"-0.25)", -0.25f, 5}, {"1e-5", 1e-5f, 4}, {"2.5E+3)", 2500.0f, 6},
        {"6.02e23*2", 6.02e23f, 7}, {"1e5+1", 1e5f, 3},    {"3e", 3.0f, 1},    {"7.x", 7.0f, 2},
        {"0x10", 16.0f, 4},         {"12", 12.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t position = 0;
        // Compared exactly, without a tolerance, so the conversion must give the same float as the
        // C++ literal.
        EXPECT_EQ(ReadFloat(c.text, position), c.want);
        EXPECT_EQ(position, c.position);
    }
}

using StringPool = testing::CompilerTest;

TEST_F(StringPool, LendsUpTo65535BytesOfItsBlock) {
    try {
        // Runs before SetUpCompile, so that the error for an absent pool is tested first.
        AllocateFromPool(1);
        ADD_FAILURE() << "no pool, no room";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.code(), kErrorStringPoolFull);
    }
    Load("");
    SetUpCompile();
    char* first = AllocateFromPool(10);
    EXPECT_EQ(first, State().stringPool);
    // Ten bytes plus the size less 11 make the size less 1, which is the most the pool lends; the
    // next single byte must fail.
    EXPECT_EQ(AllocateFromPool(kStringPoolSizeBytes - 11), State().stringPool + 10);
    EXPECT_EQ(State().stringPoolLength, kStringPoolSizeBytes - 1);
    try {
        AllocateFromPool(1);
        ADD_FAILURE() << "the pool is full";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.code(), kErrorStringPoolFull);
    }
    {
        // Set by hand to make room again in the full pool, so the scratch must begin at offset
        // 100.
        State().stringPoolLength = 100;
        const PoolScratch scratch(16);
        EXPECT_EQ(scratch.data(), State().stringPool + 100);
        // Leaves a mark that the last check can find if the scratch does not clear its bytes.
        scratch.data()[0] = 'x';
    }
    // Checked after the block closes, when the destructor of the scratch has put the length back
    // and zeroed what was written.
    EXPECT_EQ(State().stringPoolLength, 100);
    EXPECT_EQ(State().stringPool[100], '\0');
}

}  // namespace
}  // namespace engine::compiler
