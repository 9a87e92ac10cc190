// The wizard's pages without a window: which items a page shows and where
// their controls go, how the answers are tested and stored, which page
// comes next and which buttons are enabled. The layout is a pure function
// of the item table and a text-measuring interface, so it is tested with a
// fixed metric; the window only creates what the plan names.
#ifndef ORBELIN_EDITOR_TEMPLATES_TEMPLATE_PAGES_H
#define ORBELIN_EDITOR_TEMPLATES_TEMPLATE_PAGES_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/templates/template_parser.h"

namespace templates {

struct PageRect {
    int left = 0, top = 0, width = 0, height = 0;
    int Bottom() const { return top + height; }
    bool operator==(const PageRect&) const = default;
};

// The form's fixed parts as the header's window size places them.
struct WizardGeometry {
    int clientWidth = 609;  // the page area's width
    int clientHeight = 409;
    int pageHeight = 369;
    int buttonTop = 376;
    int buttonLefts[4] = {240, 328, 432, 520};  // Prev, Next, Finish, Cancel
    std::string caption = "Template";
};
WizardGeometry PlanWizard(const TTemplateOptions& options);

struct PageButtons {
    bool previous = false;
    bool next = false;
    bool finish = false;
    bool operator==(const PageButtons&) const = default;
};
// The buttons as a freshly built page n sets them.
PageButtons ButtonsForPage(int32_t page, int32_t lastPage, bool historyEmpty);

// What the window measures for the layout. Heights of edits, combo boxes,
// list boxes and check boxes are the system's defaults.
class PageMetrics {
public:
    virtual ~PageMetrics() = default;
    // The size of a label showing text (lines split at CR LF) in the font.
    virtual PageRect TextSize(std::string_view text, const std::optional<TTemplateFont>& font) = 0;
    // The picture's own size; nullopt when it cannot be shown.
    virtual std::optional<PageRect> PictureSize(const std::string& file) = 0;
    virtual int EditHeight() = 0;
    virtual int ComboHeight() = 0;
    virtual int ListBoxHeight() = 0;
    virtual int CheckBoxSize() = 0;
    // What an edit adds around its text: borders and margins, both sides.
    virtual int EditChrome() = 0;
};

enum class ControlType : uint8_t {
    kLabel,         // description or LABEL text; a BOX's caption
    kEdit,          // STRING, FLOAT, INTEGER, FILE, FONT answers; COLOR components
    kHint,          // the test beside an edit
    kMemo,          // TEXT
    kCheckBox,      // BOOLEAN
    kColorSwatch,   // COLOR
    kColorLabel,    // "R", "G", "B", "RGB"
    kBrowseButton,  // "..."
    kComboBox,      // SELECT
    kFrame,         // BOX
    kImage,         // PICTURE
    kPathLabel,     // FILES
    kListBox,       // FILES
};

struct PlannedControl {
    size_t item = 0;  // position in the item table
    size_t slot = 0;
    ControlType type = ControlType::kLabel;
    PageRect bounds;
    std::string text;
    bool operator==(const PlannedControl&) const = default;
};

// The controls of page n in creation order; each item's controlSlots are
// set to their positions (and -1 for items of other pages).
std::vector<PlannedControl> LayoutPage(std::vector<TCommand>& items, int32_t page, int pageWidth,
                                       PageMetrics& metrics);

// The value position a SELECT shows: ValueToInt of its answer, the first
// value when that lies outside the list.
size_t SelectedValue(const TCommand& item, std::string_view answer);
// The line a FILES list's key moves its selection to (Page Up and Down
// move six lines, Home and End to the ends, the arrows one line), kept
// within count lines; nullopt for other keys and for an empty list.
enum class ListKey : uint8_t { kPageUp, kPageDown, kEnd, kHome, kLeft, kUp, kRight, kDown };
std::optional<int> ListKeyTarget(ListKey key, int current, int count);

// Whether the item's answer ends the walk (Finish instead of Next).
bool EndsWizard(const TCommand& item, std::string_view answer);

// The page after the current one from the stored answers of its items.
int32_t NextPageNumber(const std::vector<TCommand>& items, int32_t current);

// The first item of the page whose answer fails its test (characters for
// STRING and TEXT, the number for FLOAT and INTEGER); answer(i) gives the
// text item i's control shows.
std::optional<size_t> FirstFailingItem(const std::vector<TCommand>& items, int32_t page,
                                       const std::function<std::string(size_t)>& answer);

// The pages walked from page 0 to the current one.
class PageHistory {
public:
    void Add(int32_t page) { pages_.push_back(page); }
    bool Empty() const { return pages_.empty(); }
    int32_t Current() const { return pages_.empty() ? 0 : pages_.back(); }
    bool Visited(int32_t page) const;
    // Drops the current page and the one before, which the caller builds
    // again; nullopt on the first page.
    std::optional<int32_t> Back();
    const std::vector<int32_t>& Pages() const { return pages_; }

private:
    std::vector<int32_t> pages_;
};

}  // namespace templates

#endif
