// The message box's titles, buttons and keys.
#include "ui/dialogs/message_box.h"

#include <algorithm>

#include "ui/locale/form_texts.h"

namespace dialogs {
namespace {

// Indexed by the value of DialogType, so the order here must follow the enum.
constexpr std::array<std::string_view, kDialogTypeCount> kEnglishTitles = {
    "Warning", "Error", "Information", "Confirmation", "Dialog",
};

// The order of the rows is the order on screen, whatever the bit values. Bit and result are
// numbered apart: Yes is bit 1 but result 6.
constexpr MessageButton kButtonOrder[] = {
    {kButtonYes, "Yes", kResultYes},
    {kButtonNo, "No", kResultNo},
    {kButtonOk, "OK", kResultOk},
    {kButtonCancel, "Cancel", kResultCancel},
    {kButtonAbort, "Abort", kResultAbort},
    {kButtonRetry, "Retry", kResultRetry},
    {kButtonIgnore, "Ignore", kResultIgnore},
    {kButtonAll, "All", kResultAll},
    {kButtonNoToAll, "NoToAll", kResultNoToAll},
    {kButtonYesToAll, "YesToAll", kResultYesToAll},
};

// The index in buttons of the first of the bits present, or -1.
int FirstOf(const std::vector<MessageButton>& buttons, std::initializer_list<ButtonSet> bits) {
    // The order of bits decides, not the place in the box: for {OK, Yes} among the buttons Yes,
    // No, OK the answer is 2, not 0.
    for (const ButtonSet bit : bits) {
        const auto found = std::ranges::find(buttons, bit, &MessageButton::bit);
        if (found != buttons.end()) return static_cast<int>(found - buttons.begin());
    }
    return -1;
}

// A type byte beyond the five known ones is shown as a custom box.
size_t TypeIndex(DialogType type) {
    // The clamp also keeps the index inside the arrays of titles: a type of 9 becomes 4.
    return std::min(static_cast<size_t>(type), static_cast<size_t>(DialogType::kCustom));
}

}  // namespace

std::string_view EnglishTitle(DialogType type) {
    return kEnglishTitles[TypeIndex(type)];
}

std::array<std::string, kDialogTypeCount> MessageTitles(std::string_view language, locale::Locale& locale) {
    std::array<std::string, kDialogTypeCount> titles;
    for (int type = 0; type < kDialogTypeCount; ++type) {
        // The type serves both as the entry number in the section and as the index of the English
        // fallback.
        titles[static_cast<size_t>(type)] =
            locale::Localize(locale, language, kTitleSection, type, kEnglishTitles[static_cast<size_t>(type)]);
    }
    return titles;
}

MessageBoxPlan PlanMessageBox(DialogType type, ButtonSet buttons,
                              const std::array<std::string, kDialogTypeCount>& titles) {
    MessageBoxPlan plan;
    plan.title = titles[TypeIndex(type)];
    for (const MessageButton& button : kButtonOrder) {
        // A bit without a row is passed over, so a set such as 0x8000 gives a plan without buttons
        // and leaves both key indexes at -1.
        if ((buttons & button.bit) != 0) plan.buttons.push_back(button);
    }
    plan.defaultButton = FirstOf(plan.buttons, {kButtonOk, kButtonYes});
    plan.cancelButton = FirstOf(plan.buttons, {kButtonCancel, kButtonNo, kButtonOk});
    return plan;
}

MessageBoxLayout LayoutMessageBox(int textWidth, int textHeight, bool hasIcon, int buttonCount,
                                  int widestCaption, DialogUnits units) {
    // A dialog unit is a quarter of the average character width across and an eighth of the
    // character height down. Multiplying first keeps the rounding small: 50 units at 6 pixels give
    // 300 / 4 = 75, while 6 / 4 first would give 50.
    const auto across = [&](int dialogUnits) { return dialogUnits * units.x / 4; };
    const auto down = [&](int dialogUnits) { return dialogUnits * units.y / 8; };
    const int margin = across(8);
    const int marginTop = down(8);
    const int spacing = across(10);
    const int spacingDown = down(10);
    // All buttons share one width, that of the widest caption plus 8 pixels, but never under 50
    // units.
    const int buttonWidth = std::max(across(50), widestCaption + 8);
    const int buttonHeight = down(14);
    const int buttonGap = across(4);

    // The icon and the text beside it are sized as one block; without an icon the block is just
    // the text.
    int iconTextWidth = textWidth;
    int iconTextHeight = textHeight;
    if (hasIcon) {
        iconTextWidth += kMessageIconSize + spacing;
        iconTextHeight = std::max(iconTextHeight, kMessageIconSize);
    }
    // Without the test, an empty set would count one gap too few and give a negative width.
    const int groupWidth = buttonCount > 0 ? buttonWidth * buttonCount + buttonGap * (buttonCount - 1) : 0;

    MessageBoxLayout layout;
    layout.clientWidth = std::max(iconTextWidth, groupWidth) + margin * 2;
    layout.clientHeight = iconTextHeight + buttonHeight + spacingDown + marginTop * 2;
    if (hasIcon) layout.icon = {margin, marginTop, kMessageIconSize, kMessageIconSize};
    // The difference is the room the icon takes: 0 without one, 32 + 15 = 47 at 6 pixels a
    // character.
    layout.text = {iconTextWidth - textWidth + margin, marginTop, textWidth, textHeight};
    // When the buttons are wider than the text block, this comes out as the margin itself.
    int left = (layout.clientWidth - groupWidth) / 2;
    const int top = iconTextHeight + marginTop + spacingDown;
    for (int i = 0; i < buttonCount; ++i) {
        layout.buttons.push_back({left, top, buttonWidth, buttonHeight});
        left += buttonWidth + buttonGap;
    }
    return layout;
}

}  // namespace dialogs
