#include "flatwerk/flatwerk.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBack = 0x00102030;
constexpr uint32_t kInk = 0x80000000;  // the cleared value, written as it is

// A surface with two spare pixels at the end of each row, so a fill that
// ignores the pitch or the width shows up as a mark in the margin.
struct PaddedSurface {
    static constexpr int32_t kWidth = 6, kHeight = 4, kPitch = 8;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kPitch * kHeight, kBack);

    // '#' where the fill landed, '.' elsewhere, '|' between the surface
    // and its margin.
    std::vector<std::string> Picture() const {
        std::vector<std::string> rows;
        for (int32_t y = 0; y < kHeight; ++y) {
            std::string row;
            for (int32_t x = 0; x < kPitch; ++x) {
                if (x == kWidth) row += '|';
                row += pixels[y * kPitch + x] == kInk ? '#' : '.';
            }
            rows.push_back(row);
        }
        return rows;
    }
};

struct FillCase {
    const char* name;
    int32_t x, y, width, height;
    std::vector<std::string> expected;
};

TEST(ClearBltTest, LayerFillsAreClippedToTheLayer) {
    const std::vector<FillCase> cases = {
        {"inside", 1, 1, 3, 2, {"......|..", ".###..|..", ".###..|..", "......|.."}},
        {"left and top", -2, -1, 4, 2, {"##....|..", "......|..", "......|..", "......|.."}},
        {"right and bottom", 4, 2, 9, 9, {"......|..", "......|..", "....##|..", "....##|.."}},
        {"whole and beyond", INT_MIN, INT_MIN, INT_MAX, INT_MAX, {"......|..", "......|..", "......|..", "......|.."}},
        {"huge size", 0, 3, INT_MAX, INT_MAX, {"......|..", "......|..", "......|..", "######|.."}},
        {"negative size", 3, 3, -2, -2, {"......|..", "......|..", "......|..", "......|.."}},
        {"outside", 6, 0, 2, 2, {"......|..", "......|..", "......|..", "......|.."}},
        {"empty", 2, 2, 0, 5, {"......|..", "......|..", "......|..", "......|.."}},
    };
    for (const FillCase& c : cases) {
        PaddedSurface surface;
        LayerRecord layer{surface.pixels.data(), PaddedSurface::kWidth, PaddedSurface::kHeight,
                          PaddedSurface::kPitch * 4, 0};
        ClearBlt(&layer, c.x, c.y, c.width, c.height, kInk);
        EXPECT_EQ(surface.Picture(), c.expected) << c.name;
    }
}

// An object's fill lands in the frame it shows: frameOffset rows down, no
// wider or taller than its image.
TEST(ClearBltTest, ObjectFillsStayInTheFrameShown) {
    PaddedSurface surface;
    PqObjectInfo info{};
    info.pixels = surface.pixels.data();
    info.width = PaddedSurface::kWidth;
    info.height = PaddedSurface::kHeight;
    info.pitchBytes = PaddedSurface::kPitch * 4;
    info.frameOffset = 2;
    info.imageWidth = 4;
    info.imageHeight = 2;
    PqObject object{};
    object.info = &info;
    ClearBlt(&object, -1, 1, 100, 100, kInk);
    EXPECT_EQ(surface.Picture(), (std::vector<std::string>{"......|..", "......|..", "......|..", "####..|.."}));
}

TEST(ClearBltTest, SurfacesWithoutUsablePixelsAreLeftAlone) {
    PaddedSurface surface;
    LayerRecord narrowPitch{surface.pixels.data(), PaddedSurface::kWidth, PaddedSurface::kHeight, 8, 0};
    ClearBlt(&narrowPitch, 0, 0, 6, 4, kInk);
    ClearBlt(static_cast<LayerRecord*>(nullptr), 0, 0, 6, 4, kInk);
    PqObject bare{};
    ClearBlt(&bare, 0, 0, 6, 4, kInk);
    PqObjectInfo info{};
    info.pixels = surface.pixels.data();
    info.width = info.imageWidth = PaddedSurface::kWidth;
    info.height = info.imageHeight = PaddedSurface::kHeight;
    info.pitchBytes = PaddedSurface::kPitch * 4;
    info.frameOffset = PaddedSurface::kHeight;  // past the buffer
    PqObject pastTheEnd{};
    pastTheEnd.info = &info;
    ClearBlt(&pastTheEnd, 0, 0, 6, 4, kInk);
    EXPECT_EQ(surface.Picture(), (std::vector<std::string>{"......|..", "......|..", "......|..", "......|.."}));
}

}  // namespace
