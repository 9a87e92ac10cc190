// The class number through its registered handlers: random ranges with the
// System library's generator replayed, rounding, degrees, powers, colours
// and text conversions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <set>

#include "engine/classes/classes_test_support.h"
#include "system/system.h"

namespace engine::classes {
namespace {

using testing::AsFloat;
using testing::AsInteger;
using testing::Call;
using testing::ClassesTest;
using testing::FloatWord;
using testing::RaisedBy;
using testing::TextWord;

using NumberClass = ClassesTest;

// Checks the number class by calling its instructions by name and signature, so the registration
// rows are tested along with the functions behind them. Integers go in as they are, while floats
// and texts are first packed into words and results unpacked again. Most tests walk a table of
// cases and trace the current one, so a failure names its inputs. The random tests share the
// System library's generator, whose state carries over from one draw to the next unless a test
// seeds it.
int32_t Random(int32_t a, int32_t b) {
    return AsInteger(Call("number", "random.get", "nn", {a, b}));
}

TEST_F(NumberClass, RandomDrawsFromTheGeneratorOverTheWholeSpan) {
    // What the generator gives next after a seed, so the expected value
    // follows from the draw.
    const auto nextDraw = [](int32_t seed) {
        SystemInitRandom(seed);
        return SystemRandom();
    };
    struct Case {
        int32_t a, b;
        int64_t span;  // 0: no draw, the result is want
        int32_t want;
    };
    // A reversed range gives its second bound, so 9 to 3 gives 3. The last three spans exceed what
    // a signed 32-bit integer holds, which is why span has 64 bits.
    const Case cases[] = {
        {5, 5, 0, 5},
        {9, 3, 0, 3},
        {-7, -7, 0, -7},
        {1, 6, 6, 0},
        {-10, 10, 21, 0},
        {INT32_MIN, INT32_MAX, int64_t{1} << 32, 0},
        {INT32_MIN, 0, (int64_t{1} << 31) + 1, 0},
        {-1, INT32_MAX, (int64_t{1} << 31) + 1, 0},
    };
    for (int32_t seed : {1, 77, 123456}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.a << " .. " << c.b << " seed " << seed);
            const uint32_t draw = nextDraw(seed);
            // nextDraw has already used up the first draw, so the same seed is set again and the
            // handler gets that very draw.
            SystemInitRandom(seed);
            const int32_t got = Random(c.a, c.b);
            if (c.span == 0) {
                EXPECT_EQ(got, c.want);
                continue;
            }
            // For -10 to 10 a draw of 25 leaves 25 % 21 = 4 and gives -6. The sum is done in 64
            // bits because the remainder alone can reach 2^31.
            EXPECT_EQ(int64_t{got},
                      int64_t{c.a} + static_cast<int64_t>(draw % static_cast<uint64_t>(c.span)));
        }
    }
}

// Comparing whole sets catches a missing face as well as a stray value. With even draws a given
// face stays out of 600 rolls with a chance of (5/6)^600, below 10^-47.
TEST_F(NumberClass, RandomOneToSixShowsEveryFaceAndNoOther) {
    std::set<int32_t> seen;
    for (int i = 0; i < 600; ++i) seen.insert(Random(1, 6));
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
}

// This range holds 2^32 values, a count that would wrap to 0 in 32 bits.
TEST_F(NumberClass, RandomOverTheFullRangeGivesValuesOfBothSigns) {
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 200; ++i) {
        const int32_t v = Random(INT32_MIN, INT32_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST_F(NumberClass, CeilRoundsAwayFromZeroAndFloorTowardZero) {
    struct Case {
        float x;
        int32_t ceil, floor;
    };
    // 3e9 lies above 2^31 - 1 and NaN fails every range comparison, so both give INT32_MIN from
    // either instruction.
    const Case cases[] = {
        {1.2f, 2, 1},
        {-1.2f, -2, -1},
        {1.8f, 2, 1},
        {-1.8f, -2, -1},
        {-1.5f, -2, -1},
        {3.0f, 3, 3},
        {-3.0f, -3, -3},
        {0.0f, 0, 0},
        {3e9f, INT32_MIN, INT32_MIN},
        {NAN, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(AsInteger(Call("number", "ceil.get", "f", {FloatWord(c.x)})), c.ceil);
        EXPECT_EQ(AsInteger(Call("number", "floor.get", "f", {FloatWord(c.x)})), c.floor);
    }
}

TEST_F(NumberClass, AnglesAreInDegrees) {
    struct Case {
        const char* name;
        const char* signature;
        float x, y;
        float want;
    };
    // Rows with signature "f" carry an unused 0 for y. The atan2 rows fix the argument order:
    // horizontal 0 and vertical 1 give 90 degrees.
    const Case cases[] = {
        {"sin.get", "f", 90.0f, 0.0f, 1.0f},      {"cos.get", "f", 90.0f, 0.0f, 0.0f},
        {"cos.get", "f", 60.0f, 0.0f, 0.5f},      {"tan.get", "f", 45.0f, 0.0f, 1.0f},
        {"acos.get", "f", 0.0f, 0.0f, 90.0f},     {"acos.get", "f", -1.0f, 0.0f, 180.0f},
        {"asin.get", "f", 1.0f, 0.0f, 90.0f},     {"asin.get", "f", -0.5f, 0.0f, -30.0f},
        {"atan.get", "f", 1.0f, 0.0f, 45.0f},     {"atan2.get", "ff", 1.0f, 1.0f, 45.0f},
        {"atan2.get", "ff", 0.0f, 1.0f, 90.0f},   {"atan2.get", "ff", -1.0f, 0.0f, 180.0f},
        {"sqrt.get", "f", 16.0f, 0.0f, 4.0f},     {"abs.get", "f", -2.5f, 0.0f, 2.5f},
        {"exp.get", "f", 1.0f, 0.0f, 2.7182817f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " " << c.x << " " << c.y);
        // string_view compares the characters; a plain == would compare two pointers.
        const PqWord result = c.signature == std::string_view("ff")
                                  ? Call("number", c.name, c.signature, {FloatWord(c.x), FloatWord(c.y)})
                                  : Call("number", c.name, c.signature, {FloatWord(c.x)});
        // The tolerance is absolute up to 1 and grows with the result beyond that, about 0.0018 at
        // 180. Exact equality would fail for cos of 90 degrees, since the rounded radian factor
        // leaves a tiny remainder.
        EXPECT_NEAR(AsFloat(result), c.want, 1e-5f * std::max(1.0f, std::fabs(c.want)));
    }
}

TEST_F(NumberClass, PowerOfANegativeBaseIsNegativeOnlyForOddWholeExponents) {
    struct Case {
        float x, y, want;
    };
    // -8 to the power 0.5 stays positive, as the magnitude is taken from 8. An exponent of 0 gives
    // 1 before any logarithm is taken, and for base 0 the logarithm is minus infinity, which exp2
    // turns back into 0.
    const Case cases[] = {
        {-2.0f, 3.0f, -8.0f}, {-2.0f, 2.0f, 4.0f}, {-8.0f, 0.5f, 2.8284271f},
        {5.0f, 0.0f, 1.0f},   {-5.0f, 0.0f, 1.0f}, {2.0f, 10.0f, 1024.0f},
        {0.0f, 2.0f, 0.0f},   {4.0f, -0.5f, 0.5f}, {-2.0f, -1.0f, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << " ^ " << c.y);
        const float got = AsFloat(Call("number", "pow.get", "ff", {FloatWord(c.x), FloatWord(c.y)}));
        EXPECT_NEAR(got, c.want, 1e-5f * std::max(1.0f, std::fabs(c.want)));
    }
}

TEST_F(NumberClass, ColorClampsEachChannel) {
    struct Case {
        int32_t r, g, b, want;
    };
    // Red is the lowest byte. In the first row 300 becomes 255 and -5 becomes 0, which gives
    // 0x1000FF.
    const Case cases[] = {
        {300, -5, 16, 255 | 0 << 8 | 16 << 16},
        {1, 2, 3, 0x030201},
        {INT32_MIN, INT32_MAX, 256, 0xFFFF00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsInteger(Call("number", "color.convert", "nnn", {c.r, c.g, c.b})), c.want);
    }
}

TEST_F(NumberClass, TextsConvert) {
    struct Case {
        const char* text;
        float want;
    };
    // 0xFFFFFFFF is read as a signed 32-bit integer, hence -1. These results are exact in a float,
    // so they are compared without a tolerance.
    const Case cases[] = {
        {"0x10", 16.0f}, {"1.5", 1.5f}, {" -2.5e1", -25.0f}, {"0xFFFFFFFF", -1.0f},
        {"7up", 7.0f},   {"abc", 0.0f}, {"", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AsFloat(Call("number", "convert", "s", {TextWord(c.text)})), c.want);
    }
    // The byte 0xE9 is 233, and read as a signed char 233 - 256 = -23. The escape ends before the
    // t, which is no hexadecimal digit.
    EXPECT_EQ(AsInteger(Call("number", "digit.convert", "s", {TextWord("\xE9tude")})), -23);
    EXPECT_EQ(AsInteger(Call("number", "digit.convert", "s", {TextWord("A")})), 65);
    // An empty text yields its terminator, 0.
    EXPECT_EQ(AsInteger(Call("number", "digit.convert", "s", {TextWord("")})), 0);
}

}  // namespace
}  // namespace engine::classes
