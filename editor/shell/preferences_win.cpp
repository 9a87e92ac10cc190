// The preferences dialog's window. The check boxes come from the shared
// table, so a box added there shows here without a change.
#include "editor/shell/preferences_win.h"

#include <string>

#include "ui/dialogs/message_dialog_win.h"
#include "ui/locale/locale.h"
#include "ui/win/application_win.h"
#include "ui/win/common_dialogs_win.h"

namespace shell {
namespace {

// Rows inside a page start at kMargin and are kRow apart, so row 7 begins at 10 + 7 * 24 = 178.
constexpr int kMargin = 10;
constexpr int kPageWidth = 460;
constexpr int kPageHeight = 400;
constexpr int kRow = 24;
constexpr int kButtonWidth = 85;
constexpr int kButtonHeight = 25;

// Sets the bounds alone. Captions, names and the other creation arguments keep their defaults
// until the caller fills them in.
template <class T>
typename T::CreateArgs At(int left, int top, int width, int height) {
    typename T::CreateArgs args;
    args.bounds = {left, top, width, height};
    return args;
}

// Builds the font the output sample is drawn with and the font dialog opens on. An empty name or a
// size of 0 keeps the default of ui::Font. Style bit 8, strike-out, is not carried over.
ui::Font OutputFont(const PrefsDialogState& state) {
    ui::Font font;
    if (!state.outputFontName.empty()) font.name = state.outputFontName;
    // The state keeps points and the font wants pixels: 11 points at 96 dpi give 11 * 96 / 72 =
    // 14.67, which MulDiv rounds to 15.
    if (state.outputFontSize > 0) font.height = MulDiv(state.outputFontSize, ui::ScreenDpi(), 72);
    font.bold = (state.outputFontStyle & 1) != 0;
    font.italic = (state.outputFontStyle & 2) != 0;
    font.underline = (state.outputFontStyle & 4) != 0;
    return font;
}

// The brush is made for one call and must be deleted here, or each repaint would leak a GDI
// object.
void FillBox(HDC dc, const RECT& box, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

// FrameRect draws just the border, so it has to come after FillBox, which would paint over it.
void FrameBox(HDC dc, const RECT& box, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &box, brush);
    DeleteObject(brush);
}

// Unused entries are kept as empty texts so that a position in the list equals its entry number.
std::vector<std::string_view> EnglishTexts() {
    std::vector<std::string_view> texts;
    for (int entry = 0; entry < kPrefsTextCount; ++entry) texts.push_back(PrefsText(entry));
    return texts;
}

}  // namespace

// Binding the box to its entry lets Localize replace the caption later.
ui::GroupBox& TPrefsWin::Group(ui::Control& parent, int captionEntry, ui::Rect bounds) {
    ui::GroupBox::CreateArgs args;
    args.bounds = bounds;
    args.text = Text(captionEntry);
    return Bind(parent.Add<ui::GroupBox>(args), captionEntry);
}

// Builds the controls and their handlers without values, so SetState has to run before the dialog
// is shown. The form's caption starts as the English text, and Localize replaces it.
TPrefsWin::TPrefsWin()
    : form_(ui::Form::DialogArgs(kPrefsFormClass, PrefsText(48),
                                 {kPageWidth + 2 * kMargin, kPageHeight + 3 * kMargin + kButtonHeight},
                                 ui::Application::Get().MainForm(), ui::KeyPreview::On)),
      texts_(kPrefsSection, EnglishTexts()) {
    ui::PageControl::CreateArgs pageArgs;
    pageArgs.name = "PageControl1";
    pageArgs.bounds = {kMargin, kMargin, kPageWidth, kPageHeight};
    pages_ = &form_.Add<ui::PageControl>(pageArgs);
    // Localize sets the captions by page index, so its list of entries must follow the order of
    // these three calls.
    ui::TabSheet& editing = pages_->AddPage(Text(26));
    ui::TabSheet& assist = pages_->AddPage(Text(46));
    ui::TabSheet& tools = pages_->AddPage(Text(27));
    // 460 - 20 - 8 = 432, the width left for controls inside a page.
    const int inner = kPageWidth - 2 * kMargin - 8;

    // The check boxes of the first two pages, in table order.
    int editingRow = 0;
    // checks_ grows in step with the table, so index i means the same box in both. SetState and
    // State rely on that.
    for (const PrefsCheckBox& box : PrefsCheckBoxes()) {
        auto args = At<ui::CheckBox>(kMargin, 0, inner, 20);
        args.text = box.captionEntry >= 0 ? Text(box.captionEntry) : std::string(box.caption);
        if (box.pageEntry == 26) {
            // Boxes of this page stack by their own counter: the first is at 10, the second at 34,
            // whatever boxes of the other page stand between them in the table.
            args.bounds.top = kMargin + editingRow++ * kRow;
            checks_.push_back(&editing.Add<ui::CheckBox>(args));
        } else {
            // "Show instructions list" heads the page; "Code templates enabled" ends it.
            args.bounds.top = box.field == &PrefsDialogState::memberListOn ? kMargin : kMargin + 7 * kRow;
            checks_.push_back(&assist.Add<ui::CheckBox>(args));
        }
        // A box with a caption of its own has no entry to look up, so it stays unbound and keeps
        // that caption in each language.
        if (box.captionEntry >= 0) Bind(*checks_.back(), box.captionEntry);
    }

    // entry -1: a text of its own, which no language changes.
    auto label = [this](ui::Control& parent, int entry, int left, int top, int width, std::string own = {}) {
        auto args = At<ui::Label>(left, top + 3, width, 18);
        args.text = entry >= 0 ? Text(entry) : std::move(own);
        args.autoSize = false;
        ui::Label& made = parent.Add<ui::Label>(args);
        if (entry >= 0) Bind(made, entry);
        return &made;
    };
    auto track = [](ui::Control& parent, int top) {
        // The bars run over the same 0 to 1500 as the state's delays, so positions are copied
        // without scaling.
        auto args = At<ui::TrackBar>(kMargin + 80, top, 300, 30);
        args.max = kTrackBarMax;
        args.frequency = kTrackBarStep;
        return &parent.Add<ui::TrackBar>(args);
    };
    label(assist, 44, kMargin, kMargin + kRow + 4, 80);
    memberDelay_ = track(assist, kMargin + kRow);
    label(assist, 40, kMargin, kMargin + 3 * kRow, inner);
    // Button i has text entry 41 + i and stands for the ParamHintMode of value i. SetState and
    // State cast between the two, so the order here must match the enum.
    for (int i = 0; i < 3; ++i) {
        auto args = At<ui::RadioButton>(kMargin + 20 + i * 110, kMargin + 4 * kRow, 100, 20);
        args.text = Text(41 + i);
        hintRadios_[i] = &Bind(assist.Add<ui::RadioButton>(args), 41 + i);
    }
    label(assist, 44, kMargin, kMargin + 5 * kRow + 10, 80);
    hintDelay_ = track(assist, kMargin + 5 * kRow + 6);
    auto templatesArgs = At<ui::Button>(kMargin + 230, kMargin + 7 * kRow - 2, 130, kButtonHeight - 2);
    templatesArgs.name = "ModifyTemplates";
    templatesArgs.text = Text(57);
    // The callback is looked up at the click, because EditPreferences sets it after the
    // constructor has run.
    Bind(assist.Add<ui::Button>(templatesArgs), 57).onClick = [this] {
        if (onModifyTemplates) onModifyTemplates();
    };
    BuildAssistColours(assist, kMargin + 8 * kRow + 10);

    // "Tools and colors": the tool list and its edits, then the syntax choice.
    label(tools, 2, kMargin, kMargin, inner);
    auto listArgs = At<ui::ListBox>(kMargin, kMargin + kRow, 200, 110);
    listArgs.name = "ToolList";
    toolList_ = &tools.Add<ui::ListBox>(listArgs);
    // Stores the clicked index in held_ first, since ShowTools reads the selection from there to
    // fill the two edits.
    toolList_->onChange = [this] {
        held_.selectedTool = toolList_->ItemIndex();
        ShowTools();
    };
    const int editLeft = kMargin + 210;
    const int editWidth = inner - 210;
    label(tools, 3, editLeft, kMargin + kRow - 4, editWidth);
    auto nameArgs = At<ui::Edit>(editLeft, kMargin + 2 * kRow - 6, editWidth, 21);
    nameArgs.name = "ToolName";
    toolName_ = &tools.Add<ui::Edit>(nameArgs);
    label(tools, 4, editLeft, kMargin + 3 * kRow - 4, editWidth);
    // 28 units narrower than the name edit, which leaves room for the 24 wide browse button and a
    // gap of 4.
    auto commandArgs = At<ui::Edit>(editLeft, kMargin + 4 * kRow - 6, editWidth - 28, 21);
    commandArgs.name = "ToolCommand";
    toolCommand_ = &tools.Add<ui::Edit>(commandArgs);
    auto browseArgs = At<ui::Button>(editLeft + editWidth - 24, kMargin + 4 * kRow - 6, 24, 21);
    browseArgs.name = "BrowseCommand";
    browseArgs.text = "...";
    tools.Add<ui::Button>(browseArgs).onClick = [this] {
        ui::FileDialog dialog({.filter = Text(0).append(" (*.exe)|*.exe")});
        // Cancelling the file dialog leaves the typed command as it is.
        if (dialog.ExecuteOpen(form_.Handle()) && !dialog.files.empty()) toolCommand_->SetText(dialog.files[0]);
    };
    struct ToolButton {
        const char* name;
        const char* text;
        std::function<void()> click;
    };
    // Add and Update read the edits and can be refused, so they go through ToolEdit. The other
    // three work on the selection alone and just need the list shown again.
    const ToolButton toolButtons[] = {
        {"AddTool", "Add", [this] { ToolEdit(AddTool); }},
        {"UpdateTool", "Update", [this] { ToolEdit(UpdateTool); }},
        {"RemoveTool", "Remove", [this] { RemoveTool(held_); ShowTools(); }},
        {"ToolUp", "Up", [this] { MoveToolUp(held_); ShowTools(); }},
        {"ToolDown", "Down", [this] { MoveToolDown(held_); ShowTools(); }},
    };
    int buttonLeft = editLeft;
    for (const ToolButton& tb : toolButtons) {
        auto args = At<ui::Button>(buttonLeft, kMargin + 5 * kRow, 44, kButtonHeight - 2);
        args.name = tb.name;
        args.text = tb.text;
        tools.Add<ui::Button>(args).onClick = tb.click;
        buttonLeft += 47;
    }
    // The tool list starts at 34 and is 110 high, so it ends at 144. The syntax part begins at 10
    // + 24 + 126 = 160.
    const int syntaxTop = kMargin + kRow + 126;
    label(tools, 24, kMargin, syntaxTop, 200);
    auto syntaxArgs = At<ui::ComboBox>(kMargin, syntaxTop + kRow, 200, 120);
    syntaxArgs.name = "SyntaxPreset";
    // The position of an item is the syntaxEntry value, so "Custom" has to stay at index 3, where
    // ShowsCustomControls looks for it.
    syntaxArgs.items = {"Default", "Soft", "Dark", "Custom"};
    syntax_ = &tools.Add<ui::ComboBox>(syntaxArgs);
    syntax_->onChange = [this] {
        // held_ must have the new entry before ShowCustomControls, which decides from it.
        held_.syntaxEntry = syntax_->ItemIndex();
        ShowCustomControls();
    };
    auto customArgs = At<ui::Button>(kMargin, syntaxTop + 2 * kRow + 4, 200, kButtonHeight - 2);
    customArgs.name = "CustomOptions";
    customArgs.text = Text(25);
    ui::Button& customOptions = Bind(tools.Add<ui::Button>(customArgs), 25);
    customOptions.onClick = [this] {
        if (onCustomOptions) onCustomOptions();
    };
    // The controls gathered in customControls_ are shown and hidden together by
    // ShowCustomControls.
    customControls_.push_back(&customOptions);
    customControls_.push_back(label(tools, -1, editLeft, syntaxTop, editWidth, "Get custom from :"));
    auto fromArgs = At<ui::ComboBox>(editLeft, syntaxTop + kRow, editWidth - 50, 120);
    fromArgs.name = "CustomFrom";
    fromArgs.items = {"Default", "Soft", "Dark", "Old Custom"};
    customFrom_ = &tools.Add<ui::ComboBox>(fromArgs);
    customControls_.push_back(customFrom_);
    auto fromOkArgs = At<ui::Button>(editLeft + editWidth - 44, syntaxTop + kRow, 44, kButtonHeight - 2);
    fromOkArgs.name = "GetCustomFrom";
    fromOkArgs.text = Text(14);
    ui::Button& fromOk = Bind(tools.Add<ui::Button>(fromOkArgs), 14);
    // Asks before it acts and reports success just when the callback returns true. The callback
    // runs at this click, not when the dialog is confirmed.
    fromOk.onClick = [this] {
        const int entry = customFrom_->ItemIndex();
        // Without a chosen entry or a callback there is nothing to do, so the question is not
        // asked.
        if (entry < 0 || !onGetCustomFrom) return;
        if (dialogs::CustomMessageDlg(Text(32), dialogs::DialogType::kWarning, dialogs::kButtonsYesNo) !=
            dialogs::kResultYes)
            return;
        if (onGetCustomFrom(entry))
            dialogs::CustomMessageDlg(Text(33), dialogs::DialogType::kInformation, dialogs::kButtonsOk);
    };
    customControls_.push_back(&fromOk);
    BuildOutputColours(tools, syntaxTop + 3 * kRow + 6);

    const int buttonTop = kPageHeight + 2 * kMargin;
    // OK starts at 460 + 10 - 170 - 10 = 290 and Cancel at 385. That leaves 10 between them, and
    // Cancel ends level with the pages at 470.
    auto ok = At<ui::Button>(kPageWidth + kMargin - 2 * kButtonWidth - kMargin, buttonTop, kButtonWidth, kButtonHeight);
    ok.name = "OK";
    ok.text = Text(14);
    // Execute compares the result of ShowModal with this value to tell confirming from cancelling.
    ok.modalResult = ui::ModalResult::Ok;
    ok.isDefault = true;
    Bind(form_.Add<ui::Button>(ok), 14);
    auto cancel = At<ui::Button>(kPageWidth + kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    cancel.name = "CANCEL";
    cancel.text = Text(15);
    cancel.modalResult = ui::ModalResult::Cancel;
    cancel.isCancel = true;
    Bind(form_.Add<ui::Button>(cancel), 15);
    pages_->SetActivePage(0);
}

// Switches texts_ to the language first, because each later step reads its text through it. The
// form and the pages have their own caption calls, and the other translated controls are found
// through bound_.
void TPrefsWin::Localize(const std::string& language) {
    texts_.Localize(locale::ProcessLocale(), language);
    form_.SetCaption(Text(48));
    const int pageEntries[] = {26, 46, 27};
    for (int page = 0; page < 3; ++page) pages_->SetPageCaption(page, Text(pageEntries[page]));
    for (const auto& [control, entry] : bound_) control->SetText(Text(entry));
    // The samples fetch their text while painting, so a repaint is enough to translate them.
    RepaintColours();
}

// The square keeps which colour it stands for, not the colour itself. It reads held_ at each
// paint, so a changed colour shows after an invalidate.
ui::Panel& TPrefsWin::ColourSquare(ui::Control& parent, PrefsColour colour, ui::Rect bounds) {
    ui::Panel::CreateArgs args;
    args.bounds = bounds;
    args.outerBevel = ui::Bevel::None;
    ui::Panel& square = parent.Add<ui::Panel>(args);
    square.onPaint = [this, colour](HDC dc, const ui::Rect& r) {
        const RECT box{0, 0, r.width, r.height};
        FillBox(dc, box, static_cast<COLORREF>(WorkingColour(held_, colour)));
        FrameBox(dc, box, RGB(0, 0, 0));
    };
    square.onMouseDown = [this, colour](ui::MouseButton button, ui::ShiftState, ui::Point) {
        if (button == ui::MouseButton::Left) ChooseColour(colour);
    };
    // Registered here so that RepaintColours reaches it.
    colourControls_.push_back(&square);
    return square;
}

// Draws a preview of a text in two working colours. The font comes as a function called at each
// paint, so a font chosen after the sample was built still shows. Without a frame colour the
// border takes the system's button shadow.
ui::Panel& TPrefsWin::Sample(ui::Control& parent, int textEntry, ui::Rect bounds, PrefsColour background,
                             PrefsColour textColour, std::function<ui::Font()> font,
                             std::optional<PrefsColour> frame) {
    ui::Panel::CreateArgs args;
    args.bounds = bounds;
    args.outerBevel = ui::Bevel::None;
    ui::Panel& sample = parent.Add<ui::Panel>(args);
    sample.onPaint = [this, textEntry, background, textColour, font = std::move(font), frame](HDC dc,
                                                                                                 const ui::Rect& r) {
        const std::string& text = Text(textEntry);
        RECT box{0, 0, r.width, r.height};
        FillBox(dc, box, static_cast<COLORREF>(WorkingColour(held_, background)));
        FrameBox(dc, box,
                 frame ? static_cast<COLORREF>(WorkingColour(held_, *frame)) : GetSysColor(COLOR_BTNSHADOW));
        // The previous font is kept and selected again at the end, so the device context does not
        // hold on to the sample's font.
        HGDIOBJ old = SelectObject(dc, ui::FontHandle(font()));
        // Keeps the text from painting its own background over the fill.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, static_cast<COLORREF>(WorkingColour(held_, textColour)));
        // DT_VCENTER works just together with DT_SINGLELINE, so both flags have to stay.
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
    };
    colourControls_.push_back(&sample);
    return sample;
}

void TPrefsWin::BuildAssistColours(ui::Control& page, int top) {
    // (460 - 30 - 8) / 2 = 211, so two groups fit side by side with a margin between them.
    const int width = (kPageWidth - 3 * kMargin - 8) / 2;
    const int height = 4 * kRow + 26;
    auto dialogFont = [this] { return form_.GetFont(); };
    auto label = [this](ui::Control& group, int entry, int y) {
        auto args = At<ui::Label>(10, y + 3, 100, 18);
        args.text = Text(entry);
        args.autoSize = false;
        Bind(group.Add<ui::Label>(args), entry);
    };
    // Takes the reset as a plain function and runs it on held_ at the click. Nothing reaches the
    // record until the dialog is confirmed, so Cancel also undoes a reset.
    auto defaults = [this](ui::Control& group, int x, int y, void (*reset)(PrefsDialogState&)) {
        auto args = At<ui::Button>(x, y, kButtonWidth, kButtonHeight - 2);
        args.text = Text(51);
        Bind(group.Add<ui::Button>(args), 51).onClick = [this, reset] {
            reset(held_);
            RepaintColours();
        };
    };
    const int squares = 120;
    // The rows are at 20, 44, 68 and 92 inside the group. The first leaves space for the group's
    // caption.
    const int rows[4] = {20, 20 + kRow, 20 + 2 * kRow, 20 + 3 * kRow};

    // The member list: its two samples, each with its background and text
    // squares, then the frame.
    ui::Control& list = Group(page, 49, {kMargin, top, width, height});
    // Both list samples use the same frame colour, so one change of it shows in both.
    Sample(list, 52, {10, rows[0], 100, 20}, PrefsColour::kListNormalBackground,
           PrefsColour::kListNormalText, dialogFont, PrefsColour::kListFrame);
    ColourSquare(list, PrefsColour::kListNormalBackground, {squares, rows[0], 20, 20});
    ColourSquare(list, PrefsColour::kListNormalText, {squares + 26, rows[0], 20, 20});
    Sample(list, 53, {10, rows[1], 100, 20}, PrefsColour::kListSelectedBackground,
           PrefsColour::kListSelectedText, dialogFont, PrefsColour::kListFrame);
    ColourSquare(list, PrefsColour::kListSelectedBackground, {squares, rows[1], 20, 20});
    ColourSquare(list, PrefsColour::kListSelectedText, {squares + 26, rows[1], 20, 20});
    label(list, 55, rows[2]);
    ColourSquare(list, PrefsColour::kListFrame, {squares, rows[2], 20, 20});
    defaults(list, squares, rows[3] - 2, DefaultMemberListColours);

    // The parameter hint: its sample with background and text squares, the
    // frame and the line.
    ui::Control& hint = Group(page, 50, {kMargin + width + kMargin, top, width, height});
    Sample(hint, 54, {10, rows[0], 100, 20}, PrefsColour::kHintBackground, PrefsColour::kHintText,
           dialogFont, PrefsColour::kHintFrame);
    ColourSquare(hint, PrefsColour::kHintBackground, {squares, rows[0], 20, 20});
    ColourSquare(hint, PrefsColour::kHintText, {squares + 26, rows[0], 20, 20});
    label(hint, 55, rows[1]);
    ColourSquare(hint, PrefsColour::kHintFrame, {squares, rows[1], 20, 20});
    label(hint, 56, rows[2]);
    // The line colour has no part in the sample above, so this square is where a change of it can
    // be seen.
    ColourSquare(hint, PrefsColour::kHintLine, {squares, rows[2], 20, 20});
    defaults(hint, squares, rows[3] - 2, DefaultParamHintColours);
}

// Builds two groups of the same size side by side. Both have background and text squares and a
// sample, but just the output group has a font button, since the error sample's font is supplied
// from outside.
void TPrefsWin::BuildOutputColours(ui::Control& page, int top) {
    const int width = (kPageWidth - 3 * kMargin - 8) / 2;
    const int height = 3 * kRow + 34;
    auto label = [this](ui::Control& group, int entry, int y, int w) {
        auto args = At<ui::Label>(10, y + 3, w, 18);
        args.text = Text(entry);
        args.autoSize = false;
        Bind(group.Add<ui::Label>(args), entry);
    };
    const int rows[3] = {20, 20 + kRow, 20 + 2 * kRow};

    ui::Control& output = Group(page, 5, {kMargin, top, width, height});
    label(output, 6, rows[0], 110);
    ColourSquare(output, PrefsColour::kOutputBackground, {125, rows[0], 20, 20});
    label(output, 8, rows[1], 110);
    ColourSquare(output, PrefsColour::kOutputText, {125, rows[1], 20, 20});
    label(output, 7, rows[2], 45);
    auto fontArgs = At<ui::Button>(55, rows[2], 24, 21);
    fontArgs.name = "OutputFont";
    fontArgs.text = "...";
    output.Add<ui::Button>(fontArgs).onClick = [this] { ChooseOutputFont(); };
    // The font is built from held_ at each paint, so a newly chosen one shows as soon as the
    // sample is repainted.
    Sample(output, 9, {90, rows[2] - 3, width - 100, 28}, PrefsColour::kOutputBackground,
           PrefsColour::kOutputText, [this] { return OutputFont(held_); });

    ui::Control& error = Group(page, 17, {kMargin + width + kMargin, top, width, height});
    label(error, 6, rows[0], 110);
    ColourSquare(error, PrefsColour::kErrorBackground, {125, rows[0], 20, 20});
    label(error, 8, rows[1], 110);
    ColourSquare(error, PrefsColour::kErrorText, {125, rows[1], 20, 20});
    // errorFont_ is looked up while painting because it is set after the constructor. Without one,
    // the sample uses the form's font.
    Sample(error, 9, {10, rows[2] - 3, width - 20, 28}, PrefsColour::kErrorBackground,
           PrefsColour::kErrorText, [this] { return errorFont_ ? *errorFont_ : form_.GetFont(); });
}

// One colour can appear in a square and in several samples, so the whole set is repainted rather
// than working out which ones use it.
void TPrefsWin::RepaintColours() {
    for (ui::Control* control : colourControls_) control->Invalidate();
}

void TPrefsWin::ChooseColour(PrefsColour colour) {
    const std::optional<ui::Color> chosen =
        ui::ChooseColor(form_.Handle(), static_cast<ui::Color>(WorkingColour(held_, colour)));
    if (!chosen) return;
    // Keeps the low 24 bits, the three colour channels, so a flag in the top byte would not get
    // into the record.
    WorkingColour(held_, colour) = static_cast<int32_t>(*chosen & 0xFFFFFF);
    RepaintColours();
}

void TPrefsWin::ChooseOutputFont() {
    // The dialog opens on the working font, so confirming it unchanged gives the same font back.
    const std::optional<ui::Font> chosen = ui::ChooseFont(form_.Handle(), OutputFont(held_), nullptr, true);
    if (!chosen) return;
    // The dialog offers no strike-out here, so the working font keeps its own.
    const auto style = static_cast<uint8_t>((chosen->bold ? 1 : 0) | (chosen->italic ? 2 : 0) |
                                            (chosen->underline ? 4 : 0) | (held_.outputFontStyle & 8));
    // Turns pixels back into points: 15 pixels at 96 dpi give 15 * 72 / 96 = 11.25, rounded to 11,
    // the size that OutputFont had made 15 pixels. A refused font changes nothing, so there is no
    // repaint.
    if (TakeOutputFont(held_, chosen->name, MulDiv(chosen->height, 72, ui::ScreenDpi()), style)) RepaintColours();
}

// Shows a state in the controls. held_ is set first because ShowTools, ShowCustomControls and the
// painting read it and not the argument.
void TPrefsWin::SetState(const PrefsDialogState& state) {
    held_ = state;
    const auto& boxes = PrefsCheckBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) checks_[i]->SetChecked(state.*boxes[i].field);
    memberDelay_->SetPosition(state.memberListDelay);
    hintDelay_->SetPosition(state.paramHintDelay);
    hintRadios_[static_cast<int>(state.paramHint)]->SetChecked(true);
    syntax_->SetItemIndex(state.syntaxEntry);
    customFrom_->SetItemIndex(state.getCustomFromEntry);
    ShowTools();
    ShowCustomControls();
    RepaintColours();
}

// Starts from held_, which the tool buttons, colour squares and font button edit directly. Check
// boxes, track bars and radio buttons do not write to held_, so their values are read from the
// controls here.
PrefsDialogState TPrefsWin::State() const {
    PrefsDialogState state = held_;
    const auto& boxes = PrefsCheckBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) state.*boxes[i].field = checks_[i]->Checked();
    state.memberListDelay = memberDelay_->Position();
    state.paramHintDelay = hintDelay_->Position();
    // With no radio button checked, the mode from held_ stays.
    for (int i = 0; i < 3; ++i)
        if (hintRadios_[i]->Checked()) state.paramHint = static_cast<ParamHintMode>(i);
    // A negative index means that nothing is selected in the list, and then the entry from held_
    // is kept.
    state.syntaxEntry = syntax_->ItemIndex() < 0 ? held_.syntaxEntry : syntax_->ItemIndex();
    state.getCustomFromEntry = customFrom_->ItemIndex() < 0 ? held_.getCustomFromEntry : customFrom_->ItemIndex();
    return state;
}

// Rebuilds the list from held_, so it can follow an add, a move or a removal alike. The selection
// is set after the refill, when the index has an item to point to.
void TPrefsWin::ShowTools() {
    toolList_->Clear();
    for (const ExternalTool& tool : held_.tools) toolList_->Add(tool.name);
    toolList_->SetItemIndex(held_.selectedTool);
    // With no valid selection the edits are left alone, so text typed for a new tool is not wiped.
    // The check also keeps -1 from being used as an index.
    if (held_.selectedTool >= 0 && held_.selectedTool < static_cast<int>(held_.tools.size())) {
        toolName_->SetText(held_.tools[static_cast<size_t>(held_.selectedTool)].name);
        toolCommand_->SetText(held_.tools[static_cast<size_t>(held_.selectedTool)].command);
    }
}

// Depends on held_.syntaxEntry, so callers must store a new choice there first.
void TPrefsWin::ShowCustomControls() {
    const bool show = ShowsCustomControls(held_);
    for (ui::Control* control : customControls_) control->SetVisible(show);
}

// Returns the edits' text as typed. Refusing an empty name is left to AddTool and UpdateTool.
ExternalTool TPrefsWin::TypedTool() const { return {toolName_->Text(), toolCommand_->Text()}; }

// Runs AddTool or UpdateTool on what is typed. A refusal has left held_ unchanged, so the list is
// not rebuilt and the typed text stays for the user to correct.
void TPrefsWin::ToolEdit(bool (*edit)(PrefsDialogState&, const ExternalTool&)) {
    if (!edit(held_, TypedTool())) {
        dialogs::CustomMessageDlg(Text(1), dialogs::DialogType::kError, dialogs::kButtonsOk);
        toolName_->SetFocus();
        return;
    }
    ShowTools();
}

// A result other than Ok counts as cancelled.
bool TPrefsWin::Execute() { return form_.ShowModal() == ui::ModalResult::Ok; }

// Runs the dialog once and stores its result. Cancelling returns nullopt before ConfirmPrefsDialog
// is reached, so this function has then written nothing to prefs. On OK the record is updated in
// place, and the returned value tells the caller what is left to carry out.
std::optional<PrefsConfirmed> EditPreferences(Prefs& prefs, bool allowMultipleInstances,
                                              const std::vector<ExternalTool>& tools,
                                              const PrefsCallbacks& callbacks,
                                              const std::optional<ui::Font>& errorSampleFont,
                                              const std::string& language) {
    TPrefsWin form;
    form.Localize(language);
    // The font, the callbacks and the state all have to be in place before Execute, which does not
    // return until the dialog closes.
    if (errorSampleFont) form.SetErrorSampleFont(*errorSampleFont);
    form.onCustomOptions = callbacks.customOptions;
    form.onModifyTemplates = callbacks.modifyTemplates;
    form.onGetCustomFrom = callbacks.getCustomFrom;
    form.SetState(FillPrefsDialog(prefs, allowMultipleInstances, tools));
    if (!form.Execute()) return std::nullopt;
    // The form lives until this function returns, so its controls can still be read after the
    // dialog has closed.
    return ConfirmPrefsDialog(form.State(), prefs);
}

}  // namespace shell
