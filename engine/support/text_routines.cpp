// The engine's text routines. Unlike the C library's, they accept null
// pointers and answer them with a fixed result, and the case-blind
// comparisons fold only the ASCII letters, whatever the locale: names in
// scripts compare the same on every machine.
#include <cstddef>
#include <cstring>

#include "base/ascii.h"
#include "engine/support/support.h"

namespace support {
namespace {

inline unsigned char FoldAsciiLetter(unsigned char c) {
    return static_cast<unsigned char>(base::AsciiLower(static_cast<char>(c)));
}

// Reading both bytes as signed 8-bit numbers keeps the result an order
// (a < b and b < c give a < c) for every byte value; for ASCII text it is
// the plain difference of the two bytes.
inline std::int32_t ByteDifference(unsigned char a, unsigned char b) {
    return static_cast<signed char>(a) - static_cast<signed char>(b);
}

template <bool kFoldCase>
std::int32_t CompareBytes(const char* a, const char* b, std::size_t limit) {
    for (std::size_t i = 0; i < limit; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if constexpr (kFoldCase) {
            x = FoldAsciiLetter(x);
            y = FoldAsciiLetter(y);
        }
        if (x != y) return ByteDifference(x, y);
        if (x == 0) return 0;
    }
    return 0;
}

constexpr std::size_t kWholeText = static_cast<std::size_t>(-1);

}  // namespace

char* CopyText(char* destination, const char* source) {
    if (destination == nullptr || source == nullptr) return nullptr;
    return std::strcpy(destination, source);
}

char* AppendText(char* destination, const char* source) {
    if (destination == nullptr || source == nullptr) return nullptr;
    char* end = destination + std::strlen(destination);
    std::strcpy(end, source);
    return end;
}

std::int32_t TextLength(const char* text) {
    return text == nullptr ? 0 : static_cast<std::int32_t>(std::strlen(text));
}

std::int32_t CompareText(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return 1;
    if (a == b) return 0;
    return CompareBytes<false>(a, b, kWholeText);
}

std::int32_t CompareTextNoCase(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return 1;
    if (a == b) return 0;
    return CompareBytes<true>(a, b, kWholeText);
}

std::int32_t CompareTextN(const char* a, const char* b, std::int32_t n) {
    if (a == nullptr || b == nullptr || n <= 0) return 0;
    return CompareBytes<false>(a, b, static_cast<std::size_t>(n));
}

std::int32_t CompareTextNNoCase(const char* a, const char* b, std::int32_t n) {
    if (a == nullptr || b == nullptr || n <= 0) return 0;
    return CompareBytes<true>(a, b, static_cast<std::size_t>(n));
}

char* CopyTextN(char* destination, const char* source, std::int32_t n) {
    if (destination == nullptr || source == nullptr) return nullptr;
    if (n <= 0) return destination;
    return std::strncpy(destination, source, static_cast<std::size_t>(n));
}

}  // namespace support
