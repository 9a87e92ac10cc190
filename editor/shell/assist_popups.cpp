// The pop-ups' rules, with every size in pixels of the client area.
#include "editor/shell/assist_popups.h"

#include <algorithm>

namespace shell {
namespace {

constexpr size_t kMaxRestChars = 255;
constexpr int kHintLeftPx = 3;
constexpr int kHintTopPx = 2;
constexpr int kEntryGapPx = 4;
constexpr std::string_view kEntrySeparator = ";";
constexpr std::string_view kObjectMark = "...";

}  // namespace

// From six rows on the height stays at the maximum; below that it is the rows plus 4 pixels, so an
// empty list is 4 pixels high.
int MemberListHeight(size_t rowCount) {
    if (rowCount >= 6) return kMemberListMaxHeightPx;
    return static_cast<int>(rowCount) * kMemberListRowPx + 4;
}

// Prefers the spot just below the caret's line, 2 pixels to the right. Each direction flips on its
// own: past the right edge the list goes left of the caret, past the bottom it goes above the
// line. With origin 0, width 400, caret at 380 and a list 150 wide, 532 is too far and x becomes
// 230.
ui::Point PlaceMemberList(const CaretPlace& place, ui::Size form) {
    const ui::Point origin = place.clientOrigin;
    ui::Point at{origin.x + place.caret.x + 2, origin.y + place.caret.y + place.lineHeight};
    if (at.x + form.width > origin.x + place.width) at.x = origin.x + place.caret.x - form.width;
    if (at.y + form.height > origin.y + place.height) at.y = origin.y + place.caret.y - form.height;
    return at;
}

// The object mark wins over a colon, and without either the whole line is the first part. The mark
// or colon stays with the rest: "Left: Integer" splits into "Left" and ": Integer". Both parts are
// views into displayLine, which must outlive them.
MemberRowText SplitMemberRow(std::string_view displayLine) {
    size_t end = displayLine.find(kObjectMark);
    if (end == std::string_view::npos) end = std::min(displayLine.find(':'), displayLine.size());
    return {displayLine.substr(0, end), displayLine.substr(end, kMaxRestChars)};
}

// The mark may stand anywhere in the line. An object gets "." so that a member can follow;
// anything else gets " (" for its parameters.
MemberInsertion InsertionFor(std::string_view name, std::string_view displayLine) {
    const bool isObject = displayLine.find(kObjectMark) != std::string_view::npos;
    std::string text(name);
    text += isObject ? "." : " (";
    return {std::move(text), isObject};
}

// Each "***" closes one form of the call: a, b, ***, c, *** gives {a, b} and {c}. An empty list
// yields a single group with the unknown-instruction text, so the result always has at least one
// group.
std::vector<std::vector<std::string>> ParameterGroups(const std::vector<std::string>& entries) {
    if (entries.empty()) return {{std::string(kUnknownInstruction)}};
    std::vector<std::vector<std::string>> groups(1);
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool last = i + 1 == entries.size();
        if (entries[i] != "***") {
            groups.back().push_back(entries[i]);
            continue;
        }
        // A form closed at the very start, or by a final "***" right after another, has no entries
        // and gets the no-parameter text: two "***" alone give two such groups.
        if (i == 0 || (last && entries[i - 1] == "***")) groups.back().emplace_back(kNoParameter);
        // No group is opened after the last entry, or a closing "***" would leave an empty row at
        // the end.
        if (!last) groups.emplace_back();
    }
    // A lone entry that is no form end: the list had no "***" at all.
    if (entries.size() == 1 && entries.front() != "***") groups.back().emplace_back(kNoParameter);
    return groups;
}

void ParameterHintModel::SetParameters(const std::vector<std::string>& entries) {
    groups_ = ParameterGroups(entries);
    current_ = 1;
}

// Positions count from 1, and SetParameters starts again at 1. The result tells whether anything
// changed, so a caller can leave out a needless repaint.
bool ParameterHintModel::SetCurrentParameter(int position) {
    if (position == current_) return false;
    current_ = position;
    return true;
}

// Measures each group as if its widest entry were the bold one, so the size does not depend on the
// current parameter. Entries of 40 and 60 pixels, the latter 66 in bold, with a 5 pixel separator
// give 40 + 66 + 13 = 119, and 127 with the margins.
ui::Size ParameterHintModel::Size(const TextMeasure& measure) const {
    const int separator = kEntryGapPx + measure(kEntrySeparator, false) + kEntryGapPx;
    int widest = 0;
    for (const std::vector<std::string>& group : groups_) {
        int width = 0;
        const std::string* widestEntry = nullptr;
        int widestEntryPx = -1;
        for (const std::string& entry : group) {
            const int px = measure(entry, false);
            width += px;
            if (px > widestEntryPx) {
                widestEntryPx = px;
                widestEntry = &entry;
            }
        }
        if (widestEntry != nullptr) width += measure(*widestEntry, true) - widestEntryPx;
        if (group.size() > 1) width += static_cast<int>(group.size() - 1) * separator;
        widest = std::max(widest, width);
    }
    const int groupCount = static_cast<int>(groups_.size());
    return {8 + widest, kHintRowPx * (groupCount - 1) + 18};
}

// Lays the groups out one per row, using the same gaps as Size; both need the same measure, or the
// texts would not fit the box.
HintPaintPlan ParameterHintModel::Plan(const TextMeasure& measure) const {
    HintPaintPlan plan;
    plan.size = Size(measure);
    const int separatorPx = measure(kEntrySeparator, false);
    for (size_t g = 0; g < groups_.size(); ++g) {
        const int y = kHintTopPx + kHintRowPx * static_cast<int>(g);
        int x = kHintLeftPx;
        const std::vector<std::string>& group = groups_[g];
        for (size_t i = 0; i < group.size(); ++i) {
            // The position applies to every row, so the entry at that place is bold in each form
            // that has one.
            const bool bold = static_cast<int>(i) + 1 == current_;
            plan.texts.push_back({{x, y}, group[i], bold});
            x += measure(group[i], bold);
            if (i + 1 == group.size()) break;
            x += kEntryGapPx;
            plan.texts.push_back({{x, y}, kEntrySeparator, false});
            x += separatorPx + kEntryGapPx;
        }
        // One line above each row but the first, a pixel higher than the top of that row's text.
        if (g > 0) plan.separatorYs.push_back(kHintRowPx * static_cast<int>(g) + 1);
    }
    return plan;
}

// Unlike the member list, the hint is not flipped to the left but pushed back until it ends at the
// client width, and x never goes below 0. With origin 100, client width 380 and a hint 200 wide, x
// becomes 280. Vertically it flips above the caret's line in the same way.
ui::Point PlaceParameterHint(const CaretPlace& place, ui::Size form) {
    const ui::Point origin = place.clientOrigin;
    ui::Point at{origin.x + place.caret.x, origin.y + place.caret.y + place.lineHeight};
    if (at.x + form.width > origin.x + place.width) {
        at.x = std::max(origin.x + place.clientWidth - form.width, 0);
    }
    if (at.y + form.height > origin.y + place.height) at.y = origin.y + place.caret.y - form.height;
    return at;
}

}  // namespace shell
