// The message box's titles, buttons and keys.
#include "ui/dialogs/message_box.h"

#include <algorithm>

namespace dialogs {
namespace {

constexpr std::array<std::string_view, kDialogTypeCount> kEnglishTitles = {
    "Warning", "Error", "Information", "Confirmation", "Dialog",
};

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
    for (const ButtonSet bit : bits) {
        const auto found = std::ranges::find(buttons, bit, &MessageButton::bit);
        if (found != buttons.end()) return static_cast<int>(found - buttons.begin());
    }
    return -1;
}

// A type byte beyond the five known ones is shown as a custom box.
size_t TypeIndex(DialogType type) {
    return std::min(static_cast<size_t>(type), static_cast<size_t>(DialogType::kCustom));
}

}  // namespace

std::string_view EnglishTitle(DialogType type) {
    return kEnglishTitles[TypeIndex(type)];
}

std::array<std::string, kDialogTypeCount> MessageTitles(std::string_view language, locale::Locale& locale) {
    std::array<std::string, kDialogTypeCount> titles;
    for (int type = 0; type < kDialogTypeCount; ++type) {
        const std::string_view english = kEnglishTitles[static_cast<size_t>(type)];
        std::string translated;
        if (language != locale::kEnglish) translated = locale.GetLocaleString(language, kTitleSection, type);
        titles[static_cast<size_t>(type)] = translated.empty() ? std::string(english) : std::move(translated);
    }
    return titles;
}

MessageBoxPlan PlanMessageBox(DialogType type, ButtonSet buttons,
                              const std::array<std::string, kDialogTypeCount>& titles) {
    MessageBoxPlan plan;
    plan.title = titles[TypeIndex(type)];
    for (const MessageButton& button : kButtonOrder) {
        if ((buttons & button.bit) != 0) plan.buttons.push_back(button);
    }
    plan.defaultButton = FirstOf(plan.buttons, {kButtonOk, kButtonYes});
    plan.cancelButton = FirstOf(plan.buttons, {kButtonCancel, kButtonNo, kButtonOk});
    return plan;
}

}  // namespace dialogs
