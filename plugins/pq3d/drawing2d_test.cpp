// The 2D drawing classes through their handlers on the Manager's layer: the
// blend arithmetic pixel by pixel, the shared state, thickness-1 lines,
// boxes, the integer circle for a range of radii, arcs, the repaint
// rectangles handed to the Manager, and the caps on script values.
#include "plugins/pq3d/drawing2d.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "plugins/pq3d/testing/registered_plugin.h"

namespace {

namespace d = pq3d::drawing;

struct Rect {
    int32_t x, y, w, h;
    bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

class Drawing : public pq3d::testing::RegisteredPlugin {
protected:
    void SetUp() override {
        RegisteredPlugin::SetUp();
        pq3d::DrawingStart();
        d::AlphaModeSelect(0);
        d::AlphaLevelSelect(255);
        FillLayer(0);
        ForgetRepaints();
    }

    static LayerRecord* Layer() { return GetCurrentLayerAddr(); }
    static uint32_t& At(int32_t x, int32_t y) {
        LayerRecord* layer = Layer();
        return layer->pixels[static_cast<size_t>(y) * static_cast<size_t>(layer->pitchBytes / 4) +
                             static_cast<size_t>(x)];
    }
    static void FillLayer(uint32_t value) {
        for (int32_t y = 0; y < kPqLayerHeight; ++y) {
            for (int32_t x = 0; x < kPqLayerWidth; ++x) At(x, y) = value;
        }
    }
    // The pixels that differ from value.
    static std::set<std::pair<int32_t, int32_t>> Changed(uint32_t value = 0) {
        std::set<std::pair<int32_t, int32_t>> changed;
        for (int32_t y = 0; y < kPqLayerHeight; ++y) {
            for (int32_t x = 0; x < kPqLayerWidth; ++x) {
                if (At(x, y) != value) changed.insert({x, y});
            }
        }
        return changed;
    }
    // A frame presents (and so forgets) what is waiting for repainting.
    static void ForgetRepaints() { RunFrame(); }
    static std::vector<Rect> Repaints() {
        int32_t rects[4 * kPqMaxDirtyRects];
        const int32_t count = GetDirtyRects(rects, kPqMaxDirtyRects);
        std::vector<Rect> out;
        for (int32_t i = 0; i < count; ++i) out.push_back({rects[4 * i], rects[4 * i + 1], rects[4 * i + 2], rects[4 * i + 3]});
        return out;
    }
};

TEST_F(Drawing, BlendModesGiveTheDocumentedPixels) {
    const struct {
        uint32_t mode, level, color, pixel, expected;
    } cases[] = {
        {d::kAdd, 255, 0xC08040, 0x808080, 0xFFFFC0},
        {d::kSubtract, 255, 0x808080, 0xC04020, 0x004060},
        {d::kBlend, 128, 0x0000FF, 0xFF0000, 0x7E0080},
        {d::kBlend, 255, 0x123456, 0xABCDEF, 0x123456},
        {d::kBlend, 0, 0x000000, 0xC8C8C8, 0xC7C7C7},
        {d::kCopy, 255, 0x80000000, 0x123456, 0x80000000},
        {d::kCopy, 255, 0xFF123456, 0x000000, 0xFF123456},
        // A cleared pixel takes part with its low bits and comes out ordinary.
        {d::kAdd, 255, 0x010101, 0x80102030, 0x112131},
        {d::kSubtract, 255, 0x102030, 0x80010101, 0x0F1F2F},
        {4, 255, 0xFFFFFF, 0x123456, 0x123456},
        {0x10001, 255, 0x010101, 0x010101, 0x020202},  // read as an unsigned 16-bit mode: add
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level << " colour " << std::hex
                                        << c.color << " on " << c.pixel);
        EXPECT_EQ(d::BlendPixel(c.mode & 0xFFFF, c.level, c.color, c.pixel), c.expected);
        d::AlphaModeSelect(static_cast<int32_t>(c.mode));
        d::AlphaLevelSelect(static_cast<int32_t>(c.level));
        d::ColorSelectPacked(static_cast<int32_t>(c.color));
        At(5, 7) = c.pixel;
        d::PixelDisplay(5, 7);
        EXPECT_EQ(At(5, 7), c.expected);
        EXPECT_EQ(static_cast<uint32_t>(d::PixelColorGet(5, 7)), c.expected);
    }
}

TEST_F(Drawing, StateRowsClampAndShareTheirValues) {
    d::ColorSelect(300, -4, 128);
    EXPECT_EQ(d::Drawing().color, 0xFF0080u);
    d::ThicknessSelect(40);
    EXPECT_EQ(d::Drawing().thickness, 16);
    d::ThicknessSelect(-3);
    EXPECT_EQ(d::Drawing().thickness, 0);
    d::FillSelectFilled();
    d::FillSelect(8);
    EXPECT_EQ(d::Drawing().fillMode, d::kFilled);
    d::FillSelect(9);
    EXPECT_EQ(d::Drawing().fillMode, 9);
    d::AntialiasSelect(-7);
    EXPECT_EQ(d::Drawing().antialias, 1);

    // Fill mode 9: triangles, boxes, circles and arcs draw nothing.
    d::ThicknessSelect(1);
    d::AntialiasSelect(0);
    d::TriangleDisplay(10, 10, 40, 10, 10, 40);
    d::BoxDisplay(50, 50, 10, 10);
    d::CircleDisplay(100, 100, 10.0f);
    d::CircleDisplay(150, 100, 10.5f);
    d::ArcDisplay(200, 100, 20, 0, 90, 8, 1);
    EXPECT_TRUE(Changed().empty());

    // The start of a script puts all but the blend back.
    d::AlphaModeSelect(2);
    pq3d::DrawingStart();
    EXPECT_EQ(d::Drawing().color, 0xFFFFFFu);
    EXPECT_EQ(d::Drawing().thickness, 1);
    EXPECT_EQ(d::Drawing().fillMode, d::kOutline);
    EXPECT_EQ(d::Drawing().antialias, 0);
    EXPECT_EQ(d::BlendModeNow(), 2u);
}

TEST_F(Drawing, PixelsHonourTheLayerEdgesTheCentreAndTheThicknessSquare) {
    d::ColorSelect(255, 0, 0);
    d::PixelDisplay(-1, 5);
    EXPECT_TRUE(Changed().empty());
    EXPECT_TRUE(Repaints().empty());

    d::ThicknessSelect(3);
    d::PixelDisplay(-1, 5);
    EXPECT_EQ(Changed(), (std::set<std::pair<int32_t, int32_t>>{{0, 4}, {0, 5}, {0, 6}}));
    EXPECT_EQ(Repaints(), (std::vector<Rect>{{0, 4, 3, 4}}));

    FillLayer(0);
    d::ThicknessSelect(1);
    d::PixelDisplay(d::kCentre, d::kCentre);
    EXPECT_EQ(At(kPqLayerWidth / 2, kPqLayerHeight / 2), 0xFF0000u);
    d::PixelClear(d::kCentre, d::kCentre);
    EXPECT_EQ(static_cast<uint32_t>(d::PixelColorGet(d::kCentre, d::kCentre)), 0x80000000u);

    int32_t r = 1, g = 2, b = 3;
    d::PixelColorGetChannels(kPqLayerWidth, 0, &r, &g, &b);
    EXPECT_EQ(std::vector<int32_t>({r, g, b}), std::vector<int32_t>({1, 2, 3}));
    d::PixelColorGetChannels(d::kCentre, d::kCentre, &r, &g, &b);
    EXPECT_EQ(std::vector<int32_t>({r, g, b}), std::vector<int32_t>({0, 0, 0}));
    At(3, 3) = 0x00ABCDEF;
    EXPECT_EQ(d::PixelColorRedGet(3, 3), 0xAB);
    EXPECT_EQ(d::PixelColorGreenGet(3, 3), 0xCD);
    EXPECT_EQ(d::PixelColorBlueGet(3, 3), 0xEF);
    EXPECT_EQ(d::PixelColorGet(-1, 3), 0);

    // Add mode with a thick pixel goes through the rasteriser: each pixel
    // of the square once.
    FillLayer(0);
    d::AlphaModeSelect(d::kAdd);
    d::ColorSelectPacked(0x010101);
    d::ThicknessSelect(4);
    d::PixelDisplay(20, 20);
    const auto changed = Changed();
    EXPECT_EQ(changed.size(), 16u);
    for (const auto& [x, y] : changed) EXPECT_EQ(At(x, y), 0x010101u) << x << "," << y;
}

TEST_F(Drawing, ThicknessOneLinesWriteOnePixelAStepFromEndToEnd) {
    d::ColorSelectPacked(0x010101);
    d::AlphaModeSelect(d::kAdd);
    const struct {
        int32_t x1, y1, x2, y2;
    } lines[] = {{2, 3, 8, 3}, {8, 3, 2, 3}, {4, 1, 4, 9}, {0, 0, 5, 5}, {10, 10, 4, 16}, {1, 1, 13, 5},
                 {3, 2, 6, 14}, {30, 20, 10, 12}};
    for (const auto& l : lines) {
        SCOPED_TRACE(testing::Message() << l.x1 << "," << l.y1 << " to " << l.x2 << "," << l.y2);
        FillLayer(0);
        ForgetRepaints();
        d::LineDisplay(l.x1, l.y1, l.x2, l.y2);
        const int32_t dx = std::abs(l.x2 - l.x1);
        const int32_t dy = std::abs(l.y2 - l.y1);
        const auto changed = Changed();
        EXPECT_EQ(changed.size(), static_cast<size_t>(std::max(dx, dy) + 1));
        EXPECT_TRUE(changed.count({l.x1, l.y1}) && changed.count({l.x2, l.y2}));
        std::set<int32_t> steps;
        for (const auto& [x, y] : changed) {
            EXPECT_EQ(At(x, y), 0x010101u) << "written once";
            steps.insert(dx >= dy ? x : y);
        }
        EXPECT_EQ(steps.size(), changed.size()) << "one pixel a step";
        EXPECT_EQ(Repaints(), (std::vector<Rect>{{std::min(l.x1, l.x2), std::min(l.y1, l.y2), dx + 2, dy + 2}}));
    }
    // Ends that coincide draw the pixel with its thickness square.
    FillLayer(0);
    d::AlphaModeSelect(d::kCopy);
    d::ThicknessSelect(3);
    d::LineDisplay(5, 5, 5, 5);
    EXPECT_EQ(Changed().size(), 9u);
    EXPECT_NE(At(4, 4), 0u);
    EXPECT_NE(At(6, 6), 0u);
}

TEST_F(Drawing, BoxesTurnNegativeSizesAroundAndCentreOnTheLayer) {
    d::FillSelectFilled();
    d::ColorSelectPacked(0x00FF00);
    d::BoxDisplay(10, 10, -4, 3);
    std::set<std::pair<int32_t, int32_t>> expected;
    for (int32_t y = 10; y < 13; ++y) {
        for (int32_t x = 7; x <= 10; ++x) expected.insert({x, y});
    }
    EXPECT_EQ(Changed(), expected);
    EXPECT_EQ(Repaints(), (std::vector<Rect>{{7, 10, 4, 3}}));

    FillLayer(0);
    ForgetRepaints();
    d::BoxDisplay(d::kCentre, d::kCentre, 5, 5);
    EXPECT_NE(At(318, 238), 0u);
    EXPECT_NE(At(322, 242), 0u);
    EXPECT_EQ(Changed().size(), 25u);
    EXPECT_EQ(Repaints(), (std::vector<Rect>{{318, 238, 5, 5}}));

    FillLayer(0);
    ForgetRepaints();
    d::BoxDisplay(30, 30, 0, 0);
    EXPECT_TRUE(Changed().empty());
    EXPECT_TRUE(Repaints().empty());
    d::BoxDisplay(30, 30, 0, 4);
    EXPECT_EQ(Changed(), (std::set<std::pair<int32_t, int32_t>>{{30, 30}, {30, 31}, {30, 32}, {30, 33}}));

    // The blending modes fill through two triangles: still w x h pixels,
    // each blended once.
    for (const uint32_t mode : {d::kAdd, d::kBlend, d::kSubtract}) {
        SCOPED_TRACE(mode);
        FillLayer(0x080808);
        d::AlphaModeSelect(static_cast<int32_t>(mode));
        d::AlphaLevelSelect(128);
        d::ColorSelectPacked(0x202020);
        d::BoxDisplay(40, 50, 7, 5);
        const auto changed = Changed(0x080808);
        EXPECT_EQ(changed.size(), 35u);
        for (const auto& [x, y] : changed) EXPECT_EQ(At(x, y), d::BlendPixel(mode, 128, 0x202020, 0x080808));
    }

    // Clear fills with cleared pixels whatever the blend.
    FillLayer(0x101010);
    d::BoxClear(0, 0, 3, 2);
    EXPECT_EQ(At(2, 1), 0x80000000u);
    EXPECT_EQ(Changed(0x101010).size(), 6u);
}

TEST_F(Drawing, TrianglesRepaintTheirBoxEvenWhenTheOutlineIsNotDrawn) {
    d::ThicknessSelect(2);
    d::TriangleDisplay(10, 10, 40, 12, 20, 30);
    EXPECT_TRUE(Changed().empty());
    EXPECT_EQ(Repaints(), (std::vector<Rect>{{10, 10, 31, 21}}));

    ForgetRepaints();
    d::ThicknessSelect(1);
    d::TriangleDisplay(10, 10, 40, 12, 20, 30);
    EXPECT_TRUE(Changed().count({10, 10}) && Changed().count({40, 12}) && Changed().count({20, 30}));
    EXPECT_FALSE(Changed().count({22, 16})) << "outline only";

    FillLayer(0);
    d::FillSelectFilled();
    d::TriangleDisplay(10, 10, 40, 12, 20, 30);
    EXPECT_TRUE(Changed().count({22, 16}));
}

TEST_F(Drawing, FilledTrianglesPassTheirTurnInTheWindingBit) {
    d::FillSelectFilled();
    const struct {
        int32_t x1, y1, x2, y2, x3, y3;
        bool set;
    } cases[] = {
        {0, 0, 10, 0, 0, 10, true},    // (10)(10) - (0)(-10) = 100
        {0, 0, 0, 10, 10, 0, false},   // (0)(-10) - (10)(10) = -100
        {0, 0, 5, 5, 10, 10, true},    // a line: zero counts as set
        {9, 9, 9, 9, 9, 9, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x2 << "," << c.y2 << " " << c.x3 << "," << c.y3);
        d::TriangleDisplay(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3);
        EXPECT_EQ((d::Drawing().triangle.flags & kRtWinding) != 0, c.set);
        EXPECT_EQ(d::Drawing().triangle.flags & ~static_cast<uint32_t>(kRtWinding), 0x700000u);
    }
    // A polygon circle's fan keeps the bit the last drawing left.
    d::TriangleDisplay(0, 0, 0, 10, 10, 0);
    d::CircleDisplay(100, 100, 10.5f);
    EXPECT_EQ(d::Drawing().triangle.flags & kRtWinding, 0u);
}

// The integer circle: in add mode every pixel of the disc is written once,
// every row is one span centred on the circle, the ends of each span lie on
// the outline, and the outline doubles exactly its points on the axes and
// the diagonals.
TEST_F(Drawing, IntegerCirclesWriteEveryPixelOnceForARangeOfRadii) {
    d::AlphaModeSelect(d::kAdd);
    d::ColorSelectPacked(0x000001);
    const int32_t cx = 100, cy = 100;
    for (int32_t r = 1; r <= 60; ++r) {
        SCOPED_TRACE(testing::Message() << "radius " << r);
        FillLayer(0);
        ForgetRepaints();
        d::FillSelect(d::kOutline);
        d::CircleDisplay(cx, cy, static_cast<float>(r));
        std::vector<uint32_t> outline(size_t{kPqLayerWidth} * kPqLayerHeight);
        for (int32_t y = 0; y < kPqLayerHeight; ++y) {
            for (int32_t x = 0; x < kPqLayerWidth; ++x) outline[static_cast<size_t>(y * kPqLayerWidth + x)] = At(x, y);
        }
        EXPECT_EQ(At(cx + r, cy), 2u);
        EXPECT_EQ(At(cx, cy - r), 2u);
        EXPECT_EQ(Repaints(), (std::vector<Rect>{{cx - r, cy - r, 2 * r + 1, 2 * r + 1}}));

        FillLayer(0);
        d::FillSelectFilled();
        d::CircleDisplay(cx, cy, static_cast<float>(r));
        int32_t rows = 0;
        for (int32_t y = cy - r - 1; y <= cy + r + 1; ++y) {
            std::vector<int32_t> columns;
            for (int32_t x = cx - r - 1; x <= cx + r + 1; ++x) {
                ASSERT_LE(At(x, y), 1u) << "pixel " << x << "," << y << " written twice";
                if (At(x, y) == 1) columns.push_back(x);
            }
            if (columns.empty()) continue;
            ++rows;
            const int32_t half = cx - columns.front();
            EXPECT_EQ(columns.back(), cx + half) << "row " << y;
            EXPECT_EQ(columns.size(), static_cast<size_t>(2 * half + 1)) << "row " << y << " is one span";
            EXPECT_NE(outline[static_cast<size_t>(y * kPqLayerWidth + columns.front())], 0u) << "row " << y;
            EXPECT_NE(outline[static_cast<size_t>(y * kPqLayerWidth + columns.back())], 0u) << "row " << y;
        }
        EXPECT_EQ(rows, 2 * r + 1);
    }
}

TEST_F(Drawing, CirclesChooseTheirPathAndClipAtTheLayerEdges) {
    d::FillSelectFilled();
    d::ColorSelectPacked(0x0000FF);
    // Touching the top row and the right column.
    d::CircleDisplay(kPqLayerWidth - 11, 10, 10.0f);
    EXPECT_EQ(At(kPqLayerWidth - 1, 10), 0xFFu);
    EXPECT_EQ(At(kPqLayerWidth - 11, 0), 0xFFu);
    // Partly off the left edge: the repaint starts at column 0.
    ForgetRepaints();
    d::CircleDisplay(-5, 50, 10.0f);
    EXPECT_EQ(Repaints(), (std::vector<Rect>{{0, 40, 7, 21}}));
    // Wholly outside: nothing, not even a repaint.
    ForgetRepaints();
    d::CircleDisplay(-12, 50, 10.0f);
    EXPECT_TRUE(Repaints().empty());

    // Radius 0 is the pixel with its thickness square.
    FillLayer(0);
    d::ThicknessSelect(3);
    d::CircleDisplay(50, 50, -0.0f);
    EXPECT_EQ(Changed().size(), 9u);

    // A fractional radius goes through the polygon: a disc of radius 9.5.
    FillLayer(0);
    ForgetRepaints();
    d::ThicknessSelect(1);
    d::CircleDisplay(200, 200, 10.5f);
    EXPECT_NE(At(200, 200), 0u);
    EXPECT_NE(At(208, 200), 0u);
    EXPECT_EQ(At(212, 200), 0u);
    EXPECT_EQ(Repaints(), (std::vector<Rect>{{190, 190, 21, 21}}));

    // The clear form writes cleared pixels in copy, whatever the blend.
    FillLayer(0x123456);
    d::AlphaModeSelect(d::kAdd);
    d::CircleClear(300, 300, 4.0f);
    EXPECT_EQ(At(300, 300), 0x80000000u);
    EXPECT_EQ(At(300, 305), 0x123456u);
}

TEST_F(Drawing, ArcsRunFromStartToEndAndRepaintTheWholeLayer) {
    d::FillSelectFilled();
    d::ColorSelectPacked(0xFFFFFF);
    d::ArcDisplay(320, 240, 50, -90, 90, 18, 1);
    // From 270 degrees clockwise through 180 to 90: the left half.
    EXPECT_NE(At(300, 240), 0u);
    EXPECT_EQ(At(340, 240), 0u);
    EXPECT_EQ(Repaints(), (std::vector<Rect>{{0, 0, kPqLayerWidth, kPqLayerHeight}}));

    FillLayer(0);
    ForgetRepaints();
    d::ArcDisplay(320, 240, 0, 0, 90, 8, 1);
    EXPECT_TRUE(Changed().empty());
    EXPECT_TRUE(Repaints().empty());

    // No segments and closed: the two radii from the start point to the
    // centre and back.
    d::FillSelect(d::kOutline);
    d::ArcDisplay(100, 100, 21, 0, 90, 0, 1);
    EXPECT_NE(At(110, 100), 0u);
    EXPECT_NE(At(100, 100), 0u);
    EXPECT_EQ(At(100, 90), 0u);

    // An outline arc draws with the thickness, unlike the outline circle.
    FillLayer(0);
    d::ThicknessSelect(2);
    d::ArcDisplay(200, 200, 30, 0, 180, 12, 0);
    d::CircleDisplay(400, 200, 30.0f);
    const auto changed = Changed();
    EXPECT_FALSE(changed.empty());
    for (const auto& [x, y] : changed) EXPECT_LT(x, 300) << "the circle drew at thickness 2";
}

// Values a script may pass that would run for minutes, overflow or ask for
// gigabytes: each call returns promptly and draws within the layer.
TEST_F(Drawing, ScriptValuesAreCappedAtTheirExtremes) {
    d::FillSelectFilled();
    d::CircleDisplay(320, 240, 3.0e9f);
    EXPECT_EQ(At(0, 0), 0xFFFFFFu) << "a capped radius still covers the layer";
    d::CircleDisplay(320, 240, std::numeric_limits<float>::infinity());
    d::CircleDisplay(320, 240, std::numeric_limits<float>::quiet_NaN());
    d::ArcDisplay(320, 240, 100, 0, 360, std::numeric_limits<int32_t>::max(), 1);
    d::ArcDisplay(INT32_MAX, INT32_MIN + 1, INT32_MAX, INT32_MIN, INT32_MAX, 5, 1);
    d::BoxDisplay(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    d::BoxDisplay(INT32_MIN + 1, 0, INT32_MAX, 10);
    d::ThicknessSelect(16);
    d::LineDisplay(INT32_MIN + 1, INT32_MIN + 1, INT32_MAX, INT32_MAX);
    d::PixelDisplay(INT32_MIN + 1, INT32_MAX);
    d::FillSelect(d::kOutline);
    d::ThicknessSelect(1);
    d::CircleDisplay(INT32_MAX, INT32_MIN + 1, 30000.0f);
    EXPECT_LE(d::Drawing().capacity, d::kMaxArcSegments + 2);
}

}  // namespace
