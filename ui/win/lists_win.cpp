// List and combo boxes over the system LISTBOX and COMBOBOX classes.
#include "ui/win/lists_win.h"

namespace ui {
namespace {

// Lets callers handle system list and combo boxes as text items with a number attached, by turning
// calls into window messages and keeping no copy of the items. The system control therefore holds
// the truth about items and selection, and indexes shift as items come and go. Notifications
// travel the other way: a command code becomes a call of onChange or onItemDblClick, and drawing
// requests go to the caller's handler or to a default painter. Owner-drawn items keep their
// strings in the control, so the default painter can read them back by index.
int FontHeight(HWND hwnd, const Font& font) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontHandle(font));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return tm.tmHeight + 2;
}

// Asks for the length first, since the control writes the text plus a terminating zero without
// knowing the buffer's size. A text of 3 characters gets a buffer of 4, cut back to 3. A bad index
// makes the length negative and gives an empty string.
std::string ItemText(HWND hwnd, UINT lengthMsg, UINT textMsg, int index) {
    const auto length = SendMessageA(hwnd, lengthMsg, static_cast<WPARAM>(index), 0);
    if (length < 0) return "";
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(hwnd, textMsg, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

ListBox::ListBox(Control& parent, const CreateArgs& args)
    : Control(&parent, args), multiSelect_(args.multiSelect), itemHeight_(args.itemHeight) {
    // LBS_NOTIFY is what makes the list report selection changes and double clicks to OnCommand.
    DWORD style = WS_CHILD | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (args.multiSelect) style |= LBS_EXTENDEDSEL;
    if (args.sorted) style |= LBS_SORT;
    if (args.draw == Draw::OwnerFixed) style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    if (args.draw == Draw::OwnerVariable) style |= LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS;
    CreateHandle("LISTBOX", "", style, WS_EX_CLIENTEDGE);
    // The list asks for the height while it is being created, before this
    // object hears its messages; it is set again here.
    if (args.draw == Draw::OwnerFixed) {
        // A given height wins; with 0 and a font 16 pixels high the items become 18 high.
        const int height = itemHeight_ > 0 ? itemHeight_ : FontHeight(Handle(), GetFont());
        SendMessageA(Handle(), LB_SETITEMHEIGHT, 0, height);
    }
    for (const std::string& item : args.items) Add(item);
}

// The copy supplies the terminating zero a string_view may lack. In a sorted list the text lands
// wherever the order puts it, so the data goes to the index the list returned. A failed add
// returns a negative index and sets no data.
int ListBox::Add(std::string_view text, intptr_t data) {
    const std::string t(text);
    const auto index =
        static_cast<int>(SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str())));
    if (index >= 0) SendMessageA(Handle(), LB_SETITEMDATA, static_cast<WPARAM>(index), data);
    return index;
}

void ListBox::Insert(int index, std::string_view text, intptr_t data) {
    const std::string t(text);
    // LB_INSERTSTRING takes -1 as the end of the list and does not sort, so the number is attached
    // at the position the list reports.
    const auto at = SendMessageA(Handle(), LB_INSERTSTRING, static_cast<WPARAM>(index),
                                 reinterpret_cast<LPARAM>(t.c_str()));
    if (at >= 0) SendMessageA(Handle(), LB_SETITEMDATA, static_cast<WPARAM>(at), data);
}

void ListBox::Delete(int index) {
    SendMessageA(Handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}
void ListBox::Clear() {
    SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
}
int ListBox::Count() const {
    return static_cast<int>(SendMessageA(Handle(), LB_GETCOUNT, 0, 0));
}
std::string ListBox::Item(int index) const {
    return ItemText(Handle(), LB_GETTEXTLEN, LB_GETTEXT, index);
}
intptr_t ListBox::Data(int index) const {
    return SendMessageA(Handle(), LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}

// With multiple selection this is the item with the caret, which need not be selected.
int ListBox::ItemIndex() const {
    if (multiSelect_) return static_cast<int>(SendMessageA(Handle(), LB_GETCARETINDEX, 0, 0));
    return static_cast<int>(SendMessageA(Handle(), LB_GETCURSEL, 0, 0));
}

void ListBox::SetItemIndex(int index) {
    if (multiSelect_) {
        // An index of -1 addresses every item, so this clears the old selection first: with 1 and
        // 4 selected, SetItemIndex(2) leaves only 2.
        SendMessageA(Handle(), LB_SETSEL, FALSE, -1);
        if (index >= 0) SetSelected(index, true);
        SendMessageA(Handle(), LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
    } else {
        SendMessageA(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

bool ListBox::Selected(int index) const {
    // LB_GETSEL gives a negative value for a bad index, which counts as not selected.
    return SendMessageA(Handle(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
}

void ListBox::SetSelected(int index, bool selected) {
    if (multiSelect_) {
        SendMessageA(Handle(), LB_SETSEL, selected ? TRUE : FALSE, index);
    } else {
        SendMessageA(Handle(), LB_SETCURSEL, selected ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1),
                     0);
    }
}

int ListBox::ItemAt(Point p) const {
    // The low word names the nearest item even for a point outside, so the high word is tested
    // first.
    const auto result = static_cast<DWORD>(SendMessageA(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y)));
    if (HIWORD(result) != 0) return -1;  // outside every item
    return LOWORD(result);
}

bool ListBox::OnCommand(WORD code) {
    if (code == LBN_SELCHANGE) {
        if (onChange) onChange();
        return true;
    }
    if (code == LBN_DBLCLK) {
        if (onItemDblClick) onItemDblClick();
        return true;
    }
    return false;
}

// An empty list that has the focus asks for item -1. The caller's handler is not run then; the
// default branch just clears the background. The focus rectangle comes last, over either painting,
// so a handler need not draw it.
bool ListBox::OnDrawItem(DRAWITEMSTRUCT& item) {
    Canvas canvas(item.hDC);
    const ItemPaint paint{static_cast<int>(item.itemID), FromRECT(item.rcItem),
                          (item.itemState & ODS_SELECTED) != 0, (item.itemState & ODS_FOCUS) != 0};
    if (onDrawItem && item.itemID != static_cast<UINT>(-1)) {
        canvas.SetFont(GetFont());
        onDrawItem(canvas, paint);
    } else {
        const Color back = GetSysColor(paint.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        canvas.FillRect(paint.rect, back);
        if (paint.index >= 0) {
            canvas.SetFont(GetFont());
            canvas.SetTransparentText(true);
            canvas.SetTextColor(GetSysColor(paint.selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            canvas.DrawText({paint.rect.left + 2, paint.rect.top, paint.rect.width - 2, paint.rect.height},
                            Item(paint.index));
        }
    }
    if (paint.focused) {
        RECT r = item.rcItem;
        DrawFocusRect(item.hDC, &r);
    }
    return true;
}

bool ListBox::OnMeasureItem(MEASUREITEMSTRUCT& item) {
    if (onMeasureItem) {
        item.itemHeight = static_cast<UINT>(onMeasureItem(static_cast<int>(item.itemID)));
    } else {
        item.itemHeight = static_cast<UINT>(itemHeight_ > 0 ? itemHeight_ : FontHeight(nullptr, GetFont()));
    }
    return true;
}

ComboBox::ComboBox(Control& parent, const CreateArgs& args)
    : Control(&parent, args), itemHeight_(args.itemHeight) {
    DWORD style = WS_CHILD | WS_TABSTOP | WS_VSCROLL;
    style |= args.style == Style::DropDown ? CBS_DROPDOWN | CBS_AUTOHSCROLL
             : args.style == Style::Simple ? CBS_SIMPLE
                                           : CBS_DROPDOWNLIST;
    if (args.sorted) style |= CBS_SORT;
    if (args.ownerDraw) style |= CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    CreateHandle("COMBOBOX", "", style, 0);
    if (args.ownerDraw) {
        const int height = itemHeight_ > 0 ? itemHeight_ : FontHeight(Handle(), GetFont());
        // Index 0 sets the height of the list's items, -1 that of the closed selection field.
        SendMessageA(Handle(), CB_SETITEMHEIGHT, 0, height);
        SendMessageA(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
    }
    // The height of a drop-down combo box is that of its list when open.
    Rect b = Bounds();
    // With a closed height of 24, 8 items and a font height of 18 the window becomes 24 + 8 * 18 =
    // 168 high.
    SetBounds({b.left, b.top, b.width, b.height + args.dropDownCount * FontHeight(Handle(), GetFont())});
    for (const std::string& item : args.items) Add(item);
    // The items must be in the list by now: text that matches one selects it, other text goes to
    // SetText.
    if (!args.text.empty()) {
        const int index = IndexOf(args.text);
        if (index >= 0) {
            SetItemIndex(index);
        } else {
            SetText(args.text);
        }
    }
}

int ComboBox::Add(std::string_view text, intptr_t data) {
    const std::string t(text);
    const auto index =
        static_cast<int>(SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str())));
    if (index >= 0) SendMessageA(Handle(), CB_SETITEMDATA, static_cast<WPARAM>(index), data);
    return index;
}

void ComboBox::Clear() {
    SendMessageA(Handle(), CB_RESETCONTENT, 0, 0);
}
int ComboBox::Count() const {
    return static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0));
}
std::string ComboBox::Item(int index) const {
    return ItemText(Handle(), CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}
intptr_t ComboBox::Data(int index) const {
    return SendMessageA(Handle(), CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}
int ComboBox::ItemIndex() const {
    return static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0));
}
void ComboBox::SetItemIndex(int index) {
    SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Compares exactly, case included, where CB_FINDSTRINGEXACT would ignore case; of duplicates the
// first wins.
int ComboBox::IndexOf(std::string_view text) const {
    for (int i = 0; i < Count(); ++i) {
        if (Item(i) == text) return i;
    }
    return -1;
}

// CB_SETCURSEL sends neither code, so SetItemIndex does not run onChange.
bool ComboBox::OnCommand(WORD code) {
    if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
        if (onChange) onChange();
        return true;
    }
    return false;
}

// Unlike in the list box, index -1 does reach the handler here, which must then not look up an
// item.
bool ComboBox::OnDrawItem(DRAWITEMSTRUCT& item) {
    Canvas canvas(item.hDC);
    canvas.SetFont(GetFont());
    const ItemPaint paint{static_cast<int>(item.itemID), FromRECT(item.rcItem),
                          (item.itemState & ODS_SELECTED) != 0, (item.itemState & ODS_FOCUS) != 0};
    if (onDrawItem) {
        onDrawItem(canvas, paint);
    } else {
        canvas.FillRect(paint.rect, GetSysColor(paint.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        canvas.SetTransparentText(true);
        canvas.SetTextColor(GetSysColor(paint.selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        if (paint.index >= 0) canvas.DrawText(paint.rect, Item(paint.index));
    }
    return true;
}

bool ComboBox::OnMeasureItem(MEASUREITEMSTRUCT& item) {
    item.itemHeight = static_cast<UINT>(itemHeight_ > 0 ? itemHeight_ : FontHeight(nullptr, GetFont()));
    return true;
}

}  // namespace ui
