// The message box under wine: its title, buttons and result for each type
// and button set, pressed by Enter, Escape, a click or the close button.
#include "ui/dialogs/message_dialog_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/dialogs/dialog_test_support_win.h"
#include "ui/harness/harness_win.h"
#include "ui/locale/locale.h"
#include "ui/win/application_win.h"
#include "ui/win/form_win.h"

namespace dialogs {
namespace {

using testing_support::ButtonTexts;
namespace harness = ui::harness;

enum class Act { kEnter, kEscape, kCloseButton, kClick };

// Runs on the thread that shows the box, since GetFocus sees only the calling thread's focus. The
// button name matters for kClick alone.
void Perform(HWND box, Act act, const std::string& button) {
    switch (act) {
        case Act::kEnter:
            // The key goes to the control that has the focus, as from a keyboard, not to the box
            // itself. This way the test also covers how the form turns Enter and Escape into
            // button presses.
            harness::PressKey(GetFocus(), VK_RETURN);
            break;
        case Act::kEscape:
            harness::PressKey(GetFocus(), VK_ESCAPE);
            break;
        case Act::kCloseButton:
            // What the close button in the title bar sends. Posting it lets the callback return
            // before the box starts to close.
            PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case Act::kClick:
            harness::Click(harness::FindChildWindow(box, "Button", button));
            break;
    }
}

// What a box showed while it was up, kept for the checks after it has closed.
struct Seen {
    std::string title;
    std::vector<std::string> buttons;
    HWND box = nullptr;
};

// Shows the box, records what it shows once it is up, and answers it.
int Answer(const std::function<int()>& show, Act act, const std::string& button, Seen& seen) {
    // Set up before show(), which doesn't return until the box is answered. The callback runs
    // inside that call, so capturing the arguments by reference is fine.
    harness::WhenWindowShown(std::string(kMessageFormClass), [&](HWND box) {
        // Recorded before the answer, which may close the box and take its windows with it.
        seen = {harness::WindowText(box), ButtonTexts(box), box};
        Perform(box, act, button);
    });
    return show();
}

// Handed to ShowMessageBox directly, so the tests that use it depend neither on the registry nor
// on a language library.
const std::array<std::string, kDialogTypeCount> kEnglishTitles{"Warning", "Error", "Information",
                                                               "Confirmation", "Dialog"};

TEST(CustomMessageDlg, ShowsTitleAndButtonsAndAnswersForEachType) {
    using Names = std::vector<std::string>;
    // Here click names the button to press and is ignored unless act is kClick; result is the
    // number that the dialog must return.
    struct Case {
        DialogType type;
        ButtonSet buttons;
        Act act;
        const char* click;
        const char* title;
        Names captions;
        int result;
    };
    // The close button is set apart from Escape: on a Yes and No box Escape presses No and gives
    // 7, while closing gives 2 although there is no Cancel. Likewise a lone OK gives 1 on Escape
    // and 2 on closing.
    const Case cases[] = {
        {DialogType::kWarning, kButtonsYesNoCancel, Act::kEscape, "", "Warning", {"Yes", "No", "Cancel"}, 2},
        {DialogType::kWarning, kButtonsYesNo, Act::kEscape, "", "Warning", {"Yes", "No"}, 7},
        {DialogType::kError, kButtonsOk, Act::kEscape, "", "Error", {"OK"}, 1},
        {DialogType::kInformation, kButtonsOk, Act::kCloseButton, "", "Information", {"OK"}, 2},
        {DialogType::kConfirmation, kButtonsYesNo, Act::kCloseButton, "", "Confirmation", {"Yes", "No"}, 2},
        {DialogType::kConfirmation,
         kButtonsYesNoCancel,
         Act::kClick,
         "No",
         "Confirmation",
         {"Yes", "No", "Cancel"},
         7},
        {DialogType::kWarning,
         kButtonsYesNoCancel,
         Act::kClick,
         "Yes",
         "Warning",
         {"Yes", "No", "Cancel"},
         6},
        {DialogType::kWarning, kButtonsOkCancel, Act::kEnter, "", "Warning", {"OK", "Cancel"}, 1},
        {DialogType::kConfirmation, kButtonsYesNo, Act::kEnter, "", "Confirmation", {"Yes", "No"}, 6},
        {DialogType::kCustom, kButtonsOkCancel, Act::kClick, "Cancel", "Dialog", {"OK", "Cancel"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.buttons) + " act " +
                     std::to_string(static_cast<int>(c.act)));
        Seen seen;
        const int result = Answer(
            [&] {
                // The line break in the message makes the measured text more than one line high.
                return ShowMessageBox("Save changes to\r\nintro.pq ?", c.type, c.buttons, kEnglishTitles);
            },
            c.act, c.click, seen);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.buttons, c.captions);
        EXPECT_EQ(result, c.result);
    }
}

// HKEY_CURRENT_USER points at a fresh key while the test runs, so the
// language the test stores is nobody else's.
class ScratchCurrentUser {
public:
    // The scratch key is made under the real HKEY_CURRENT_USER, and only then does the override
    // point that root at it, for this process alone. If either step fails, Ready() is false and
    // the test must not store anything, as it would reach the user's own settings.
    ScratchCurrentUser() {
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Orbelin\\Tests\\dialogs_test", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key_, nullptr);
        overridden_ = key_ != nullptr && RegOverridePredefKey(HKEY_CURRENT_USER, key_) == ERROR_SUCCESS;
    }
    ~ScratchCurrentUser() {
        // Lifted first, so that the delete below finds its path from the real root. With the
        // override still on, the path would be looked up inside the scratch key, and the key would
        // stay behind.
        if (overridden_) RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        if (key_ != nullptr) RegCloseKey(key_);
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Orbelin\\Tests\\dialogs_test");
    }
    // A copy would lift the override too early and close the same handle twice.
    ScratchCurrentUser(const ScratchCurrentUser&) = delete;
    ScratchCurrentUser& operator=(const ScratchCurrentUser&) = delete;
    bool Ready() const { return overridden_; }

    // Writes through the override to the same key and value that EditorLanguage reads. It returns
    // void because ASSERT_EQ needs that; a failed assertion leaves only this function, and the
    // calling test goes on.
    void SetLanguage(const char* language) {
        HKEY editor = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Orbelin\\Orbelin Editor", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &editor, nullptr),
                  ERROR_SUCCESS);
        // The size of a REG_SZ value counts the closing null: "Deutsch" is stored as 8 bytes.
        RegSetValueExA(editor, "language", 0, REG_SZ, reinterpret_cast<const BYTE*>(language),
                       static_cast<DWORD>(strlen(language) + 1));
        RegCloseKey(editor);
    }

private:
    HKEY key_ = nullptr;
    // True only while the root is redirected; the destructor undoes the override only then.
    bool overridden_ = false;
};

TEST(CustomMessageDlg, TitlesTheBoxInTheStoredLanguage) {
    ScratchCurrentUser user;
    // Stops before the first write if the registry isn't redirected.
    ASSERT_TRUE(user.Ready());
    // Has to come before the loop, whose first round stores a language.
    EXPECT_EQ(EditorLanguage(), "English") << "nothing stored";

    struct Case {
        const char* language;
        const char* title;
    };
    // Deutsch ships beside the test program; Klingon has no library.
    const Case cases[] = {{"Deutsch", "Fehler"}, {"Klingon", "Error"}, {"English", "Error"}};
    // English comes last, after a translated title, and so also shows that a title from an earlier
    // language doesn't linger.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        user.SetLanguage(c.language);
        EXPECT_EQ(EditorLanguage(), c.language);
        Seen seen;
        // Takes the whole path from the stored value through the process's Locale to the window's
        // title, unlike the table test, which passes its titles in.
        const int result =
            Answer([] { return CustomMessageDlg("locale file not found", DialogType::kError, kButtonsOk); },
                   Act::kEnter, "", seen);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"}) << "button captions are never translated";
        EXPECT_EQ(result, kResultOk);
    }
    locale::FreeLocaleLibrary();
}

TEST(CustomMessageDlg, IsCentredOnTheMainFormAndSizedToItsText) {
    ui::Form::CreateArgs args;
    args.className = "TOrbelinTestMain";
    args.caption = "Main";
    args.bounds = {40, 60, 0, 0};
    args.clientSize = {700, 500};
    ui::Form main(args);
    main.Show();
    // ShowMessageBox asks the application for its main form, so the form must be registered before
    // the box is shown.
    ui::Application::Get().SetMainForm(&main);

    std::string longText;
    // 60 times 34 characters, 2040 in all, far more than fits on one line of half a screen.
    for (int i = 0; i < 60; ++i) longText += "a script is running, close anyway ";
    POINT boxCentre{};
    RECT text{};
    harness::WhenWindowShown(std::string(kMessageFormClass), [&](HWND box) {
        // Measured in the callback, as the box no longer exists once ShowMessageBox returns.
        boxCentre = testing_support::Centre(box);
        GetWindowRect(harness::FindChildWindow(box, "Static"), &text);
        const std::string path = std::string(ORBELIN_SCREENSHOT_DIR) + "/message_box.png";
        EXPECT_TRUE(harness::SaveScreenshot(box, path));
        harness::PressKey(GetFocus(), VK_ESCAPE);
    });
    EXPECT_EQ(ShowMessageBox(longText, DialogType::kWarning, kButtonsYesNoCancel, kEnglishTitles),
              kResultCancel);
    // The form is a local of this test; without the reset the application would keep a pointer to
    // it after it is destroyed.
    ui::Application::Get().SetMainForm(nullptr);

    const POINT mainCentre = testing_support::Centre(main.Handle());
    // One pixel of play, because halving an odd width or height loses half a pixel.
    EXPECT_NEAR(boxCentre.x, mainCentre.x, 1);
    EXPECT_NEAR(boxCentre.y, mainCentre.y, 1);
    // Broken into lines no wider than half the screen.
    EXPECT_LE(text.right - text.left, GetSystemMetrics(SM_CXSCREEN) / 2);
    EXPECT_GT(text.bottom - text.top, 20);
}

}  // namespace
}  // namespace dialogs
