// The 2D drawing rows and the immediate displays as scripts call them,
// through the real engine with the plug-in loaded: the global rows reach
// every drawing class, the state rows are shared, and a display is a Mesh
// row whose object Mesh.Kill takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/pq3d/engine_harness.h"

namespace {

using pq3d::testing::Lines;
using pq3d::testing::Ok;

using ScriptedDrawing = pq3d::testing::EngineHarness;

// One script runs from top to bottom, so each check depends on the state left by the rows before
// it. The first colour clamps to 255, 0, 128, and 255 * 65536 + 128 is the expected 16711808. In
// add mode a blue of 16 over the 128 already there gives 144. The box at 20, 20 sized 4 by 3 ends
// at pixel 23, 22, which is the one probed. A cleared pixel reads as a negative number. The arc's
// condition holds by itself, so that check shows only that the script got past the row.
TEST_F(ScriptedDrawing, DrawingRowsShareOneStateAcrossTheClasses) {
    ExpectAllOk(Lines("Circle.Color.Select(300, -4, 128)\n"
                      "Pixel.Display(10, 10)\n") +
                    Ok("Pixel.Color.Get(10, 10) == 16711808", "colour clamped by any class") +
                    Lines("Pixel.Color.Get(10, 10, %r, %g, %b)\n") +
                    Ok("%r == 255 AND %g == 0 AND %b == 128", "channels into variables") +
                    Lines("Box.Color.Select(16)\n"
                          "Line.Alpha.Mode.Select(1)\n"
                          "Pixel.Display(10, 10)\n") +
                    Ok("Pixel.Color.Blue.Get(10, 10) == 144", "add mode chosen through Line") +
                    Lines("Arc.Alpha.Mode.Select(0)\n"
                          "Pixel.Color.Select(255, 255, 255)\n"
                          "Box.Fill.Select()\n"
                          "Box.Display(20, 20, 4, 3)\n"
                          "Circle.Fill.Select(8)\n"
                          "Circle.Display(100, 100, 5.0)\n") +
                    Ok("Pixel.Color.Get(23, 22) == 16777215 AND Pixel.Color.Get(100, 104) == 16777215",
                       "a box and a disc filled") +
                    Lines("Line.Thickness.Select(2)\n"
                          "Triangle.Fill.Select(1)\n"
                          "Triangle.Display(200, 200, 230, 200, 200, 230)\n") +
                    Ok("Pixel.Color.Get(200, 200) != 16777215", "a thick outline triangle draws nothing") +
                    Lines("Line.Thickness.Select(1)\n"
                          "Line.Display(300, 10, 310, 10)\n"
                          "Line.Clear(300, 10, 305, 10)\n") +
                    Ok("Pixel.Color.Get(303, 10) < 0 AND Pixel.Color.Get(308, 10) == 16777215",
                       "cleared part of a line") +
                    Lines("Arc.Display(400, 300, 30, 0, 180, 12, 1)\n") + Ok("1 == 1", "an arc"),
                {"colour clamped by any class", "channels into variables", "add mode chosen through Line",
                 "a box and a disc filled", "a thick outline triangle draws nothing", "cleared part of a line",
                 "an arc"});
}

// The displays differ in what the caller gets back: a texture name that is not found still yields
// an object, while a width of 0 yields 0. Mesh.Kill then runs twice on the same variable, and the
// last check, whose condition holds by itself, prints only if the script survives the second call.
// The console is compared whole, so an error message printed along the way fails the test too.
TEST_F(ScriptedDrawing, ADisplayIsMadeByAMeshRowAndTornDownByMeshKill) {
    ExpectAllOk(Lines("@d = Mesh.Cube.Display(10, 10, 64, 48, 0)\n") + Ok("@d != 0", "a display") +
                    Lines("@t = Mesh.Sphere.Display(100, 10, 64, 48, \"no such texture\", 0)\n") +
                    Ok("@t != 0", "untextured without its texture") +
                    Lines("@z = Mesh.Torus.Display(0, 0, 0, 48, 0)\n") + Ok("@z == 0", "no picture, no display") +
                    Lines("Mesh.Kill(@d)\n"
                          "Mesh.Kill(@d)\n") +
                    Ok("1 == 1", "killed twice"),
                {"a display", "untextured without its texture", "no picture, no display", "killed twice"});
}

}  // namespace
