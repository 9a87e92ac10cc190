/*
 * Cuts one argument's raw text out of the statement line by tracking quotes and bracket depth, so
 * that a closing bracket or the stop byte ends it only outside both.
 */
#include "engine/compiler/statement_line.h"

#include "engine/core/engine_core.h"

namespace engine::compiler {

std::string ArgumentText(StatementCompiler& compiler, int32_t maxLength, char stop) {
    const char* text = compiler.line + compiler.position;
    int32_t depth = 0;
    int32_t length = 0;
    char quote = '\0';
    for (;; ++length) {
        const char c = text[length];
        if (c == '\0') break;
        if (quote != '\0') {
            if (c == quote) quote = '\0';
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            // With "a(1),b)" and stop ",", the first ")" only lowers depth to 0, and the comma
            // ends the text at length 4.
            if (depth == 0) break;
            --depth;
        } else if (depth == 0 && stop != '\0' && c == stop) {
            break;
        }
    }
    if (length > maxLength) RaiseError(kErrorTextTooLong);
    compiler.position += length;
    return std::string(text, static_cast<size_t>(length));
}

}  // namespace engine::compiler
