/*
 * Checks the compressed block format from the caller's side: round trips, header words, and the
 * refusal of damaged blocks. Compress and Uncompress wrap the exported calls and turn raw blocks
 * into strings, while WordAt and PutWordAt read and forge the header's length words. The forged
 * blocks start from one good block, so each case differs from a valid input by a single change.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "system/container_test_support.h"
#include "system/system.h"

namespace {

using pqsys::testing::NoiseBytes;
using pqsys::testing::ScriptText;

// Puts the word together byte by byte, lowest first, since offset 11 is not aligned. The top byte
// is widened before the shift because a value of 128 or more shifted by 24 would not fit an int.
uint32_t WordAt(const std::string& bytes, size_t offset) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + offset);
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Lowest byte first: 12 is stored as 0C 00 00 00.
void PutWordAt(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// The block as the caller sees it: as many bytes as the size word at byte 11.
std::string Compress(const std::string& data) {
    void* block = CompressBuffer(data.data(), static_cast<int32_t>(data.size()));
    if (block == nullptr) return {};
    const auto* bytes = static_cast<const uint8_t*>(block);
    // CompressBuffer returns a bare pointer, so this word is the only source of the block's
    // length, and it has to be read before a string can be built.
    const uint32_t size =
        bytes[11] | bytes[12] << 8 | bytes[13] << 16 | static_cast<uint32_t>(bytes[14]) << 24;
    std::string result(static_cast<const char*>(block), size);
    FreeMemory(block);
    return result;
}

// Uncompresses a copy held in a block of exactly its length, so that the
// sanitizers see any read past it.
bool Uncompress(const std::string& block, std::string& data) {
    auto* exact = static_cast<char*>(AllocateMemory(static_cast<int32_t>(block.size())));
    std::memcpy(exact, block.data(), block.size());
    void* result = UnCompressBuffer(exact, static_cast<int32_t>(block.size()));
    FreeMemory(exact);
    // Leaving here on refusal also keeps WordAt below from reading byte 16 of a block that was cut
    // to 19 bytes.
    if (result == nullptr) return false;
    data.assign(static_cast<const char*>(result), WordAt(block, 16));
    // Looks one byte past the data, where UnCompressBuffer keeps a zero. A missing zero counts as
    // failure too.
    const bool terminated = static_cast<const char*>(result)[data.size()] == '\0';
    FreeMemory(result);
    return terminated;
}

TEST(CompressBuffer, RoundTripsAndFillsTheHeaderWords) {
    const std::string cases[] = {
        "", "x", ScriptText(200), NoiseBytes(65536, 7), std::string(1 << 20, '\0'),
    };
    // The empty input is the lower limit: a 20-byte header plus the 8-byte minimum zlib stream
    // gives 28 bytes, the least UnCompressBuffer accepts.
    for (const std::string& data : cases) {
        SCOPED_TRACE(data.size());
        const std::string block = Compress(data);
        ASSERT_GE(block.size(), 20u);
        EXPECT_EQ(block.substr(0, 4), "CMOS");
        EXPECT_EQ(WordAt(block, 11), block.size());
        EXPECT_EQ(WordAt(block, 16), data.size());
        std::string back;
        ASSERT_TRUE(Uncompress(block, back));
        EXPECT_EQ(back, data);
    }
}

TEST(CompressBuffer, ShrinksWhatDeflates) {
    const std::string zeros(1 << 20, '\0');
    // 1,048,576 zero bytes in under 8192 means a ratio better than 128 to 1.
    EXPECT_LT(Compress(zeros).size(), 8192u);
    const std::string text = ScriptText(2000);
    EXPECT_LT(Compress(text).size(), text.size() / 4);
}

TEST(CompressBuffer, RefusesNegativeLengthsAndMissingData) {
    EXPECT_EQ(CompressBuffer("abc", -1), nullptr);
    EXPECT_EQ(CompressBuffer(nullptr, 10), nullptr);
}

TEST(UnCompressBuffer, RefusesBlocksWhoseWordsLie) {
    const std::string good = Compress(ScriptText(300));
    ASSERT_FALSE(good.empty());
    // Aims at the compressed data itself, past the header and short of the closing checksum: a
    // 120-byte block gives 20 + 50 = 70.
    const size_t streamMiddle = 20 + (good.size() - 20) / 2;
    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
    };
    // The cases stop at different checks. Cuts to 19 or 20 bytes and a size word of 12 fall below
    // the 28-byte minimum, while a length off by one passes the header checks and fails only when
    // the inflated total is compared with it.
    const Case cases[] = {
        {"shorter than its header", [](std::string& b) { b.resize(19); }},
        {"header only", [](std::string& b) { b.resize(20); }},
        {"another magic", [](std::string& b) { b[3] = 'X'; }},
        {"another version", [](std::string& b) { b[4] = 2; }},
        {"another method", [](std::string& b) { b[5] = 0; }},
        {"size word beyond the bytes given", [](std::string& b) { b.resize(b.size() - 1); }},
        {"size word beyond every limit", [](std::string& b) { PutWordAt(b, 11, 0xFFFFFFFFu); }},
        {"size word inside the header", [](std::string& b) { PutWordAt(b, 11, 12); }},
        {"size word cuts the stream short",
         [](std::string& b) { PutWordAt(b, 11, static_cast<uint32_t>(b.size() - 3)); }},
        {"bytes after the stream inside the block",
         [](std::string& b) {
             b += "tail";
             // The size word grows with the tail, so the header agrees with the bytes given; the
             // refusal comes from the four input bytes left over after the stream ends.
             PutWordAt(b, 11, static_cast<uint32_t>(b.size()));
         }},
        {"length one more than the data", [](std::string& b) { PutWordAt(b, 16, WordAt(b, 16) + 1); }},
        {"length one less than the data", [](std::string& b) { PutWordAt(b, 16, WordAt(b, 16) - 1); }},
        {"length beyond what deflate yields", [](std::string& b) { PutWordAt(b, 16, 0x7FFFFFF0u); }},
        {"length beyond a loaded buffer", [](std::string& b) { PutWordAt(b, 16, 0xFFFFFFFFu); }},
        {"corrupt stream",
         [&](std::string& b) { b[streamMiddle] = static_cast<char>(b[streamMiddle] ^ 0x5A); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string block = good;
        c.change(block);
        std::string data;
        EXPECT_FALSE(Uncompress(block, data));
    }
    EXPECT_EQ(UnCompressBuffer(nullptr, 100), nullptr);
    // The block itself is good, so only the negative length can cause this refusal.
    EXPECT_EQ(UnCompressBuffer(good.data(), -1), nullptr);
}

}  // namespace
