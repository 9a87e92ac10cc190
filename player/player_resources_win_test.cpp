// The player program's own resources, read from the staged program as the
// engine reads them from the program that hosts it.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

struct ModuleFree {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};

TEST(PlayerResources, ThePlayerHasItsIconAndTheTwoStatusIcons) {
    const std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree> player(
        LoadLibraryExA(ORBELIN_PLAYER_PROGRAM, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_NE(player, nullptr) << ORBELIN_PLAYER_PROGRAM;
    struct Case {
        int id;
        int sizePixels;
    };
    // 102: the program's icon, which View Source's window shows; 103 and
    // 104: the status icons of a plain script and of a production.
    const Case cases[] = {{102, 16}, {102, 32}, {102, 48}, {103, 16}, {104, 16}, {104, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "icon " << c.id << " at " << c.sizePixels << " pixels");
        EXPECT_NE(FindResourceA(player.get(), MAKEINTRESOURCEA(c.id), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */),
                  nullptr);
        HICON icon = static_cast<HICON>(
            LoadImageA(player.get(), MAKEINTRESOURCEA(c.id), IMAGE_ICON, c.sizePixels, c.sizePixels, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour{};
        ASSERT_NE(GetObjectA(info.hbmColor, sizeof colour, &colour), 0);
        EXPECT_EQ(colour.bmWidth, c.sizePixels);
        EXPECT_EQ(colour.bmBitsPixel, 32);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

}  // namespace
