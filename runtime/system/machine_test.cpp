/*
 * Tests the random generator, timer, clock, processor and machine queries, and number parsing
 * through the library's exported functions. Results that must agree on every host, such as random
 * numbers and parsed floats, are compared exactly. Those that depend on the machine or the moment
 * are checked by range, by form or by asking twice. The random generator is shared by the whole
 * process, so its test seeds it before drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "system/system.h"

namespace {

TEST(SystemRandom, RepeatsTheSequenceOfASeed) {
    const auto draw = [](int32_t seed) {
        SystemInitRandom(seed);
        std::vector<uint32_t> numbers;
        for (int i = 0; i < 8; ++i) numbers.push_back(SystemRandom());
        return numbers;
    };
    const std::vector<uint32_t> first = draw(12345);
    EXPECT_EQ(draw(12345), first);
    EXPECT_NE(draw(12346), first);
    // The seed is taken as unsigned, so -12345 becomes 4294954951, a seed of its own.
    EXPECT_NE(draw(-12345), first);
    // The sequence is part of what a script sees: the same on every host and
    // in every version.
    SystemInitRandom(1);
    EXPECT_EQ(SystemRandom(), 0x54352D7Fu);
    EXPECT_EQ(SystemRandom(), 0x6AC20236u);
}

TEST(TimerRead, CountsSecondsForwardFromLoad) {
    const double first = TimerRead();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 3600.0);
    double last = first;
    for (int i = 0; i < 1000; ++i) {
        const double now = TimerRead();
        // Two readings may be equal when the clock has not ticked between them; only a step back
        // fails.
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST(SystemGetTimeofDay, GivesTheLocalDateInTheSystemTimeLayout) {
    // Time moves on between this reading and the call under test, so the day and the time of day
    // are checked by range only.
    const std::time_t before = std::time(nullptr);
    SystemTimeOfDay now{};
    SystemGetTimeofDay(&now);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &before);
#else
    localtime_r(&before, &local);
#endif
    EXPECT_EQ(now.year, local.tm_year + 1900);
    EXPECT_EQ(now.month, local.tm_mon + 1);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_GE(now.dayOfWeek, 0);
    EXPECT_LE(now.dayOfWeek, 6);
    EXPECT_LE(now.hour, 23);
    EXPECT_LE(now.minute, 59);
    EXPECT_LE(now.second, 59);
    EXPECT_LE(now.milliseconds, 999);
    // The widest offset in use is UTC+14, 840 minutes; the same bound serves for the west.
    EXPECT_GE(now.zoneMinutes, -14 * 60);
    EXPECT_LE(now.zoneMinutes, 14 * 60);
    SystemGetTimeofDay(nullptr);
}

TEST(Processor, ReportsTheFeaturesEveryX8664ProcessorHas) {
#if defined(__x86_64__)
    EXPECT_NE(ProcessorGetFeatures(1), 0);
    EXPECT_NE(ProcessorGetFeatures(3), 0);
    // SSE belongs to the x86-64 baseline, and feature 3 is reported wherever SSE is, so all three
    // hold on such a build.
    EXPECT_NE(ProcessorGetFeatures(6), 0);
#endif
    // Numbers other than 1, 3 and 6 fall to the default case and report no feature.
    EXPECT_EQ(ProcessorGetFeatures(2), 0);
    EXPECT_EQ(ProcessorGetFeatures(-1), 0);
    const std::string name = ProcessorGetName();
    // Holds even without CPUID, since an empty name is replaced by "Unknown processor".
    ASSERT_FALSE(name.empty());
    EXPECT_NE(name.front(), ' ');
    EXPECT_NE(name.back(), ' ');
}

TEST(Machine, NamesTheSystemAndGivesAStableProductId) {
    const std::string system = SystemGetOperatingSystemString();
#if defined(_WIN32)
    EXPECT_EQ(system.rfind("Windows", 0), 0u) << system;
#else
    EXPECT_FALSE(system.empty());
#endif
    int32_t first = 0, second = 0, again1 = 0, again2 = 0;
    // The return value repeats the first word, so a caller may pass null for both pointers, as the
    // last check does.
    EXPECT_EQ(SystemGetProductID(1, &first, &second), first);
    SystemGetProductID(1, &again1, &again2);
    EXPECT_EQ(first, again1);
    EXPECT_EQ(second, again2);
    EXPECT_FALSE(first == 0 && second == 0);
    EXPECT_EQ(SystemGetProductID(1, nullptr, nullptr), first);
}

TEST(AsciitoFloat, ReadsTheNearestSinglePrecisionValue) {
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* text;
        float want;
    };
    // Parsing stops at the first character that cannot continue a decimal number: "3.5kg" gives
    // 3.5, "1,5" gives 1, and "0x1p3" gives the 0 before the "x". An exponent without digits is
    // ignored, so "2e+" is 2. In the last case the digits alone are 1e-51, far below the smallest
    // float, yet with e60 the result is 1e9, so the exponent must be applied before rounding to
    // float.
    const Case cases[] = {
        {"12.5", 12.5f},
        {"-12.5e3", -12500.0f},
        {"+0.25", 0.25f},
        {"  7", 7.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"0.1", 0.1f},
        {"16777217", 16777216.0f},                  // halfway: to the even neighbour
        {"16777219", 16777220.0f},                  // halfway: to the even neighbour, upwards
        {"1.00000005960464477539063", 1.0000001f},  // just above halfway: no double rounding
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"1e39", infinity},
        {"-1e39", -infinity},
        {"1e-50", 0.0f},
        {"1.4e-45", std::numeric_limits<float>::denorm_min()},
        {"2E2", 200.0f},
        {"2e", 2.0f},
        {"2e+", 2.0f},
        {"3.5kg", 3.5f},
        {"1,5", 1.0f},
        {"", 0.0f},
        {"abc", 0.0f},
        {"-", 0.0f},
        {".", 0.0f},
        {"inf", 0.0f},
        {"nan", 0.0f},
        {"0x1p3", 0.0f},
        {"123456789012345678901234567890", 1.2345679e29f},
        {"0.000000000000000000000000000000000000000000000000001e60", 1e9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Compares exactly, without a tolerance: a neighbouring float counts as a failure.
        EXPECT_EQ(AsciitoFloat(c.text), c.want);
    }
    EXPECT_EQ(AsciitoFloat(nullptr), 0.0f);
}

}  // namespace
