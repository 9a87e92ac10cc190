// The message box as a form of the ui layer: the type's system icon, the
// message broken to at most half the screen's width, and the buttons of the
// set centred below, sized from the dialog units of the box's font.
#include "ui/dialogs/message_dialog_win.h"

#include <windows.h>

#include <memory>
#include <optional>

#include "ui/locale/locale.h"
#include "ui/win/application_win.h"
#include "ui/win/button_win.h"
#include "ui/win/form_win.h"
#include "ui/win/registry_win.h"
#include "ui/win/static_win.h"

namespace dialogs {
namespace {

// Posted once the modal loop runs, so the default button has the focus
// when the user first presses a key.
constexpr UINT kFocusDefaultMessage = WM_APP + 0x0D10;

// The system icon of each type; none for a custom box.
LPCSTR IconOf(DialogType type) {
    // A value outside the enum matches no case and also ends at nullptr, which agrees with the
    // plan treating it as a custom box. The caller takes nullptr to mean a box without an icon.
    switch (type) {
        case DialogType::kWarning:
            return IDI_EXCLAMATION;
        case DialogType::kError:
            return IDI_HAND;
        case DialogType::kInformation:
            return IDI_ASTERISK;
        case DialogType::kConfirmation:
            return IDI_QUESTION;
        case DialogType::kCustom:
            break;
    }
    return nullptr;
}

// What LayoutMessageBox needs to know about the font and the texts, in pixels.
struct TextMeasures {
    DialogUnits units{};
    SIZE message{};
    int widestCaption = 0;
};

TextMeasures Measure(HWND window, const ui::Font& font, std::string_view message,
                     const MessageBoxPlan& plan) {
    TextMeasures measures;
    HDC dc = GetDC(window);
    // Without the form's font selected, the sizes would be those of the context's default font and
    // not fit what is drawn.
    HGDIOBJ old = SelectObject(dc, ui::FontHandle(font));

    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE alphabet{};
    // The 52 letters without the closing null. Their mean width, rounded down, is the horizontal
    // base unit: a total of 323 pixels gives 6.
    GetTextExtentPoint32A(dc, kAlphabet, 52, &alphabet);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    measures.units = {alphabet.cx / 52, metrics.tmHeight};

    // DrawTextA is told to find the end itself (-1), which needs a closing null that a string_view
    // need not have.
    const std::string text(message);
    // Only the width matters on the way in. DT_CALCRECT draws nothing: it lengthens the rectangle
    // to hold the broken lines, and narrows it when the text needs less.
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0};
    // DT_NOPREFIX measures an "&" in the message, say in a file name, as a character and not as an
    // underline mark.
    DrawTextA(dc, text.c_str(), -1, &r, DT_EXPANDTABS | DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    measures.message = {r.right - r.left, r.bottom - r.top};

    for (const MessageButton& button : plan.buttons) {
        const std::string caption(button.caption);
        RECT c{0, 0, 0, 0};
        DrawTextA(dc, caption.c_str(), -1, &c, DT_CALCRECT | DT_LEFT | DT_SINGLELINE);
        measures.widestCaption = std::max(measures.widestCaption, static_cast<int>(c.right - c.left));
    }
    // The font is swapped out before the context is released, so the context doesn't keep it
    // selected.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return measures;
}

ui::Rect ToRect(const BoxRect& box) {
    return {box.left, box.top, box.width, box.height};
}

}  // namespace

std::string EditorLanguage() {
    std::optional<ui::RegistryKey> key = ui::RegistryKey::Create(HKEY_CURRENT_USER, kEditorKey);
    if (!key) return std::string(locale::kEnglish);
    std::optional<std::string> language = key->ReadString(kLanguageValue);
    // The stored name is passed on unchecked. One without a library still gives usable titles,
    // since MessageTitles falls back to English.
    return language ? *language : std::string(locale::kEnglish);
}

// The language is read again on each call, so a change in the registry shows in the next box.
int CustomMessageDlg(std::string_view message, DialogType type, ButtonSet buttons) {
    return ShowMessageBox(message, type, buttons, MessageTitles(EditorLanguage(), locale::ProcessLocale()));
}

int ShowMessageBox(std::string_view message, DialogType type, ButtonSet buttons,
                   const std::array<std::string, kDialogTypeCount>& titles) {
    // Planned before the form is made, because the form takes its title on creation.
    const MessageBoxPlan plan = PlanMessageBox(type, buttons, titles);

    // Sized below, once the message is measured with the form's font.
    ui::Form form(ui::Form::DialogArgs(kMessageFormClass, plan.title, {}, ui::Application::Get().MainForm()));

    // The form has to exist by now, as its window and font are what the texts are measured with.
    const TextMeasures measures = Measure(form.Handle(), form.GetFont(), message, plan);
    const LPCSTR icon = IconOf(type);
    const MessageBoxLayout layout =
        LayoutMessageBox(measures.message.cx, measures.message.cy, icon != nullptr,
                         static_cast<int>(plan.buttons.size()), measures.widestCaption, measures.units);
    form.SetClientSize({layout.clientWidth, layout.clientHeight});

    if (icon != nullptr) {
        ui::Panel::CreateArgs iconArgs;
        iconArgs.name = "Image";
        iconArgs.bounds = ToRect(layout.icon);
        iconArgs.outerBevel = ui::Bevel::None;
        ui::Panel& image = form.Add<ui::Panel>(iconArgs);
        // A system icon loaded this way is shared and must not be destroyed. The handle is
        // captured by value because painting happens later, after this block has ended.
        const HICON handle = LoadIconA(nullptr, icon);
        image.onPaint = [handle](HDC dc, const ui::Rect&) {
            DrawIconEx(dc, 0, 0, handle, kMessageIconSize, kMessageIconSize, 0, nullptr, DI_NORMAL);
        };
    }

    ui::Label::CreateArgs textArgs;
    textArgs.name = "Message";
    textArgs.text = std::string(message);
    textArgs.bounds = ToRect(layout.text);
    // The label keeps the measured rectangle instead of sizing itself, and wraps within it as the
    // measuring did.
    textArgs.autoSize = false;
    textArgs.wordWrap = true;
    form.Add<ui::Label>(textArgs);

    // Stays null for a set with neither OK nor Yes, such as Abort and Retry. The pointer is kept
    // while more buttons are added, so it relies on Add leaving earlier controls where they are.
    ui::Button* defaultButton = nullptr;
    for (size_t i = 0; i < plan.buttons.size(); ++i) {
        const MessageButton& spec = plan.buttons[i];
        ui::Button::CreateArgs buttonArgs;
        buttonArgs.name = std::string(spec.caption);
        buttonArgs.text = std::string(spec.caption);
        buttonArgs.bounds = ToRect(layout.buttons[i]);
        // The button's result travels through the form's modal result and is cast back to an int
        // at the end.
        buttonArgs.modalResult = static_cast<ui::ModalResult>(spec.result);
        // With a planned index of -1 no i matches, and no button is marked.
        buttonArgs.isDefault = static_cast<int>(i) == plan.defaultButton;
        buttonArgs.isCancel = static_cast<int>(i) == plan.cancelButton;
        ui::Button& button = form.Add<ui::Button>(buttonArgs);
        if (buttonArgs.isDefault) defaultButton = &button;
    }

    if (defaultButton != nullptr) {
        form.onShow = [&form] { PostMessageA(form.Handle(), kFocusDefaultMessage, 0, 0); };
        // Answers only its own message; false leaves the others to the form's usual handling.
        form.onMessage = [defaultButton](UINT msg, WPARAM, LPARAM, LRESULT& result) {
            if (msg != kFocusDefaultMessage) return false;
            defaultButton->SetFocus();
            result = 0;
            return true;
        };
    }
    // Blocks until the box is answered, so the handlers' captures of the form and the button stay
    // valid for as long as they can run.
    return static_cast<int>(form.ShowModal());
}

}  // namespace dialogs
