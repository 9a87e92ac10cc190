// A page control: tabs over a stack of sheets, one shown at a time. Tabs
// may be owner-drawn, carry images and sit at the bottom; a sheet holds
// controls of the layer or hosts a window of another kind (a plug-in's)
// that it keeps sized to itself.
#ifndef ORBELIN_UI_WIN_PAGES_WIN_H
#define ORBELIN_UI_WIN_PAGES_WIN_H

#include <functional>
#include <string>
#include <vector>

#include "ui/win/canvas_win.h"
#include "ui/win/control_win.h"

namespace ui {

class ImageList;
class PageControl;

class TabSheet : public Control {
public:
    struct CreateArgs : ControlArgs {
        std::string caption{};
        int imageIndex = -1;
    };

    // Sheets are made by PageControl::AddPage.
    TabSheet(Control& parent, const CreateArgs& args);

    // Makes the window a child of this sheet that fills it, until the
    // sheet goes or Unhost is called.
    void Host(HWND window);
    void Unhost();
    HWND Hosted() const { return hosted_; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    HWND hosted_ = nullptr;
};

struct TabPaint {
    int index;
    Rect rect;
    bool active;
};

class PageControl : public Control {
public:
    struct CreateArgs : ControlArgs {
        bool tabsAtBottom = false;
        bool ownerDraw = false;
        int tabHeight = 0;  // 0: the system's
        int tabWidth = 0;   // every tab this wide; 0: each as wide as its caption
        bool multiLine = false;  // rows of tabs instead of one row that scrolls
        ImageList* images = nullptr;
    };

    PageControl(Control& parent, const CreateArgs& args);

    TabSheet& AddPage(std::string_view caption, int imageIndex = -1);
    // Destroys the sheet and its tab.
    void DeletePage(int index);
    int PageCount() const { return static_cast<int>(sheets_.size()); }
    TabSheet& Page(int index) const { return *sheets_.at(static_cast<size_t>(index)); }
    int IndexOf(const TabSheet& sheet) const;
    int ActivePageIndex() const;
    // Shows the page; no onChanging or onChange (those are the user's).
    void SetActivePage(int index);
    void SetPageCaption(int index, std::string_view caption);
    std::string PageCaption(int index) const;
    void SetPageImage(int index, int imageIndex);
    // The tab under a point of the control's client area, -1 for none.
    int TabAt(Point p) const;
    int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int width);
    bool MultiLine() const;
    void SetMultiLine(bool multiLine);
    int RowCount() const;

    // The user is about to leave the active page; allow := false keeps it.
    std::function<void(bool& allow)> onChanging;
    std::function<void()> onChange;
    std::function<void(Canvas& canvas, const TabPaint& tab)> onDrawTab;

protected:
    bool OnNotify(NMHDR& header, LRESULT& result) override;
    bool OnDrawItem(DRAWITEMSTRUCT& item) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void PlaceSheets();
    void ShowOnly(int index);
    void ApplyTabSize();
    void SetStyleBit(DWORD bit, bool on);
    ImageList* images_;
    int tabHeight_;
    int tabWidth_;
    std::vector<TabSheet*> sheets_;
};

}  // namespace ui

#endif
