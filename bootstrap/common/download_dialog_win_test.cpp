// The download dialog built from Sprigmoor's own resources: it shows the
// suite's icon (group 102) as its own, leaving the icon of the system's
// dialog class, which the program's message boxes share, alone.
#include "bootstrap/common/download_dialog_win.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace bootstrap {
namespace {

TEST(DownloadDialog, ShowsTheSuitesIconAsItsOwn) {
    HMODULE program = ::LoadLibraryExA(ORBELIN_SPRIGMOOR, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    {
        DownloadDialog dialog(program, {4, 120, 37, 100, true});
        ASSERT_TRUE(dialog.OpenDialog().IsOk());
        HWND window = ::FindWindowA("#32770", "Orbelin Viewer Install");
        ASSERT_NE(window, nullptr);
        const auto big = reinterpret_cast<HICON>(::SendMessageA(window, WM_GETICON, ICON_BIG, 0));
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageA(window, WM_GETICON, ICON_SMALL, 0)), big);
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(big, &info));
        BITMAP colour{};
        ASSERT_TRUE(::GetObjectA(info.hbmColor, sizeof colour, &colour));
        EXPECT_EQ(colour.bmWidth, ::GetSystemMetrics(SM_CXICON));
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        EXPECT_EQ(::GetClassLongPtrA(window, GCLP_HICON), 0);
    }
    ::FreeLibrary(program);
}

}  // namespace
}  // namespace bootstrap
