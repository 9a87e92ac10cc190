/*
 * Checks how a message box is planned, titled and laid out, all without opening a window. The
 * title and plan tests run a Locale over language texts held in memory: MessageTitles draws the
 * five titles from it, and PlanMessageBox combines them with a type and a button set. The tests
 * then follow the plan's button indexes to the results that Enter and Escape would give. The
 * layout test needs no locale; it passes pixel sizes to LayoutMessageBox and compares the
 * rectangles.
 */
#include "ui/dialogs/message_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/locale/memory_language_folder.h"

namespace {

using namespace dialogs;

std::vector<std::string> Captions(const MessageBoxPlan& plan) {
    std::vector<std::string> captions;
    for (const MessageButton& button : plan.buttons) captions.emplace_back(button.caption);
    return captions;
}

// The result Enter, Escape or a click on a caption gives; 0 for a key that
// presses nothing.
int ResultOf(const MessageBoxPlan& plan, int index) {
    // 0 is none of the button results, so "presses nothing" can't be mistaken for a press.
    return index < 0 ? 0 : plan.buttons[static_cast<size_t>(index)].result;
}

// The locale owns the folder; the raw pointer is for filling it. The log is declared first and so
// is destroyed last, after the folder that was given it.
struct TitleFixture {
    locale::MemoryFolderLog log;
    locale::MemoryLanguageFolder* folder = nullptr;
    std::unique_ptr<locale::Locale> locale;

    TitleFixture() {
        auto owned = std::make_unique<locale::MemoryLanguageFolder>(log);
        // Taken before the move below, which leaves owned empty.
        folder = owned.get();
        // A marker that must not turn up: English titles come from the built-in table, so seeing
        // this text would mean the library had been read.
        folder->Put("English", "[CustomDialogs]\r\n[0] = 'Not built in';\r\n");
        // Entry 3 is empty and entries 2 and 4 are absent, so both ways of lacking a translation
        // are covered.
        folder->Put("Deutsch", "[CustomDialogs]\r\n[0] = 'Warnung';\r\n[1] = 'Fehler';\r\n[3] = '';\r\n");
        folder->Put("Nederlands", "[Main]\r\n[1] = 'Naamloos';\r\n");
        locale = std::make_unique<locale::Locale>(std::move(owned));
    }
};

TEST(PlanMessageBox, ShowsTheButtonsOfEachSetWithTheirKeys) {
    using Names = std::vector<std::string>;
    struct Case {
        ButtonSet set;
        Names captions;
        int enter;
        int escape;
    };
    // The mixed sets name their bits out of order on purpose: Retry | Abort still shows Abort
    // first. 0x8000 lies beyond the ten known bits. A 0 under enter or escape means that the key
    // presses no button.
    const Case cases[] = {
        {kButtonsOk, Names{"OK"}, kResultOk, kResultOk},
        {kButtonsYesNo, Names{"Yes", "No"}, kResultYes, kResultNo},
        {kButtonsOkCancel, Names{"OK", "Cancel"}, kResultOk, kResultCancel},
        {kButtonsYesNoCancel, Names{"Yes", "No", "Cancel"}, kResultYes, kResultCancel},
        {kButtonCancel | kButtonYes, Names{"Yes", "Cancel"}, kResultYes, kResultCancel},
        {kButtonRetry | kButtonAbort, Names{"Abort", "Retry"}, 0, 0},
        {kButtonYesToAll | kButtonAll | kButtonNoToAll | kButtonIgnore,
         Names{"Ignore", "All", "NoToAll", "YesToAll"}, 0, 0},
        {0x8000, Names{}, 0, 0},
    };
    TitleFixture f;
    const auto titles = MessageTitles(locale::kEnglish, *f.locale);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const MessageBoxPlan plan = PlanMessageBox(DialogType::kWarning, c.set, titles);
        EXPECT_EQ(Captions(plan), c.captions);
        EXPECT_EQ(ResultOf(plan, plan.defaultButton), c.enter);
        EXPECT_EQ(ResultOf(plan, plan.cancelButton), c.escape);
    }
}

TEST(PlanMessageBox, ClicksGiveTheStandardResults) {
    TitleFixture f;
    const auto titles = MessageTitles(locale::kEnglish, *f.locale);
    // 0x3FF is the ten lowest bits, one for each button there is.
    const MessageBoxPlan plan = PlanMessageBox(DialogType::kConfirmation, 0x3FF, titles);
    std::vector<int> results;
    for (const MessageButton& button : plan.buttons) results.push_back(button.result);
    // Written as plain numbers, in the order shown, so that renumbering a constant fails here
    // instead of changing both sides alike.
    EXPECT_EQ(results, (std::vector<int>{6, 7, 1, 2, 3, 4, 5, 8, 9, 10}));
    EXPECT_EQ(kResultClosed, 2);
}

TEST(MessageTitles, TranslatesEachTitleOrKeepsTheEnglishOne) {
    using Titles = std::array<std::string, kDialogTypeCount>;
    const Titles english{"Warning", "Error", "Information", "Confirmation", "Dialog"};
    struct Case {
        const char* language;
        Titles want;
    };
    const Case cases[] = {
        {"English", english},
        {"Deutsch", Titles{"Warnung", "Fehler", "Information", "Confirmation", "Dialog"}},
        {"Nederlands", english},  // no section "CustomDialogs"
        {"Klingon", english},     // no library
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Made anew for each language, so the log holds only what this case opened.
        TitleFixture f;
        EXPECT_EQ(MessageTitles(c.language, *f.locale), c.want);
        if (std::string_view(c.language) == "English") {
            EXPECT_TRUE(f.log.opened.empty()) << "English reads no library";
        }
    }
}

TEST(PlanMessageBox, TitlesTheBoxByItsType) {
    TitleFixture f;
    const auto titles = MessageTitles("Deutsch", *f.locale);
    EXPECT_EQ(PlanMessageBox(DialogType::kError, kButtonsOk, titles).title, "Fehler");
    EXPECT_EQ(PlanMessageBox(DialogType::kCustom, kButtonsOk, titles).title, "Dialog");
    // The enum is stored in a byte, so it can hold a 9; it is treated as kCustom, 4.
    EXPECT_EQ(PlanMessageBox(static_cast<DialogType>(9), kButtonsOk, titles).title, "Dialog");
    // The buttons keep their English names in every language.
    EXPECT_EQ(Captions(PlanMessageBox(DialogType::kWarning, kButtonsYesNoCancel, titles)),
              (std::vector<std::string>{"Yes", "No", "Cancel"}));
}

TEST(LayoutMessageBox, SizesTheBoxToItsTextAndCentresTheButtons) {
    // With these units the margins are 8 * 6 / 4 = 12 across and 8 * 13 / 8 = 13 down, the spacing
    // is 15 and 16 (10 * 13 / 8, rounded down), and the button gap is 6.
    const DialogUnits units{6, 13};  // MS Sans Serif, 11 pixels
    // A short text: the buttons set the width; the icon sets the height.
    const MessageBoxLayout small = LayoutMessageBox(60, 13, true, 3, 30, units);
    EXPECT_EQ(small.icon, (BoxRect{12, 13, 32, 32}));
    EXPECT_EQ(small.text, (BoxRect{12 + 32 + 15, 13, 60, 13}));
    ASSERT_EQ(small.buttons.size(), 3u);
    EXPECT_EQ(small.buttons[0].width, 75) << "50 dialog units at least";
    // The buttons need 237 pixels, more than the 60 + 32 + 15 = 107 of text and icon, so the box
    // is 261 wide.
    EXPECT_EQ(small.clientWidth, 3 * 75 + 2 * 6 + 2 * 12);
    EXPECT_EQ(small.buttons[0].left, 12);
    // The right margin equals the left one, so the row is centred.
    EXPECT_EQ(small.buttons[2].left + small.buttons[2].width, small.clientWidth - 12);
    // The icon's 32 pixels outdo the 13 of the text, so the buttons start at 61.
    EXPECT_EQ(small.buttons[0].top, 13 + 32 + 16);
    EXPECT_EQ(small.clientHeight, 13 + 32 + 16 + 22 + 13);

    // A long text without an icon: the text sets the width, the buttons
    // stay centred under it and grow with a wide caption.
    const MessageBoxLayout wide = LayoutMessageBox(400, 39, false, 1, 90, units);
    EXPECT_EQ(wide.icon, (BoxRect{}));
    EXPECT_EQ(wide.text, (BoxRect{12, 13, 400, 39}));
    EXPECT_EQ(wide.clientWidth, 424);
    // The caption of 90 plus 8 exceeds the minimum of 75. The button then starts at 326 / 2 = 163,
    // and its top is 68.
    EXPECT_EQ(wide.buttons[0], (BoxRect{(424 - 98) / 2, 13 + 39 + 16, 98, 22}));
}

}  // namespace
