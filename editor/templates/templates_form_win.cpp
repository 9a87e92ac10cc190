// The wizard window: the fixed buttons and panels, the controls each page's
// plan names, their handlers, the common dialogs, and pictures decoded by
// the system's imaging codecs.
#include "editor/templates/templates_form_win.h"

#include <windows.h>
// After windows.h: the imaging codecs' COM interfaces.
#include <wincodec.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <vector>

#include "editor/templates/picture_kind.h"
#include "editor/templates/template_generator.h"
#include "editor/templates/template_pages.h"
#include "editor/templates/template_parser.h"
#include "ui/dialogs/message_dialog_win.h"
#include "ui/win/application_win.h"
#include "ui/win/button_win.h"
#include "ui/win/common_dialogs_win.h"
#include "ui/win/edit_win.h"
#include "ui/win/form_win.h"
#include "ui/win/lists_win.h"
#include "ui/win/static_win.h"

namespace templates {
namespace {

const ui::Font kFormFont{};  // "MS Sans Serif", the toolkit's default

// Fills a title for each dialog type, because ShowMessageBox takes the whole table, and shows the
// text as a custom message with a single OK button. The wizard's own warnings and the generator's
// messages through ShowMessage all go this way.
void PlainMessage(std::string_view message) {
    std::array<std::string, dialogs::kDialogTypeCount> titles;
    for (int i = 0; i < dialogs::kDialogTypeCount; ++i) {
        titles[static_cast<size_t>(i)] = std::string(dialogs::EnglishTitle(static_cast<dialogs::DialogType>(i)));
    }
    dialogs::ShowMessageBox(message, dialogs::DialogType::kCustom, dialogs::kButtonsOk, titles);
}

// Template fonts are sized in points and toolkit fonts in pixels, converted at 96 pixels to 72
// points with rounding: 12 points give 16 pixels, 8 points give 11. BrowseClick does the reverse,
// so the two ratios must stay in step. A missing font gives the form's font, and a size of zero or
// less keeps the default height.
ui::Font FontOf(const std::optional<TTemplateFont>& font) {
    if (!font) return kFormFont;
    ui::Font f;
    f.name = font->name;
    if (font->size > 0) f.height = MulDiv(font->size, 96, 72);
    f.bold = font->bold;
    f.italic = font->italic;
    f.underline = font->underline;
    return f;
}

ui::Rect ToRect(const PageRect& r) {
    return {r.left, r.top, r.width, r.height};
}

std::string FolderOf(std::string_view path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// An empty folder becomes a lone backslash, and a folder that already ends in either slash is
// returned unchanged.
std::string WithSeparator(std::string folder) {
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
    return folder;
}

std::string CurrentFolder() {
    char buffer[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
    // On success the length excludes the terminator. Zero means failure, and a value of MAX_PATH
    // or more is the size that would have been needed, with no usable text in the buffer, so both
    // give an empty string.
    return length > 0 && length < MAX_PATH ? std::string(buffer, length) : std::string();
}

// A picture as a top-down 32-bit DIB, decoded by the imaging codecs (BMP,
// PNG, JPEG, GIF, TIFF and icons). A format they do not know is refused:
// the image stays empty.
class Picture {
public:
    Picture() = default;
    // The object owns a GDI bitmap handle that the destructor deletes; a copy would delete the
    // same handle twice.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() { Clear(); }

    bool Load(const std::string& file) {
        // The old bitmap goes first, so a failed load leaves the picture empty, and Decode can
        // assign bitmap_ without leaking an earlier handle.
        Clear();
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // A repeated initialization also counts as success and must be balanced by CoUninitialize.
        // It fails when the thread already runs COM in another mode; COM is usable then, so the
        // decoding goes on, but the closing call must be left out.
        const bool ownsCom = SUCCEEDED(com);
        bool loaded = false;
        IWICImagingFactory* factory = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IWICImagingFactory, reinterpret_cast<void**>(&factory)))) {
            loaded = Decode(*factory, file);
            // The factory has to be released before CoUninitialize, which may unload the library
            // its code lives in.
            factory->Release();
        }
        if (ownsCom) CoUninitialize();
        return loaded;
    }
    bool Empty() const { return bitmap_ == nullptr; }
    PageRect Size() const { return {0, 0, width_, height_}; }
    // Draws nothing while no bitmap is loaded. With stretch the picture fills the client area
    // without keeping its proportions; otherwise it is copied at its own size from the top left
    // corner.
    void Draw(HDC dc, const ui::Rect& client, bool stretch) const {
        if (bitmap_ == nullptr) return;
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap_);
        SetStretchBltMode(dc, HALFTONE);
        if (stretch) {
            StretchBlt(dc, 0, 0, client.width, client.height, memory, 0, 0, width_, height_, SRCCOPY);
        } else {
            BitBlt(dc, 0, 0, width_, height_, memory, 0, 0, SRCCOPY);
        }
        // The bitmap must leave the memory context before that is deleted, because a bitmap still
        // selected into a context cannot be deleted by Clear or selected for the next paint.
        SelectObject(memory, old);
        DeleteDC(memory);
    }

private:
    // Expects bitmap_ to be empty. Takes the first frame of the file, converts it to 32 bits per
    // pixel and copies the pixels straight into a DIB section. The interfaces start as null, so
    // the releases at the end work wherever the chain of calls stopped.
    bool Decode(IWICImagingFactory& factory, const std::string& file) {
        const std::wstring wide = std::filesystem::path(file).wstring();
        IWICBitmapDecoder* decoder = nullptr;
        if (FAILED(factory.CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder))) {
            return false;
        }
        bool ok = false;
        IWICBitmapFrameDecode* frame = nullptr;
        IWICFormatConverter* converter = nullptr;
        UINT w = 0, h = 0;
        if (SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory.CreateFormatConverter(&converter)) &&
            SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                            WICBitmapPaletteTypeCustom)) &&
            SUCCEEDED(converter->GetSize(&w, &h)) && w > 0 && h > 0 && w <= 16384 && h <= 16384) {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = static_cast<LONG>(w);
            // A negative height makes the rows run from top to bottom, the order in which
            // CopyPixels delivers them. With a positive height the picture would come out upside
            // down.
            info.bmiHeader.biHeight = -static_cast<LONG>(h);
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            if (bitmap_ != nullptr &&
                SUCCEEDED(converter->CopyPixels(nullptr, w * 4, w * h * 4, static_cast<BYTE*>(bits)))) {
                width_ = static_cast<int>(w);
                height_ = static_cast<int>(h);
                ok = true;
            } else {
                // The section may exist even though the pixel copy failed; dropping it keeps Empty
                // and Draw from treating unfilled memory as a picture.
                Clear();
            }
        }
        if (converter != nullptr) converter->Release();
        if (frame != nullptr) frame->Release();
        decoder->Release();
        return ok;
    }
    void Clear() {
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
        bitmap_ = nullptr;
        width_ = height_ = 0;
    }
    HBITMAP bitmap_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// Measures with the window's fonts; the control heights are those the
// system gives its controls for the form's font.
class WindowMetrics : public PageMetrics {
public:
    explicit WindowMetrics(HWND window) : window_(window) {}
    PageRect TextSize(std::string_view text, const std::optional<TTemplateFont>& font) override {
        HDC dc = GetDC(window_);
        HGDIOBJ old = SelectObject(dc, ui::FontHandle(FontOf(font)));
        // Empty text is measured as a single space, so it still reports the height of one line,
        // while the returned width is 0.
        const std::string shown = text.empty() ? std::string(" ") : std::string(text);
        RECT r{0, 0, 0, 0};
        // Without a word break flag lines end only at breaks in the text itself, so this is the
        // unwrapped size. Ampersands are measured as ordinary characters.
        DrawTextA(dc, shown.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
        SelectObject(dc, old);
        ReleaseDC(window_, dc);
        return {0, 0, text.empty() ? 0 : static_cast<int>(r.right), static_cast<int>(r.bottom)};
    }
    // Decodes the whole file just to learn its size and throws the bitmap away. An unreadable file
    // gives no size and shows no message here; LoadPicture reports it when the control is created.
    std::optional<PageRect> PictureSize(const std::string& file) override {
        Picture picture;
        if (!picture.Load(file)) return std::nullopt;
        return picture.Size();
    }
    int EditHeight() override { return 21; }
    int ComboHeight() override { return 21; }
    int ListBoxHeight() override { return 97; }
    int CheckBoxSize() override { return 13; }
    // The borders and the margins an edit of the form's font keeps around
    // its text, and a pixel each side for the caret.
    int EditChrome() override {
        // Zero means not measured yet. The first call creates an invisible edit, asks it for its
        // margins and destroys it again; if it cannot be created, 4 stands for the two margins
        // together. With margins of 4 and an edge of 2 pixels the result is 4 + 2 * 2 + 2 = 10.
        if (editChrome_ == 0) {
            HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 50, 21, window_,
                                        nullptr, GetModuleHandleA(nullptr), nullptr);
            int margins = 4;
            if (edit != nullptr) {
                SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(ui::FontHandle(kFormFont)), FALSE);
                const auto packed = static_cast<DWORD>(SendMessageA(edit, EM_GETMARGINS, 0, 0));
                margins = LOWORD(packed) + HIWORD(packed);
                DestroyWindow(edit);
            }
            editChrome_ = margins + 2 * GetSystemMetrics(SM_CXEDGE) + 2;
        }
        return editChrome_;
    }

private:
    HWND window_;
    int editChrome_ = 0;
};

}  // namespace

// Runs one template as a modal dialog. BuildPage turns the items of a page into controls, the
// handlers keep buttons, colours and pictures in step with them, and SavePageValues copies the
// answers back into parsed_ before the page is left. FinishClick hands parsed_, the page history
// and the setup to the generator, which calls back into this object as its host.
class TTemplatesForm::Wizard : public GenerationHost {
public:
    Wizard(base::FileSystem& fs, base::ProcessRunner& runner, ScriptFiles& scripts, ParsedTemplate parsed,
           GenerationSetup setup, std::string sourceFolder)
        : fs_(fs), runner_(runner), scripts_(scripts), parsed_(std::move(parsed)), setup_(std::move(setup)),
          sourceFolder_(std::move(sourceFolder)) {
        // The window layout is planned from parsed_.options, so this has to run after the members
        // are initialized.
        CreateWindowParts();
    }

    ui::Form& Window() { return *form_; }
    const GenerationResult& Result() const { return result_; }
    const std::string& OpenFiles() const { return parsed_.options.openFiles; }

    // Blocks until the window closes. result_ is assigned only by FinishClick, so leaving through
    // Cancel or Escape returns the value it started with.
    bool Run() {
        BuildPage(0);
        form_->ShowModal();
        return result_.finished;
    }

    void ShowMessage(std::string_view message) override { PlainMessage(message); }
    // Pumps window messages, so handlers can run in the middle of a generation. That is why
    // FinishClick sets busy_ and disables the buttons first.
    void Idle() override { ui::Application::Get().ProcessMessages(); }
    void SetIdlePriority(bool idle) override {
        SetPriorityClass(GetCurrentProcess(), idle ? IDLE_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
    }

private:
    void CreateWindowParts() {
        const WizardGeometry g = PlanWizard(parsed_.options);
        ui::Form::CreateArgs args =
            ui::Form::DialogArgs(kTemplatesFormClass, g.caption, {g.clientWidth, g.clientHeight},
                                 ui::Application::Get().MainForm());
        args.font = kFormFont;
        form_ = std::make_unique<ui::Form>(args);
        form_->onKeyDown = [this](uint16_t& key, ui::ShiftState) {
            if (key == VK_ESCAPE) form_->Close();
        };

        ui::Panel::CreateArgs main;
        main.name = "MainPanel";
        main.bounds = {0, 0, g.clientWidth, g.pageHeight};
        main.outerBevel = ui::Bevel::None;
        mainPanel_ = &form_->Add<ui::Panel>(main);

        // The position in this array is the button's identity: SetButtons, EndReached and
        // PageButtonsFromPage address Previous, Next and Finish as 0, 1 and 2. Cancel, at 3, is
        // the one enabled from the start; BuildPage sets the others.
        const char* names[4] = {"BPrevious", "BNext", "BFinish", "BCancel"};
        const char* captions[4] = {"&Prev", "&Next", "&Finish", "&Cancel"};
        for (int i = 0; i < 4; ++i) {
            ui::Button::CreateArgs button;
            button.name = names[i];
            button.text = captions[i];
            button.bounds = {g.buttonLefts[i], g.buttonTop, 75, 25};
            button.enabled = i == 3;
            buttons_[i] = &form_->Add<ui::Button>(button);
        }
        buttons_[0]->onClick = [this] { PreviousClick(); };
        buttons_[1]->onClick = [this] { NextClick(); };
        buttons_[2]->onClick = [this] { FinishClick(); };
        buttons_[3]->onClick = [this] { form_->Close(); };

        ui::Panel::CreateArgs message;
        // Stays hidden until FinishClick centres it over the page and raises it. Its size of 305
        // by 97 is repeated there and must match.
        message.name = "MsgPanel";
        message.bounds = {0, 0, 305, 97};
        message.visible = false;
        msgPanel_ = &form_->Add<ui::Panel>(message);
        msgPanel_->onPaint = [](HDC dc, const ui::Rect&) {
            HPEN pen = CreatePen(PS_INSIDEFRAME, 3, RGB(255, 0, 0));
            HGDIOBJ oldPen = SelectObject(dc, pen);
            HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNFACE));
            // The frame leaves 24 pixels free on each side of the panel: 24 + 257 + 24 = 305
            // across and 24 + 49 + 24 = 97 down. The inside-frame pen keeps its 3 pixels within
            // that rectangle.
            Rectangle(dc, 24, 24, 24 + 257, 24 + 49);
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
            // The pen is ours and can be deleted now that it is no longer selected. The background
            // brush belongs to the system and is left alone.
            DeleteObject(pen);
        };
        ui::Label::CreateArgs label;
        label.name = "MsgLabel";
        label.text = "Generating application, please wait";
        label.bounds = {32, 40, 241, 17};
        label.autoSize = false;
        label.alignment = ui::TextAlign::Center;
        ui::Font bold = kFormFont;
        bold.bold = true;
        label.font = bold;
        msgLabel_ = &msgPanel_->Add<ui::Label>(label);
    }

    // ---- Pages ------------------------------------------------------------

    void ClearPage() {
        for (ui::Control* control : controls_) mainPanel_->Destroy(*control);
        controls_.clear();
        pictures_.clear();
    }

    void SetButtons(const PageButtons& b) {
        buttons_[0]->SetEnabled(b.previous);
        buttons_[1]->SetEnabled(b.next);
        buttons_[2]->SetEnabled(b.finish);
    }
    // The answer given makes this the final page, whatever its number: Next goes off and Finish
    // on. Previous keeps its state.
    void EndReached() {
        buttons_[1]->SetEnabled(false);
        buttons_[2]->SetEnabled(true);
    }

    // Shows a page: clears the old one, plans the new one, creates its controls, records it in the
    // history and then applies the effects of the answers already stored. Used for both
    // directions, so a page that is returned to is rebuilt from parsed_.
    void BuildPage(int32_t page) {
        ClearPage();
        // Whether the history is empty must be asked before this page is added below.
        SetButtons(ButtonsForPage(page, parsed_.lastPage, history_.Empty()));
        WindowMetrics metrics(form_->Handle());
        plan_ = LayoutPage(parsed_.items, page, mainPanel_->ClientSize().width, metrics);
        // controls_ gets one entry per planned control, in plan order. Slot depends on it, since
        // controlSlots holds indexes into this vector, as does the frame loop, which uses the
        // position in plan_ to find the window.
        for (const PlannedControl& planned : plan_) controls_.push_back(&Create(planned));
        for (const PlannedControl& planned : plan_) {
            if (planned.type == ControlType::kFrame) {
                // Moves the frame behind its siblings, so it does not cover the controls that lie
                // inside it.
                SetWindowPos(controls_[&planned - plan_.data()]->Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
        }
        // Must come before the loop below: SelectChanged reads history_.Current() to set the
        // buttons and to decide whether a picture is on the page shown.
        history_.Add(page);
        for (size_t i = 0; i < parsed_.items.size(); ++i) {
            const TCommand& item = parsed_.items[i];
            if (item.page != page) continue;
            // Treats the stored choice as if it had just been made, so the picture that belongs to
            // it is loaded and the buttons follow it.
            if (item.kind == ItemKind::kSelect) SelectChanged(i);
            if ((item.kind == ItemKind::kBoolean || item.kind == ItemKind::kJump) && EndsWizard(item, item.value)) {
                EndReached();
            }
        }
    }

    template <class T>
    T& Slot(size_t item, size_t slot) {
        return static_cast<T&>(*controls_[static_cast<size_t>(parsed_.items[item].controlSlots[slot])]);
    }

    // Builds the control for one planned entry and connects its handlers. Handlers capture the
    // item's index instead of a reference, and are attached after the initial text or selection is
    // set, so filling a control cannot call them while the rest of the page does not exist yet.
    ui::Control& Create(const PlannedControl& p) {
        const TCommand& item = parsed_.items[p.item];
        switch (p.type) {
            case ControlType::kLabel:
            case ControlType::kHint:
            case ControlType::kColorLabel:
            case ControlType::kPathLabel: {
                ui::Label::CreateArgs args;
                args.bounds = ToRect(p.bounds);
                args.text = p.text;
                args.autoSize = false;
                args.wordWrap = p.type == ControlType::kLabel;
                if (p.type == ControlType::kLabel || p.type == ControlType::kPathLabel) args.font = FontOf(item.font);
                if (p.type == ControlType::kColorLabel || p.type == ControlType::kPathLabel) {
                    args.alignment = ui::TextAlign::Right;
                } else if (item.kind == ItemKind::kLabel) {
                    args.alignment = item.align == TextAlign::kRight    ? ui::TextAlign::Right
                                     : item.align == TextAlign::kCenter ? ui::TextAlign::Center
                                                                        : ui::TextAlign::Left;
                }
                return mainPanel_->Add<ui::Label>(args);
            }
            case ControlType::kEdit: {
                ui::Edit::CreateArgs args;
                args.bounds = ToRect(p.bounds);
                args.text = p.text;
                args.tag = static_cast<int>(p.item);
                if (item.kind == ItemKind::kFont) {
                    // The font is changed through the browse button alone, and the edit shows its
                    // text in the font it names.
                    args.readOnly = true;
                    args.font = FontOf(TextToFont(item.value));
                }
                ui::Edit& edit = mainPanel_->Add<ui::Edit>(args);
                if (item.kind == ItemKind::kColor) {
                    const size_t index = p.item;
                    const bool rgb = p.slot == 9;
                    edit.onChange = [this, index, rgb] { ColorEdited(index, rgb); };
                }
                return edit;
            }
            case ControlType::kMemo: {
                ui::Memo::CreateArgs args;
                args.bounds = ToRect(p.bounds);
                args.text = p.text;
                args.scrollBars = ui::ScrollBars::Vertical;
                return mainPanel_->Add<ui::Memo>(args);
            }
            case ControlType::kCheckBox: {
                ui::CheckBox::CreateArgs args;
                args.bounds = ToRect(p.bounds);
                // The comparison is exact; AnswerText writes the same TRUE when the page is saved.
                args.checked = p.text == "TRUE";
                args.tag = static_cast<int>(p.item);
                ui::CheckBox& box = mainPanel_->Add<ui::CheckBox>(args);
                const size_t index = p.item;
                box.onClick = [this, index] { BooleanChanged(index); };
                return box;
            }
            case ControlType::kColorSwatch: {
                ui::Panel::CreateArgs args;
                args.bounds = ToRect(p.bounds);
                args.outerBevel = ui::Bevel::None;
                args.tag = static_cast<int>(p.item);
                ui::Panel& swatch = mainPanel_->Add<ui::Panel>(args);
                colors_[p.item] = TextToColor(p.text);
                const size_t index = p.item;
                // The colour is looked up at each paint, so changing colors_ and invalidating the
                // swatch is enough to show a new one.
                swatch.onPaint = [this, index](HDC dc, const ui::Rect& r) {
                    const TemplateColor c = colors_[index];
                    HBRUSH fill = CreateSolidBrush(RGB(ColorRed(c), ColorGreen(c), ColorBlue(c)));
                    RECT box{0, 0, r.width, r.height};
                    FillRect(dc, &box, fill);
                    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                    DeleteObject(fill);
                };
                swatch.onMouseDown = [this, index](ui::MouseButton, ui::ShiftState, ui::Point) { SwatchClick(index); };
                return swatch;
            }
            case ControlType::kBrowseButton: {
                ui::Button::CreateArgs args;
                args.bounds = ToRect(p.bounds);
                args.text = p.text;
                args.tag = static_cast<int>(p.item);
                ui::Button& button = mainPanel_->Add<ui::Button>(args);
                const size_t index = p.item;
                button.onClick = [this, index] { BrowseClick(index); };
                return button;
            }
            case ControlType::kComboBox: {
                ui::ComboBox::CreateArgs args;
                args.bounds = ToRect(p.bounds);
                args.tag = static_cast<int>(p.item);
                // Entries are added in the order of item.values, so an index in the combo box is
                // also an index into the values. AnswerText stores that index as the answer.
                for (const TSelValue& value : item.values) args.items.push_back(value.entry);
                ui::ComboBox& combo = mainPanel_->Add<ui::ComboBox>(args);
                combo.SetItemIndex(static_cast<int>(SelectedValue(item, item.value)));
                const size_t index = p.item;
                combo.onChange = [this, index] { SelectChanged(index); };
                return combo;
            }
            case ControlType::kFrame: {
                ui::Panel::CreateArgs args;
                args.bounds = ToRect(p.bounds);
                args.outerBevel = ui::Bevel::Lowered;
                return mainPanel_->Add<ui::Panel>(args);
            }
            case ControlType::kImage: {
                ui::Panel::CreateArgs args;
                args.bounds = ToRect(p.bounds);
                args.outerBevel = ui::Bevel::None;
                ui::Panel& image = mainPanel_->Add<ui::Panel>(args);
                // References into a map stay valid while other entries are added, so the paint
                // handler may keep this one. SelectChanged loads a new file into the same object,
                // and the handler then draws that.
                Picture& picture = pictures_[p.item];
                if (!p.text.empty()) (void)LoadPicture(picture, p.text);
                // Without a width in the template the picture is drawn at its own size; with one
                // it is stretched to the control.
                const bool stretch = item.sizeWidth != 0;
                image.onPaint = [&picture, stretch](HDC dc, const ui::Rect& r) { picture.Draw(dc, r, stretch); };
                return image;
            }
            case ControlType::kListBox: {
                ui::ListBox::CreateArgs args;
                args.bounds = ToRect(p.bounds);
                args.multiSelect = true;
                args.tag = static_cast<int>(p.item);
                // Splits the stored text at semicolons and skips empty parts. With a.txt;;b.txt
                // the first semicolon at 5 yields a.txt, the one at 6 equals from and adds
                // nothing, and b.txt is taken as the rest after the loop. A list saved by
                // AnswerText ends in a semicolon and leaves no rest.
                size_t from = 0;
                for (size_t semi = p.text.find(';'); semi != std::string::npos; semi = p.text.find(';', from)) {
                    if (semi > from) args.items.push_back(p.text.substr(from, semi - from));
                    from = semi + 1;
                }
                if (from < p.text.size()) args.items.push_back(p.text.substr(from));
                ui::ListBox& list = mainPanel_->Add<ui::ListBox>(args);
                const size_t index = p.item;
                list.onChange = [this, index] { ShowFilesLine(index); };
                list.onKeyDown = [this, index](uint16_t& key, ui::ShiftState) {
                    if (key == VK_DELETE) {
                        DeleteFiles(index);
                    } else if (const std::optional<ListKey> move = ListKeyOf(key)) {
                        FilesKey(index, *move);
                    }
                };
                list.onMouseMove = [this, index](ui::ShiftState, ui::Point at) { FilesMouseMove(index, at); };
                return list;
            }
        }
        throw ui::WindowError("unknown page control", 0);
    }

    // ---- Answers ------------------------------------------------------------

    std::string AnswerText(size_t i) {
        const TCommand& item = parsed_.items[i];
        switch (item.kind) {
            case ItemKind::kString:
            case ItemKind::kFloat:
            case ItemKind::kInteger:
            case ItemKind::kFile:
            case ItemKind::kFont:
            case ItemKind::kText:
                return Slot<ui::Control>(i, 1).Text();
            case ItemKind::kBoolean:
                return Slot<ui::CheckBox>(i, 1).Checked() ? "TRUE" : "FALSE";
            case ItemKind::kColor:
                // Taken from colors_ and not from the edits, so an incomplete hex entry does not
                // reach the saved answer.
                return ColorToText(colors_[i], ColorForm::kHex);
            case ItemKind::kSelect: {
                const int chosen = Slot<ui::ComboBox>(i, 1).ItemIndex();
                return std::to_string(chosen);
            }
            case ItemKind::kFiles: {
                ui::ListBox& list = Slot<ui::ListBox>(i, 2);
                std::string files;
                for (int k = 0; k < list.Count(); ++k) files += list.Item(k) + ";";
                return files;
            }
            default:
                return {};
        }
    }

    // Checks the page and copies its answers into parsed_. Values are stored even when one fails
    // the check; the caller then stays on the page, with the focus on the first failing item.
    bool SavePageValues() {
        const int32_t page = history_.Current();
        const std::optional<size_t> failing =
            FirstFailingItem(parsed_.items, page, [this](size_t i) { return AnswerText(i); });
        for (size_t i = 0; i < parsed_.items.size(); ++i) {
            TCommand& item = parsed_.items[i];
            // Boxes, labels and pictures hold no answer. Items without controls must be skipped
            // too, because Slot would index an empty controlSlots.
            if (item.page != page || item.controlSlots.empty() || item.kind == ItemKind::kBox ||
                item.kind == ItemKind::kLabel || item.kind == ItemKind::kPicture) {
                continue;
            }
            item.value = AnswerText(i);
        }
        if (failing) {
            PlainMessage("Value out of boundaries");
            Slot<ui::Control>(*failing, 1).SetFocus();
            return false;
        }
        return true;
    }

    // ---- Handlers -----------------------------------------------------------

    void NextClick() {
        if (!SavePageValues()) return;
        // The next page is worked out from the answers just saved, so saving has to come first. A
        // negative number leaves the current page standing.
        const int32_t next = NextPageNumber(parsed_.items, history_.Current());
        if (next >= 0) BuildPage(next);
    }

    // Going back also needs valid answers. BuildPage adds the page to the history again, as it
    // does for a step forward.
    void PreviousClick() {
        if (!SavePageValues()) return;
        if (std::optional<int32_t> page = history_.Back()) BuildPage(*page);
    }

    void FinishClick() {
        if (!SavePageValues()) return;
        // Stays set if the generation does not finish, so the page's change and click handlers
        // remain inert while the status is displayed.
        busy_ = true;
        for (ui::Button* button : buttons_) button->SetEnabled(false);
        const ui::Size page = mainPanel_->ClientSize();
        // Centres the message on the page: an area of 500 by 300 puts it at (500 - 305) / 2 = 97
        // and (300 - 97) / 2 = 101.
        msgPanel_->SetBounds({(page.width - 305) / 2, (page.height - 97) / 2, 305, 97});
        SetWindowPos(msgPanel_->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        msgPanel_->SetVisible(true);
        // Lets the message paint before the generator takes over the thread.
        ui::Application::Get().ProcessMessages();
        TemplateGenerator generator(fs_, scripts_, runner_, *this);
        result_ = generator.Generate(parsed_, history_, setup_);
        if (!result_.finished) {
            // The window stays open with the generator's status in place of the waiting text. The
            // wizard buttons remain disabled, but Escape still closes the form.
            msgLabel_->SetCaption(result_.status);
            return;
        }
        msgPanel_->SetVisible(false);
        form_->SetModalResult(ui::ModalResult::Ok);
    }

    // Sets Next and Finish from the page number alone: with a last page of 3, page 2 offers Next
    // and page 3 offers Finish. The change handlers start from this state, so an answer that no
    // longer ends the wizard undoes an earlier EndReached.
    void PageButtonsFromPage() {
        const int32_t page = history_.Current();
        buttons_[1]->SetEnabled(page < parsed_.lastPage);
        buttons_[2]->SetEnabled(page >= parsed_.lastPage);
    }

    // Judges the box as it stands now; item.value still holds the answer from before the click
    // until the page is saved.
    void BooleanChanged(size_t index) {
        if (busy_) return;
        busy_ = true;
        PageButtonsFromPage();
        const bool ticked = Slot<ui::CheckBox>(index, 1).Checked();
        if (EndsWizard(parsed_.items[index], ticked ? "TRUE" : "FALSE")) EndReached();
        busy_ = false;
    }

    void SelectChanged(size_t index) {
        if (busy_) return;
        busy_ = true;
        PageButtonsFromPage();
        const TCommand& item = parsed_.items[index];
        const std::string chosen = std::to_string(Slot<ui::ComboBox>(index, 1).ItemIndex());
        if (EndsWizard(item, chosen)) EndReached();
        // A select can name a picture item whose image follows the choice. The new file is loaded
        // only when that item is a picture on the page shown and the chosen value names a file;
        // the image control itself is in slot 0.
        if (!item.pictureName.empty() && !item.values.empty()) {
            const std::string& file = item.values[SelectedValue(item, chosen)].pictureFile;
            const auto target = std::find_if(parsed_.items.begin(), parsed_.items.end(),
                                             [&](const TCommand& c) { return c.refName == item.pictureName; });
            if (target != parsed_.items.end() && target->kind == ItemKind::kPicture &&
                target->page == history_.Current() && !file.empty()) {
                const auto picture = static_cast<size_t>(target - parsed_.items.begin());
                if (LoadPicture(pictures_[picture], file)) Slot<ui::Control>(picture, 0).Invalidate();
            }
        }
        busy_ = false;
    }

    // Repaints the swatch and rewrites the edits that the flags ask for. Each caller leaves out
    // the edit being typed in, so the user's text and caret are not disturbed.
    void ShowColor(size_t index, bool components, bool rgb) {
        const TemplateColor c = colors_[index];
        if (components) {
            Slot<ui::Edit>(index, 3).SetText(ColorToText(c, ColorForm::kRed));
            Slot<ui::Edit>(index, 5).SetText(ColorToText(c, ColorForm::kGreen));
            Slot<ui::Edit>(index, 7).SetText(ColorToText(c, ColorForm::kBlue));
        }
        // Cuts the first four characters of the hex form, which ColorEdited puts back as 0x00:
        // 0x00FF8000 is shown as FF8000.
        if (rgb) Slot<ui::Edit>(index, 9).SetText(ColorToText(c, ColorForm::kHex).substr(4));
        Slot<ui::Control>(index, 1).Invalidate();
    }

    void ColorEdited(size_t index, bool rgbEdit) {
        // busy_ stops the two groups of edits from answering each other: a change raised by
        // SetText in ShowColor returns here at once.
        if (busy_) return;
        busy_ = true;
        if (rgbEdit) {
            const std::string text = Slot<ui::Edit>(index, 9).Text();
            // Anything but six characters is ignored, so while FF80 is being typed the colour and
            // the other edits stay as they were.
            if (text.size() == 6) {
                colors_[index] = TextToColor("0x00" + text);
                ShowColor(index, true, false);
            }
        } else {
            // The three fields are joined in the form TextToColor reads, for example 255,128,0.
            colors_[index] = TextToColor(Slot<ui::Edit>(index, 3).Text() + "," + Slot<ui::Edit>(index, 5).Text() +
                                         "," + Slot<ui::Edit>(index, 7).Text());
            ShowColor(index, false, true);
        }
        busy_ = false;
    }

    void SwatchClick(size_t index) {
        if (busy_) return;
        busy_ = true;
        const TemplateColor c = colors_[index];
        if (std::optional<ui::Color> chosen =
                ui::ChooseColor(form_->Handle(), RGB(ColorRed(c), ColorGreen(c), ColorBlue(c)))) {
            // Keeps the low 24 bits, the three colour components. Cancelling the dialog skips this
            // and leaves the colour as it was.
            colors_[index] = static_cast<TemplateColor>(*chosen & 0xFFFFFF);
            ShowColor(index, true, true);
        }
        busy_ = false;
    }

    // Makes a chosen file relative to the source folder: with C:\src, the file C:\src\img\a.bmp
    // becomes img\a.bmp. Without a source folder, on an error, or when no relative path exists, as
    // between two drives, the name is returned unchanged.
    std::string Relative(const std::string& file) const {
        if (sourceFolder_.empty()) return file;
        std::error_code error;
        const std::filesystem::path relative = std::filesystem::relative(file, sourceFolder_, error);
        return error || relative.empty() ? file : relative.string();
    }

    // Serves fonts, single files and file lists. The choice goes into the controls only; parsed_
    // receives it when the page is saved. A cancelled dialog changes nothing.
    void BrowseClick(size_t index) {
        if (busy_) return;
        busy_ = true;
        TCommand& item = parsed_.items[index];
        if (item.kind == ItemKind::kFont) {
            const TTemplateFont current = TextToFont(Slot<ui::Edit>(index, 1).Text());
            ui::Font initial = FontOf(current);
            if (current.name.empty()) initial.name = "Arial";
            if (std::optional<ui::Font> chosen = ui::ChooseFont(form_->Handle(), initial)) {
                // The reverse of the conversion in FontOf, from pixels back to points: 16 pixels
                // give 12 points and 11 pixels give 8.
                const TTemplateFont font{chosen->name, MulDiv(chosen->height, 72, 96), chosen->bold, chosen->italic,
                                         chosen->underline};
                Slot<ui::Edit>(index, 1).SetText(FontToText(font));
                Slot<ui::Edit>(index, 1).SetFont(FontOf(font));
            }
        } else {
            ui::FileDialog dialog({});
            dialog.options.multiSelect = item.kind == ItemKind::kFiles;
            if (dialog.ExecuteOpen(form_->Handle())) {
                if (item.kind == ItemKind::kFile && !dialog.files.empty()) {
                    Slot<ui::Edit>(index, 1).SetText(Relative(dialog.files.front()));
                } else if (item.kind == ItemKind::kFiles) {
                    ui::ListBox& list = Slot<ui::ListBox>(index, 2);
                    for (const std::string& file : dialog.files) {
                        const std::string shown = Relative(file);
                        bool listed = false;
                        // A file already listed is not added again. The comparison is on the
                        // shown, possibly relative text and is sensitive to case.
                        for (int k = 0; k < list.Count() && !listed; ++k) listed = list.Item(k) == shown;
                        if (!listed) list.Insert(list.Count(), shown);
                    }
                }
            }
        }
        busy_ = false;
    }

    void ShowFilesLine(size_t index) {
        ui::ListBox& list = Slot<ui::ListBox>(index, 2);
        const int at = list.ItemIndex();
        // With no current line, as in an empty list, the label is cleared.
        Slot<ui::Label>(index, 1).SetCaption(at >= 0 && at < list.Count() ? list.Item(at) : std::string());
    }

    static std::optional<ListKey> ListKeyOf(uint16_t key) {
        switch (key) {
            case VK_PRIOR: return ListKey::kPageUp;
            case VK_NEXT: return ListKey::kPageDown;
            case VK_END: return ListKey::kEnd;
            case VK_HOME: return ListKey::kHome;
            case VK_LEFT: return ListKey::kLeft;
            case VK_UP: return ListKey::kUp;
            case VK_RIGHT: return ListKey::kRight;
            case VK_DOWN: return ListKey::kDown;
            // Other keys give no value, and the caller then leaves the label alone.
            default: return std::nullopt;
        }
    }

    // Runs before the list moves its selection: the label shows the line
    // the key moves it to.
    void FilesKey(size_t index, ListKey key) {
        ui::ListBox& list = Slot<ui::ListBox>(index, 2);
        const std::optional<int> target = ListKeyTarget(key, list.ItemIndex(), list.Count());
        Slot<ui::Label>(index, 1).SetCaption(target ? list.Item(*target) : std::string());
    }

    // Shows the line under the pointer without changing the selection. Off the lines the label
    // keeps its last text.
    void FilesMouseMove(size_t index, ui::Point at) {
        ui::ListBox& list = Slot<ui::ListBox>(index, 2);
        const int line = list.ItemAt(at);
        if (line >= 0 && line < list.Count()) Slot<ui::Label>(index, 1).SetCaption(list.Item(line));
    }

    // A file that is not there leaves the image empty; one the codecs
    // cannot read is named in a message with its format.
    bool LoadPicture(Picture& picture, const std::string& file) {
        // Returns before touching the picture, so whatever it held stays.
        if (!fs_.IsFile(file)) return false;
        if (picture.Load(file)) return true;
        const base::Result<std::string> bytes = fs_.ReadAll(file);
        // At most the first 64 bytes are passed on for naming the format, and shorter files pass
        // what they have. If the file cannot be read either, the message is built from an empty
        // string.
        PlainMessage(UnreadablePictureMessage(file, bytes ? std::string_view(*bytes).substr(0, 64) : ""));
        return false;
    }

    void DeleteFiles(size_t index) {
        ui::ListBox& list = Slot<ui::ListBox>(index, 2);
        for (int k = list.Count() - 1; k >= 0; --k) {
            if (list.Selected(k)) list.Delete(k);
        }
        // Selects a remaining line near the old position: with three lines left an index of 4
        // becomes 2, and -1 becomes 0. The check for an empty list is needed because clamp
        // requires the upper bound not to be below the lower one.
        if (list.Count() > 0) list.SetSelected(std::clamp(list.ItemIndex(), 0, list.Count() - 1), true);
        ShowFilesLine(index);
    }

    // The file system, runner and scripts are borrowed and must outlive the wizard.
    base::FileSystem& fs_;
    base::ProcessRunner& runner_;
    ScriptFiles& scripts_;
    // Holds the template and, in the value of each item, the answers given so far; this is what
    // carries them from page to page.
    ParsedTemplate parsed_;
    GenerationSetup setup_;
    std::string sourceFolder_;
    std::unique_ptr<ui::Form> form_;
    // These pointers, and those in controls_, do not own their controls, which belong to the form
    // or to a panel on it.
    ui::Panel* mainPanel_ = nullptr;
    ui::Panel* msgPanel_ = nullptr;
    ui::Label* msgLabel_ = nullptr;
    std::array<ui::Button*, 4> buttons_{};
    std::vector<PlannedControl> plan_;
    std::vector<ui::Control*> controls_;
    // Both maps are keyed by the item's index in parsed_.items. pictures_ lives as long as the
    // page, while colors_ keeps its entries and Create overwrites them when a colour item is shown
    // again.
    std::map<size_t, Picture> pictures_;
    std::map<size_t, TemplateColor> colors_;
    PageHistory history_;
    GenerationResult result_;
    // Set while a handler or the generation runs; the handlers that check it return at once, which
    // stops them from triggering each other.
    bool busy_ = false;
};

TTemplatesForm::TTemplatesForm(base::FileSystem& fs, base::ProcessRunner& runner, ScriptFiles& scripts)
    : fs_(fs), runner_(runner), scripts_(scripts) {
    // This setting is application-wide and lasts until Free sets the pause to 500; the destructor
    // does not change it.
    ui::Application::Get().SetHintPauseMs(0);
}

TTemplatesForm::~TTemplatesForm() = default;

// Null until RunTemplate has created a wizard, and again after Free. A finished run keeps its
// window object until the next run replaces it.
ui::Form* TTemplatesForm::Window() {
    return wizard_ ? &wizard_->Window() : nullptr;
}

// Loads and parses the template, runs the wizard and returns the generated text. A missing or
// empty template, a parse error and a cancelled or unfinished run all return an empty string and
// leave errorLine and filesToOpen untouched.
std::string TTemplatesForm::RunTemplate(std::string_view templatePath, int32_t headerLines,
                                        std::string_view destination, int32_t& errorLine, std::string& filesToOpen) {
    const std::string path(templatePath);
    if (!fs_.IsFile(path)) {
        PlainMessage("File not found");
        return {};
    }
    std::vector<std::string> lines = LoadTemplate(fs_, path);
    if (lines.empty()) return {};

    GenerationSetup setup;
    setup.playerPath = playerPath;
    setup.templateFolder = FolderOf(path);
    const std::string destinationText(destination);
    // An existing file is the target itself and its folder is taken from the path. Anything else
    // is read as a folder, so C:\work becomes C:\work\, and an empty destination means the current
    // folder.
    if (!destinationText.empty() && fs_.IsFile(destinationText)) {
        setup.destinationFile = destinationText;
        setup.destinationFolder = FolderOf(destinationText);
    } else {
        setup.destinationFolder = WithSeparator(destinationText.empty() ? CurrentFolder() : destinationText);
    }

    base::Result<ParsedTemplate> parsed =
        ParseTemplate({std::move(lines), setup.templateFolder, headerLines, setup.destinationFile});
    if (!parsed) {
        PlainMessage(parsed.Message());
        return {};
    }
    // A wizard left from an earlier run is destroyed only after the new one has been constructed.
    wizard_ = std::make_unique<Wizard>(fs_, runner_, scripts_, std::move(*parsed), std::move(setup), sourceFolder);
    if (!wizard_->Run()) return {};
    errorLine = wizard_->Result().errorLine;
    filesToOpen = wizard_->OpenFiles();
    return wizard_->Result().text;
}

// Ends the use of the form: restores the hint pause and destroys the wizard with its window.
// Pointers obtained from Window are invalid afterwards, while the strings RunTemplate returned are
// copies and stay usable.
void TTemplatesForm::Free() {
    ui::Application::Get().SetHintPauseMs(500);
    wizard_.reset();
}

}  // namespace templates
