// The editor's options dialog under wine: the highlighting page changes a
// class through its check boxes and the system's colour dialog, the
// templates page adds, refuses, changes and deletes templates; OK hands the
// working copies back and the parser itself stays as it was. A screenshot
// of each page.
#include "ui/textedit/editor_options_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui/harness/harness_win.h"

namespace textedit {
namespace {

namespace harness = ui::harness;

std::string Screenshot(const std::string& name) {
    return std::string(ORBELIN_SCREENSHOT_DIR) + "/" + name;
}

// The colour dialog's red, green and blue edits.
constexpr int kRedEdit = 706;

HWND ChildNamed(HWND dialog, std::string_view className, std::string_view text = {}) {
    return harness::FindChildWindow(dialog, className, text);
}

void SetText(HWND edit, const std::string& text) {
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// LB_SETCURSEL moves the selection without telling the parent, so the LBN_SELCHANGE that a user's
// click would cause is sent by hand. The control's ID goes in the low word of the WPARAM and the
// notification code in the high word.
void SelectListItem(HWND list, int index) {
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

KeywordTable Words() {
    KeywordTable words;
    words.Add("procedure", TokenClass::kInstruction);
    words.Add("endprocedure", TokenClass::kInstruction);
    words.Add("terminal", TokenClass::kObject);
    words.Add("print", TokenClass::kProperty);
    return words;
}

TEST(EditorOptionsDialog, TheHighlightingPageChangesAClassThroughTheColourDialog) {
    Parser custom(BuiltInPreset(4));
    custom.SetKeywords(Words());
    // A copy, not a reference, so the comparisons at the end of the test measure against the style
    // as it was before the dialog opened.
    const ParserStyle before = custom.Style();
    EditorOptionsDialog dialog(EditorOptionsPage::kHighlighting, custom);
    bool shot = false;
    // The handler is registered before Execute(), because the steps inside it, up to the click on
    // OK, have to run while Execute() is still showing the form.
    harness::WhenWindowShown(std::string(kEditorOptionsClass), [&](HWND form) {
        HWND classes = ChildNamed(form, "ListBox");
        SelectListItem(classes, 4);  // "String": bold in the Custom look
        EXPECT_EQ(SendMessageA(ChildNamed(form, "Button", "Bold"), BM_GETCHECK, 0, 0), BST_CHECKED);
        // Bold starts checked and Italic is expected to start clear, so one click on each gives
        // bold off and italic on.
        harness::Click(ChildNamed(form, "Button", "Bold"));
        harness::Click(ChildNamed(form, "Button", "Italic"));
        // #32770 is the class Windows gives its standard dialog boxes. The handler is set up
        // before the click on the square, so that it is already waiting when the colour dialog
        // appears.
        harness::WhenWindowShown("#32770", [](HWND colours) {
            SetText(GetDlgItem(colours, kRedEdit), "18");
            SetText(GetDlgItem(colours, kRedEdit + 1), "52");
            SetText(GetDlgItem(colours, kRedEdit + 2), "86");
            harness::Click(GetDlgItem(colours, IDOK));
        });
        // The square at the top of the class controls: the text colour.
        HWND square = nullptr;
        // The squares have no text to search by, so the first visible child with a 40 by 20 client
        // area is taken. The callback must convert to a plain function pointer and so cannot
        // capture; the result travels through the LPARAM, and returning FALSE ends the enumeration
        // at the first match.
        EnumChildWindows(
            form,
            [](HWND child, LPARAM found) -> BOOL {
                RECT r{};
                GetClientRect(child, &r);
                if (r.right == 40 && r.bottom == 20 && IsWindowVisible(child)) {
                    *reinterpret_cast<HWND*>(found) = child;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&square));
        ASSERT_NE(square, nullptr);
        harness::Click(square);
        // The screenshot and the click on OK wait until the colour dialog has closed, so that the
        // chosen colour has reached the form before its picture is taken.
        harness::WhenWindowGone("#32770", [&, form] {
            harness::PumpUntilIdle(300);
            shot = harness::SaveScreenshot(form, Screenshot("editor_options_highlighting.png"));
            harness::Click(ChildNamed(form, "Button", "OK"));
        });
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(shot);
    TokenStyle want = before.classes[4];
    want.bold = false;
    want.italic = true;
    want.text = RGB(18, 52, 86);
    EXPECT_EQ(dialog.Style().classes[4], want);
    // With class 4 put back to its old value the whole style must equal the old one, which shows
    // that no other class and no font setting changed.
    ParserStyle rest = dialog.Style();
    rest.classes[4] = before.classes[4];
    EXPECT_EQ(rest, before);
    EXPECT_EQ(custom.Style(), before);  // the caller applies the result
}

TEST(EditorOptionsDialog, TheTemplatesPageEditsTheListAndRefusesWhatItCannotKeep) {
    Parser custom(BuiltInPreset(4));
    // Five lines make two templates: a bracketed line holds the name and the description around
    // the "|", and the lines up to the next bracketed line are the body. So "if" gets an empty
    // description and a body of two lines.
    custom.Templates().Load({"[abs | absolute value]", "abs (|)", "[if | ]", "if |", "endif"});
    EditorOptionsDialog dialog(EditorOptionsPage::kTemplates, custom);
    std::string refused;
    bool shot = false;
    harness::WhenWindowShown(std::string(kEditorOptionsClass), [&](HWND form) {
        HWND list = ChildNamed(form, "ListBox");
        EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
        SelectListItem(list, 1);
        // The edits are told apart by their contents: after the selection the name edit holds "if"
        // and the body holds its lines joined with \r\n.
        HWND name = ChildNamed(form, "Edit", "if");
        ASSERT_NE(name, nullptr);
        // A body line may not start a template of its own.
        SetText(name, "loop");
        SetText(ChildNamed(form, "Edit", "if |\r\nendif"), "repeat\r\n[x]");
        harness::Click(ChildNamed(form, "Button", "Add"));
        // No window of this class is expected, so there is nothing to wait for; the call only puts
        // the next step into a callback of its own, after the click on Add. The two nested calls
        // below do the same.
        harness::WhenWindowGone("#never-shown", [&, form, name] {
            harness::PumpUntilIdle(200);
            refused = harness::WindowText(
                ChildNamed(form, "Static", "A line of a template cannot begin with \"[\""));
            // The memo is found by the refused text, so this also relies on the refusal leaving
            // the user's input in place. The name "loop" is not typed again for the second Add
            // either.
            HWND body = ChildNamed(form, "Edit", "repeat\r\n[x]");
            SetText(body, "repeat\r\n  |\r\nuntil");
            harness::Click(ChildNamed(form, "Button", "Add"));
            harness::WhenWindowGone("#never-shown", [&, form, name] {
                harness::PumpUntilIdle(200);
                // Entry 0 is "abs", so "if" and the new "loop" are what remains.
                SelectListItem(ChildNamed(form, "ListBox"), 0);
                harness::Click(ChildNamed(form, "Button", "Delete"));
                harness::WhenWindowGone("#never-shown", [&, form] {
                    harness::PumpUntilIdle(200);
                    shot = harness::SaveScreenshot(form, Screenshot("editor_options_templates.png"));
                    harness::Click(ChildNamed(form, "Button", "OK"));
                });
            });
        });
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(shot);
    EXPECT_EQ(refused, "A line of a template cannot begin with \"[\"");
    const std::vector<CodeTemplate> want = {{"if", "", "if |\r\nendif"},
                                            {"loop", "", "repeat\r\n  |\r\nuntil"}};
    EXPECT_EQ(dialog.Templates().All(), want);
    EXPECT_EQ(custom.Templates().All().size(), 2u);  // the caller applies the result
}

}  // namespace
}  // namespace textedit
