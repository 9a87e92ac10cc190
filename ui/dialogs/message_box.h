// What the editor's message box shows and answers, without a window: its
// title in the current language, its buttons in their fixed order with
// their results, and which button Enter and Escape press.
#ifndef ORBELIN_UI_DIALOGS_MESSAGE_BOX_H
#define ORBELIN_UI_DIALOGS_MESSAGE_BOX_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/locale/locale.h"

namespace dialogs {

enum class DialogType : uint8_t {
    kWarning = 0,
    kError = 1,
    kInformation = 2,
    kConfirmation = 3,
    kCustom = 4
};
inline constexpr int kDialogTypeCount = 5;

// One bit per button.
using ButtonSet = uint16_t;
inline constexpr ButtonSet kButtonYes = 1u << 0;
inline constexpr ButtonSet kButtonNo = 1u << 1;
inline constexpr ButtonSet kButtonOk = 1u << 2;
inline constexpr ButtonSet kButtonCancel = 1u << 3;
inline constexpr ButtonSet kButtonAbort = 1u << 4;
inline constexpr ButtonSet kButtonRetry = 1u << 5;
inline constexpr ButtonSet kButtonIgnore = 1u << 6;
inline constexpr ButtonSet kButtonAll = 1u << 7;
inline constexpr ButtonSet kButtonNoToAll = 1u << 8;
inline constexpr ButtonSet kButtonYesToAll = 1u << 9;
// The sets the editor uses.
inline constexpr ButtonSet kButtonsOk = kButtonOk;                                        // 4
inline constexpr ButtonSet kButtonsYesNo = kButtonYes | kButtonNo;                        // 3
inline constexpr ButtonSet kButtonsOkCancel = kButtonOk | kButtonCancel;                  // 12
inline constexpr ButtonSet kButtonsYesNoCancel = kButtonYes | kButtonNo | kButtonCancel;  // 11

// Modal results, as the Windows dialog ids number them.
inline constexpr int kResultOk = 1;
inline constexpr int kResultCancel = 2;
inline constexpr int kResultAbort = 3;
inline constexpr int kResultRetry = 4;
inline constexpr int kResultIgnore = 5;
inline constexpr int kResultYes = 6;
inline constexpr int kResultNo = 7;
inline constexpr int kResultAll = 8;
inline constexpr int kResultNoToAll = 9;
inline constexpr int kResultYesToAll = 10;
// What the window's close button gives, whatever the buttons.
inline constexpr int kResultClosed = kResultCancel;

// The locale section of the five titles, entry number = dialog type.
inline constexpr std::string_view kTitleSection = "CustomDialogs";

struct MessageButton {
    ButtonSet bit;
    std::string_view caption;  // never translated
    int result;
};

struct MessageBoxPlan {
    std::string title;
    std::vector<MessageButton> buttons;  // in the order shown
    int defaultButton = -1;              // pressed by Enter; -1 for none
    int cancelButton = -1;               // pressed by Escape; -1 for none
};

std::string_view EnglishTitle(DialogType type);

// The five titles in the language: English for "English" (no library is
// read); otherwise each the language's translation, or English where it
// has none.
std::array<std::string, kDialogTypeCount> MessageTitles(std::string_view language, locale::Locale& locale);

// The box for the type and button set. Buttons go Yes, No, OK, Cancel, then
// Abort, Retry, Ignore, All, No to all, Yes to all; bits beyond those show
// nothing. Enter presses OK, else Yes; Escape presses Cancel, else No, else
// OK.
MessageBoxPlan PlanMessageBox(DialogType type, ButtonSet buttons,
                              const std::array<std::string, kDialogTypeCount>& titles);

// Where the box puts its parts, in pixels of its client area. Spacing is
// measured in dialog units of the box's font, so the box grows with it.
struct DialogUnits {
    int x;  // the font's average character width
    int y;  // the font's character height
};
struct BoxRect {
    int left, top, width, height;
    bool operator==(const BoxRect&) const = default;
};
struct MessageBoxLayout {
    int clientWidth = 0;
    int clientHeight = 0;
    BoxRect icon{};  // empty without an icon
    BoxRect text{};
    std::vector<BoxRect> buttons;
};
inline constexpr int kMessageIconSize = 32;

// textWidth and textHeight: the message as the font breaks it within half
// the screen's width; widestCaption: the widest button caption in pixels.
MessageBoxLayout LayoutMessageBox(int textWidth, int textHeight, bool hasIcon, int buttonCount,
                                  int widestCaption, DialogUnits units);

}  // namespace dialogs

#endif
