// The value syntaxes of templates. Integers wrap as 32-bit words do, so
// every text has exactly one value and the parse needs no error path.
#include "editor/templates/template_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/ascii.h"

namespace templates {
namespace {

// Line-end bytes are not blanks here, unlike in Trim, so a number after a line break reads as 0.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The -1 for a non-digit lets callers use one call both as the test and as the value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two hexadecimal digits as far as they are digits: "F" then a non-digit
// reads 15, like an integer's longest valid beginning.
int HexPair(std::string_view pair) {
    int value = 0;
    for (char c : pair) {
        const int digit = HexDigit(c);
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

// The result points into the caller's bytes and is valid only as long as they are.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const size_t first = text.find_first_not_of(kSpace);
    // Text of nothing but space has no first position; substr would throw on npos.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

int32_t ValueToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    // The increment steps over either sign, while only "-" sets the flag.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Unsigned arithmetic makes overflow wrap by definition; in a signed integer it would be
    // undefined.
    uint32_t value = 0;
    const auto rest = text.substr(i);
    size_t hexStart = 0;
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        // These prefixes need no digit after them: a lone "$" takes this branch and leaves value
        // 0.
        hexStart = 1;
    } else if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') && HexDigit(rest[2]) >= 0) {
        hexStart = 2;
    }
    if (hexStart > 0) {
        for (size_t j = hexStart; j < rest.size() && HexDigit(rest[j]) >= 0; ++j) {
            // "$1F" gives 1, then 1 * 16 + 15 = 31.
            value = value * 16u + static_cast<uint32_t>(HexDigit(rest[j]));
        }
    } else {
        for (size_t j = 0; j < rest.size() && base::AsciiIsDigit(rest[j]); ++j) {
            value = value * 10u + static_cast<uint32_t>(rest[j] - '0');
        }
    }
    // Subtracting from zero modulo 2^32 forms the two's complement: 7 becomes 4294967289, which
    // the cast turns into -7.
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

// The number's end is found by hand and only that stretch goes to from_chars, which would
// otherwise accept words such as "inf" and "nan" too.
double ValueToFloat(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    const size_t start = i;
    // Moves i past a run of digits and tells whether there was one, so calling it also consumes
    // text.
    auto digits = [&] {
        const size_t from = i;
        while (i < text.size() && base::AsciiIsDigit(text[i])) ++i;
        return i > from;
    };
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool any = digits();
    if (i < text.size() && text[i] == '.') {
        const size_t dot = i++;
        // digits() has to stand first, because && would skip it otherwise and the fraction would
        // stay unread. With no digit on either side the point is given back, and "." ends as 0.
        if (!digits() && !any) i = dot;
        any = any || i > dot;
    }
    if (!any) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const size_t mark = i++;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        // Back to the "e" when no exponent digits follow: "1e+" keeps "1".
        if (!digits()) i = mark;
    }
    std::string number(text.substr(start, i - start));
    // from_chars takes a leading minus but no plus.
    if (number.starts_with('+')) number.erase(0, 1);
    double value = 0;
    // A number outside double's range leaves value untouched, so "1e999" reads 0.
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

int ColorRed(TemplateColor color) {
    return static_cast<int>(color & 0xFF);
}
int ColorGreen(TemplateColor color) {
    return static_cast<int>((color >> 8) & 0xFF);
}
int ColorBlue(TemplateColor color) {
    return static_cast<int>((color >> 16) & 0xFF);
}

TemplateColor TextToColor(std::string_view text) {
    // White stays in force unless one of the two forms below is recognised.
    int r = 255, g = 255, b = 255;
    // "0x" is looked for first and anywhere, so a text holding it is never read as a comma list,
    // even when it is too short.
    if (text.find("0x") != std::string_view::npos) {
        // The length check keeps the three substr calls in range; they would throw on a start
        // beyond the end.
        if (text.size() >= 10) {
            r = HexPair(text.substr(4, 2));
            g = HexPair(text.substr(6, 2));
            b = HexPair(text.substr(8, 2));
        }
    } else if (text.find(',') != std::string_view::npos) {
        int components[3] = {0, 0, 0};
        size_t from = 0;
        for (int& component : components) {
            const size_t comma = text.find(',', from);
            // Without a further comma the count is npos - from, which substr cuts to the rest of
            // the text. The mask turns 256 into 0 and -1 into 255.
            component = ValueToInt(text.substr(from, comma - from)) & 0xFF;
            // Components not reached keep their 0, and text after a third comma is ignored.
            if (comma == std::string_view::npos) break;
            from = comma + 1;
        }
        r = components[0];
        g = components[1];
        b = components[2];
    }
    return static_cast<TemplateColor>(r) | static_cast<TemplateColor>(g) << 8 | static_cast<TemplateColor>(b) << 16;
}

std::string ColorToText(TemplateColor color, ColorForm form) {
    switch (form) {
        case ColorForm::kRed:
            return std::to_string(ColorRed(color));
        case ColorForm::kGreen:
            return std::to_string(ColorGreen(color));
        case ColorForm::kBlue:
            return std::to_string(ColorBlue(color));
        case ColorForm::kDecimal:
            return std::to_string(ColorRed(color)) + "," + std::to_string(ColorGreen(color)) + "," +
                   std::to_string(ColorBlue(color));
        case ColorForm::kHex:
            // Leaves the switch for the formatting below.
            break;
    }
    char text[16];
    // The channels are at most 255, so this is 10 characters and a terminator, which fits the
    // buffer. It is also the length TextToColor needs to read it back.
    std::snprintf(text, sizeof text, "0x00%02X%02X%02X", ColorRed(color), ColorGreen(color), ColorBlue(color));
    return text;
}

TTemplateFont TextToFont(std::string_view text) {
    TTemplateFont font;
    const size_t comma = text.find(',');
    font.name = std::string(text.substr(0, comma));
    if (comma == std::string_view::npos) return font;
    // Upper-casing the part after the comma makes the style letters case-insensitive and leaves
    // the name as written.
    const std::string rest = base::AsciiToUpper(text.substr(comma + 1));
    font.size = ValueToInt(std::string_view(rest).substr(0, rest.find(',')));
    // The comma belongs to the search, so order is free but a style cannot take the size's place:
    // "Tahoma,B" leaves rest as "B", without a match.
    font.bold = rest.find(",B") != std::string::npos;
    font.italic = rest.find(",I") != std::string::npos;
    font.underline = rest.find(",U") != std::string::npos;
    return font;
}

std::string FontToText(const TTemplateFont& font) {
    std::string text = font.name + "," + std::to_string(font.size);
    if (font.bold) text += ",B";
    if (font.italic) text += ",I";
    if (font.underline) text += ",U";
    return text;
}

void ParseBoundaries(TBoundaries& b) {
    // A view into b.text, so that member must not change while the bounds are being read.
    const std::string_view text = b.text;
    // low and high are not reset: a form writes the bound it uses, and the other keeps what it
    // had.
    b.kind = BoundsKind::kNone;
    if (const size_t dots = text.find(".."); dots != std::string_view::npos) {
        b.kind = BoundsKind::kRange;
        b.low = ValueToFloat(text.substr(0, dots));
        b.high = ValueToFloat(text.substr(dots + 2));
    }
    // Later forms replace earlier ones, so ">=" wins over ">".
    struct Sign {
        std::string_view sign;
        BoundsKind kind;
        bool inLow;
    };
    constexpr Sign kSigns[] = {{">", BoundsKind::kGreater, true},   {"<", BoundsKind::kLess, false},
                               {">=", BoundsKind::kAtLeast, true},  {"<=", BoundsKind::kAtMost, false},
                               {"!=", BoundsKind::kNotEqual, true}};
    for (const Sign& sign : kSigns) {
        // A sign counts only as the very first character, whereas ".." is found anywhere. The loop
        // runs on after a match: ">= 5" first matches ">" and reads "= 5" as 0, then ">=" replaces
        // that with 5.
        if (!text.starts_with(sign.sign)) continue;
        b.kind = sign.kind;
        (sign.inLow ? b.low : b.high) = ValueToInt(text.substr(sign.sign.size()));
    }
}

bool WithinBoundaries(const TBoundaries& b, double r) {
    switch (b.kind) {
        case BoundsKind::kNone:
            return true;
        case BoundsKind::kRange:
            // Both ends of a range belong to it.
            return b.low <= r && r <= b.high;
        case BoundsKind::kGreater:
            return r > b.low;
        case BoundsKind::kLess:
            return r < b.high;
        case BoundsKind::kAtLeast:
            return r >= b.low;
        case BoundsKind::kAtMost:
            return r <= b.high;
        case BoundsKind::kNotEqual:
            return r != b.low;
    }
    return true;
}

std::string BoundariesText(const TBoundaries& b, int mode) {
    auto whole = [mode](double x) {
        // The modes differ below zero: -1.5 becomes -1 when cut and -2 when floored.
        const double cut = mode == 0 ? std::trunc(x) : std::floor(x);
        // Bounds come from 32-bit integers or short decimals; clamp the rest.
        if (!(cut > -2147483648.0)) return std::string("-2147483648");
        // Clamping before the cast matters because converting a double beyond int64_t's range is
        // undefined.
        if (!(cut < 2147483647.0)) return std::string("2147483647");
        return std::to_string(static_cast<int64_t>(cut));
    };
    const std::string unit = mode == 0 ? " chars" : "";
    switch (b.kind) {
        case BoundsKind::kNone:
            // An unrecognised test is shown as the author wrote it, without the unit.
            return b.text;
        case BoundsKind::kRange:
            return whole(b.low) + " to " + whole(b.high) + unit;
        case BoundsKind::kGreater:
            // A strict bound is put as the nearest whole number that passes: ">2" reads "min 3",
            // and "<5" below reads "max 4".
            return "min " + whole(b.low + 1) + unit;
        case BoundsKind::kLess:
            return "max " + whole(b.high - 1) + unit;
        case BoundsKind::kAtLeast:
            return "min " + whole(b.low) + unit;
        case BoundsKind::kAtMost:
            return "max " + whole(b.high) + unit;
        case BoundsKind::kNotEqual:
            return "not " + whole(b.low) + unit;
    }
    return b.text;
}

}  // namespace templates
