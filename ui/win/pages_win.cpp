// Page controls over the common tab control; sheets are windows of our own
// class, children of the tab control, placed in its display area.
#include "ui/win/pages_win.h"

#include "ui/win/image_list_win.h"

namespace ui {
namespace {

// Keeps two lists in step: the tabs inside the system control and the sheet windows in sheets_,
// where the same index stands for the same page. The tab control knows nothing of the sheets, so
// it is PlaceSheets that fits them into the display area and ShowOnly that shows the active one
// and hides the rest. The user's clicks come in through OnNotify, the program's changes through
// SetActivePage; both end in ShowOnly. A sheet may in turn hold a foreign window, which it resizes
// along with itself.
constexpr char kSheetClass[] = "OrbelinTabSheet";

}  // namespace

TabSheet::TabSheet(Control& parent, const CreateArgs& args) : Control(&parent, args) {
    RegisterOwnClass(kSheetClass, CS_DBLCLKS);
    CreateHandle(kSheetClass, args.caption, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                 WS_EX_CONTROLPARENT);
}

// Strips the frame and pop-up styles, so that a former top-level window looks and acts like a
// plain child, and sizes it to the sheet at once; later sizes follow through WndProc. Only the
// handle is kept.
void TabSheet::Host(HWND window) {
    hosted_ = window;
    SetParent(window, Handle());
    auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
    style = (style & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_THICKFRAME)) | WS_CHILD;
    SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>(style));
    const Size size = ClientSize();
    // SWP_FRAMECHANGED makes the system recompute the frame; without it the old caption and
    // borders would still count.
    SetWindowPos(window, nullptr, 0, 0, size.width, size.height,
                 SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
}

void TabSheet::Unhost() {
    hosted_ = nullptr;
}

LRESULT TabSheet::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The hosted window can be destroyed by its owner without notice, hence the IsWindow test.
    if (msg == WM_SIZE && hosted_ != nullptr && IsWindow(hosted_)) {
        MoveWindow(hosted_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    }
    return Control::WndProc(msg, wParam, lParam);
}

PageControl::PageControl(Control& parent, const CreateArgs& args)
    : Control(&parent, args), images_(args.images), tabHeight_(args.tabHeight), tabWidth_(args.tabWidth) {
    DWORD style = WS_CHILD | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (args.tabsAtBottom) style |= TCS_BOTTOM;
    if (args.ownerDraw) style |= TCS_OWNERDRAWFIXED;
    if (args.tabWidth > 0) style |= TCS_FIXEDWIDTH;
    if (args.multiLine) style |= TCS_MULTILINE;
    CreateHandle(WC_TABCONTROLA, "", style, WS_EX_CONTROLPARENT);
    // The control keeps only a pointer, which OnDrawItem also uses, so the image list must outlive
    // it.
    if (images_ != nullptr)
        SendMessageA(Handle(), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_->Handle()));
    ApplyTabSize();
}

void PageControl::ApplyTabSize() {
    if (tabHeight_ <= 0 && tabWidth_ <= 0) return;
    // One message sets both sizes; a height of 0 would make the tabs
    // vanish, so without a height of its own the control keeps its current
    // one.
    const LRESULT old = SendMessageA(Handle(), TCM_SETITEMSIZE, 0, MAKELPARAM(tabWidth_, tabHeight_));
    // The reply carries the former height in its high word: for a width of 120 and a former height
    // of 21, the second message sends 120 by 21.
    if (tabHeight_ <= 0 && HIWORD(old) > 0)
        SendMessageA(Handle(), TCM_SETITEMSIZE, 0, MAKELPARAM(tabWidth_, HIWORD(old)));
}

void PageControl::SetStyleBit(DWORD bit, bool on) {
    auto style = static_cast<DWORD>(GetWindowLongPtrA(Handle(), GWL_STYLE));
    style = on ? (style | bit) : (style & ~bit);
    SetWindowLongPtrA(Handle(), GWL_STYLE, static_cast<LONG_PTR>(style));
}

void PageControl::SetTabWidth(int width) {
    tabWidth_ = width > 0 ? width : 0;
    // The width has effect only with the fixed-width style, so that is set before the size; a new
    // width can change the number of rows, so the sheets are placed after both.
    SetStyleBit(TCS_FIXEDWIDTH, tabWidth_ > 0);
    ApplyTabSize();
    PlaceSheets();
    Invalidate();
}

bool PageControl::MultiLine() const {
    return (GetWindowLongPtrA(Handle(), GWL_STYLE) & TCS_MULTILINE) != 0;
}

void PageControl::SetMultiLine(bool multiLine) {
    SetStyleBit(TCS_MULTILINE, multiLine);
    PlaceSheets();
    Invalidate();
}

int PageControl::RowCount() const {
    return static_cast<int>(SendMessageA(Handle(), TCM_GETROWCOUNT, 0, 0));
}

// The sheet joins sheets_ first, so its index is size() - 1 when the tab is inserted. It starts
// hidden; only the first page is shown at once. The reference stays good while further pages are
// added, because the vector holds pointers.
TabSheet& PageControl::AddPage(std::string_view caption, int imageIndex) {
    TabSheet::CreateArgs args;
    args.caption = std::string(caption);
    args.imageIndex = imageIndex;
    args.visible = false;
    TabSheet& sheet = Add<TabSheet>(args);
    sheets_.push_back(&sheet);
    std::string text(caption);
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text.data();
    item.iImage = imageIndex;
    SendMessageA(Handle(), TCM_INSERTITEMA, sheets_.size() - 1, reinterpret_cast<LPARAM>(&item));
    PlaceSheets();
    if (sheets_.size() == 1) ShowOnly(0);
    return sheet;
}

void PageControl::DeletePage(int index) {
    if (index < 0 || index >= PageCount()) return;
    // Read before the tab goes, as deleting it can change the control's own selection.
    const int active = ActivePageIndex();
    TabSheet* sheet = sheets_[static_cast<size_t>(index)];
    // The sheet leaves the vector before it is destroyed, so PlaceSheets cannot reach a dead
    // window.
    sheets_.erase(sheets_.begin() + index);
    SendMessageA(Handle(), TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    Destroy(*sheet);
    PlaceSheets();  // fewer tabs may need fewer rows
    if (sheets_.empty()) return;
    // The page after the deleted one, or the new last one, takes its place.
    int next = active;
    // Of pages 0 to 2 with 2 active, deleting 2 gives 1, and deleting 0 gives 1 as well; with 1
    // active, deleting 1 keeps 1, the former page 2.
    if (active >= PageCount()) next = PageCount() - 1;
    if (active > index) next = active - 1;
    SetActivePage(next);
}

int PageControl::IndexOf(const TabSheet& sheet) const {
    for (size_t i = 0; i < sheets_.size(); ++i) {
        if (sheets_[i] == &sheet) return static_cast<int>(i);
    }
    return -1;
}

int PageControl::ActivePageIndex() const {
    return static_cast<int>(SendMessageA(Handle(), TCM_GETCURSEL, 0, 0));
}

void PageControl::SetActivePage(int index) {
    // TCM_SETCURSEL sends no notifications, so OnNotify does not run and the sheet is switched
    // here.
    SendMessageA(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowOnly(index);
}

void PageControl::SetPageCaption(int index, std::string_view caption) {
    std::string text(caption);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageA(Handle(), TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    Page(index).SetText(caption);
}

std::string PageControl::PageCaption(int index) const {
    return Page(index).Text();
}

void PageControl::SetPageImage(int index, int imageIndex) {
    TCITEMA item{};
    item.mask = TCIF_IMAGE;
    item.iImage = imageIndex;
    SendMessageA(Handle(), TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

int PageControl::TabAt(Point p) const {
    TCHITTESTINFO hit{};
    hit.pt = {p.x, p.y};
    return static_cast<int>(SendMessageA(Handle(), TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

void PageControl::PlaceSheets() {
    RECT r{};
    GetClientRect(Handle(), &r);
    SendMessageA(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    for (TabSheet* sheet : sheets_) sheet->SetBounds(FromRECT(r));
}

// An index outside the pages, such as -1, leaves every sheet hidden.
void PageControl::ShowOnly(int index) {
    for (size_t i = 0; i < sheets_.size(); ++i) {
        if (static_cast<int>(i) != index) sheets_[i]->SetVisible(false);
    }
    if (index >= 0 && index < PageCount()) sheets_[static_cast<size_t>(index)]->SetVisible(true);
}

bool PageControl::OnNotify(NMHDR& header, LRESULT& result) {
    if (header.code == TCN_SELCHANGING) {
        bool allow = true;
        if (onChanging) onChanging(allow);
        // The reply is reversed: TRUE forbids the change.
        result = allow ? FALSE : TRUE;
        return true;
    }
    if (header.code == TCN_SELCHANGE) {
        // The tab has already moved; the sheet follows before onChange, so the handler sees the
        // new page.
        ShowOnly(ActivePageIndex());
        if (onChange) onChange();
        return true;
    }
    return false;
}

bool PageControl::OnDrawItem(DRAWITEMSTRUCT& item) {
    Canvas canvas(item.hDC);
    canvas.SetFont(GetFont());
    const auto index = static_cast<int>(item.itemID);
    const TabPaint tab{index, FromRECT(item.rcItem), index == ActivePageIndex()};
    if (onDrawTab) {
        onDrawTab(canvas, tab);
        return true;
    }
    canvas.FillRect(tab.rect, GetSysColor(COLOR_BTNFACE));
    int x = tab.rect.left + 4;
    if (images_ != nullptr) {
        TCITEMA info{};
        info.mask = TCIF_IMAGE;
        SendMessageA(Handle(), TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
        if (info.iImage >= 0) {
            // Centred vertically: a 16-pixel image in a 24-pixel tab starts 4 down. With a width
            // of 16 the text then starts 4 + 16 + 3 = 23 pixels from the tab's left edge.
            canvas.DrawImage(*images_, info.iImage, x,
                             tab.rect.top + (tab.rect.height - images_->Height()) / 2);
            x += images_->Width() + 3;
        }
    }
    canvas.SetTransparentText(true);
    canvas.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    canvas.DrawText({x, tab.rect.top, tab.rect.Right() - x, tab.rect.height}, PageCaption(index));
    return true;
}

LRESULT PageControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = Control::WndProc(msg, wParam, lParam);
    if (msg == WM_SIZE) PlaceSheets();
    return result;
}

}  // namespace ui
