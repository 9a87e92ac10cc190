// List boxes and combo boxes, owner-drawn when the program paints the
// items itself. Items are texts with an optional number the program gives
// them (a tag, an index into its own table).
#ifndef ORBELIN_UI_WIN_LISTS_WIN_H
#define ORBELIN_UI_WIN_LISTS_WIN_H

#include <functional>
#include <string>
#include <vector>

#include "ui/win/canvas_win.h"
#include "ui/win/control_win.h"

namespace ui {

// What an owner-draw handler paints.
struct ItemPaint {
    int index;  // -1 for the empty edit part of a combo box
    Rect rect;
    bool selected;
    bool focused;
};

class ListBox : public Control {
public:
    enum class Draw { Normal, OwnerFixed, OwnerVariable };
    struct CreateArgs : ControlArgs {
        std::vector<std::string> items{};
        bool multiSelect = false;
        bool sorted = false;
        Draw draw = Draw::Normal;
        int itemHeight = 0;  // owner-drawn items; 0 for the font's height
    };

    ListBox(Control& parent, const CreateArgs& args);

    int Add(std::string_view text, intptr_t data = 0);  // the new item's index
    void Insert(int index, std::string_view text, intptr_t data = 0);
    void Delete(int index);
    void Clear();
    int Count() const;
    std::string Item(int index) const;
    intptr_t Data(int index) const;
    // The selected item of a single-selection list, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    // The item under a point of the client area, -1 for none.
    int ItemAt(Point p) const;

    std::function<void()> onChange;  // the user changed the selection
    std::function<void()> onItemDblClick;
    std::function<void(Canvas& canvas, const ItemPaint& item)> onDrawItem;
    std::function<int(int index)> onMeasureItem;  // the height of a variable item

    FocusWants WantsKeys() const override { return {}; }

protected:
    bool OnCommand(WORD code) override;
    bool OnDrawItem(DRAWITEMSTRUCT& item) override;
    bool OnMeasureItem(MEASUREITEMSTRUCT& item) override;

private:
    bool multiSelect_;
    int itemHeight_;
};

class ComboBox : public Control {
public:
    enum class Style { DropDown, DropDownList, Simple };
    struct CreateArgs : ControlArgs {
        std::vector<std::string> items{};
        std::string text{};
        Style style = Style::DropDownList;
        bool sorted = false;
        bool ownerDraw = false;
        int itemHeight = 0;
        int dropDownCount = 8;
    };

    ComboBox(Control& parent, const CreateArgs& args);

    int Add(std::string_view text, intptr_t data = 0);
    void Clear();
    int Count() const;
    std::string Item(int index) const;
    intptr_t Data(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The index of the first item with exactly this text, -1 for none.
    int IndexOf(std::string_view text) const;

    std::function<void()> onChange;  // another item chosen or the text edited
    std::function<void(Canvas& canvas, const ItemPaint& item)> onDrawItem;

protected:
    bool OnCommand(WORD code) override;
    bool OnDrawItem(DRAWITEMSTRUCT& item) override;
    bool OnMeasureItem(MEASUREITEMSTRUCT& item) override;

private:
    int itemHeight_;
};

}  // namespace ui

#endif
