// Find and replace over a Document, line by line. A search text holds no
// line break: a match never spans two lines.
#ifndef ORBELIN_UI_TEXTEDIT_SEARCH_H
#define ORBELIN_UI_TEXTEDIT_SEARCH_H

#include <optional>
#include <string_view>

#include "ui/textedit/document.h"

namespace textedit {

struct FindOptions {
    bool matchCase = false;
    // The match has no letter, digit or "_" right before or after it.
    bool wholeWord = false;
};

// The first match that starts at or after from; nothing for an empty text,
// one with a line break, or no match up to the end of the document.
std::optional<Position> FindForward(const Document& document, std::string_view text, Position from,
                                    FindOptions options);

// Replaces every match from the start of the document on, as one undo step
// (group id undoGroupId) and one update; text inserted is not searched
// again. Returns the number of replacements.
int ReplaceAll(Document& document, std::string_view text, std::string_view replacement, FindOptions options,
               int undoGroupId);

}  // namespace textedit

#endif  // ORBELIN_UI_TEXTEDIT_SEARCH_H
