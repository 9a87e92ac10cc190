// Which stretches of a script the source view colours: comments grey and
// directive words ("#include", "#define") in their own colour; everything
// else, quoted texts included, stays black. The scan works on the text as
// the view holds it, so the positions are the view's character positions.
#ifndef ORBELIN_ENGINE_VIEWER_SOURCE_COLOURING_H
#define ORBELIN_ENGINE_VIEWER_SOURCE_COLOURING_H

#include <cstdint>
#include <string_view>
#include <vector>

namespace viewer {

// Colours as Windows colour values (0x00BBGGRR).
inline constexpr uint32_t kTextColour = 0x000000;
inline constexpr uint32_t kCommentColour = 0x808080;
inline constexpr uint32_t kDirectiveColour = 0xD27E00;

// The characters [start, end) take colour.
struct ColourRun {
    int32_t start;
    int32_t end;
    uint32_t colour;
    bool operator==(const ColourRun&) const = default;
};

// The coloured runs of text in order; what lies between them is black.
// A comment ";" or "//" runs to the end of its line, "/*" up to and
// including "*/" (or the end of the text); a word beginning with "#" runs
// to a blank, a tab or the end of its line; a text in single or double
// quotes is passed over to its closing quote, so comment marks inside it
// colour nothing.
std::vector<ColourRun> ColourRuns(std::string_view text);

}  // namespace viewer

#endif
