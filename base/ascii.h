// The one fold of ASCII letters the suite uses wherever names match without
// case: script names, file names, registry and ini names, keywords. Only
// 'A'-'Z' and 'a'-'z' change; every other byte, those from 0x80 on among
// them, stays as it is, whatever the locale. Everything is inline and
// constexpr, so the engine's inner loops pay nothing for the call.
#ifndef ORBELIN_BASE_ASCII_H
#define ORBELIN_BASE_ASCII_H

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

constexpr bool AsciiIsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool AsciiIsLower(char c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool AsciiIsLetter(char c) {
    return AsciiIsUpper(c) || AsciiIsLower(c);
}
constexpr bool AsciiIsDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr char AsciiLower(char c) {
    return AsciiIsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char AsciiUpper(char c) {
    return AsciiIsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiToLower(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = AsciiLower(c);
    return folded;
}
inline std::string AsciiToUpper(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = AsciiUpper(c);
    return folded;
}

constexpr bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

// <0, 0 or >0 as a sorts before, with or after b by their lower-case bytes,
// taken as unsigned; a prefix sorts first.
constexpr int AsciiCompareNoCase(std::string_view a, std::string_view b) {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

constexpr bool AsciiStartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && AsciiEqualNoCase(text.substr(0, prefix.size()), prefix);
}
constexpr bool AsciiEndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && AsciiEqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// For ordered containers keyed by names that match without case.
struct AsciiLessNoCase {
    using is_transparent = void;
    constexpr bool operator()(std::string_view a, std::string_view b) const {
        return AsciiCompareNoCase(a, b) < 0;
    }
};

}  // namespace base

#endif
