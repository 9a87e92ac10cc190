// The system's decoders through LoadFileExt: a PNG with an alpha channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "manager/manager.h"
#include "system/system.h"

namespace {

// 2 x 1 pixels: opaque red, then blue with alpha 0.
constexpr uint8_t kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xF4, 0x22, 0x7F, 0x8A, 0x00, 0x00, 0x00,
    0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x46, 0x00, 0x0E, 0xFA, 0x02, 0xFE,
    0xF5, 0x1E, 0x4C, 0xA9, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Loads the same bytes with and without kPqLoadKeepTransparency to show that the flag decides
// whether the transparent pixel stays marked, then expects a load of unusable data to give 0.
TEST(SystemPictures, LoadWithTheirAlphaChannel) {
    const MemorySource source{0, static_cast<int32_t>(sizeof(MemorySource)), kPng, static_cast<int32_t>(sizeof kPng)};
    // With kPqLoadFromMemory the name argument carries the address of a MemorySource instead of a
    // path, hence the cast.
    const PqObjectId keyed =
        LoadFileExt(reinterpret_cast<const char*>(&source), kPqLoadFromMemory | kPqLoadKeepTransparency, "");
    const PqObjectId plain = LoadFileExt(reinterpret_cast<const char*>(&source), kPqLoadFromMemory, "");
    ASSERT_NE(keyed, 0u);
    ASSERT_NE(plain, 0u);
    const PqObjectInfo* info = GetPqObject(keyed)->info;
    EXPECT_EQ(info->imageWidth, 2);
    EXPECT_EQ(info->pixels[0], 0x00FF0000u);
    // The marked pixel is compared whole, so its blue must be gone by the time the object is made.
    EXPECT_EQ(info->pixels[1], PQ_PIXEL_CLEARED);
    // Without the flag only the marker bit is tested, and the colour is left open.
    EXPECT_EQ(GetPqObject(plain)->info->pixels[1] & PQ_PIXEL_CLEARED, 0u);

    uint8_t damaged[sizeof kPng];
    std::copy(std::begin(kPng), std::end(kPng), damaged);
    damaged[45] ^= 0xFF;  // inside the compressed pixels
    const MemorySource bad{0, static_cast<int32_t>(sizeof(MemorySource)), damaged, 20};
    CheckForError(1);
    EXPECT_EQ(LoadFileExt(reinterpret_cast<const char*>(&bad), kPqLoadFromMemory, ""), 0u);
    CheckForError(0);
    // There is no fixture here, so the test removes its own objects.
    DeleteAllObject(1);
}

}  // namespace
