// The syntax classes of the script highlighter. The numbers are the class
// indexes the colour presets and the settings string use, so they never
// change; 8, 9, 13 and 20 have no tokens of their own.
#ifndef ORBELIN_UI_TEXTEDIT_TOKEN_CLASS_H
#define ORBELIN_UI_TEXTEDIT_TOKEN_CLASS_H

#include <cstdint>

namespace textedit {

enum class TokenClass : uint8_t {
    kDefault = 0,               // blanks and characters of no other class
    kLineCommentSlashes = 1,    // "//" to the line end
    kLineCommentSemicolon = 2,  // ";" to the line end
    kIdentifier = 3,
    kString = 4,
    kNumber = 5,
    kBlockComment = 6,  // "/*" to "*/", across lines
    kOperator = 7,
    kDirective = 10,  // "#include" and the other preprocessor words
    kMisc = 11,
    kInstruction = 12,  // statement keywords
    kObject = 14,       // class names
    kProperty = 15,     // parts of instruction names
    kConstant = 16,
    kVariableInteger = 17,  // "%" name
    kVariableFloat = 18,    // "!" name
    kVariableString = 19,   // "$" name
    kSpecial = 21,
    kDot = 22,
    kVariableHandle = 23,  // "@" name
};

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_TOKEN_CLASS_H
