/*
 * Turns the digits at a text position into an integer or a float and moves the caller's position
 * past them. IsFloatLiteral only looks ahead, so a caller can use it to choose between ReadInteger
 * and ReadFloat, which itself passes "0x" text to ReadInteger. No length is given: scans stop at
 * the first character that does not fit, so the text must end in a zero.
 */
#include "engine/compiler/literals.h"

#include <climits>
#include <cstdint>

#include "engine/core/engine_core.h"
#include "system/system.h"

namespace engine::compiler {

namespace {

constexpr int32_t kMaxHexDigits = 8;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int32_t HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsHexadecimal(const char* text) {
    return text[0] == '0' && text[1] == 'x';
}

// The length of an exponent at text ("e" or "E", an optional sign, digits),
// or 0 when no digit follows the letter and sign.
int32_t ExponentLength(const char* text) {
    if (text[0] != 'e' && text[0] != 'E') return 0;
    int32_t n = 1;
    if (text[n] == '+' || text[n] == '-') ++n;
    if (!IsDigit(text[n])) return 0;
    while (IsDigit(text[n])) ++n;
    return n;
}

}  // namespace

int32_t ReadInteger(const char* text, int32_t& position) {
    while (text[position] == ' ' || text[position] == '\t') ++position;
    if (StartsHexadecimal(text + position)) {
        position += 2;
        uint32_t value = 0;
        int32_t digits = 0;
        for (int32_t digit = HexValue(text[position]); digit >= 0; digit = HexValue(text[position])) {
            // Leading zeros count too, so "0x000000001" is refused for its nine digits.
            if (++digits > kMaxHexDigits) RaiseError(kErrorNumberTooLarge);
            value = value << 4 | static_cast<uint32_t>(digit);
            ++position;
        }
        return static_cast<int32_t>(value);
    }
    // Checked after each digit, the value never exceeds 2147483647 before the next step, so 64
    // bits hold it times ten plus nine.
    int64_t value = 0;
    while (IsDigit(text[position])) {
        value = value * 10 + (text[position] - '0');
        if (value > INT32_MAX) RaiseError(kErrorNumberTooLarge);
        ++position;
    }
    return static_cast<int32_t>(value);
}

bool IsFloatLiteral(const char* text) {
    if (StartsHexadecimal(text)) return false;
    int32_t n = text[0] == '-' ? 1 : 0;
    const int32_t firstDigit = n;
    while (IsDigit(text[n])) ++n;
    if (text[n] == '.') return true;
    // Without the digit test "-e5" would pass as a float.
    return n > firstDigit && ExponentLength(text + n) > 0;
}

float ReadFloat(const char* text, int32_t& position) {
    while (text[position] == ' ' || text[position] == '\t') ++position;
    if (StartsHexadecimal(text + position)) return static_cast<float>(ReadInteger(text, position));
    const float value = AsciitoFloat(text + position);
    int32_t n = position;
    if (text[n] == '-') ++n;
    int32_t digits = 0;
    while (IsDigit(text[n])) ++n, ++digits;
    if (text[n] == '.') {
        ++n;
        while (IsDigit(text[n])) ++n, ++digits;
    }
    // For "2.5E+3)" the scan reaches 3, the exponent adds 3, and position ends at 6.
    if (digits > 0) n += ExponentLength(text + n);
    position = n;
    return value;
}

}  // namespace engine::compiler
