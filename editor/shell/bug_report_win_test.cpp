// The machine as the bug report describes it: the real Windows version, the
// processors and the memory.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/ascii.h"
#include "editor/shell/bug_report_win.h"
#include "ui/harness/harness_win.h"
#include "ui/win/clipboard_win.h"

namespace shell {
namespace {

TEST(ReadMachineFacts, GivesTheRealVersionAndTheHardware) {
    const MachineFacts facts = ReadMachineFacts();
    EXPECT_EQ(facts.platform, OsPlatform::kWindowsNt);
    EXPECT_GE(facts.majorVersion, 6u);
    // The system's own record, as the kernel keeps it in every process.
    const auto* shared = reinterpret_cast<const volatile ULONG*>(0x7FFE0000 + 0x26C);
    // Major and minor lie side by side as ULONGs, so index 1 reads four bytes further on. The
    // pointer is volatile because the kernel owns this memory and the compiler must not assume its
    // contents.
    EXPECT_EQ(facts.majorVersion, shared[0]);
    EXPECT_EQ(facts.minorVersion, shared[1]);
    EXPECT_GE(facts.processorCount, 1u);
    EXPECT_GT(facts.totalMemoryBytes, 0u);
    // rfind with start 0 can only match at the front, so 0 means "starts with". What follows the
    // prefix differs from machine to machine and is not checked.
    EXPECT_EQ(OperatingSystemText(facts).rfind("Microsoft Windows NT  ", 0), 0u);
    EXPECT_EQ(ProcessorText(facts).rfind("nb:", 0), 0u);
}

namespace harness = ui::harness;

// Walks the direct children only, in z-order. The "|" after each text keeps two neighbours from
// running together into a false match; a box without children gives an empty string.
std::string BoxText(HWND box) {
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        text.append(harness::WindowText(child)).append("|");
    return text;
}

// The "Bug info" page's two fields: the description is its only multi-line
// edit, the short comment the other edit beside it.
struct ProblemFields {
    HWND comment = nullptr;
    HWND description = nullptr;
};
// Works in two passes, because other pages may hold edits too: the first searches all descendants
// for the multi-line edit, the second looks only among that edit's siblings. A field that isn't
// found stays null.
ProblemFields FindProblemFields(HWND window) {
    ProblemFields found;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            auto& fields = *reinterpret_cast<ProblemFields*>(data);
            if (!base::AsciiEqualNoCase(harness::ClassNameOf(child), "Edit")) return TRUE;
            // The enumeration goes on after a hit, so with several multi-line edits the last one
            // would win.
            if ((GetWindowLongA(child, GWL_STYLE) & ES_MULTILINE) != 0) fields.description = child;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    // Without a description there is no page to search, and both handles go back null.
    if (found.description == nullptr) return found;
    for (HWND child = GetWindow(GetParent(found.description), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (child != found.description && base::AsciiEqualNoCase(harness::ClassNameOf(child), "Edit"))
            found.comment = child;
    }
    return found;
}

// ShowModal blocks until the form closes, so the whole dialogue is queued beforehand as nested
// handlers: a refused copy, its message box, the filled fields, a second copy, its message box,
// then the close.
TEST(TBugForm, TheReportLandsOnTheClipboardOnlyWhenItIsComplete) {
    BugReportFields fields;
    fields.name = "Ann";
    fields.operatingSystem = "Microsoft Windows NT  10.0.19045  ";
    // A known text goes in first, so the report found at the end can only have come from the
    // form's own copy.
    ASSERT_TRUE(ui::SetClipboardText(nullptr, "before"));
    TBugForm form(fields, "support@orbelin.example");
    std::string missing;
    std::string done;
    bool screenshot = false;
    harness::WhenWindowShown(std::string(kBugFormClass), [&](HWND window) {
        screenshot = harness::SaveScreenshot(window, std::string(ORBELIN_SCREENSHOT_DIR).append("/bug_report.png"));
        // Without a short comment the report is refused and nothing is copied.
        harness::WhenWindowShown("TMessageForm", [&, window](HWND box) {
            missing = BoxText(box);
            harness::Click(harness::FindChildWindow(box, "Button"));
            // The next step is put off so that the first message box can close before the form
            // behind it is filled in and its button clicked again.
            harness::RunLater([&, window] {
                const ProblemFields problem = FindProblemFields(window);
                SetWindowTextA(problem.comment, "It stops");
                // A multi-line edit breaks lines at CR LF; a lone LF would not start a new line.
                SetWindowTextA(problem.description, "open a page\r\nrun it");
                // The handler for the second box is set up before the click that brings the box
                // up.
                harness::WhenWindowShown("TMessageForm", [&, window](HWND box2) {
                    done = BoxText(box2);
                    harness::Click(harness::FindChildWindow(box2, "Button"));
                    // The copy closes the form.
                    harness::RunLater([window] {
                        // If the form is still there, clicking "Close" ends its modal loop;
                        // otherwise ShowModal would not return and the test would hang.
                        if (IsWindow(window))
                            harness::Click(harness::FindChildWindow(window, "Button", "Close"));
                    });
                });
                harness::Click(harness::FindChildWindow(window, "Button", "Copy to clipboard"));
            });
        });
        harness::Click(harness::FindChildWindow(window, "Button", "Copy to clipboard"));
    });
    form.ShowModal();
    EXPECT_TRUE(screenshot);
    // Both texts stay empty when their box never appeared, so these checks also fail if a step of
    // the chain was skipped.
    EXPECT_NE(missing.find("Please make a short comment of the problem"), std::string::npos) << missing;
    EXPECT_NE(done.find("Successfully exported to clipboard"), std::string::npos) << done;
    const std::optional<std::string> clipboard = ui::ClipboardText(nullptr);
    // Stops the test here, since the checks below dereference the optional.
    ASSERT_TRUE(clipboard.has_value());
    EXPECT_NE(clipboard->find("_send to: support@orbelin.example\r\n"), std::string::npos) << *clipboard;
    EXPECT_NE(clipboard->find("It stops"), std::string::npos) << *clipboard;
    EXPECT_NE(clipboard->find("run it"), std::string::npos) << *clipboard;
    // The clipboard route sets ReportMade as well; ToEditor is what tells the two routes apart.
    EXPECT_TRUE(form.ReportMade);
    EXPECT_FALSE(form.ToEditor);
    EXPECT_EQ(form.Fields().name, "Ann");
}

}  // namespace
}  // namespace shell
