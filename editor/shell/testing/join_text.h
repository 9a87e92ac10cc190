// Joins texts with append, for the window tests: mingw's g++ 12 warns
// falsely on "+" chains of literals and strings.
#ifndef ORBELIN_EDITOR_SHELL_TESTING_JOIN_TEXT_H
#define ORBELIN_EDITOR_SHELL_TESTING_JOIN_TEXT_H

#include <string>

namespace shell_testing {

template <typename... Parts>
std::string Cat(const Parts&... parts) {
    std::string text;
    (text.append(parts), ...);
    return text;
}

}  // namespace shell_testing

#endif
