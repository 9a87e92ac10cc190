// The number literals of the language: decimal and "0x" hexadecimal
// integers, and floats with an optional fraction and exponent.
#ifndef ORBELIN_ENGINE_COMPILER_LITERALS_H
#define ORBELIN_ENGINE_COMPILER_LITERALS_H

#include <cstdint>

namespace engine::compiler {

constexpr int32_t kErrorNumberTooLarge = 51;

// Skips leading blanks, then reads "0x" (lower-case x) and at most eight
// hexadecimal digits, or decimal digits up to 2147483647; 51 beyond either.
// Moves position past the digits.
int32_t ReadInteger(const char* text, int32_t& position);

// True for a float literal: not "0x", an optional "-", digits and a "."
// right behind them, or at least one digit and an exponent ("e" or "E", an
// optional sign and a digit).
bool IsFloatLiteral(const char* text);

// A "0x" text reads as an integer; any other as the System library's
// AsciitoFloat reads it, and position moves over the same characters: an
// optional "-", digits, an optional "." and digits, and an exponent when a
// digit follows its letter and optional sign.
float ReadFloat(const char* text, int32_t& position);

}  // namespace engine::compiler

#endif
