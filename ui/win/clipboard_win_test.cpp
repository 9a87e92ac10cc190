// The clipboard's text under wine: what goes in comes back byte for byte,
// with or without an owner window.
#include "ui/win/clipboard_win.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/win/application_win.h"

namespace ui {
namespace {

// Exercises SetClipboardText and ClipboardText against the system's real clipboard. The tests
// share that clipboard, so each one first puts it into the state it needs. Between them they check
// round trips, ownership without a window, the cut at a NUL, an emptied clipboard, and one that a
// second thread keeps open.
TEST(Clipboard, TextComesBackAsItWasPut) {
    const std::string large(100'000, 'x');
    const struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"lines", "first line\r\nsecond line\r\n"},
        {"8-bit", "L\xF6schen \xE9t\xE9 \xA9"},
        {"empty", ""},
        {"large", large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetClipboardText(Application::Get().Handle(), c.text));
        EXPECT_EQ(ClipboardText(Application::Get().Handle()), c.text);
    }
}

TEST(Clipboard, WithoutAnOwnerTheApplicationWindowOwnsTheText) {
    ASSERT_TRUE(SetClipboardText(nullptr, "no owner"));
    EXPECT_EQ(GetClipboardOwner(), Application::Get().Handle());
    EXPECT_EQ(ClipboardText(nullptr), "no owner");
}

TEST(Clipboard, TextEndsAtItsFirstNulByte) {
    using namespace std::string_literals;
    // The s suffix keeps all 12 characters. A plain literal would become a string_view through its
    // length up to the NUL, and the call would receive only "before".
    ASSERT_TRUE(SetClipboardText(nullptr, "before\0after"s));
    EXPECT_EQ(ClipboardText(nullptr), "before");
}

TEST(Clipboard, ReportsNoTextWhenItHoldsNone) {
    // EmptyClipboard works only while the clipboard is open, and closing it lets ClipboardText
    // open it for itself.
    ASSERT_TRUE(OpenClipboard(Application::Get().Handle()));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(ClipboardText(nullptr), std::nullopt);
}

TEST(Clipboard, FailsWhileAnotherWindowHoldsItOpen) {
    ASSERT_TRUE(SetClipboardText(nullptr, "kept"));
    // Another thread's window holds the clipboard open for the whole call.
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    struct Handles {
        HANDLE opened, release;
    } handles{opened, release};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* data) -> DWORD {
            auto* h = static_cast<Handles*>(data);
            HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                          nullptr);
            const bool open = OpenClipboard(window) != FALSE;
            // Signalled even when the open failed, or the test would wait forever; the exit code 1
            // tells of the failure.
            SetEvent(h->opened);
            WaitForSingleObject(h->release, INFINITE);
            if (open) CloseClipboard();
            DestroyWindow(window);
            return open ? 0 : 1;
        },
        &handles, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(opened, INFINITE);
    EXPECT_FALSE(SetClipboardText(nullptr, "refused"));
    EXPECT_EQ(ClipboardText(nullptr), std::nullopt);
    SetEvent(release);
    // The thread reads handles from this stack frame, so it must end before the test returns.
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 0u) << "the other thread could not open the clipboard";
    CloseHandle(thread);
    CloseHandle(opened);
    CloseHandle(release);
    // The refused call must have left the earlier text in place.
    EXPECT_EQ(ClipboardText(nullptr), "kept");
}

}  // namespace
}  // namespace ui
