// The value syntaxes of template answers and header settings: integers,
// decimal numbers, colours, fonts and the boundaries of an answer. None of
// them ever fails: malformed text reads as its longest valid beginning, so
// a template author's slip shows as a value, never as a message.
#ifndef ORBELIN_EDITOR_TEMPLATES_TEMPLATE_VALUES_H
#define ORBELIN_EDITOR_TEMPLATES_TEMPLATE_VALUES_H

#include <cstdint>
#include <string>
#include <string_view>

namespace templates {

// A colour with red in the low byte: r + g*256 + b*65536.
using TemplateColor = uint32_t;
constexpr TemplateColor kWhite = 0x00FFFFFF;

struct TTemplateFont {
    std::string name;
    int32_t size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const TTemplateFont&) const = default;
};

enum class BoundsKind : uint8_t { kNone, kRange, kGreater, kLess, kAtLeast, kAtMost, kNotEqual };

struct TBoundaries {
    std::string text;  // as written
    BoundsKind kind = BoundsKind::kNone;
    double low = 0;   // the lower bound; x of kGreater, kAtLeast and kNotEqual
    double high = 0;  // the upper bound; x of kLess and kAtMost
    bool operator==(const TBoundaries&) const = default;
};

// Leading blanks, an optional sign, then decimal digits or hexadecimal ones
// after "$", "x", "X", "0x" or "0X". Wraps modulo 2^32.
int32_t ValueToInt(std::string_view text);
// Leading blanks, sign, digits, "." digits, exponent; 0 when none of it.
double ValueToFloat(std::string_view text);

// "r,g,b" (components masked to 0-255, missing ones 0) or a text holding
// "0x" of at least 10 characters whose characters 5 to 10 are RRGGBB; white
// for anything else.
TemplateColor TextToColor(std::string_view text);
enum class ColorForm { kRed = 1, kGreen, kBlue, kDecimal, kHex };
// kDecimal: "r,g,b"; kHex: "0x00RRGGBB" in upper case.
std::string ColorToText(TemplateColor color, ColorForm form);
int ColorRed(TemplateColor color);
int ColorGreen(TemplateColor color);
int ColorBlue(TemplateColor color);

// name,size[,B][,I][,U]; a text without "," is a name with size 0.
TTemplateFont TextToFont(std::string_view text);
std::string FontToText(const TTemplateFont& font);

// Fills kind, low and high from text.
void ParseBoundaries(TBoundaries& boundaries);
// Whether r passes the test (a test of kind kNone passes everything).
bool WithinBoundaries(const TBoundaries& boundaries, double r);
// The readable test for the hint beside an answer: mode 0 counts characters
// (bounds cut to their integer part), mode 1 a number (bounds floored).
std::string BoundariesText(const TBoundaries& boundaries, int mode);

// The text without blanks, tabs and line-end bytes at either end.
std::string_view Trim(std::string_view text);

}  // namespace templates

#endif
