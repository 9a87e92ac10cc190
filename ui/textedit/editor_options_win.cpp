// The editor's options dialog window: see editor_options_win.h.
#include "ui/textedit/editor_options_win.h"

#include <string>

#include "ui/textedit/view_win.h"
#include "ui/win/application_win.h"
#include "ui/win/common_dialogs_win.h"
#include "ui/win/pages_win.h"

namespace textedit {
namespace {

// Sizes in pixels from which both pages and the button row are laid out. The form comes to 560 +
// 20 = 580 wide and 450 + 30 + 25 = 505 high.
constexpr int kMargin = 10;
constexpr int kPageWidth = 560;
constexpr int kPageHeight = 450;
constexpr int kButtonWidth = 85;
constexpr int kButtonHeight = 25;
constexpr int kRow = 26;

// Starts the creation arguments of any control type with its bounds set, so that callers fill in
// only what differs from the defaults.
template <class T>
typename T::CreateArgs At(int left, int top, int width, int height) {
    typename T::CreateArgs args;
    args.bounds = {left, top, width, height};
    return args;
}

// Gives for example "Courier New, 12", with the size in points.
std::string FontText(const ParserStyle& style) {
    std::string text = style.fontName;
    text.append(", ").append(std::to_string(style.fontSize));
    return text;
}

// Gives "abs - absolute value", or just the name when there is no description, so that no dash is
// left hanging.
std::string TemplateCaption(const CodeTemplate& entry) {
    std::string caption = entry.name;
    if (!entry.description.empty()) caption.append(" - ").append(entry.description);
    return caption;
}

// A square that shows a colour and asks for another when clicked.
ui::Panel& ColourSquare(ui::Control& parent, const char* name, int left, int top,
                        std::function<uint32_t()> colour, std::function<void()> click) {
    auto args = At<ui::Panel>(left, top, 40, 20);
    args.name = name;
    args.outerBevel = ui::Bevel::None;
    ui::Panel& square = parent.Add<ui::Panel>(args);
    // The colour is asked for at every paint and not stored, so Invalidate is enough to show a
    // change. The function is captured by value because the handler outlives this call.
    square.onPaint = [colour](HDC dc, const ui::Rect& r) {
        HBRUSH fill = CreateSolidBrush(colour());
        RECT box{0, 0, r.width, r.height};
        FillRect(dc, &box, fill);
        FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // The brush is made anew for each paint and has to be deleted here, or every repaint would
        // leak a GDI object. The stock brush for the frame needs no deletion.
        DeleteObject(fill);
    };
    square.onMouseDown = [click](ui::MouseButton button, ui::ShiftState, ui::Point) {
        if (button == ui::MouseButton::Left) click();
    };
    return square;
}

}  // namespace

// Both working copies are taken from the parser at once, whichever page is shown. Only the
// controls of the chosen page are built, so the methods that use them may run only from that
// page's own handlers. preview matters to the highlighting page alone.
EditorOptionsDialog::EditorOptionsDialog(EditorOptionsPage page, const Parser& parser,
                                         const PageOptions& preview)
    : form_(ui::Form::DialogArgs(kEditorOptionsClass, kEditorOptionsCaption,
                                 {kPageWidth + 2 * kMargin, kPageHeight + 3 * kMargin + kButtonHeight},
                                 ui::Application::Get().MainForm())),
      highlighting_(parser.Style()),
      templates_(EditTemplates(parser.Templates())) {
    ui::PageControl::CreateArgs pagesArgs;
    pagesArgs.bounds = {kMargin, kMargin, kPageWidth, kPageHeight};
    ui::PageControl& pages = form_.Add<ui::PageControl>(pagesArgs);
    if (page == EditorOptionsPage::kHighlighting) {
        BuildHighlighting(pages.AddPage("Highlighting"), parser, preview);
    } else {
        BuildTemplates(pages.AddPage("Templates"));
    }
    // Just one page was added, so its index is 0 in either case.
    pages.SetActivePage(0);

    // The buttons are placed from the right: Cancel runs from 485 to 570, flush with the page's
    // right edge, and OK from 390 to 475, one margin before it.
    const int buttonTop = kPageHeight + 2 * kMargin;
    auto ok = At<ui::Button>(kPageWidth + kMargin - 2 * kButtonWidth - kMargin, buttonTop, kButtonWidth,
                             kButtonHeight);
    ok.name = "OK";
    ok.text = "OK";
    ok.modalResult = ui::ModalResult::Ok;
    ok.isDefault = page == EditorOptionsPage::kHighlighting;  // Enter makes a new line in a body
    form_.Add<ui::Button>(ok);
    auto cancel = At<ui::Button>(kPageWidth + kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    cancel.name = "Cancel";
    cancel.text = "Cancel";
    cancel.modalResult = ui::ModalResult::Cancel;
    cancel.isCancel = true;
    form_.Add<ui::Button>(cancel);
}

// True only when OK closed the form. Nothing is written to the parser here; the changes stay in
// the working copies.
bool EditorOptionsDialog::Execute() {
    return form_.ShowModal() == ui::ModalResult::Ok;
}

// --- highlighting ------------------------------------------------------------

void EditorOptionsDialog::BuildHighlighting(ui::Control& sheet, const Parser& parser,
                                            const PageOptions& preview) {
    auto listArgs = At<ui::ListBox>(kMargin, kMargin, 180, 200);
    listArgs.name = "Classes";
    // The items follow the order of HighlightClasses(), which lets onChange pass the list's item
    // index straight on as the row.
    for (const HighlightClass& entry : HighlightClasses()) listArgs.items.emplace_back(entry.name);
    classList_ = &sheet.Add<ui::ListBox>(listArgs);
    classList_->onChange = [this] {
        highlighting_.SelectRow(classList_->ItemIndex());
        ShowClass();
    };

    const int left = kMargin + 200;
    // Returns the label so that one whose caption changes later can be kept. The offset of 3
    // brings the text level with the controls beside it.
    auto label = [&sheet](const char* text, int x, int top, int width) {
        auto args = At<ui::Label>(x, top + 3, width, 18);
        args.text = text;
        args.autoSize = false;
        return &sheet.Add<ui::Label>(args);
    };
    label("Text color", left, kMargin, 110);
    textSquare_ = &ColourSquare(
        sheet, "TextColor", left + 120, kMargin + 2, [this] { return highlighting_.Look().text; },
        [this] { ChooseColour(false); });
    label("Background color", left, kMargin + kRow, 110);
    backSquare_ = &ColourSquare(
        sheet, "BackgroundColor", left + 120, kMargin + kRow + 2,
        [this] { return highlighting_.Look().background; }, [this] { ChooseColour(true); });

    // Makes one check box for each on/off attribute; set is the HighlightingEdit method it drives.
    // The rows continue below the two colours: row 2 is at 10 + 2 * 26 = 62.
    auto check = [&](const char* text, int row, void (HighlightingEdit::*set)(bool)) {
        auto args = At<ui::CheckBox>(left, kMargin + row * kRow, 120, 20);
        args.text = text;
        ui::CheckBox& box = sheet.Add<ui::CheckBox>(args);
        // The click handler outlives this function, so it captures by name and takes no local by
        // reference. box is a reference to the control the sheet holds, so capturing it reaches
        // the control itself.
        box.onClick = [this, &box, set] {
            (highlighting_.*set)(box.Checked());
            StyleChanged();
        };
        return &box;
    };
    bold_ = check("Bold", 2, &HighlightingEdit::SetBold);
    italic_ = check("Italic", 3, &HighlightingEdit::SetItalic);
    underline_ = check("Underline", 4, &HighlightingEdit::SetUnderline);

    label("Editor font", left, kMargin + 6 * kRow, 110);
    // Left empty here; ShowClass writes the font's name and size into it.
    fontLabel_ = label("", left + 120, kMargin + 6 * kRow, 170);
    auto fontArgs = At<ui::Button>(left + 300, kMargin + 6 * kRow, 40, 22);
    fontArgs.name = "EditorFont";
    fontArgs.text = "...";
    sheet.Add<ui::Button>(fontArgs).onClick = [this] { ChooseEditorFont(); };

    // The preview: a script page of its own parser, which takes the working
    // look at every change, so the real parser stays as it is until OK.
    previewParser_ = std::make_unique<Parser>(highlighting_.Style());
    // Without the parser's keywords the sample's words would not be coloured as they are in the
    // real editor.
    previewParser_->SetKeywords(parser.Keywords());
    // The page gets a plain pointer to the preview parser, so that parser has to be made first and
    // stay alive as long as the page. The same goes for the page and the view below.
    previewPage_ = std::make_unique<Page>(previewParser_.get());
    PageOptions options = preview;
    // Highlighting is switched on in a copy of the caller's options, since a preview without it
    // would show none of the classes.
    options.options |= kOptSyntaxHighlight;
    previewPage_->SetOptions(options);
    previewPage_->document().SetText(HighlightSample());
    // The view starts at 222, just under the class list that ends at 210, and takes the remaining
    // 192 pixels of height.
    View::CreateArgs viewArgs;
    viewArgs.name = "Preview";
    viewArgs.bounds = {kMargin, kMargin + 212, kPageWidth - 2 * kMargin - 8,
                       kPageHeight - 212 - 3 * kMargin - 16};
    viewArgs.page = previewPage_.get();
    preview_ = &sheet.Add<View>(viewArgs);

    // This comes last because ShowClass touches the check boxes, both squares and the font label,
    // all of which must exist by then.
    classList_->SetItemIndex(0);
    ShowClass();
}

// Brings the controls in line with the chosen class. The squares get no value: they read Look()
// themselves when repainted. The font belongs to the whole style, so its label shows the same text
// for every class.
void EditorOptionsDialog::ShowClass() {
    const TokenStyle& look = highlighting_.Look();
    bold_->SetChecked(look.bold);
    italic_->SetChecked(look.italic);
    underline_->SetChecked(look.underline);
    textSquare_->Invalidate();
    backSquare_->Invalidate();
    fontLabel_->SetCaption(FontText(highlighting_.Style()));
}

// Has to follow every change to highlighting_, because the preview parser holds a look of its own
// and shows the old one until it is given the new one.
void EditorOptionsDialog::StyleChanged() {
    previewParser_->SetStyle(highlighting_.Style());
    ShowClass();
}

void EditorOptionsDialog::ChooseColour(bool background) {
    const uint32_t current = background ? highlighting_.Look().background : highlighting_.Look().text;
    // A cancelled dialog falls back to the current colour. The mask keeps the 24 bits that hold
    // the three colour bytes.
    const uint32_t chosen = ui::ChooseColor(form_.Handle(), current).value_or(current) & 0xFFFFFFu;
    // Setting even an equal colour would define the class, and an undefined class would then stop
    // following class 0.
    if (chosen == current) return;
    if (background) {
        highlighting_.SetBackground(chosen);
    } else {
        highlighting_.SetTextColour(chosen);
    }
    StyleChanged();
}

void EditorOptionsDialog::ChooseEditorFont() {
    const ParserStyle& style = highlighting_.Style();
    const int dpi = ui::ScreenDpi();
    ui::Font initial;
    initial.name = style.fontName;
    // The style keeps points while the dialog works with pixels: 10 points at 96 dpi are 13.33,
    // rounded to 13.
    initial.height = MulDiv(style.fontSize, dpi, 72);
    const std::optional<ui::Font> chosen = ui::ChooseFont(form_.Handle(), initial, nullptr, true);
    if (!chosen) return;
    // Converts back to points: 13 pixels at 96 dpi are 9.75, which MulDiv rounds to 10, so the
    // size survives the trip. The charset is carried over from the style, and a size that comes
    // out below 1 is refused by SetFont, in which case the preview is not touched.
    if (highlighting_.SetFont(chosen->name, MulDiv(chosen->height, 72, dpi), style.fontCharset))
        StyleChanged();
}

// --- templates ----------------------------------------------------------------

void EditorOptionsDialog::BuildTemplates(ui::Control& sheet) {
    auto listArgs = At<ui::ListBox>(kMargin, kMargin, 200, kPageHeight - 3 * kMargin - 20);
    listArgs.name = "Templates";
    templateList_ = &sheet.Add<ui::ListBox>(listArgs);
    // The list's choice goes into templates_.selected first, since ShowTemplates reads it from
    // there to fill the fields.
    templateList_->onChange = [this] {
        templates_.selected = templateList_->ItemIndex();
        ShowTemplates();
    };

    const int left = kMargin + 210;
    const int width = kPageWidth - left - kMargin - 8;
    auto label = [&sheet](const char* text, int x, int top, int w) {
        auto args = At<ui::Label>(x, top, w, 18);
        args.text = text;
        args.autoSize = false;
        return &sheet.Add<ui::Label>(args);
    };
    label("Name", left, kMargin, width);
    auto nameArgs = At<ui::Edit>(left, kMargin + 18, width, 21);
    nameArgs.name = "TemplateName";
    name_ = &sheet.Add<ui::Edit>(nameArgs);
    label("Description", left, kMargin + 46, width);
    auto descriptionArgs = At<ui::Edit>(left, kMargin + 64, width, 21);
    descriptionArgs.name = "TemplateDescription";
    description_ = &sheet.Add<ui::Edit>(descriptionArgs);
    label("Text (\"|\" marks the caret)", left, kMargin + 92, width);
    auto bodyArgs = At<ui::Memo>(left, kMargin + 110, width, 190);
    bodyArgs.name = "TemplateBody";
    // Lines stay as they were typed, with a scroll bar for long ones, so that what looks like a
    // line is one. This matters because a line may not begin with "[".
    bodyArgs.wordWrap = false;
    bodyArgs.scrollBars = ui::ScrollBars::Both;
    // The Tab key writes a tab into the body, where it can serve as indent, and does not move on
    // to the next control.
    bodyArgs.wantTabs = true;
    body_ = &sheet.Add<ui::Memo>(bodyArgs);
    // A fixed pitch keeps the indent columns of the script lined up.
    ui::Font fixed;
    fixed.name = "Courier New";
    fixed.height = 13;
    fixed.pitch = ui::FontPitch::kFixed;
    body_->SetFont(fixed);

    struct TemplateButton {
        const char* name;
        std::function<void()> click;
    };
    // Add and Update share TemplateEdit because both read the fields and can be refused. Delete
    // needs neither, so it clears any old message and refreshes. The functions are copied into the
    // buttons, so this local array may go away.
    const TemplateButton buttons[] = {
        {"Add", [this] { TemplateEdit(AddTemplate); }},
        {"Update", [this] { TemplateEdit(UpdateTemplate); }},
        {"Delete",
         [this] {
             DeleteTemplate(templates_);
             ShowProblem({});
             ShowTemplates();
         }},
    };
    int buttonLeft = left;
    for (const TemplateButton& b : buttons) {
        auto args = At<ui::Button>(buttonLeft, kMargin + 310, 75, kButtonHeight - 2);
        args.name = b.name;
        args.text = b.name;
        sheet.Add<ui::Button>(args).onClick = b.click;
        // Each button is 75 wide, which leaves a gap of 5: they start at 220, 300 and 380.
        buttonLeft += 80;
    }
    auto problemArgs = At<ui::Label>(left, kMargin + 342, width, 36);
    problemArgs.name = "Problem";
    problemArgs.autoSize = false;
    problemArgs.wordWrap = true;
    problemArgs.textColor = ui::Rgb(192, 0, 0);
    problem_ = &sheet.Add<ui::Label>(problemArgs);
    // Fills the list and loads the first template, which EditTemplates selected if there is one.
    ShowTemplates();
}

// Rebuilds the whole list from templates_, because an edit can change a caption, the order or the
// number of rows. The fields are then overwritten from the selected entry, so text typed but not
// yet added or updated is replaced.
void EditorOptionsDialog::ShowTemplates() {
    templateList_->Clear();
    for (const CodeTemplate& entry : templates_.templates) templateList_->Add(TemplateCaption(entry));
    templateList_->SetItemIndex(templates_.selected);
    // With nothing selected the fields keep their text. After the only template is deleted, its
    // text is still there and can be added again.
    if (templates_.selected >= 0 && templates_.selected < static_cast<int>(templates_.templates.size())) {
        const CodeTemplate& entry = templates_.templates[static_cast<size_t>(templates_.selected)];
        name_->SetText(entry.name);
        description_->SetText(entry.description);
        body_->SetText(entry.body);
    }
}

// edit is AddTemplate or UpdateTemplate, which share a signature and answer an empty string on
// success. The entry is always built from the three fields, never from the list.
void EditorOptionsDialog::TemplateEdit(std::string (*edit)(TemplatesEdit&, CodeTemplate)) {
    const std::string problem = edit(templates_, {name_->Text(), description_->Text(), body_->Text()});
    // Shown on success too, as the empty text wipes the message of an earlier refusal.
    ShowProblem(problem);
    if (!problem.empty()) {
        // A refusal leaves templates_ unchanged, and returning before ShowTemplates keeps the
        // typed text in the fields for correction. The focus goes to the name whatever the problem
        // was.
        name_->SetFocus();
        return;
    }
    // Reloading shows the name and description as they were trimmed, and selects the row that was
    // added.
    ShowTemplates();
}

void EditorOptionsDialog::ShowProblem(const std::string& problem) {
    problem_->SetCaption(problem);
}

}  // namespace textedit
