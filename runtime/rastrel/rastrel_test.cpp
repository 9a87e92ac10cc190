/*
 * Draws lines, triangles and viewport passes onto small in-memory surfaces and checks the pixels
 * that come back. A canvas owns the pixels and the viewport pointing at them; small helpers turn
 * corners, colours and blend modes into the arguments of the drawing calls. The drawing code
 * writes straight into the canvas memory, which the tests then read as a text picture, pixel by
 * pixel or as a whole array. Each test builds its own canvases, so nothing drawn in one can reach
 * another.
 */
#include "rastrel/rastrel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// With a background of zero, adding a colour once leaves exactly that colour, which the add-mode
// tests use to count how often a pixel was written.
constexpr uint32_t kBack = 0x00000000;
constexpr uint32_t kInk = 0x00FFFFFF;
// Only the top bit is set, so this differs from the background in that bit alone and comparisons
// must look at all 32 bits.
constexpr uint32_t kCleared = 0x80000000;

using Picture = std::vector<std::string>;

// A small surface with its viewport. Pictures show the background as '.',
// the ink as '#', the cleared value as 'o' and anything else as '?'.
class Canvas {
public:
    // The viewport keeps working on the address of pixels_, so the vector is filled first and is
    // not resized afterwards. Growing it could move the pixels away from the viewport.
    Canvas(int32_t width, int32_t height, uint32_t back = kBack)
        : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), back) {
        viewport_ = CreateViewport(pixels_.data(), width, height, 0, 0);
    }
    // The body runs before the members are destroyed, so the viewport goes while its pixels still
    // exist.
    ~Canvas() { DeleteViewport(viewport_); }
    // A copy would hold the same viewport pointer, draw into the first canvas's pixels and delete
    // the viewport a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SwViewport* Viewport() const { return viewport_; }
    // Rows follow each other without padding: on an 8 wide canvas (3, 2) is element 2 * 8 + 3 =
    // 19. Coordinates are not checked and must lie inside the surface.
    uint32_t& At(int32_t x, int32_t y) { return pixels_[static_cast<size_t>(y * width_ + x)]; }
    const std::vector<uint32_t>& Pixels() const { return pixels_; }

    Picture Show() const {
        Picture rows;
        for (int32_t y = 0; y < height_; ++y) {
            std::string row;
            for (int32_t x = 0; x < width_; ++x) {
                const uint32_t p = pixels_[static_cast<size_t>(y * width_ + x)];
                // The comparison takes the whole value, so ink with a stray top bit shows as '?'
                // and fails the picture.
                row += p == kBack ? '.' : p == kInk ? '#' : p == kCleared ? 'o' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

private:
    int32_t width_, height_;
    std::vector<uint32_t> pixels_;
    SwViewport* viewport_ = nullptr;
};

// Value-initialised first, so a test sets only the fields it is about.
SwMaterial MaterialWith(int32_t alphaMode, int32_t alphaLevel = 255) {
    SwMaterial m{};
    m.alphaMode = alphaMode;
    m.alphaLevel = alphaLevel;
    return m;
}

// Each channel must be 0 to 255, as a larger one would spill into its neighbour. The top byte
// stays zero: Rgb(1, 2, 3) is 0x00010203.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// Antialiasing comes before colour and material here so that most calls can leave those out;
// DrawLine2D takes it last.
void Line(Canvas& canvas, float x1, float y1, float x2, float y2, int32_t thickness, int32_t antialias = 0,
          uint32_t color = kInk, SwMaterial* material = nullptr) {
    const float start[3] = {x1, y1, 0}, end[3] = {x2, y2, 0};
    DrawLine2D(start, end, color, canvas.Viewport(), thickness, material, antialias);
}

// The 2D classes' vertex buffer and triangle record, filled as they fill them.
struct Triangles {
    std::vector<RtVertex2D> vertices;
    RtTriangle record{};

    // The vertices are value-initialised, so their outcodes start at zero and do not get a
    // triangle rejected before it is drawn.
    explicit Triangles(std::vector<std::pair<float, float>> corners) {
        for (auto [x, y] : corners) {
            RtVertex2D v{};
            v.x = x;
            v.y = y;
            vertices.push_back(v);
        }
    }
    // Indices are passed on unchecked so that tests can hand over bad ones. The record keeps its
    // contents after the call; a test that calls DrawTriangle2D itself fills in the record first.
    void Draw(Canvas& canvas, int32_t a, int32_t b, int32_t c, uint32_t color = kInk, SwMaterial* material = nullptr,
              uint32_t flags = 0) {
        record.flags = flags;
        record.vertices[0] = a;
        record.vertices[1] = b;
        record.vertices[2] = c;
        record.materials[0] = record.materials[1] = material;
        record.color = color;
        DrawTriangle2D(&record, vertices.data(), canvas.Viewport());
    }
};

TEST(RtBlendPixelTest, EachModeOnEachChannel) {
    struct Case {
        const char* name;
        int32_t mode, level;
        uint32_t color, pixel, expected;
    };
    // Adding gives 192 + 128 = 320, held at 255, and subtracting gives 128 - 192, held at 0. The
    // blend rows fit weights of level + 1 for the colour and 255 - level for the pixel, over 256:
    // at 128, blue is 255 * 129 / 256 = 128 and red 255 * 127 / 256 = 126. At 0 the pixel keeps
    // 255 / 256 of itself, so 200 becomes 199.
    const Case cases[] = {
        {"copy keeps all 32 bits", 0, 255, kCleared, Rgb(1, 2, 3), kCleared},
        {"add saturates", 1, 255, Rgb(192, 128, 64), Rgb(128, 128, 128), Rgb(255, 255, 192)},
        {"subtract is colour minus pixel", 3, 255, Rgb(128, 128, 128), Rgb(192, 64, 32), Rgb(0, 64, 96)},
        {"blend at 128 rounds down", 2, 128, Rgb(0, 0, 255), Rgb(255, 0, 0), Rgb(126, 0, 128)},
        {"blend at 255 is the colour", 2, 255, Rgb(10, 20, 30), Rgb(200, 100, 50), Rgb(10, 20, 30)},
        {"blend at 0 stays a step from the pixel", 2, 0, 0, Rgb(200, 200, 200), Rgb(199, 199, 199)},
        {"a cleared pixel adds its low bits", 1, 255, Rgb(1, 1, 1), kCleared | Rgb(4, 5, 6), Rgb(5, 6, 7)},
        {"mode read as 16 bits", 0x10001, 255, Rgb(1, 1, 1), Rgb(1, 1, 1), Rgb(2, 2, 2)},
        {"unknown mode writes nothing", 4, 255, Rgb(9, 9, 9), Rgb(1, 2, 3), Rgb(1, 2, 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(RtBlendPixel(c.mode, c.level, c.color, c.pixel), c.expected) << c.name;
}

// The picture has five rows of eight characters, top row first, matching the canvas made for each
// case.
struct LineCase {
    const char* name;
    float x1, y1, x2, y2;
    int32_t thickness;
    Picture expected;
};

TEST(DrawLine2DTest, PixelTables) {
    // The shallow slope rounds y to the nearest row: at x = 1 it is 0.29, row 0, and at x = 2 it
    // is 0.57, row 1. Wide lines also grow at their ends by half the thickness. An even thickness
    // leans towards lower coordinates: thickness 2 from x = 1 to 4 at y = 2 fills columns 0 to 4
    // and rows 1 and 2.
    const LineCase cases[] = {
        {"horizontal, both ends", 1, 1, 5, 1, 1, {"........", ".#####..", "........", "........", "........"}},
        {"thickness 0 is one pixel wide", 5, 3, 1, 3, 0, {"........", "........", "........", ".#####..", "........"}},
        {"vertical", 6, 0, 6, 3, 1, {"......#.", "......#.", "......#.", "......#.", "........"}},
        {"diagonal", 0, 0, 4, 4, 1, {"#.......", ".#......", "..#.....", "...#....", "....#..."}},
        {"shallow slope", 0, 0, 7, 2, 1, {"##......", "..####..", "......##", "........", "........"}},
        {"one point", 3, 2, 3, 2, 1, {"........", "........", "...#....", "........", "........"}},
        {"clipped ends", -3, 2, 11, 2, 1, {"........", "........", "########", "........", "........"}},
        {"far-away ends", -1e9f, 4, 1e9f, 4, 1, {"........", "........", "........", "........", "########"}},
        {"thickness 2", 1, 2, 4, 2, 2, {"........", "#####...", "#####...", "........", "........"}},
        {"thickness 3", 2, 2, 4, 2, 3, {"........", ".#####..", ".#####..", ".#####..", "........"}},
        {"thickness 3 vertical", 3, 1, 3, 2, 3, {"..###...", "..###...", "..###...", "..###...", "........"}},
        {"outside", 1, -5, 6, -5, 3, {"........", "........", "........", "........", "........"}},
    };
    for (const LineCase& c : cases) {
        // A new canvas for each row of the table keeps earlier lines out of the picture.
        Canvas canvas(8, 5);
        Line(canvas, c.x1, c.y1, c.x2, c.y2, c.thickness);
        EXPECT_EQ(canvas.Show(), c.expected) << c.name;
    }
}

TEST(DrawLine2DTest, ThicknessIsClampedTo16) {
    Canvas canvas(40, 40);
    // A line of no length is drawn as a square as wide as the line. Unclamped, 40 would ink far
    // more than 256 pixels; clamped to 16, the square around (20, 20) fits the canvas, so clipping
    // cannot change the count.
    Line(canvas, 20, 20, 20, 20, 40);
    int32_t inked = 0;
    for (uint32_t p : canvas.Pixels()) inked += p == kInk ? 1 : 0;
    EXPECT_EQ(inked, 16 * 16);
}

// A wide line in add mode is filled once: its pixels are the colour added
// once to the background, never twice.
TEST(DrawLine2DTest, WideLinesBlendEachPixelOnce) {
    Canvas canvas(12, 12);
    SwMaterial add = MaterialWith(1);
    // From (1, 2) to (9, 8) is 8 across and 6 down, a length of 10. A pixel filled twice would
    // read 20 in each channel instead of 10.
    Line(canvas, 1, 2, 9, 8, 5, 0, Rgb(10, 10, 10), &add);
    int32_t touched = 0;
    for (uint32_t p : canvas.Pixels()) {
        if (p != kBack) {
            EXPECT_EQ(p, Rgb(10, 10, 10));
            ++touched;
        }
    }
    EXPECT_NEAR(touched, 15 * 5, 8);  // length 10 plus the square ends, 5 wide
}

TEST(DrawLine2DTest, AntialiasedLinesCoverTheirArea) {
    // Along an axis the line is as crisp as without antialiasing.
    Canvas straight(8, 5);
    Line(straight, 1, 1, 5, 1, 1, 1);
    EXPECT_EQ(straight.Show(), (Picture{"........", ".#####..", "........", "........", "........"}));

    // A slanted one spreads its area over partly covered pixels near it.
    Canvas slanted(16, 10);
    Line(slanted, 2, 2, 12, 7, 1, 1);
    double area = 0;
    bool partial = false;
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const uint32_t p = slanted.At(x, y);
            EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF) << "grey, channels alike";
            // White ink on black makes a channel the covered share of its pixel times 255, so the
            // sum is the drawn area in pixels.
            area += (p & 0xFF) / 255.0;
            partial = partial || ((p & 0xFF) > 0 && (p & 0xFF) < 255);
            // Distance of the pixel centre from the line's axis.
            const double distance = std::abs((x - 2) * 5.0 - (y - 2) * 10.0) / std::hypot(10.0, 5.0);
            // Half the line's width is 0.5 and a pixel's centre is at most 0.71 from its corner,
            // so beyond about 1.21 no part of a pixel can touch the line; 1.5 leaves some slack.
            // Pixel (7, 4) is |25 - 20| / 11.18 = 0.45 away and may be covered.
            if (distance > 1.5) {
                EXPECT_EQ(p, kBack) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(partial);
    // The length is about 11.18 and the two half-pixel ends add 1, so about 12.18 pixels of area
    // at thickness 1.
    EXPECT_NEAR(area, std::hypot(10.0, 5.0) + 1, 1.0);
}

TEST(DrawLine2DTest, ClearValueAndBlendModes) {
    Canvas cleared(6, 3, Rgb(50, 50, 50));
    // Without a material the colour is stored with its top bit, not masked to 24 bits.
    Line(cleared, 1, 1, 4, 1, 1, 0, kCleared, nullptr);
    EXPECT_EQ(cleared.At(1, 1), kCleared);
    EXPECT_EQ(cleared.At(4, 1), kCleared);

    Canvas blended(6, 3, Rgb(200, 0, 0));
    SwMaterial half = MaterialWith(2, 128);
    Line(blended, 0, 1, 5, 1, 1, 0, Rgb(0, 0, 200), &half);
    // Compared with RtBlendPixel itself, so the line painter and the single-pixel function have to
    // agree on rounding.
    EXPECT_EQ(blended.At(2, 1), RtBlendPixel(2, 128, Rgb(0, 0, 200), Rgb(200, 0, 0)));
    EXPECT_EQ(blended.At(2, 0), Rgb(200, 0, 0));

    Canvas unknown(6, 3);
    SwMaterial mode7 = MaterialWith(7);
    // Wide and antialiased at once, so the unknown mode must also stop partial coverage from
    // writing.
    Line(unknown, 0, 1, 5, 1, 3, 1, kInk, &mode7);
    EXPECT_EQ(unknown.Show(), (Picture{"......", "......", "......"}));
}

TEST(DrawTriangle2DTest, PixelTableAndTopLeftRule) {
    // Corners on pixel centres: the left edge and the top edge are drawn,
    // the slanted right one only where the centres lie inside.
    Canvas canvas(8, 6);
    // The slanted edge runs along x + y = 6. Pixel (6, 0) lies on it and is left out, so row 0
    // ends at x = 5, and row 5 is empty because (1, 5) lies on it too.
    Triangles t({{1, 0}, {6, 0}, {1, 5}});
    t.Draw(canvas, 0, 1, 2);
    EXPECT_EQ(canvas.Show(), (Picture{".#####..", ".####...", ".###....", ".##.....", ".#......", "........"}));
}

// A box made of two triangles as the 2D classes make it, in add mode: every
// pixel of the w x h rectangle is added exactly once, whatever the corner
// order and the winding bit.
TEST(DrawTriangle2DTest, SharedEdgesAreBlendedOnce) {
    for (uint32_t flags : {0u, uint32_t{kRtWinding}}) {
        for (bool reversed : {false, true}) {
            Canvas canvas(9, 7);
            SwMaterial add = MaterialWith(1);
            // Corners 0 and 2 form the diagonal both triangles share. The right and bottom edges
            // are left out, so the box covers x 2 to 6 and y 1 to 4.
            Triangles box({{2, 1}, {7, 1}, {7, 5}, {2, 5}});
            const uint32_t color = Rgb(20, 20, 20);
            // The same two triangles with their corners listed backwards, which turns round the
            // direction in which each is walked.
            if (reversed) {
                box.Draw(canvas, 2, 1, 0, color, &add, flags);
                box.Draw(canvas, 3, 2, 0, color, &add, flags);
            } else {
                box.Draw(canvas, 0, 1, 2, color, &add, flags);
                box.Draw(canvas, 0, 2, 3, color, &add, flags);
            }
            Picture shown;
            for (int32_t y = 0; y < 7; ++y) {
                std::string row;
                for (int32_t x = 0; x < 9; ++x) {
                    const uint32_t p = canvas.At(x, y);
                    // A pixel added twice would hold 40 in each channel and show as '?', while a
                    // gap along the diagonal would show as '.'.
                    row += p == kBack ? '.' : p == color ? '1' : '?';
                }
                shown.push_back(row);
            }
            EXPECT_EQ(shown, (Picture{".........", "..11111..", "..11111..", "..11111..", "..11111..", ".........",
                                      "........."}))
                << "flags " << flags << " reversed " << reversed;
        }
    }
}

TEST(DrawTriangle2DTest, ClippingAndRefusals) {
    // Far beyond the viewport on every side: exactly the whole surface, once.
    Canvas huge(5, 4);
    SwMaterial add = MaterialWith(1);
    // The two triangles meet along x + y = 0, which passes through pixel (0, 0), so the shared
    // edge is tested on the surface as well as the clipping.
    Triangles big({{-1e9f, -1e9f}, {1e9f, -1e9f}, {-1e9f, 1e9f}, {1e9f, 1e9f}});
    big.Draw(huge, 0, 1, 2, Rgb(1, 1, 1), &add);
    big.Draw(huge, 1, 3, 2, Rgb(1, 1, 1), &add);
    for (uint32_t p : huge.Pixels()) EXPECT_EQ(p, Rgb(1, 1, 1));

    Canvas canvas(5, 4);
    Triangles t({{0, 0}, {4, 0}, {0, 3}, {std::numeric_limits<float>::quiet_NaN(), 1}});
    t.Draw(canvas, 0, 1, 3);    // a corner that is no number
    t.Draw(canvas, 0, -1, 2);   // an index below the array
    t.Draw(canvas, 0, 0, 1);    // no area
    // Filled in by hand because Draw always passes this canvas's viewport and its own record,
    // while the next two calls need a null in place of one of them.
    t.record.flags = 0;
    t.record.vertices[0] = 0;
    t.record.vertices[1] = 1;
    t.record.vertices[2] = 2;
    DrawTriangle2D(&t.record, t.vertices.data(), nullptr);
    DrawTriangle2D(nullptr, t.vertices.data(), canvas.Viewport());
    // A triangle is skipped only when its three corners share an outside bit. Corners 0, 1 and 2
    // would otherwise ink this canvas.
    for (RtVertex2D& v : t.vertices) v.outcodes = kRtOutBottom;  // all three below: skipped unread
    t.Draw(canvas, 0, 1, 2);
    // One look at the end covers every refusal above, since any of them drawing would leave a
    // mark.
    EXPECT_EQ(canvas.Show(), (Picture{".....", ".....", ".....", "....."}));
}

TEST(DrawTriangle2DTest, BlendsWithTheFirstMaterial) {
    Canvas canvas(4, 3, Rgb(100, 100, 100));
    SwMaterial subtract = MaterialWith(3);
    SwMaterial copy = MaterialWith(0);
    Triangles t({{0, 0}, {4, 0}, {4, 3}, {0, 3}});
    t.record.materials[1] = &copy;
    t.vertices.push_back({});
    t.record.vertices[0] = 0;
    t.record.vertices[1] = 1;
    t.record.vertices[2] = 2;
    // The first material subtracts and the second copies, so the result tells which was used: 150
    // - 100 = 50, 50 - 100 held at 0, and 250 - 100 = 150. A copy would have left the colour
    // unchanged.
    t.record.materials[0] = &subtract;
    t.record.color = Rgb(150, 50, 250);
    DrawTriangle2D(&t.record, t.vertices.data(), canvas.Viewport());
    EXPECT_EQ(canvas.At(3, 0), Rgb(50, 0, 150));
    // This pixel lies on the other side of the diagonal and keeps the background.
    EXPECT_EQ(canvas.At(0, 2), Rgb(100, 100, 100));
}

TEST(ViewportEffectsTest, PreAndPostPassesCoverTheScissor) {
    Canvas canvas(4, 3, Rgb(200, 200, 200));
    SwMaterial pre = MaterialWith(0);
    pre.colors[1][0] = 10;
    pre.colors[1][1] = 20;
    // A channel given as a float with a fraction: 30.4 has to arrive as 30.
    pre.colors[1][2] = 30.4f;
    // The last argument picks the pass: 0 sets the material drawn by DrawViewportPreFX, 1 the one
    // drawn by DrawViewportPostFX.
    SetViewportMaterial(canvas.Viewport(), &pre, 0);
    // Left, right, top and bottom, with right and bottom left out: columns 1 to 3 and rows 0 and 1
    // are painted.
    SetViewportScissor(canvas.Viewport(), 1, 4, 0, 2);
    DrawViewportPreFX(canvas.Viewport());
    EXPECT_EQ(canvas.At(1, 0), Rgb(10, 20, 30));
    EXPECT_EQ(canvas.At(3, 1), Rgb(10, 20, 30));
    EXPECT_EQ(canvas.At(0, 0), Rgb(200, 200, 200)) << "left of the scissor";
    EXPECT_EQ(canvas.At(1, 2), Rgb(200, 200, 200)) << "below the scissor";

    // No post-effect material: the pass does nothing.
    DrawViewportPostFX(canvas.Viewport());
    EXPECT_EQ(canvas.At(1, 0), Rgb(10, 20, 30));

    SwMaterial post = MaterialWith(1);
    post.colors[1][0] = 5;
    SetViewportMaterial(canvas.Viewport(), &post, 1);
    DrawViewportPostFX(canvas.Viewport());
    // Add mode on top of the first pass: red becomes 10 + 5 = 15, and the channels left at zero
    // change nothing.
    EXPECT_EQ(canvas.At(2, 1), Rgb(15, 20, 30));
    DrawViewportPreFX(nullptr);
}

TEST(ViewportEffectsTest, TextureIsStretchedAndKeyed) {
    Canvas canvas(4, 4, Rgb(1, 1, 1));
    // Row by row from the top, so the cleared texel is the upper right one.
    uint32_t texels[4] = {Rgb(10, 0, 0), kCleared, Rgb(0, 10, 0), Rgb(0, 0, 10)};
    PqObjectInfo image{};
    image.pixels = texels;
    image.width = image.imageWidth = 2;
    image.height = image.imageHeight = 2;
    // Two texels of four bytes each make one row.
    image.pitchBytes = 8;
    SwMaterial pre = MaterialWith(0);
    pre.textures[0].image = &image;
    pre.textures[0].mode = 2;  // top-bit texels left out
    SetViewportMaterial(canvas.Viewport(), &pre, 0);
    DrawViewportPreFX(canvas.Viewport());
    // Each texel grows into a 2 x 2 block. The upper right block keeps the background because its
    // texel has the top bit set.
    const uint32_t expected[16] = {Rgb(10, 0, 0), Rgb(10, 0, 0), Rgb(1, 1, 1), Rgb(1, 1, 1),
                                   Rgb(10, 0, 0), Rgb(10, 0, 0), Rgb(1, 1, 1), Rgb(1, 1, 1),
                                   Rgb(0, 10, 0), Rgb(0, 10, 0), Rgb(0, 0, 10), Rgb(0, 0, 10),
                                   Rgb(0, 10, 0), Rgb(0, 10, 0), Rgb(0, 0, 10), Rgb(0, 0, 10)};
    EXPECT_EQ(canvas.Pixels(), std::vector<uint32_t>(expected, expected + 16));
}

}  // namespace
