// The viewer's real windows under wine64 and Xvfb: View Source on two
// files, the progress window's bar, RunPQL fetching a linked script from a
// local HTTP server, and the box in which the player window shows a script
// error.
#include <gtest/gtest.h>
#include <richedit.h>
#include <windows.h>

#include <string>

#include "base/testing/http_test_server.h"
#include "base/testing/scratch_folder.h"
#include "engine/abi/engine_exports.h"
#include "engine/loading/viewer_seam.h"
#include "engine/viewer/progress_window_win.h"
#include "engine/viewer/source_window_win.h"
#include "engine/viewer/viewer_menu.h"
#include "engine/viewer/viewer_platform.h"
#include "engine/viewer/viewer_test_support.h"
#include "ui/harness/harness_win.h"
#include "video/video.h"

namespace viewer {
namespace {

class ViewerWindows : public testing::ViewerStateTest {
protected:
    void SetUp() override {
        ViewerStateTest::SetUp();
        // Must follow the base SetUp, which sets the variable to "1".
        testing::SetEnvironment("ORBELIN_HEADLESS", "0");
    }
    void TearDown() override {
        // Closed before the base class frees the file table and the included files of the state
        // that the window was opened on.
        CloseSourceWindow();
        ViewerStateTest::TearDown();
    }
};

std::string MenuText(HMENU menu, UINT position) {
    // Zeroed, so a missing menu item reads as "" and not as stray bytes.
    char text[260] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

// The control's text with every line end as "\n", however it stores them.
std::string EditText(HWND edit) {
    // Asks for an exact count of characters in the ANSI code page, which then serves as the end of
    // the range to read.
    GETTEXTLENGTHEX lengthOf{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
    const LRESULT length = SendMessageA(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthOf), 0);
    // One character more than the text, because EM_GETTEXTRANGE also writes a terminator. The
    // resize to the returned count drops it again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    TEXTRANGEA range{{0, static_cast<LONG>(length)}, text.data()};
    text.resize(
        static_cast<size_t>(SendMessageA(edit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range))));
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips the "\r" of a "\r\n" pair and turns a lone "\r" into "\n", so "a\r\nb\rc" becomes
        // "a\nb\nc".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        lines += text[i] == '\r' ? '\n' : text[i];
    }
    return lines;
}

COLORREF ColourAt(HWND edit, LONG position) {
    // Reads the colour by selecting the single character at position, so each call moves the
    // control's selection.
    CHARRANGE range{position, position + 1};
    SendMessageA(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    SendMessageA(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return format.crTextColor;
}

TEST_F(ViewerWindows, ViewSourceShowsEachScriptFileWhole) {
    // Longer than the control's default limit of 32 KB.
    std::string longMain = "; the main script\n#include \"util.pqi\"\n";
    while (longMain.size() < 70000) longMain += "print(\"line of the main script\") // says it\n";
    longMain += "end\n";
    const std::string util = "procedure helper()\n  /* nothing */\nendprocedure\n";
    // Four files are registered but the menu is expected to list two: Orbelin.pqi and the
    // compressed packed.pqs are left out.
    AddCompiledFile("main.pq", longMain.c_str());
    AddCompiledFile("Orbelin.pqi", "#define TRUE 1\n");
    AddCompiledFile("packed.pqs", "compressed", engine::kFileIncluded | engine::kFileCompressed);
    AddCompiledFile("util.pqi", util.c_str());

    ViewSources(&engine::State());
    HWND window = SourceWindow();
    ASSERT_NE(window, nullptr);
    // Lets the window handle its waiting messages before its title, menu and text are read.
    ui::harness::PumpUntilIdle();
    EXPECT_EQ(ui::harness::WindowText(window), "View Source - Orbelin Viewer");
    HWND edit = ui::harness::FindChildWindow(window, "RichEdit");
    ASSERT_NE(edit, nullptr);

    HMENU bar = GetMenu(window);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(MenuText(bar, 0), "&File");
    EXPECT_EQ(MenuText(GetSubMenu(bar, 0), 0), "&Quit");
    HMENU files = GetSubMenu(bar, 1);
    EXPECT_EQ(MenuText(bar, 1), "File &Included");
    ASSERT_EQ(GetMenuItemCount(files), 2);
    EXPECT_EQ(MenuText(files, 0), "main.pq");
    EXPECT_EQ(MenuText(files, 1), "util.pqi");
    // Command ids follow the place in the menu, so the second listed file has kCommandFirstFile +
    // 1 although it was registered fourth.
    EXPECT_EQ(GetMenuItemID(files, 1), kCommandFirstFile + 1);
    EXPECT_EQ(GetMenuState(files, 0, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));

    EXPECT_EQ(EditText(edit), longMain);
    ui::harness::SaveScreenshot(window, ORBELIN_VIEWER_SCREENSHOT);
    // Positions count each line end as one character. The comment fills 0 to 16 and its line end
    // is 17, so "#include" covers 18 to 25 and 28 is the "u" of util.pqi. Colours are COLORREF
    // values with blue in the high byte: 0xD27E00 is blue 0xD2, green 0x7E and red 0.
    EXPECT_EQ(ColourAt(edit, 0), 0x808080u);   // "; the main script"
    EXPECT_EQ(ColourAt(edit, 19), 0xD27E00u);  // "#include"
    EXPECT_EQ(ColourAt(edit, 28), 0u);         // the quoted name

    // Sends what a click on the second file would send; SendMessageA returns after the window has
    // handled it, so the text can be compared at once.
    SendMessageA(window, WM_COMMAND, kCommandFirstFile + 1, 0);
    EXPECT_EQ(EditText(edit), util);
    // The submenu is fetched again, so the check does not rely on the old handle outliving the
    // command.
    files = GetSubMenu(GetMenu(window), 1);
    EXPECT_EQ(GetMenuState(files, 1, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(files, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
    // A command past the files changes nothing.
    SendMessageA(window, WM_COMMAND, kCommandFirstFile + 2, 0);
    EXPECT_EQ(EditText(edit), util);

    SendMessageA(window, WM_COMMAND, kCommandQuit, 0);
    ui::harness::PumpUntilIdle();
    EXPECT_EQ(SourceWindow(), nullptr);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ViewerWindows, OpeningViewSourceAgainReplacesTheWindow) {
    AddCompiledFile("main.pq", "print(1)\n");
    ViewSources(&engine::State());
    // Keeps the first handle, since SourceWindow() is asked again after the second opening.
    HWND first = SourceWindow();
    ViewSources(&engine::State());
    ui::harness::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(SourceWindow()));
}

// The engine closes it before its library can be unloaded under it.
TEST_F(ViewerWindows, ClosingTheViewerClosesViewSource) {
    AddCompiledFile("main.pq", "print(1)\n");
    ViewSources(&engine::State());
    HWND window = SourceWindow();
    ASSERT_TRUE(IsWindow(window));
    // Goes through the function that the engine itself calls, not through CloseSourceWindow
    // directly.
    engine::host::CloseViewerWindows();
    ui::harness::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ViewerWindows, ProgressBarGrowsWithThePercentage) {
    ProgressWindow progress;
    HWND hwnd = progress.Handle();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(ui::harness::ClassNameOf(hwnd), kProgressClassName);
    RECT frame;
    GetWindowRect(hwnd, &frame);
    EXPECT_EQ(frame.right - frame.left, kProgressWidth);
    EXPECT_EQ(frame.bottom - frame.top, kProgressHeight);
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - kProgressWidth) / 2);
    // WM_NCHITTEST takes screen coordinates, hence the frame's corner plus 5. The answer HTCAPTION
    // lets the user drag the window there.
    EXPECT_EQ(SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(frame.left + 5, frame.top + 5)), HTCAPTION);

    struct Case {
        int percent;
        int lastBarX;  // -1: no bar
    };
    // The bar starts at x 16 and is 268 pixels wide when full. At 50 percent it is 134 wide and
    // ends at 149; at 100 percent it ends at 283.
    for (const Case& c : {Case{0, -1}, Case{50, 16 + 134 - 1}, Case{100, 16 + 268 - 1}}) {
        SCOPED_TRACE(c.percent);
        progress.Set(c.percent);
        // The window has to paint the new percentage before its pixels are read.
        progress.Pump();
        HDC dc = GetDC(hwnd);
        if (c.lastBarX >= 0) {
            EXPECT_EQ(GetPixel(dc, 16, 37), kProgressBarColour);
            EXPECT_EQ(GetPixel(dc, c.lastBarX, 37), kProgressBarColour);
        }
        // The first pixel after the bar must have another colour: 150 at 50 percent and 284 at
        // 100. With no bar, -1 + 1 is below 16, so the pixel where a bar would start is tested.
        EXPECT_NE(GetPixel(dc, c.lastBarX + 1 < 16 ? 16 : c.lastBarX + 1, 37), kProgressBarColour);
        EXPECT_NE(GetPixel(dc, 150, 20), kProgressBarColour);  // above the bar
        ReleaseDC(hwnd, dc);
    }
}

TEST_F(ViewerWindows, RunPqlFetchesTheLinkedScriptFromTheServer) {
    base::testing::HttpTestServer server({{"/site/intro.pqs", std::string(20000, 'p')}});
    ASSERT_TRUE(server.IsListening());
    base::testing::ScratchFolder folder;
    // The link file has a [Link] section whose URL names the script on the test server, so the
    // port the server listens on is part of the text.
    const std::string link =
        folder.Write("intro.pql", "[Link]\r\nURL=" + server.Url("/site/intro.pqs") + "\r\n");

    char* result = RunPQL(link.c_str(), 0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::string(result), server.Url("/site/intro.pqs"));
    // The returned string belongs to the caller and is released with FreeMemory, after the
    // comparison has copied it.
    FreeMemory(result);
    // Exactly one request: the script is fetched once, and nothing else is asked of the server.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/site/intro.pqs"}));
    EXPECT_EQ(ui::harness::FindThreadWindow(kProgressClassName), nullptr) << "the progress window is gone";
}

// The error script shows the error in the player window too, so a player
// started from the desktop, whose output leads nowhere, shows it.
TEST_F(ViewerWindows, AScriptErrorIsShownInABoxOwnedByThePlayerWindow) {
    const std::string line = "**Error** c:\\scripts\\bad.pq(3) Unknown instruction";
    // The player window must exist first, because ShowScriptErrorInWindow returns without a box
    // when there is no handle.
    ASSERT_EQ(VideoInit(), 1);
    const auto player = static_cast<HWND>(VideoGetHandle());
    ASSERT_NE(player, nullptr);
    HWND shown = nullptr;
    std::string title;
    std::string text;
    // Set up before the call under test, since MessageBoxA does not return until the box is
    // closed. "#32770" is the window class of Windows dialog boxes.
    ui::harness::WhenWindowShown("#32770", [&](HWND box) {
        shown = box;
        title = ui::harness::WindowText(box);
        text = ui::harness::WindowText(ui::harness::FindChildWindow(box, "Static", line));
        EXPECT_EQ(GetWindow(box, GW_OWNER), player);
        ui::harness::SaveScreenshot(box, ORBELIN_SCRIPT_ERROR_SCREENSHOT);
        // Posted and not sent, so the box closes only after this callback has returned.
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    engine::host::ShowScriptErrorInWindow(line);
    EXPECT_NE(shown, nullptr) << "no box was shown";
    EXPECT_EQ(title, kScriptErrorTitle);
    EXPECT_EQ(text, line);

    // Without a window to show it in, the printed line is all there is.
    testing::SetEnvironment("ORBELIN_HEADLESS", "1");
    // No box may appear in either of the next two calls: here the headless switch stops it, and
    // after VideoRelease the lack of a player window does.
    engine::host::ShowScriptErrorInWindow(line);
    testing::SetEnvironment("ORBELIN_HEADLESS", "0");
    VideoRelease();
    engine::host::ShowScriptErrorInWindow(line);
}

}  // namespace
}  // namespace viewer
