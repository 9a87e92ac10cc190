// The handler adapter: what a handler written with a natural prototype sees of
// the engine's argument words, and what the engine gets back.
#include "engine/abi/plugin_api.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace {

// A word whose high half is noise, as the engine may leave it: an adapter
// must read 32-bit values from the low half only.
PqWord WithNoise(uint32_t low) {
    return static_cast<PqWord>((static_cast<uint64_t>(0xDEADBEEFu) << 32) | low);
}

uint32_t LowHalf(PqWord word) {
    return static_cast<uint32_t>(word);
}

float PassFloat(float value) {
    return value;
}

std::string lastArguments;

int32_t Mixed(int32_t number, float ratio, const char* text) noexcept {
    lastArguments = std::to_string(number) + "|" + std::to_string(ratio) + "|" + text;
    return number * 2;
}

const char* PickText(const char* first, const char* second, int32_t which) {
    return which ? second : first;
}

void StoreThrough(int32_t* number, float* ratio, int32_t value) {
    *number = value;
    *ratio = static_cast<float>(value) / 4.0f;
}

uint32_t AllBits() {
    return 0xFFFFFFFFu;
}

TEST(AdaptHandler, FloatBitPatternsRoundTripExactly) {
    const InstructionDef row = {
        "pass", 0, 0, 0, "f", kPqInstructionFunction, kPqTypeFloat, pq::AdaptHandler<PassFloat>};
    const uint32_t patterns[] = {
        0x80000000u,  // -0.0
        0x00000000u,  // +0.0
        0x7FC12345u,  // quiet NaN with a payload
        0x7F812345u,  // signalling NaN with a payload
        0xFFC00001u,  // negative NaN
        0x00000001u,  // smallest denormal
        0x807FFFFFu,  // largest negative denormal
        0x7F800000u,  // infinity
        0x3F800000u,  // 1.0
        0xFF7FFFFFu,  // lowest finite
    };
    for (uint32_t bits : patterns) {
        SCOPED_TRACE(testing::Message() << std::hex << bits);
        const PqWord args[] = {WithNoise(bits)};
        // The whole word: the float in the low half, nothing in the high half.
        EXPECT_EQ(row.handler(args), static_cast<PqWord>(bits));
    }
}

TEST(AdaptHandler, UnpacksEachArgumentByItsTypeInOrder) {
    const char* text = "abc";
    const PqWord args[] = {WithNoise(static_cast<uint32_t>(-21)), WithNoise(std::bit_cast<uint32_t>(2.5f)),
                           reinterpret_cast<PqWord>(text)};
    const PqWord result = pq::AdaptHandler<Mixed>(args);
    EXPECT_EQ(lastArguments, "-21|2.500000|abc");
    EXPECT_EQ(static_cast<int32_t>(LowHalf(result)), -42);
}

TEST(AdaptHandler, PassesPointersWhole) {
    // Heap and stack addresses lie above 4 GB here, so a pointer cut to 32
    // bits on the way in or out shows.
    const std::string first = "first";
    const std::string second = "second";
    const PqWord args[] = {reinterpret_cast<PqWord>(first.c_str()), reinterpret_cast<PqWord>(second.c_str()),
                           WithNoise(1)};
    EXPECT_EQ(pq::AdaptHandler<PickText>(args), reinterpret_cast<PqWord>(second.c_str()));

    // N and F arguments: the address of the 32-bit value, written by the handler.
    int32_t number = 0;
    float ratio = 0.0f;
    const PqWord storeArgs[] = {reinterpret_cast<PqWord>(&number), reinterpret_cast<PqWord>(&ratio),
                                WithNoise(10)};
    EXPECT_EQ(pq::AdaptHandler<StoreThrough>(storeArgs), 0);  // a void handler returns 0
    EXPECT_EQ(number, 10);
    EXPECT_EQ(ratio, 2.5f);
}

TEST(AdaptHandler, TakesNullArgumentsForAnEmptySignature) {
    EXPECT_EQ(LowHalf(pq::AdaptHandler<AllBits>(nullptr)), 0xFFFFFFFFu);
}

}  // namespace
