// The splash window draws its picture, labels and bar itself in one pass,
// so each step shows at once even before the message loop runs.
#include "editor/shell/splash_win.h"

#include "ui/win/static_win.h"

namespace shell {
namespace {

// The client size of 600 by 300 must agree with Paint, whose coordinates are fixed numbers for
// that area.
ui::Form::CreateArgs SplashArgs() {
    ui::Form::CreateArgs args;
    args.className = std::string(kSplashClass);
    args.clientSize = {600, 300};
    args.borderStyle = ui::BorderStyle::None;
    args.position = ui::FormPosition::ScreenCenter;
    args.stayOnTop = true;
    return args;
}

void Fill(HDC dc, RECT rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// The length is passed along, so the text needs no terminating zero. DT_NOPREFIX keeps an "&"
// visible instead of underlining the next letter.
void DrawLabel(HDC dc, std::string_view text, RECT rect, UINT format) {
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &rect, format | DT_NOPREFIX);
}

}  // namespace

// One borderless panel covers the client area and hands its painting to Paint; the labels and the
// bar are not windows of their own.
SplashWindow::SplashWindow() : ui::Form(SplashArgs()) {
    ui::Panel::CreateArgs picture;
    picture.name = "background2";
    picture.align = ui::Align::Client;
    picture.outerBevel = ui::Bevel::None;
    picture_ = &Add<ui::Panel>(picture);
    picture_->onPaint = [this](HDC dc, const ui::Rect&) { Paint(dc); };
}

void SplashWindow::Paint(HDC dc) {
    // The background picture: a deep blue field with a lighter band.
    for (int y = 0; y < 300; y += 4) {
        // The shade runs from 40 in the top strip to 99 in the last one at y 296 (40 + 17760 /
        // 300), which lightens the blue downwards.
        const int shade = 40 + y * 60 / 300;
        Fill(dc, {0, y, 600, y + 4}, RGB(shade / 3, shade / 2, shade + 40));
    }
    Fill(dc, {0, 120, 600, 180}, RGB(40, 70, 130));
    // A negative height asks for the height of the characters, here 44 pixels, rather than of the
    // whole line cell.
    HFONT big = CreateFontA(-44, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Arial");
    HFONT label = CreateFontA(-15, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Arial");
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, big);
    DrawLabel(dc, "Orbelin Editor", {20, 124, 580, 176}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, label);
    DrawLabel(dc, title_, {264, 5, 264 + 331, 5 + 36}, DT_LEFT | DT_WORDBREAK);
    DrawLabel(dc, version_, {400, 235, 400 + 169, 235 + 25}, DT_CENTER);
    DrawLabel(dc, status_, {5, 240, 5 + 166, 240 + 41}, DT_LEFT);
    // The previous font goes back in first, because a font should not be deleted while it is
    // selected into a device context.
    SelectObject(dc, old);
    DeleteObject(big);
    DeleteObject(label);
    // The dark track is drawn at full width and the progress over it, so the order of these two
    // fills matters.
    Fill(dc, {174, 267, 174 + SplashProgress::kFullWidthPx, 267 + 15}, RGB(20, 30, 60));
    Fill(dc, {174, 267, 174 + progress_.WidthPx(), 267 + 15}, RGB(120, 200, 255));
}

// UpdateWindow paints at once, but just when some area is invalid, so Invalidate has to come
// first. The setters below store their value before calling this, as Paint reads the members.
void SplashWindow::Repaint() {
    picture_->Invalidate();
    UpdateWindow(picture_->Handle());
}

void SplashWindow::SetLines(std::string_view subtitle, std::string_view version) {
    title_ = subtitle;
    version_ = version;
    Repaint();
}

void SplashWindow::SetStepCount(int steps) {
    progress_.SetStepCount(steps);
    Repaint();
}

void SplashWindow::Step() {
    progress_.Step();
    Repaint();
}

void SplashWindow::SetStatus(std::string_view status) {
    status_ = status;
    Repaint();
}

}  // namespace shell
