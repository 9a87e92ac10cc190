/*
 * Converts between the stored header values and the dialog's edits. SplitHeaderValues fills the
 * edits before the dialog opens, and JoinHeaderValues builds the new values from the old ones and
 * the edits after OK. Both use 1-based numbers for values and edits, with index n - 1 in the
 * arrays.
 */
#include "editor/shell/header_dialog.h"

namespace shell {

// The dialog picks these by index: 0 is its title, 1 to 12 the row labels, 13 and 14 the buttons,
// so the order must stay.
const std::array<std::string_view, kScriptHeaderTextCount> kScriptHeaderTexts = {
    "Script header", "Orbelin Script version", "Reelwright version", "Author",     "Author key",
    "Production date", "Last update",          "Script name",        "Script class", "Parent",
    "Directory",     "Resolution",             "Short comment",      "OK",         "CANCEL",
};

namespace {

std::string Cut(const std::string& text) { return text.substr(0, kMaxHeaderValueLength); }

}  // namespace

// Must agree with JoinHeaderValues, which takes over the same edits. Numbers outside 1 to 13 give
// false.
bool HeaderEditEditable(int editNo) { return editNo >= 1 && editNo <= 13 && editNo != 1 && editNo != 2 && editNo != 4; }

HeaderEdits SplitHeaderValues(const HeaderValues& values) {
    HeaderEdits edits;
    for (int n = 1; n <= 10; ++n) edits[static_cast<size_t>(n - 1)] = values[static_cast<size_t>(n - 1)];
    const std::string& resolution = values[kHeaderResolution - 1];
    const size_t x = resolution.find_first_of("xX");
    // Without an "x" both edits stay empty, and the stored text is kept by JoinHeaderValues as
    // long as they are not touched.
    if (x != std::string::npos) {
        edits[10] = resolution.substr(0, x);
        edits[11] = resolution.substr(x + 1);
    }
    edits[12] = values[kHeaderShortComment - 1];
    return edits;
}

HeaderValues JoinHeaderValues(const HeaderValues& before, const HeaderEdits& edits) {
    HeaderValues values = before;
    for (int n : {3, 5, 6, 7, 8, 9, 10}) values[static_cast<size_t>(n - 1)] = Cut(edits[static_cast<size_t>(n - 1)]);
    // Untouched width and height keep the value as written ("640X480"
    // stays), so an OK without a change changes nothing.
    const HeaderEdits shown = SplitHeaderValues(before);
    // With "640X480" stored, changing the height to 600 gives "640x600". Clearing both edits gives
    // an empty value instead of a lone "x".
    if (edits[10] != shown[10] || edits[11] != shown[11]) {
        values[kHeaderResolution - 1] =
            edits[10].empty() && edits[11].empty() ? std::string() : Cut(edits[10] + "x" + edits[11]);
    }
    values[kHeaderShortComment - 1] = Cut(edits[12]);
    return values;
}

}  // namespace shell
