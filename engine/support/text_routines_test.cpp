// The text routines: their answers to null pointers and counts of zero or
// less, the comparisons' results, and exactly which bytes the copies write.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/support/support.h"

namespace support {
namespace {

// A buffer of 'x' bytes, so a test sees every byte a routine wrote.
std::array<char, 16> Marked() {
    std::array<char, 16> buffer;
    buffer.fill('x');
    return buffer;
}

std::string Bytes(const std::array<char, 16>& buffer) {
    return std::string(buffer.data(), buffer.size());
}

TEST(CopyText, CopiesTheTextWithItsTerminatorOnly) {
    auto buffer = Marked();
    EXPECT_EQ(CopyText(buffer.data(), "abc"), buffer.data());
    EXPECT_EQ(Bytes(buffer), std::string("abc\0xxxxxxxxxxxx", 16));

    buffer = Marked();
    EXPECT_EQ(CopyText(buffer.data(), ""), buffer.data());
    EXPECT_EQ(Bytes(buffer), std::string("\0xxxxxxxxxxxxxxx", 16));
}

TEST(AppendText, ReturnsWhereTheSourceWasAppended) {
    auto buffer = Marked();
    CopyText(buffer.data(), "ab");
    EXPECT_EQ(AppendText(buffer.data(), "cd"), buffer.data() + 2);
    EXPECT_EQ(Bytes(buffer), std::string("abcd\0xxxxxxxxxxx", 16));

    EXPECT_EQ(AppendText(buffer.data(), ""), buffer.data() + 4);
    EXPECT_EQ(Bytes(buffer), std::string("abcd\0xxxxxxxxxxx", 16));
}

TEST(TextRoutines, AnswerNullPointersWithoutWriting) {
    auto buffer = Marked();
    EXPECT_EQ(CopyText(nullptr, "abc"), nullptr);
    EXPECT_EQ(CopyText(buffer.data(), nullptr), nullptr);
    EXPECT_EQ(AppendText(nullptr, "abc"), nullptr);
    EXPECT_EQ(AppendText(buffer.data(), nullptr), nullptr);
    EXPECT_EQ(CopyTextN(nullptr, "abc", 4), nullptr);
    EXPECT_EQ(CopyTextN(buffer.data(), nullptr, 4), nullptr);
    EXPECT_EQ(Bytes(buffer), Bytes(Marked()));
    EXPECT_EQ(TextLength(nullptr), 0);
}

TEST(TextLength, CountsTheBytesBeforeTheTerminator) {
    EXPECT_EQ(TextLength(""), 0);
    EXPECT_EQ(TextLength("hello"), 5);
    EXPECT_EQ(TextLength("\xE9t\xE9"), 3);
    EXPECT_EQ(TextLength("ab\0cd"), 2);
}

std::int32_t Sign(std::int32_t n) {
    return (n > 0) - (n < 0);
}

TEST(CompareText, GivesTheDifferenceOfTheFirstDifferingBytes) {
    static const char kSame[] = "same";
    struct Case {
        const char* a;
        const char* b;
        std::int32_t want;
    };
    const Case cases[] = {
        {nullptr, nullptr, 1},  // a null text equals nothing, not even null
        {nullptr, "a", 1},           {"a", nullptr, 1},
        {kSame, kSame, 0},           {"", "", 0},
        {"abc", "abc", 0},           {"abc", "abd", 'c' - 'd'},
        {"abd", "abc", 'd' - 'c'},   {"ab", "abc", -'c'},
        {"abc", "ab", 'c'},          {"a", "A", 'a' - 'A'},
        {"\xE9", "e", -23 - 'e'},  // bytes from 0x80 read as negative numbers
        {"\x7F", "\x80", 127 + 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)"));
        EXPECT_EQ(CompareText(c.a, c.b), c.want);
    }
}

// The class table is kept sorted with these comparisons, so for any texts
// they must agree with one order: a < b and b < c give a < c.
TEST(CompareText, OrdersEveryByteValueConsistently) {
    const std::vector<std::string> texts = {"",     "\x01", " ",    "A",    "a",    "a\x80", "a\xE9",
                                            "\x7F", "\x80", "\xC0", "\xC9", "\xE9", "\xFF",  "ab"};
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            EXPECT_EQ(Sign(CompareText(a.c_str(), b.c_str())), -Sign(CompareText(b.c_str(), a.c_str())));
            for (const std::string& c : texts) {
                if (CompareText(a.c_str(), b.c_str()) < 0 && CompareText(b.c_str(), c.c_str()) < 0) {
                    EXPECT_LT(CompareText(a.c_str(), c.c_str()), 0)
                        << int{a[0]} << " " << int{b[0]} << " " << int{c[0]};
                }
            }
        }
    }
}

TEST(CompareTextNoCase, FoldsOnlyTheAsciiLetters) {
    struct Case {
        const char* a;
        const char* b;
        std::int32_t want;
    };
    const Case cases[] = {
        {nullptr, nullptr, 1},         {nullptr, "a", 1},           {"HeLLo World", "hello wORLD", 0},
        {"AZaz", "azAZ", 0},           {"a", "B", 'a' - 'b'},        // folded before the difference is taken
        {"Zebra", "apple", 'z' - 'a'}, {"@", "`", '@' - '`'},        // the neighbours of A and a do not fold
        {"[", "{", '[' - '{'},         {"\xC9", "\xE9", -55 - -23},  // an accented capital and its small
                                                                     // letter
        {"ab", "ABC", -'c'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)"));
        EXPECT_EQ(CompareTextNoCase(c.a, c.b), c.want);
    }
}

TEST(CompareTextN, ComparesAtMostNBytes) {
    // Exactly sized arrays: a comparison that read past the terminator would
    // be caught by the address sanitizer.
    static const char kAb[] = "ab";
    static const char kAb2[] = "ab";
    struct Case {
        const char* a;
        const char* b;
        std::int32_t n;
        std::int32_t want;
        std::int32_t wantNoCase;
    };
    const Case cases[] = {
        {nullptr, "a", 4, 0, 0},  // unlike CompareText, null compares as 0
        {"a", nullptr, 4, 0, 0},
        {nullptr, nullptr, 4, 0, 0},
        {"a", "b", 0, 0, 0},
        {"a", "b", -1, 0, 0},
        {"a", "b", INT32_MIN, 0, 0},
        {"abcX", "abcY", 3, 0, 0},
        {"abcX", "abcY", 4, 'X' - 'Y', 'x' - 'y'},
        {"ABCx", "abcy", 3, 'A' - 'a', 0},
        {"ABCx", "abcy", 4, 'A' - 'a', 'x' - 'y'},
        {kAb, kAb2, 1000, 0, 0},  // stops where both texts end
        {"ab", "abc", 5, -'c', -'c'},
        {"abc", "ab", 3, 'c', 'c'},
        {"abc", "ab", 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)") << " n " << c.n);
        EXPECT_EQ(CompareTextN(c.a, c.b, c.n), c.want);
        EXPECT_EQ(CompareTextNNoCase(c.a, c.b, c.n), c.wantNoCase);
    }
}

TEST(CopyTextN, WritesExactlyNBytes) {
    struct Case {
        const char* source;
        std::int32_t n;
        std::string want;
    };
    const Case cases[] = {
        {"hello", 3, std::string("helxxxxxxxxxxxxx", 16)},  // no terminator
        {"hello", 5, std::string("helloxxxxxxxxxxx", 16)},
        {"hello", 6, std::string("hello\0xxxxxxxxxx", 16)},
        {"hello", 8, std::string("hello\0\0\0xxxxxxxx", 16)},
        {"", 4, std::string("\0\0\0\0xxxxxxxxxxxx", 16)},
        {"hello", 0, std::string("xxxxxxxxxxxxxxxx", 16)},
        {"hello", -1, std::string("xxxxxxxxxxxxxxxx", 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.source << " n " << c.n);
        auto buffer = Marked();
        EXPECT_EQ(CopyTextN(buffer.data(), c.source, c.n), buffer.data());
        EXPECT_EQ(Bytes(buffer), c.want);
    }
}

}  // namespace
}  // namespace support
