// The about box's window: the picture draws itself; the tabs share one memo
// that moves to the chosen tab's sheet.
#include "editor/shell/about_box_win.h"

#include <algorithm>

#include "editor/shell/main_window_win.h"
#include "ui/locale/locale.h"
#include "ui/win/button_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/pages_win.h"
#include "ui/win/shell_open_win.h"
#include "ui/win/static_win.h"
#include "ui/win/tooltip_win.h"

namespace shell {
namespace {

// Relative to the picture panel, 220 by 45 pixels. The drawn word, the click test, the hint area
// and the hover outline all take this one rectangle, so they stay aligned when it changes.
constexpr RECT kLogo = {44, 41, 264, 86};
constexpr UINT kLogoHintId = 1;
constexpr std::string_view kCopyright = "(c) the Orbelin developers";

// A null owner is allowed: the box then centres on the screen instead of on the owner's form.
ui::Form::CreateArgs AboutArgs(ui::Form* owner) {
    ui::Form::CreateArgs args = ui::Form::DialogArgs(kAboutBoxClass, "", {463, 463}, owner);
    args.position = owner != nullptr ? ui::FormPosition::OwnerFormCenter : ui::FormPosition::ScreenCenter;
    return args;
}

// Ends every line with CR LF, the break a Windows edit control needs, the last line included: {"",
// "a"} becomes "\r\na\r\n".
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// The length is passed because a string_view need not end in a null, and DT_NOPREFIX keeps an
// ampersand from turning into an underline.
void DrawLabel(HDC dc, std::string_view text, RECT rect, UINT format) {
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &rect, format | DT_NOPREFIX);
}

bool InLogo(ui::Point at) { return at.x >= kLogo.left && at.x <= kLogo.right && at.y >= kLogo.top && at.y <= kLogo.bottom; }

}  // namespace

// Builds all four page texts up front, then the controls. The pages are fixed from here on:
// statistics that change while the box is open do not reach it.
AboutBox::AboutBox(ui::Form* owner, const AboutInput& input)
    : ui::Form(AboutArgs(owner)),
      texts_(kAboutSection, AboutEnglishTexts(), locale::ProcessLocale(), input.language) {
    SetCaption(texts_.Text(0));

    const AboutTexts about{[this](int i) { return texts_.Text(i); }, [this](int i) { return texts_.EnglishText(i); }};
    pages_[0] = Joined(ProductLines(about, input.engineVersion));
    // The leading empty entry gives this tab the same blank first line as the others. Every tool
    // or plug-in block brings its own closing blank line, so none is added between them.
    std::vector<std::string> plugins{""};
    for (const ListedTool& tool : input.tools) {
        for (std::string& line : BuiltInToolLines(tool, input.versionWord, input.supportedWord))
            plugins.push_back(std::move(line));
    }
    for (const ListedTool& plugin : input.plugins) {
        for (std::string& line : PluginLines(plugin, input.versionWord, input.supportedWord))
            plugins.push_back(std::move(line));
    }
    pages_[1] = Joined(plugins);
    pages_[2] = Joined(LegalLines(about));
    pages_[3] = Joined(StatisticsLines(about, SumWithStored(input.session, input.storedStats)));

    ui::Panel::CreateArgs picture;
    picture.name = "Image1";
    picture.bounds = {7, 7, 449, 163};
    picture.outerBevel = ui::Bevel::None;
    image1_ = &Add<ui::Panel>(picture);
    image1_->onPaint = [this](HDC dc, const ui::Rect&) { PaintPicture(dc); };
    // Repaints only when the pointer crosses the logo's edge, not on every move: going from x = 50
    // to x = 60 inside the logo leaves outlineShown_ as it is and returns early.
    image1_->onMouseMove = [this](ui::ShiftState, ui::Point at) {
        if (InLogo(at) == outlineShown_) return;
        outlineShown_ = InLogo(at);
        image1_->Invalidate();
    };
    // A click counts only if an earlier move has already shown the outline and the button is
    // released over the logo.
    image1_->onMouseUp = [this](ui::MouseButton, ui::ShiftState, ui::Point at) {
        // Nothing is said when the page cannot be opened.
        if (outlineShown_ && InLogo(at)) (void)ui::ShellOpen(Handle(), kHomePage);
    };
    hints_ = &Add<ui::ToolTip>({});
    // The hint area wants a position and a size, not two corners, so kLogo becomes {44, 41, 220,
    // 45}.
    hints_->AddRect(*image1_, kLogoHintId,
                  {kLogo.left, kLogo.top, kLogo.right - kLogo.left, kLogo.bottom - kLogo.top}, texts_.Text(3));

    ui::PageControl::CreateArgs tabs;
    tabs.name = "TabControl1";
    tabs.bounds = {7, 177, 449, 240};
    tabControl1_ = &Add<ui::PageControl>(tabs);
    // Entries 9 to 12 are the captions, in the order of pages_[0] to pages_[3]; the tab index
    // picks both, so the two orders must match.
    for (int tab = 0; tab < 4; ++tab) tabControl1_->AddPage(texts_.Text(9 + tab));
    tabControl1_->onChange = [this] { ShowTab(tabControl1_->ActivePageIndex()); };

    ui::Memo::CreateArgs memo;
    memo.name = "display_memo";
    memo.readOnly = true;
    memo.wordWrap = false;
    memo.scrollBars = ui::ScrollBars::Both;
    memo.color = static_cast<ui::Color>(GetSysColor(COLOR_BTNFACE));
    displayMemo_ = &Add<ui::Memo>(memo);

    ui::Button::CreateArgs ok;
    ok.name = "OKButton";
    ok.text = texts_.Text(2);
    ok.bounds = {190, 426, 83, 25};
    ok.isDefault = true;
    ok.isCancel = true;
    ok.modalResult = ui::ModalResult::Ok;
    Add<ui::Button>(ok);

    // Has to come after the tab control, the memo and pages_ are ready, because ShowTab uses all
    // three at once.
    ShowTab(0);
    // Centred on a main window near the screen's edge, the box would reach
    // past it; it stays whole on the screen.
    onShow = [this] {
        RECT work{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        ui::Rect bounds = Bounds();
        // The inner min pulls the right edge in, and the outer max is applied last, so a box wider
        // than the work area keeps its left edge visible. With a work area from 0 to 1920 and a
        // width of 463, a left of 1600 becomes 1457.
        bounds.left = std::max<int>(work.left, std::min<int>(bounds.left, work.right - bounds.width));
        bounds.top = std::max<int>(work.top, std::min<int>(bounds.top, work.bottom - bounds.height));
        SetBounds(bounds);
    };
}

std::string AboutBox::PictureHintAt(ui::Point at) const {
    return hints_->TextAt(*image1_, at);
}

// Serves both callers and the control's onChange; an index outside 0 to 3 changes nothing. The
// single memo must leave its old page before the new one takes it, and hostedTab_ is -1 until the
// first call, when there is nothing to release.
void AboutBox::ShowTab(int tab) {
    if (tab < 0 || tab > 3) return;
    if (hostedTab_ >= 0) tabControl1_->Page(hostedTab_).Unhost();
    tabControl1_->Page(tab).Host(displayMemo_->Handle());
    // Recorded before the active page is set, so a nested call through onChange would release the
    // memo from the right page. When onChange itself is the caller, the index already matches and
    // the page is not set again.
    hostedTab_ = tab;
    if (tabControl1_->ActivePageIndex() != tab) tabControl1_->SetActivePage(tab);
    displayMemo_->SetText(pages_[static_cast<size_t>(tab)]);
}

void AboutBox::PaintPicture(HDC dc) {
    // The same 449 by 163 as the panel's bounds in the constructor; change both together or part
    // of the panel stays unfilled.
    RECT all{0, 0, 449, 163};
    HBRUSH frame = CreateSolidBrush(RGB(24, 34, 64));
    FillRect(dc, &all, frame);
    DeleteObject(frame);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    // A negative height asks for the size of the characters themselves, without the font's
    // internal leading.
    HFONT logo = CreateFontA(-40, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Arial");
    HFONT label = CreateFontA(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, logo);
    DrawLabel(dc, "Orbelin", kLogo, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, label);
    DrawLabel(dc, kSubtitle, {280, 30, 440, 90}, DT_LEFT | DT_WORDBREAK);
    std::string version = "Version ";
    version += kEditorVersion;
    DrawLabel(dc, version, {44, 100, 264, 120}, DT_LEFT);
    DrawLabel(dc, kCopyright, {44, 130, 440, 150}, DT_LEFT);
    // The fonts must be out of the device context before they are deleted, hence the original is
    // selected back first.
    SelectObject(dc, old);
    DeleteObject(logo);
    DeleteObject(label);
    if (outlineShown_) {
        HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 128));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // The null brush leaves the inside of the rectangle unfilled, so the outline does not wipe
        // out the word drawn before it. It is a stock object and, unlike the pen, needs no
        // deletion.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, kLogo.left, kLogo.top, kLogo.right, kLogo.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
}

}  // namespace shell
