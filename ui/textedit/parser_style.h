// How a highlighting preset looks: the colour and font style of every token
// class, the editor and line-number fonts, selection, gutter and margin
// settings and the option bits, with the four built-in presets and the
// settings string a preset travels in (registry, exported configuration):
//   "Kelmar6:" then fields TAG#length#value, then "#END#".
// Colours are 0x00BBGGRR values, as the platform draws them.
#ifndef ORBELIN_UI_TEXTEDIT_PARSER_STYLE_H
#define ORBELIN_UI_TEXTEDIT_PARSER_STYLE_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace textedit {

// Option bits of an editor page ("OPT").
enum EditorOption : uint32_t {
    kOptSyntaxHighlight = 1u << 0,
    kOptPrintWrap = 1u << 1,
    kOptPrintLineNumbers = 1u << 2,
    kOptPrintFileName = 1u << 3,
    kOptPrintDate = 1u << 4,
    kOptPrintPageNumbers = 1u << 5,
    kOptAutoIndent = 1u << 6,
    kOptTabToColumn = 1u << 7,
    kOptWrapOverride = 1u << 8,
    kOptWordSelect = 1u << 9,
    kOptShowRightMargin = 1u << 10,
    kOptShowGutter = 1u << 11,
    kOptBlockOverwriteCursor = 1u << 12,
    kOptCaretAfterLineEnd = 1u << 13,
    kOptLineNumbers = 1u << 14,
    kOptShowAllCharacters = 1u << 15,
};

struct TokenStyle {
    bool defined = false;
    uint32_t text = 0;
    uint32_t background = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool flagX = false;  // kept and written back; no effect on drawing
    bool flagY = false;
    bool operator==(const TokenStyle&) const = default;
};

struct ParserStyle {
    uint32_t options = 0;
    int gutterWidthPx = 34;
    uint32_t gutterColour = 0;
    int wrapColumn = 0;
    int blockIndentStep = 2;
    std::string wrapText = ">|:";  // kept and written back
    std::string fontName;
    int fontSize = 10;
    uint32_t selectedTextColour = 0xFFFFFF;
    uint32_t selectionColour = 0;
    std::string tabColumns;
    int defaultTabStop = 4;
    std::array<TokenStyle, 256> classes{};
    // Kept and written back unchanged.
    bool flagGdf = false, flagMdf = false, flagSdf = false, flagBdf = false;
    int fontCharset = 1;
    int rightMargin = 80;
    std::string lineNumberFontName;
    int lineNumberFontSize = 8;
    uint32_t lineNumberColour = 0;
    int lineNumberCharset = 1;
    std::string lineNumberFontStyle;  // letters of "IBUS"
    bool operator==(const ParserStyle&) const = default;

    // The style a token of the class is drawn in: 9 like 4, 13 like 5, and
    // an undefined class like class 0.
    const TokenStyle& StyleOf(int tokenClass) const;
};

// Presets 1 to 4: Default, Soft, Dark, Custom; anything else gives 1.
ParserStyle BuiltInPreset(int preset);

std::string ToSettingsString(const ParserStyle& style);

// Reads a settings string into style, all or nothing: false with the
// message "Invalid data in style string" and style untouched when the text
// is not a settings string of the tagged forms "Kelmar5:" to "Kelmar9:" (the
// older positional forms 1 to 4 included) or names a class of 256 or more. Reading stops at
// the first tag it does not know.
bool ApplySettingsString(std::string_view text, ParserStyle& style, std::string& error);

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_PARSER_STYLE_H
