// The pop-ups' windows over the ui layer, with raw GDI for the fonts and
// pens their drawing names exactly.
#include "editor/shell/assist_popups_win.h"

#include <algorithm>

namespace shell {
namespace {

// GDI reads a positive height as the height of the character cell, so the fonts ask for the same
// 14 pixels as kMemberListRowPx.
constexpr int kFontHeightPx = 14;
constexpr int kFontWidthPx = 6;
constexpr size_t kMaxRowChars = 255;

// The caller owns the font; AssistFonts hands it straight to an OwnedGdiObject. Only the weight
// differs between the two fonts, so names and plain text share one line height.
HFONT MakeFont(int weight) {
    return CreateFontA(kFontHeightPx, kFontWidthPx, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       "MS Sans Serif");
}

// noActivate selects the class name as well as the behaviour: true for the hint, which must leave
// the focus in the editor, false for the list, which needs the keys.
ui::Form::CreateArgs PopupArgs(ui::Form* owner, ui::Size client, bool noActivate) {
    ui::Form::CreateArgs args;
    args.className = noActivate ? "TParamSelForm" : "TInstrSelForm";
    args.borderStyle = ui::BorderStyle::None;
    args.stayOnTop = true;
    args.noActivate = noActivate;
    args.clientSize = client;
    args.owner = owner;
    args.color = RGB(255, 255, 255);
    args.minimizeBox = false;
    args.maximizeBox = false;
    return args;
}

// Measures in the given font and puts the old one back, because a GDI font must not be deleted
// while a device context still has it selected. The width stays 0 if the measuring call fails.
int TextWidth(HDC dc, HGDIOBJ font, std::string_view text) {
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    return size.cx;
}

// Takes the text colour and background mode from the device context, so the caller sets both
// first. The length is passed along, so a view into a longer string needs no terminator.
void WriteText(HDC dc, HGDIOBJ font, int x, int y, std::string_view text) {
    const HGDIOBJ old = SelectObject(dc, font);
    TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
    SelectObject(dc, old);
}

}  // namespace

AssistFonts::AssistFonts() : normal(MakeFont(FW_NORMAL)), semiBold(MakeFont(FW_SEMIBOLD)) {}

// --- the member list ---

TInstrSelForm::TInstrSelForm(ui::Form* owner)
    : form_(std::make_unique<ui::Form>(
          PopupArgs(owner, {kMemberListWidthPx, kMemberListMaxHeightPx}, false))) {
    ui::ListBox::CreateArgs args;
    args.name = "ListBox1";
    args.align = ui::Align::Client;
    args.draw = ui::ListBox::Draw::OwnerFixed;
    args.itemHeight = kMemberListRowPx;
    args.color = RGB(255, 255, 255);
    list_ = &form_->Add<ui::ListBox>(args);
    // The handlers capture this, so the form must stay at one address; its copy operations are
    // deleted.
    list_->onKeyDown = [this](uint16_t& key, ui::ShiftState) { ListBox1KeyDown(key); };
    list_->onDrawItem = [this](ui::Canvas&, const ui::ItemPaint& item) { ListBox1DrawItem(item); };
    list_->onItemDblClick = [this] {
        // ShowModal returns chosen_ and not the modal result, so the row has to be stored before
        // the form closes.
        chosen_ = list_->ItemIndex();
        form_->SetModalResult(ui::ModalResult::Ok);
    };
}

TInstrSelForm::~TInstrSelForm() = default;

// Keeps its own copy of the lines because drawing looks them up by row index; lines_ and the list
// box must hold the same rows in the same order. Call it before placing the form, since it changes
// the height: 3 rows give 4 + 42 = 46.
void TInstrSelForm::SetItems(const std::vector<std::string>& displayLines) {
    lines_ = displayLines;
    list_->Clear();
    for (const std::string& line : lines_) list_->Add(line);
    if (!lines_.empty()) list_->SetItemIndex(0);
    form_->SetClientSize({kMemberListWidthPx, MemberListHeight(lines_.size())});
}

void TInstrSelForm::SetColors(const Colors& colors) {
    colors_ = colors;
    // A pen of width 0 is one pixel wide under any mapping. The reset deletes the previous pen, so
    // this must not run while that pen is selected in a device context.
    backgroundPen_.reset(CreatePen(PS_SOLID, 0, colors.normalBackground));
    framePen_.reset(CreatePen(PS_SOLID, 0, colors.frame));
    list_->Invalidate();
}

// The client size serves as the window size, which holds because the form has no border.
void TInstrSelForm::MoveTo(ui::Point screen) {
    const ui::Size size = form_->ClientSize();
    form_->SetBounds({screen.x, screen.y, size.width, size.height});
}

int TInstrSelForm::ShowModal() {
    // Clears an earlier choice, so a close that sets no row returns -1.
    chosen_ = -1;
    list_->SetFocus();
    form_->ShowModal();
    return chosen_;
}

// A key that is used here is set to 0 through the reference; others, such as the arrows, are left
// to the list.
void TInstrSelForm::ListBox1KeyDown(uint16_t& key) {
    if (key == VK_RETURN) {
        chosen_ = list_->ItemIndex();
        form_->SetModalResult(ui::ModalResult::Ok);
        key = 0;
    } else if (key == VK_ESCAPE) {
        chosen_ = -1;
        form_->SetModalResult(ui::ModalResult::Cancel);
        key = 0;
    }
}

void TInstrSelForm::ListBox1DrawItem(const ui::ItemPaint& item) {
    // Both early returns come before there is a device context to release.
    if (item.index < 0 || item.index >= static_cast<int>(lines_.size())) return;
    const HWND list = list_->Handle();
    const HDC dc = GetDC(list);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(list, &client);
    // Moved 2 pixels right and down, inside the frame drawn around the list.
    RECT r = ui::ToRECT(item.rect);
    OffsetRect(&r, 2, 0);
    r.top += 2;
    // The bottom moves down only while it stays inside the client area: in one of 88 pixels a row
    // at 70 to 84 becomes 72 to 86.
    if (r.bottom + 2 <= client.bottom) r.bottom += 2;
    const bool selected = item.selected;
    const HBRUSH brush = CreateSolidBrush(selected ? colors_.selectedBackground : colors_.normalBackground);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, selected ? colors_.selectedText : colors_.normalText);
    const MemberRowText row = SplitMemberRow(lines_[static_cast<size_t>(item.index)]);
    const int x = r.left + 2;
    const int y = r.top;
    WriteText(dc, fonts_.semiBold.get(), x, y, row.name);
    // The rest begins where the name ends, so the name is measured in the semi-bold font it was
    // written with.
    WriteText(dc, fonts_.normal.get(), x + TextWidth(dc, fonts_.semiBold.get(), row.name), y,
              row.rest.substr(0, std::min(row.rest.size(), kMaxRowChars)));
    // The shifted row can run over the right edge of the frame, so the frame is drawn again after
    // each row.
    DrawFrame(dc);
    ReleaseDC(list, dc);
}

void TInstrSelForm::DrawFrame(HDC dc) {
    RECT client{};
    GetClientRect(list_->Handle(), &client);
    // Makes the pens from the default colours if SetColors was never called. It has to happen
    // before a pen is selected below.
    if (!framePen_) SetColors(colors_);
    // Without the empty brush, Rectangle would fill over the rows just drawn.
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const HGDIOBJ oldPen = SelectObject(dc, framePen_.get());
    Rectangle(dc, 0, 0, client.right, client.bottom);
    // The second ring, one pixel further in, clears a gap in the background colour between frame
    // and rows.
    SelectObject(dc, backgroundPen_.get());
    Rectangle(dc, 1, 1, client.right - 1, client.bottom - 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

// --- the parameter hint ---

TParamSelForm::TParamSelForm(ui::Form* owner)
    : form_(std::make_unique<ui::Form>(PopupArgs(owner, {kHintWidthPx, 18}, true))) {
    form_->onMessage = [this](UINT msg, WPARAM, LPARAM, LRESULT& result) {
        if (msg == WM_ERASEBKGND) {
            // Reports the background as erased: FormPaint fills the whole client area itself, and
            // erasing first would flicker.
            result = 1;
            return true;
        }
        if (msg != WM_PAINT) return false;
        PAINTSTRUCT paint{};
        const HDC dc = BeginPaint(form_->Handle(), &paint);
        if (dc != nullptr) FormPaint(dc);
        // EndPaint runs even without a device context.
        EndPaint(form_->Handle(), &paint);
        result = 0;
        return true;
    };
    // FormPaint uses both pens without a check, so they must exist before the first paint.
    SetColors(colors_);
}

TParamSelForm::~TParamSelForm() = default;

// Uses the screen's device context, so a size can be worked out before the hint is shown.
int TParamSelForm::Measure(std::string_view text, bool bold) const {
    const HDC dc = GetDC(nullptr);
    if (dc == nullptr) return 0;
    const int width = TextWidth(dc, bold ? fonts_.semiBold.get() : fonts_.normal.get(), text);
    ReleaseDC(nullptr, dc);
    return width;
}

void TParamSelForm::SetParameters(const std::vector<std::string>& entries) {
    model_.SetParameters(entries);
    form_->SetClientSize(model_.Size([this](std::string_view text, bool bold) { return Measure(text, bold); }));
    form_->Invalidate();
}

void TParamSelForm::SetCurrentParameter(int position) {
    // A repaint is enough, as the model's width already allows for the widest entry in bold.
    if (model_.SetCurrentParameter(position)) form_->Invalidate();
}

void TParamSelForm::SetColors(const Colors& colors) {
    colors_ = colors;
    framePen_.reset(CreatePen(PS_SOLID, 1, colors.frame));
    linePen_.reset(CreatePen(PS_SOLID, 1, colors.line));
    form_->Invalidate();
}

void TParamSelForm::ShowAt(ui::Point screen) {
    const ui::Size size = form_->ClientSize();
    // Placed before it is shown, so it does not appear at its old position first.
    form_->SetBounds({screen.x, screen.y, size.width, size.height});
    form_->Show();
}

void TParamSelForm::FormPaint(HDC dc) {
    const HintPaintPlan plan =
        model_.Plan([this](std::string_view text, bool bold) { return Measure(text, bold); });
    const ui::Size size = form_->ClientSize();
    const HBRUSH background = CreateSolidBrush(colors_.background);
    const HGDIOBJ oldBrush = SelectObject(dc, background);
    const HGDIOBJ oldPen = SelectObject(dc, framePen_.get());
    // Fills the background and draws the frame in one call, so the texts and lines must follow it.
    Rectangle(dc, 0, 0, size.width, size.height);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colors_.text);
    for (const HintText& text : plan.texts) {
        WriteText(dc, text.bold ? fonts_.semiBold.get() : fonts_.normal.get(), text.at.x, text.at.y, text.text);
    }
    SelectObject(dc, linePen_.get());
    for (int y : plan.separatorYs) {
        MoveToEx(dc, 1, y, nullptr);
        // LineTo leaves out its end point: the line covers x 1 to width - 2 and spares both frame
        // columns.
        LineTo(dc, size.width - 1, y);
    }
    // The old pen and brush go back first, because a selected brush cannot be deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(background);
}

}  // namespace shell
