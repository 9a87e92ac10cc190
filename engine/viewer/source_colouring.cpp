/*
 * Finds the coloured stretches of a script in one forward pass. At each position the first
 * matching rule takes a whole quoted text, comment or directive and moves past it, so the runs
 * come out in order and never overlap, and marks inside a taken stretch are not looked at again.
 */
#include "engine/viewer/source_colouring.h"

namespace viewer {

namespace {

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Gives the index of the line-end character itself, or the text's size, so a run that stops here
// leaves the line end uncoloured.
size_t EndOfLine(std::string_view text, size_t from) {
    while (from < text.size() && !IsLineEnd(text[from])) ++from;
    return from;
}

}  // namespace

std::vector<ColourRun> ColourRuns(std::string_view text) {
    std::vector<ColourRun> runs;
    auto add = [&](size_t start, size_t end, uint32_t colour) {
        if (end > start) runs.push_back({static_cast<int32_t>(start), static_cast<int32_t>(end), colour});
    };
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        // At the last character next is '\0', so a lone "/" at the end of the text starts no
        // comment.
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (c == '"' || c == '\'') {
            // The search does not stop at line ends, so a quoted text may span lines.
            const size_t close = text.find(c, at + 1);
            at = close == std::string_view::npos ? text.size() : close + 1;
        } else if (c == ';' || (c == '/' && next == '/')) {
            const size_t end = EndOfLine(text, at);
            add(at, end, kCommentColour);
            at = end;
        } else if (c == '/' && next == '*') {
            const size_t close = text.find("*/", at + 2);
            const size_t end = close == std::string_view::npos ? text.size() : close + 2;
            add(at, end, kCommentColour);
            at = end;
        } else if (c == '#') {
            // A line end ends the word too: a directive at the end of its
            // line must not colour the next line's first word.
            size_t end = at + 1;
            while (end < text.size() && text[end] != ' ' && text[end] != '\t' && !IsLineEnd(text[end])) ++end;
            add(at, end, kDirectiveColour);
            at = end;
        } else {
            ++at;
        }
    }
    return runs;
}

}  // namespace viewer
