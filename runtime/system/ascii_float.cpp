// Float literals read the same way under every locale: from_chars rounds
// the decimal text straight to the nearest single-precision value, with no
// detour through double that could round twice.
#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include "system/system.h"

namespace pqsys {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the literal at text: digits, an optional fraction, and an
// exponent only when digits follow its letter (and optional sign); 0 when
// there is no number.
size_t LiteralLength(const char* text) {
    size_t at = 0;
    size_t digits = 0;
    while (IsDigit(text[at])) ++at, ++digits;
    if (text[at] == '.') {
        ++at;
        while (IsDigit(text[at])) ++at, ++digits;
    }
    if (digits == 0) return 0;
    if (text[at] == 'e' || text[at] == 'E') {
        size_t exponent = at + 1;
        if (text[exponent] == '+' || text[exponent] == '-') ++exponent;
        if (IsDigit(text[exponent])) {
            while (IsDigit(text[exponent])) ++exponent;
            at = exponent;
        }
    }
    return at;
}

// Whether a literal that lies outside the float range lies above it: the
// decimal order of its first significant digit plus its exponent is then
// not negative.
bool IsAboveOne(const char* text, size_t length) {
    size_t at = 0;
    long order = -1;
    bool significant = false;
    while (at < length && IsDigit(text[at])) {
        if (text[at] != '0') significant = true;
        if (significant) ++order;
        ++at;
    }
    if (at < length && text[at] == '.') {
        ++at;
        if (!significant) order = 0;
        while (!significant && at < length && IsDigit(text[at])) {
            if (text[at] != '0') significant = true;
            --order;
            ++at;
        }
        if (!significant) return false;
        while (at < length && IsDigit(text[at])) ++at;
    }
    long exponent = 0;
    if (at < length && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool negative = at < length && text[at] == '-';
        if (at < length && (text[at] == '+' || text[at] == '-')) ++at;
        while (at < length && IsDigit(text[at])) {
            exponent = std::min(exponent * 10 + (text[at] - '0'), 1000000L);
            ++at;
        }
        if (negative) exponent = -exponent;
    }
    return order + exponent >= 0;
}

}  // namespace
}  // namespace pqsys

extern "C" PQSYS_API float AsciitoFloat(const char* text) {
    if (text == nullptr) return 0.0f;
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    const size_t length = pqsys::LiteralLength(text);
    if (length == 0) return 0.0f;
    float value = 0.0f;
    const std::from_chars_result read =
        std::from_chars(text, text + length, value, std::chars_format::general);
    if (read.ec == std::errc::result_out_of_range) {
        // Beyond the float range: infinity above it, zero below it.
        value = pqsys::IsAboveOne(text, length) ? std::numeric_limits<float>::infinity() : 0.0f;
    } else if (read.ec != std::errc()) {
        return 0.0f;
    }
    return negative ? -value : value;
}
