// Presets and the settings string: see parser_style.h.
#include "ui/textedit/parser_style.h"

#include <charconv>
#include <optional>

namespace textedit {
namespace {

// The one message for both ways a string is refused: a wrong prefix, and a class index of 256 or
// more.
constexpr std::string_view kInvalid = "Invalid data in style string";

// "#RRGGBB" order in the table below, 0x00BBGGRR in memory.
constexpr uint32_t FromRgb(uint32_t rgb) {
    // Swaps the outer bytes and keeps the middle one: 0x4A84F7 becomes 0xF7844A. Bits above the
    // low 24 are dropped.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// The part of a preset that does not depend on the token class. The background is copied into
// every class the preset defines, since ParserStyle has no page background of its own.
struct PresetLook {
    const char* fontName;
    int fontSize;
    uint32_t background, selectedText, selection, gutter;  // RRGGBB
};
// Indexed by preset number minus one. The columns of ClassLook::looks follow the same order, so
// the two tables must be reordered together.
constexpr PresetLook kLooks[4] = {
    {"courier new", 10, 0xE9E7E2, 0xFFFFFF, 0x000080, 0x2C6470},
    {"Arial", 9, 0xE9E7E2, 0xFFFFFF, 0x000000, 0x000000},
    {"Terminal", 8, 0x000000, 0xFFFFFF, 0x9CBEEF, 0x000000},
    {"Lucida Console", 10, 0x000000, 0xFFFFFF, 0x0000FF, 0x000000},
};

// Per class: the colour (RRGGBB) and style letters of each preset.
struct ClassLook {
    // Index into ParserStyle::classes, so it must stay below 256.
    int index;
    // Exactly six hex digits, then optional flag letters. BuiltInPreset cuts at the sixth
    // character without checking, so a shorter entry would be read past its end.
    const char* looks[4];
};
// Classes 8, 9 and 13 have no row: StyleOf sends 9 to 4 and 13 to 5, and 8 falls back to class 0.
constexpr ClassLook kClassLooks[] = {
    {0, {"4A84F7", "000000", "323C46", "BFBFBF"}},
    {1, {"6B529A", "A5A487", "78F000 U", "7F7F7F I"}},
    {2, {"FF0000 B", "A5A487", "007800", "7F7F7F I"}},
    {3, {"4A84F7", "407BBD", "64788C", "80FF80"}},
    {4, {"1D1D16 I", "1D1D16 I", "F0F0DC", "FF80FF B"}},
    {5, {"C66300 B", "C67200 B", "828278", "80FF80"}},
    {6, {"808080", "A5A487", "008282", "FF80FF I"}},
    {7, {"10005B", "10005B B", "F00000", "7F0000"}},
    {10, {"939A01 B", "450C0C", "3C788C", "80FF80"}},
    {11, {"000000 B", "000000 B", "FAE600", "F2834D"}},
    {12, {"008080 B", "939A01 B", "F00000", "FFFF80 B"}},
    {14, {"990000 B", "000000 B", "FAE600", "FFFF80 B"}},
    {15, {"0066CC B", "A20F3A B", "FA8C00", "80FF80"}},
    {16, {"000000", "935B28 I", "00C8F0", "80FF80"}},
    {17, {"4D5634 I", "4D5634 I", "00DCF0", "80FF80"}},
    {18, {"4D5634 I", "4D5634", "008CA0", "80FF80"}},
    {19, {"4D5634 I", "4D5634", "5078A0", "FF80FF B"}},
    {20, {"4D5634 I", "3359BD", "3359BD", "3359BD"}},
    {21, {"000080 B", "726364", "FAE600", "FFFF80 B"}},
    {22, {"000000", "000000 B", "646E78", "80FF80"}},
    {23, {"4D5634 I", "4D5634 I", "5078A0", "80FF80"}},
    {24, {"000000 B", "000000 B", "FFFFFF B", "000000 B"}},
};

// Only ever sets flags, so the caller starts from a fresh TokenStyle. Other characters are
// ignored, which lets the blank in table entries such as "FF0000 B" pass through here.
void SetFlag(TokenStyle& style, char letter) {
    switch (letter) {
        case 'X':
        case 'x':
            style.flagX = true;
            break;
        case 'Y':
        case 'y':
            style.flagY = true;
            break;
        case 'B':
        case 'b':
            style.bold = true;
            break;
        case 'I':
        case 'i':
            style.italic = true;
            break;
        case 'U':
        case 'u':
            style.underline = true;
            break;
        default:
            break;
    }
}

// Accepts the text only when all of it is one decimal number: "12" gives 12, while "", "12x", "
// 12" and a value too big for 64 bits give nullopt.
std::optional<int64_t> ParseInteger(std::string_view text) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The length counts the bytes of the value, which is what lets a value hold '#' or ';' without
// escaping: ">|:" under WRO becomes "WRO#3#>|:".
void AppendField(std::string& out, std::string_view tag, std::string_view value) {
    out += tag;
    out += '#';
    out += std::to_string(value.size());
    out += '#';
    out += value;
}

std::string Number(int64_t value) {
    return std::to_string(value);
}

// Builds the list that ReadEffects takes apart. Undefined classes are left out; a single class 200
// with text 1, background 2 and both X and Y gives "1,200,1,2,XY;".
std::string EffectsValue(const ParserStyle& style) {
    int count = 0;
    std::string entries;
    for (size_t i = 0; i < style.classes.size(); ++i) {
        const TokenStyle& c = style.classes[i];
        if (!c.defined) continue;
        ++count;
        entries += std::to_string(i) + "," + Number(c.text) + "," + Number(c.background) + ",";
        if (c.flagX) entries += 'X';
        if (c.flagY) entries += 'Y';
        if (c.bold) entries += 'B';
        if (c.italic) entries += 'I';
        if (c.underline) entries += 'U';
        entries += ';';
    }
    return count == 0 ? "0" : std::to_string(count) + "," + entries;
}

// "n,i,text,back,flags;i,...;" into the class table; false for a class
// index of 256 or more. Malformed entries end the list.
bool ReadEffects(std::string_view value, ParserStyle& style) {
    // The count before the first comma is skipped and not compared with the entries that follow.
    const size_t comma = value.find(',');
    if (comma == std::string_view::npos) return true;  // "0": no classes
    // A list replaces the whole table, so a class it does not name ends up undefined and is drawn
    // like class 0.
    style.classes = {};
    std::string_view rest = value.substr(comma + 1);
    while (!rest.empty()) {
        // A last entry without its ';' is still read: substr with npos takes the rest, and the
        // loop ends after that entry.
        const size_t end = rest.find(';');
        const std::string_view entry = rest.substr(0, end);
        std::string_view parts[4];
        size_t start = 0;
        int found = 0;
        // Only the first three commas separate. Whatever follows the third is the flag text, which
        // may be empty: "7,5,6," is a valid entry.
        for (; found < 3; ++found) {
            const size_t next = entry.find(',', start);
            if (next == std::string_view::npos) break;
            parts[found] = entry.substr(start, next - start);
            start = next + 1;
        }
        if (found < 3) break;
        parts[3] = entry.substr(start);
        const auto index = ParseInteger(parts[0]);
        const auto text = ParseInteger(parts[1]);
        const auto back = ParseInteger(parts[2]);
        // A bad number or a negative index ends the list quietly and the entries before it stay.
        // An index that is too large fails the whole string instead.
        if (!index || !text || !back || *index < 0) break;
        // Must come before the table is indexed, as classes holds 256 entries.
        if (*index >= 256) return false;
        TokenStyle& c = style.classes[static_cast<size_t>(*index)];
        // Clears the slot first, so when a class is listed twice the last entry wins and its flags
        // do not mix with the earlier ones.
        c = TokenStyle{};
        c.defined = true;
        c.text = static_cast<uint32_t>(*text);
        c.background = static_cast<uint32_t>(*back);
        for (char letter : parts[3]) SetFlag(c, letter);
        if (end == std::string_view::npos) break;
        rest = rest.substr(end + 1);
    }
    return true;
}

}  // namespace

// The returned reference points into this style's own table, so it lasts no longer than the style.
const TokenStyle& ParserStyle::StyleOf(int tokenClass) const {
    // The redirection comes before the defined test, so classes 9 and 13 are drawn like 4 and 5
    // even if a settings string gave them entries of their own. If 4 is undefined, 9 goes on to
    // class 0.
    if (tokenClass == 9) tokenClass = 4;
    if (tokenClass == 13) tokenClass = 5;
    if (tokenClass < 0 || tokenClass >= static_cast<int>(classes.size()) ||
        !classes[static_cast<size_t>(tokenClass)].defined) {
        // Class 0 is the last resort and is returned even when it is undefined itself; its colours
        // are then both 0.
        tokenClass = 0;
    }
    return classes[static_cast<size_t>(tokenClass)];
}

// Fills in what the two tables hold. Fields not assigned here keep the defaults of ParserStyle,
// such as a gutter width of 34 and a right margin of 80.
ParserStyle BuiltInPreset(int preset) {
    // Preset 3 reads column 2; 0, 5 or a negative number reads column 0.
    const int at = preset >= 1 && preset <= 4 ? preset - 1 : 0;
    const PresetLook& look = kLooks[at];
    ParserStyle style;
    // Every option bit except kOptShowAllCharacters, and the same set for all four presets.
    style.options = kOptSyntaxHighlight | kOptPrintWrap | kOptPrintLineNumbers | kOptPrintFileName |
                    kOptPrintDate | kOptPrintPageNumbers | kOptAutoIndent | kOptTabToColumn |
                    kOptWrapOverride | kOptWordSelect | kOptShowRightMargin | kOptShowGutter |
                    kOptBlockOverwriteCursor | kOptCaretAfterLineEnd | kOptLineNumbers;
    style.gutterColour = FromRgb(look.gutter);
    style.fontName = look.fontName;
    style.fontSize = look.fontSize;
    style.selectedTextColour = FromRgb(look.selectedText);
    style.selectionColour = FromRgb(look.selection);
    style.lineNumberFontName = look.fontName;
    style.lineNumberColour = FromRgb(0xFFFFFF);
    for (const ClassLook& c : kClassLooks) {
        const std::string_view text = c.looks[at];
        TokenStyle& s = style.classes[static_cast<size_t>(c.index)];
        s.defined = true;
        uint32_t rgb = 0;
        // Reads the six digits as base 16: "78F000 U" gives 0x78F000, stored as 0x00F078. The " U"
        // left over goes to SetFlag letter by letter.
        std::from_chars(text.data(), text.data() + 6, rgb, 16);
        s.text = FromRgb(rgb);
        s.background = FromRgb(look.background);
        for (char letter : text.substr(6)) SetFlag(s, letter);
    }
    return style;
}

// The reader finds fields by tag, not by place, but it stops at the first tag it does not know. A
// new field therefore needs a branch in ApplySettingsString too, or every field written after it
// would be lost on reading.
std::string ToSettingsString(const ParserStyle& s) {
    std::string out = "Kelmar6:";
    AppendField(out, "OPT", Number(s.options));
    AppendField(out, "GWD", Number(s.gutterWidthPx));
    AppendField(out, "GCL", Number(s.gutterColour));
    AppendField(out, "WRC", Number(s.wrapColumn));
    AppendField(out, "IDS", Number(s.blockIndentStep));
    AppendField(out, "WRO", s.wrapText);
    AppendField(out, "FON", s.fontName);
    AppendField(out, "FOS", Number(s.fontSize));
    AppendField(out, "STC", Number(s.selectedTextColour));
    AppendField(out, "STB", Number(s.selectionColour));
    AppendField(out, "TBC", s.tabColumns);
    AppendField(out, "TBD", Number(s.defaultTabStop));
    AppendField(out, "EFF", EffectsValue(s));
    AppendField(out, "GDF", s.flagGdf ? "1" : "0");
    AppendField(out, "MDF", s.flagMdf ? "1" : "0");
    AppendField(out, "SDF", s.flagSdf ? "1" : "0");
    AppendField(out, "BDF", s.flagBdf ? "1" : "0");
    AppendField(out, "FOC", Number(s.fontCharset));
    AppendField(out, "RMG", Number(s.rightMargin));
    AppendField(out, "LNN", s.lineNumberFontName);
    AppendField(out, "LNS", Number(s.lineNumberFontSize));
    AppendField(out, "LNC", Number(s.lineNumberColour));
    AppendField(out, "LNT", Number(s.lineNumberCharset));
    AppendField(out, "LNE", s.lineNumberFontStyle);
    // The leading '#' is what stops the reader: it finds an empty tag there and leaves its loop.
    out += "#END#";
    return out;
}

// Walks the fields one after another, jumping by each stated length. A field that is cut off or
// malformed ends the walk but is no error: the fields before it are applied and the result is
// true. On success error is left alone.
bool ApplySettingsString(std::string_view text, ParserStyle& style, std::string& error) {
    // Forms 1 to 4 were read by position, in a layout this reader does not
    // know: guessing at them would scramble a preset, so they are refused.
    if (text.size() < 8 || text.substr(0, 6) != "Kelmar" || text[6] < '5' || text[6] > '9') {
        error = kInvalid;
        return false;
    }
    // Read into a copy: a string that fails half-way changes nothing.
    ParserStyle next = style;
    // Skips the eight characters of a prefix such as "Kelmar6:".
    size_t at = 8;
    while (at < text.size()) {
        size_t p = at;
        while (p < text.size() && ((text[p] >= 'A' && text[p] <= 'Z') || (text[p] >= 'a' && text[p] <= 'z') ||
                                   (text[p] >= '0' && text[p] <= '9'))) {
            ++p;
        }
        // An empty tag, text that runs out, or a tag not followed by '#' ends the reading. "#END#"
        // arrives here as an empty tag.
        if (p == at || p >= text.size() || text[p] != '#') break;
        const std::string_view tag = text.substr(at, p - at);
        const size_t lengthEnd = text.find('#', p + 1);
        if (lengthEnd == std::string_view::npos) break;
        const auto length = ParseInteger(text.substr(p + 1, lengthEnd - p - 1));
        // The length is checked against what is left of the text, so neither the value nor the
        // next position can pass the end. The subtraction cannot wrap, because lengthEnd is the
        // position of a character in the text.
        if (!length || *length < 0 || static_cast<size_t>(*length) > text.size() - lengthEnd - 1) break;
        const std::string_view value = text.substr(lengthEnd + 1, static_cast<size_t>(*length));
        // Traced on "Kelmar6:FOS#2#12": the tag starts at 8, the second '#' is at 13, the value is
        // "12" at 14, and the next field would start at 16, the end of the text.
        at = lengthEnd + 1 + static_cast<size_t>(*length);

        // Tried for every value, text ones included; only the two helpers below use it. A numeric
        // field whose value is not a number keeps what it had.
        const auto number = ParseInteger(value);
        auto integer = [&](int& field) {
            if (number) field = static_cast<int>(*number);
        };
        auto word = [&](uint32_t& field) {
            if (number) field = static_cast<uint32_t>(*number);
        };
        if (tag == "OPT")
            word(next.options);
        else if (tag == "GWD")
            integer(next.gutterWidthPx);
        else if (tag == "GCL")
            word(next.gutterColour);
        else if (tag == "WRC")
            integer(next.wrapColumn);
        else if (tag == "IDS")
            integer(next.blockIndentStep);
        else if (tag == "WRO")
            next.wrapText = value;
        else if (tag == "FON")
            next.fontName = value;
        else if (tag == "FOS")
            integer(next.fontSize);
        else if (tag == "STC")
            word(next.selectedTextColour);
        else if (tag == "STB")
            word(next.selectionColour);
        else if (tag == "TBC")
            next.tabColumns = value;
        else if (tag == "TBD")
            integer(next.defaultTabStop);
        else if (tag == "EFF") {
            // ReadEffects may already have changed part of next by the time it fails; returning
            // here drops that copy.
            if (!ReadEffects(value, next)) {
                error = kInvalid;
                return false;
            }
        } else if (tag == "GDF")
            next.flagGdf = value == "1";
        else if (tag == "MDF")
            next.flagMdf = value == "1";
        else if (tag == "SDF")
            next.flagSdf = value == "1";
        else if (tag == "BDF")
            next.flagBdf = value == "1";
        else if (tag == "FOC")
            integer(next.fontCharset);
        else if (tag == "RMG")
            integer(next.rightMargin);
        else if (tag == "LNN")
            next.lineNumberFontName = value;
        else if (tag == "LNS")
            integer(next.lineNumberFontSize);
        else if (tag == "LNC")
            word(next.lineNumberColour);
        else if (tag == "LNT")
            integer(next.lineNumberCharset);
        else if (tag == "LNE")
            next.lineNumberFontStyle = value;
        else
            break;  // an unknown tag ends the reading
    }
    // The only place the caller's style changes. Fields the string did not mention carry over from
    // the style passed in.
    style = std::move(next);
    return true;
}

}  // namespace textedit
