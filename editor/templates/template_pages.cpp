// The pages' plan. The layout keeps a running top that flows down the page;
// an item's controls go beside its description when the row has room and
// on a row of their own otherwise.
#include "editor/templates/template_pages.h"

#include <algorithm>

namespace templates {
namespace {

// Left edge of items without a position x, and the running top at which a page starts.
constexpr int kMargin = 12;
constexpr int kItemGap = 16;

// Plans one page and is then used up: Build hands its controls away. It also writes into the
// items, whose controlSlots receive the indexes of their controls in that list.
class PageBuilder {
public:
    PageBuilder(std::vector<TCommand>& items, int pageWidth, PageMetrics& metrics)
        : items_(items), pageWidth_(pageWidth), metrics_(metrics) {}

    std::vector<PlannedControl> Build(int32_t page) {
        for (size_t i = 0; i < items_.size(); ++i) {
            TCommand& item = items_[i];
            // Done before the page test, so items of other pages lose their indexes too; otherwise
            // they would point into the list of a page laid out earlier.
            std::fill(item.controlSlots.begin(), item.controlSlots.end(), -1);
            if (item.page != page || item.kind == ItemKind::kUnknown) continue;
            // Add reads item_ to know whose control it is adding, so it has to be set before
            // LayOut.
            item_ = i;
            if (LayOut(item)) Below(item);
        }
        return std::move(controls_);
    }

private:
    // The returned reference points into controls_ and lasts only until the next Add, which may
    // move the vector's storage. Callers that need the bounds longer copy them.
    PageRect& Add(size_t slot, ControlType type, PageRect bounds, std::string text = {}) {
        TCommand& item = items_[item_];
        // A slot past the item's array still gets its control, but the item keeps no index to it.
        if (slot < item.controlSlots.size()) item.controlSlots[slot] = static_cast<int32_t>(controls_.size());
        controls_.push_back({item_, slot, type, bounds, std::move(text)});
        return controls_.back().bounds;
    }

    // Moves the running top below the item's controls and a gap.
    void Below(const TCommand& item) {
        // An answer placed beside its label has not moved the running top, so the lowest bottom
        // edge is collected here. An item without controls still adds the gap.
        for (int32_t slot : item.controlSlots) {
            if (slot >= 0) top_ = std::max(top_, controls_[static_cast<size_t>(slot)].bounds.Bottom());
        }
        top_ += kItemGap;
    }

    // The description label (or a LABEL's text) where the item begins.
    PageRect& Label(const TCommand& item, size_t slot, std::string_view text, std::optional<PageRect> size = {}) {
        PageRect r = size ? *size : metrics_.TextSize(text, item.font);
        r.left = item.positionX >= 0 ? item.positionX : kMargin;
        // A position y of its own moves the running top itself, so the items after this one flow
        // on from there.
        if (item.positionY >= 0) top_ = item.positionY;
        r.top = top_;
        top_ += r.height + 4;
        // An empty description takes no room: at margin 12 the left becomes 4, and the 8 that
        // Answer adds after the label brings the answer back to 12.
        if (text.empty()) {
            r.width = 0;
            r.left -= 8;
        }
        return Add(slot, ControlType::kLabel, r, std::string(text));
    }

    // Beside the label when label width + roomWidth + gap fits the page,
    // else on a row of its own.
    PageRect Answer(const PageRect& label, int width, int height, int roomWidth, int gap, int rise = 3) {
        // The label's left edge is not part of the sum, so gap has to cover it along with whatever
        // stands right of the control. A label of 100 with room 200 and gap 140 needs a page wider
        // than 440.
        if (label.width + roomWidth + gap < pageWidth_) {
            return {label.left + label.width + 8, label.top - rise, width, height};
        }
        // The own row starts at the margin even if the item has a position x, and rise plays no
        // part in it.
        const PageRect own{kMargin, top_, width, height};
        top_ += height + 4;
        return own;
    }

    // Zero and negative sizes both mean that the template gave none.
    static int Or(int size, int fallback) { return size > 0 ? size : fallback; }

    void EditItem(const TCommand& item, int defaultWidth, int hintMode) {
        const PageRect label = Label(item, 0, item.description);
        // The gap of 140 makes room for the hint: at the default width, margin 12, two gaps of 8
        // and the hint's 100 come to 128.
        const PageRect edit =
            Answer(label, Or(item.sizeWidth, defaultWidth), metrics_.EditHeight(), defaultWidth, 140);
        Add(1, ControlType::kEdit, edit, item.value);
        // Without boundaries the hint stays empty, but its control is still added, so slot 2 is
        // filled for these kinds.
        std::string hint;
        if (!item.boundaries.text.empty()) {
            hint = "(";
            hint += BoundariesText(item.boundaries, hintMode);
            hint += ")";
        }
        // Measured on a fixed character, so that an empty hint has a line's height as well.
        const int hintHeight = metrics_.TextSize("(", std::nullopt).height;
        Add(2, ControlType::kHint, {edit.left + defaultWidth + 8, edit.top + 3, 100, hintHeight}, hint);
    }

    void BrowseItem(const TCommand& item, std::string shown) {
        const PageRect label = Label(item, 0, item.description);
        const int width = Or(item.sizeWidth, 200);
        // Here the row is tested with the width the edit really gets; the 60 leaves room for the
        // gap and the 20 wide button.
        const PageRect edit = Answer(label, width, metrics_.EditHeight(), width, 60);
        Add(1, ControlType::kEdit, edit, std::move(shown));
        Add(2, ControlType::kBrowseButton, {edit.left + edit.width + 8, edit.top, 20, edit.height}, "...");
    }

    // A component edit is as wide as the row asks, or wider when the
    // font's widest text for it would not fit: "255" and six of the widest
    // hexadecimal digit.
    int FittingEditWidth(int width, std::string_view digits, int count) {
        int widest = 0;
        // Digits are measured one by one because a proportional font may give them different
        // widths. With a widest digit of 8 and a chrome of 6, three digits need 30 and six need
        // 54, which replaces the 50 asked for.
        for (char digit : digits) widest = std::max(widest, metrics_.TextSize(std::string(1, digit), std::nullopt).width);
        return std::max(width, widest * count + metrics_.EditChrome());
    }

    void ColorItem(const TCommand& item) {
        const PageRect label = Label(item, 0, item.description);
        const int componentWidth = FittingEditWidth(30, "0123456789", 3);
        const int rgbWidth = FittingEditWidth(50, "0123456789ABCDEF", 6);
        // Label, gap, edit and gap: 62 with the row's own widths.
        const int step = 24 + componentWidth + 8;
        // Swatch 25, three component groups, then the RGB label, its edit and a rest of 20. With
        // the widths asked for this is 25 + 186 + 32 + 50 + 20 = 313.
        const int rowWidth = 25 + 3 * step + 32 + rgbWidth + 20;
        int rowTop = label.top;
        int start = label.left + label.width + 8;
        // The row is kept whole: if it does not fit beside the label, all of it moves below.
        // Unlike Answer, it then keeps the item's position x.
        if (!(label.left + label.width + rowWidth < pageWidth_)) {
            top_ += 4;
            rowTop = top_;
            start = item.positionX >= 0 ? item.positionX : kMargin;
        }
        const TemplateColor color = TextToColor(item.value);
        Add(1, ControlType::kColorSwatch, {start, rowTop - 2, 17, 17}, ColorToText(color, ColorForm::kHex));
        start += 25;
        // In the order of kNames. The hexadecimal form loses its first four characters, so
        // "0x00FF8000" is shown as "FF8000".
        const std::string texts[4] = {ColorToText(color, ColorForm::kRed), ColorToText(color, ColorForm::kGreen),
                                      ColorToText(color, ColorForm::kBlue),
                                      ColorToText(color, ColorForm::kHex).substr(4)};
        constexpr std::string_view kNames[4] = {"R", "G", "B", "RGB"};
        const int textHeight = metrics_.TextSize("R", std::nullopt).height;
        for (int k = 0; k < 4; ++k) {
            const bool rgb = k == 3;
            const int left = start + step * k;
            // Labels get slots 2, 4, 6 and 8 and their edits 3, 5, 7 and 9; slot 1 is the swatch.
            const auto slot = static_cast<size_t>(2 + 2 * k);
            Add(slot, ControlType::kColorLabel, {left, rowTop, rgb ? 24 : 16, textHeight}, std::string(kNames[k]));
            Add(slot + 1, ControlType::kEdit,
                {left + (rgb ? 32 : 24), rowTop - 3, rgb ? rgbWidth : componentWidth, metrics_.EditHeight()}, texts[k]);
        }
        top_ += metrics_.EditHeight() + 4;
    }

    void FilesItem(const TCommand& item) {
        const PageRect label = Label(item, 0, item.description);
        const int width = Or(item.sizeWidth, 300);
        // The path label is created without text, so its height is taken from a sample letter.
        const int pathHeight = metrics_.TextSize("A", item.font).height;
        // On a row of its own the path label leaves the running top to the
        // list below it.
        const PageRect path = Answer(label, width, pathHeight, width, 60);
        // Set from the path label in both placements, so the list starts right under it even when
        // the label row had moved the top further.
        top_ = path.top + path.height + 4;
        Add(1, ControlType::kPathLabel, path);
        const PageRect list{path.left, top_, path.width, metrics_.ListBoxHeight()};
        Add(2, ControlType::kListBox, list, item.value);
        // Centres the button on path label, gap of 4 and list together. Heights of 13 and 97 make
        // a block of 114, and (114 - 20) / 2 = 47 is the offset from the path's top.
        const PageRect button{list.left + list.width + 8, path.top + (path.height + list.height - 20 + 4) / 2, 20, 20};
        Add(3, ControlType::kBrowseButton, button, "...");
        // Brings the description level with the button. It goes through the stored index because
        // the reference Label returned may no longer be valid after the later Adds.
        controls_[static_cast<size_t>(item.controlSlots[0])].bounds.top = button.top;
    }

    void BoxItem(const TCommand& item) {
        // The frame leaves top_ alone; LayOut's result decides whether the following items go
        // below it.
        const PageRect frame{item.positionX >= 0 ? item.positionX : kMargin, item.positionY >= 0 ? item.positionY : top_,
                             Or(item.sizeWidth, 300), Or(item.sizeHeight, 120)};
        Add(0, ControlType::kFrame, frame);
        PageRect caption = metrics_.TextSize(item.description, item.font);
        caption.left = frame.left + 8;
        // Lifted by 5 so that the caption sits over the frame's upper edge.
        caption.top = frame.top - 5;
        Add(1, ControlType::kLabel, caption, item.description);
    }

    void PictureItem(const TCommand& item) {
        std::optional<PageRect> size;
        if (item.sizeWidth > 0 && item.sizeHeight > 0) {
            size = PageRect{0, 0, item.sizeWidth, item.sizeHeight};
        } else {
            size = item.fileName.empty() ? std::nullopt : metrics_.PictureSize(item.fileName);
            // A missing or unreadable picture gets an empty rectangle, so the image control exists
            // with no size.
            if (!size) size = PageRect{};
            // A width of -1 makes the height a percentage of the picture's own size: 200 by 100 at
            // 50 becomes 100 by 50. The product is taken in 64 bits, since a large picture times
            // 10000 would not fit an int.
            if (item.sizeWidth == -1) {
                const int64_t percent = std::clamp(item.sizeHeight, 0, 10000);
                size->width = static_cast<int>(size->width * percent / 100);
                size->height = static_cast<int>(size->height * percent / 100);
            }
        }
        if (item.positionY >= 0) top_ = item.positionY;
        const PageRect image{item.positionX >= 0 ? item.positionX : kMargin, top_, size->width, size->height};
        top_ += image.height + 4;
        Add(0, ControlType::kImage, image, item.fileName);
    }

    // False for a BOX with a position y of its own: it moves nothing.
    bool LayOut(const TCommand& item) {
        switch (item.kind) {
            case ItemKind::kString:
                EditItem(item, 200, 0);
                break;
            case ItemKind::kFloat:
            case ItemKind::kInteger:
                EditItem(item, 70, 1);
                break;
            case ItemKind::kText: {
                const PageRect label = Label(item, 0, item.description);
                const int width = Or(item.sizeWidth, 300);
                Add(1, ControlType::kMemo, Answer(label, width, Or(item.sizeHeight, 120), width, 20), item.value);
                break;
            }
            case ItemKind::kBoolean: {
                const PageRect label = Label(item, 0, item.description);
                const int box = metrics_.CheckBoxSize();
                // Only the exact text "TRUE" ticks the box; other values show it empty.
                Add(1, ControlType::kCheckBox, Answer(label, box, box, box, 32, 2), item.value == "TRUE" ? "TRUE" : "");
                break;
            }
            case ItemKind::kColor:
                ColorItem(item);
                break;
            case ItemKind::kFile:
                BrowseItem(item, item.value);
                break;
            case ItemKind::kFont:
                // Parsed and written again, so the edit shows the font in its normal spelling
                // rather than as the template has it.
                BrowseItem(item, FontToText(TextToFont(item.value)));
                break;
            case ItemKind::kSelect: {
                const PageRect label = Label(item, 0, item.description);
                const int width = Or(item.sizeWidth, 200);
                const size_t chosen = SelectedValue(item, item.value);
                // SelectedValue returns 0 for an empty list too, so the emptiness test has to come
                // before the access.
                Add(1, ControlType::kComboBox, Answer(label, width, metrics_.ComboHeight(), width, 20),
                    item.values.empty() ? "" : item.values[chosen].entry);
                break;
            }
            case ItemKind::kFiles:
                FilesItem(item);
                break;
            case ItemKind::kBox:
                BoxItem(item);
                // A box in the flow pushes the next items below its frame; one with a position y
                // lets them go on from where the top was, for instance inside it.
                return item.positionY < 0;
            case ItemKind::kLabel: {
                std::optional<PageRect> size;
                if (item.sizeWidth > 0 && item.sizeHeight > 0) size = PageRect{0, 0, item.sizeWidth, item.sizeHeight};
                Label(item, 0, item.description, size);
                break;
            }
            case ItemKind::kPicture:
                PictureItem(item);
                break;
            // These kinds plan no controls, yet returning true still adds the item gap for JUMP
            // and other items; unknown ones are passed over in Build.
            case ItemKind::kUnknown:
            case ItemKind::kJump:
            case ItemKind::kOther:
                break;
        }
        return true;
    }

    std::vector<TCommand>& items_;
    int pageWidth_;
    PageMetrics& metrics_;
    std::vector<PlannedControl> controls_;
    size_t item_ = 0;
    // Top of the next row. Labels and own rows advance it at once, controls beside a label only
    // through Below.
    int top_ = kMargin;
};

}  // namespace

WizardGeometry PlanWizard(const TTemplateOptions& options) {
    WizardGeometry g;
    if (!options.title.empty()) g.caption = "Template - " + options.title;
    // Both sizes have to be given; otherwise the geometry keeps the defaults of its type.
    if (options.windowWidth > 0 && options.windowHeight > 0) {
        // The minimum also keeps the buttons on the window: at 400 the leftmost one starts at 31.
        // A template of 500 by 300 gives a client height of 340, a button top of 307 and lefts of
        // 131, 219, 323 and 411.
        const int w = std::max(400, options.windowWidth);
        const int h = std::max(200, options.windowHeight);
        g.clientWidth = w;
        g.clientHeight = h + 40;
        g.pageHeight = h;
        g.buttonTop = h + 7;
        g.buttonLefts[0] = w - 369;
        g.buttonLefts[1] = w - 281;
        g.buttonLefts[2] = w - 177;
        g.buttonLefts[3] = w - 89;
    }
    return g;
}

// The items' controlSlots are indexes into the returned list, so its order has to be kept as long
// as they are used.
std::vector<PlannedControl> LayoutPage(std::vector<TCommand>& items, int32_t page, int pageWidth,
                                       PageMetrics& metrics) {
    return PageBuilder(items, pageWidth, metrics).Build(page);
}

PageButtons ButtonsForPage(int32_t page, int32_t lastPage, bool historyEmpty) {
    // The second and third conditions are opposites, so exactly one of them holds on a page, even
    // one past the last.
    return {!historyEmpty, page < lastPage, page >= lastPage};
}

std::optional<int> ListKeyTarget(ListKey key, int current, int count) {
    if (count <= 0) return std::nullopt;
    int target = current;
    switch (key) {
        case ListKey::kPageUp:
            target = current - 6;
            break;
        case ListKey::kPageDown:
            target = current + 6;
            break;
        case ListKey::kEnd:
            target = count - 1;
            break;
        case ListKey::kHome:
            target = 0;
            break;
        case ListKey::kLeft:
        case ListKey::kUp:
            target = current - 1;
            break;
        case ListKey::kRight:
        case ListKey::kDown:
            target = current + 1;
            break;
    }
    // Moves stop at the ends instead of wrapping: from 7 of 10, page down aims at 13 and gives 9.
    // With no selection, given as -1, up and down both lead to 0.
    return std::clamp(target, 0, count - 1);
}

size_t SelectedValue(const TCommand& item, std::string_view answer) {
    const int32_t index = ValueToInt(answer);
    // A negative or too large index falls back to the first value. The 0 is also returned when
    // there are no values, so callers check for that before using it.
    return index >= 0 && static_cast<size_t>(index) < item.values.size() ? static_cast<size_t>(index) : 0;
}

// Judges the answer passed in, not item.value, for BOOLEAN and SELECT; a JUMP has no answer and
// goes by its target.
bool EndsWizard(const TCommand& item, std::string_view answer) {
    switch (item.kind) {
        case ItemKind::kBoolean:
            return (answer == "TRUE" ? item.onTrue : item.onFalse) == kEndPage;
        case ItemKind::kSelect:
            return !item.values.empty() && item.values[SelectedValue(item, answer)].gotoPage == kEndPage;
        case ItemKind::kJump:
            return item.target == kEndPage;
        default:
            return false;
    }
}

// Works from the stored values, so the page's answers must be in the items by now. The last
// BOOLEAN or SELECT with a page of its own wins over earlier ones, and kNoPage leaves the choice
// so far standing.
int32_t NextPageNumber(const std::vector<TCommand>& items, int32_t current) {
    int32_t next = current + 1;
    for (const TCommand& item : items) {
        if (item.page != current) continue;
        if (item.kind == ItemKind::kBoolean) {
            const int32_t choice = item.value == "TRUE" ? item.onTrue : item.onFalse;
            if (choice != kNoPage) next = choice;
        } else if (item.kind == ItemKind::kSelect && !item.values.empty()) {
            const int32_t choice = item.values[SelectedValue(item, item.value)].gotoPage;
            if (choice != kNoPage) next = choice;
        } else if (item.kind == ItemKind::kJump) {
            // A JUMP ends the search at once: it overrides the choices before it, and items after
            // it are not looked at.
            return item.target;
        }
    }
    return next;
}

std::optional<size_t> FirstFailingItem(const std::vector<TCommand>& items, int32_t page,
                                       const std::function<std::string(size_t)>& answer) {
    for (size_t i = 0; i < items.size(); ++i) {
        const TCommand& item = items[i];
        if (item.page != page || item.boundaries.kind == BoundsKind::kNone) continue;
        double r = 0;
        if (item.kind == ItemKind::kString || item.kind == ItemKind::kText) {
            // For STRING and TEXT the boundaries limit the length in bytes, not the value, and
            // line breaks in the answer count too.
            r = static_cast<double>(answer(i).size());
        } else if (item.kind == ItemKind::kFloat || item.kind == ItemKind::kInteger) {
            r = ValueToFloat(answer(i));
        } else {
            // Boundaries on other kinds are ignored, and their answer is not asked for.
            continue;
        }
        if (!WithinBoundaries(item.boundaries, r)) return i;
    }
    return std::nullopt;
}

bool PageHistory::Visited(int32_t page) const {
    return std::find(pages_.begin(), pages_.end(), page) != pages_.end();
}

std::optional<int32_t> PageHistory::Back() {
    if (pages_.size() < 2) return std::nullopt;
    // Takes off the current page and the one before it, which is returned. From 0, 2, 5 the result
    // is 2 and only 0 remains, so the page has to be added again when it is shown. With fewer than
    // two pages nothing changes.
    pages_.pop_back();
    const int32_t page = pages_.back();
    pages_.pop_back();
    return page;
}

}  // namespace templates
