// The Mesh, Camera and Viewport rows as scripts call them, through the real
// engine and the plug-in loaded from its folder: signatures, results and
// variables, and a first frame drawn from a script's scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/pq3d/engine_harness.h"

namespace {

using pq3d::testing::Lines;
using pq3d::testing::Near;
using pq3d::testing::Ok;

using ScriptedClasses = pq3d::testing::EngineHarness;

// Rows are tested by building one script from plain lines and labelled checks, running it in the
// real engine and expecting the listed labels to come out ok. State carries over from line to line
// within a script, so the order of the pieces matters, and a new check needs its label in the list
// too. The last test instead draws a frame and reads the layer's pixels.
TEST_F(ScriptedClasses, MeshRowsTakeAndGiveTheirValues) {
    // The stacked position must come before the cube is made, since creation takes it up: (1, 2,
    // 3) plus the set (10, 20, 30) reads back as (11, 22, 33). A cube has 8 vertices and two
    // triangles on each of 6 faces, hence 12 polygons. After the kill the getters still answer,
    // with 7340032 (0x700000) and 3. The user-built mesh is generated before its single triangle
    // is counted.
    ExpectAllOk(Lines("Mesh.Position.Stack(1.0, 2.0, 3.0)\n"
                      "@m = Mesh.Cube.Create(10.0)\n"
                      "Mesh.Position.Set(@m, 10.0, 20.0, 30.0)\n"
                      "Mesh.Position.Get(@m, !x, !y, !z)\n") +
                    Ok(Near("!x", "11.0") + " AND " + Near("!y", "22.0") + " AND " + Near("!z", "33.0"),
                       "stacked model position plus position") +
                    Lines("Mesh.Rotation.Set(@m, 10.0, 20.0, 30.0)\n") +
                    Ok(Near("Mesh.Rotation.Yaw.Get(@m)", "20.0"), "rotation") +
                    Lines("Mesh.Pivot.Set(@m, 1.0, 2.0, 3.0)\n") +
                    Ok(Near("Mesh.Pivot.Z.Get(@m)", "3.0"), "pivot") +
                    Ok("Mesh.Polygon.Number.Get(@m) == 12 AND Mesh.Vertex.Number.Get(@m) == 8", "counts") +
                    Ok("Mesh.Shade.Mode.Get(@m) == 3 AND Mesh.Cull.Mode.Get(@m) == 32", "modes") +
                    Lines("Mesh.Pickable.Set(@m, 0)\n") + Ok("Mesh.Pickable.Get(@m) == 0", "pickable") +
                    Lines("Mesh.Kill(@m)\n") +
                    Ok("Mesh.Render.Mode.Get(@m) == 7340032 AND Mesh.Shade.Mode.Get(@m) == 3", "dead handle") +
                    Lines("@u = Mesh.Create()\n"
                          "%a = Mesh.Vertex.Add(@u, 0.0, 0.0, 0.0)\n"
                          "%a = Mesh.Vertex.Add(@u, 10.0, 0.0, 0.0)\n"
                          "%a = Mesh.Vertex.Add(@u, 0.0, 10.0, 0.0)\n"
                          "%a = Mesh.Triangle.Add(@u, 0, 1, 2)\n") +
                    Ok("Mesh.Generate(@u) == 1 AND Mesh.Polygon.Number.Get(@u) == 1", "a user-built mesh") +
                    Ok("Mesh.Billboard.Create(10.0, 3) == 0 AND Mesh.Tube.Create(10.0, 30.0, 40.0, 16) != 0",
                       "shapes"),
                {"stacked model position plus position", "rotation", "pivot", "counts", "modes", "pickable",
                 "dead handle", "a user-built mesh", "shapes"});
}

TEST_F(ScriptedClasses, CameraAndViewportRowsTakeAndGiveTheirValues) {
    // The viewport is made after the camera and so picks it up unasked. An orbit of 10 at scale 2
    // turns 20 degrees, putting the eye at -100 * sin 20 = -34.202 and -100 * cos 20 = -93.969.
    // Modes 2 and 8 combine to 10. The region from 10 to 5 runs backwards, so the full 64 by 48
    // stays, and colour channels are clamped: 300 becomes 255 and -5 becomes 0.
    ExpectAllOk(
        Lines("@c = Camera.Create(0.0, 0.0, -100.0, 0.0, 0.0, 0.0)\n"
              "@v = Viewport.Create(64, 48)\n") +
            Ok("Viewport.Camera.Get(@v) == @c AND Camera.Target.Get(@c) != 0", "the last camera") +
            Ok("Camera.Fov.Get(@c) == 60.0 AND Camera.NearPlane.Get(@c) == 10.0", "camera defaults") +
            Lines("Camera.Orbit.Scale.Set(@c, 2.0)\n"
                  "Camera.Orbit.Move(@c, 10.0, 0.0)\n") +
            Ok(Near("Camera.Position.X.Get(@c)", "-34.202") + " AND " + Near("Camera.Position.Z.Get(@c)", "-93.969"),
               "orbit") +
            Lines("Camera.Control.Mode.Set(@c, 2)\n"
                  "Camera.Control.Mode.Set(@c, 8)\n") +
            Ok("Camera.Control.Mode.Get(@c) == 10", "control modes") +
            Lines("Viewport.Region.Set(@v, 10.0, 5.0, 0.0, 100.0)\n"
                  "Viewport.Region.Get(@v, !x0, !x1, !y0, !y1)\n") +
            Ok("!x0 == 0.0 AND !x1 == 64.0 AND !y0 == 0.0 AND !y1 == 48.0", "a reversed region is ignored") +
            Lines("Viewport.Mode.Set(@v, 2)\n") + Ok("Viewport.Mode.Get(@v, 3) == 1", "mode") +
            Lines("Viewport.BackColor.Set(@v, 300, -5, 128)\n"
                  "Viewport.BackColor.Get(@v, %r, %g, %b)\n") +
            Ok("%r == 255 AND %g == 0 AND %b == 128", "back colour") +
            Lines("Camera.Kill(@c)\n") + Ok("Viewport.Camera.Get(@v) == 0", "a killed camera leaves the viewport"),
        {"the last camera", "camera defaults", "orbit", "control modes", "a reversed region is ignored", "mode",
         "back colour", "a killed camera leaves the viewport"});
}

TEST_F(ScriptedClasses, AViewportACameraAndACubeDrawAtTheLayersCentre) {
    // Here the viewport comes first, when there is no camera to pick up, so the script has to set
    // it. The cube's corners lie about 52 units from its centre, seen from 200 away: at most some
    // 15 degrees off the axis, well inside the default 60 degree field, so the layer's corners
    // stay clear whatever the rotation.
    const pq3d::testing::RunResult run = Run(Lines(
        "@v = Viewport.Create()\n"
        "@c = Camera.Create(0.0, 0.0, -200.0, 0.0, 0.0, 0.0)\n"
        "Viewport.Camera.Set(@v, @c)\n"
        "Viewport.BackColor.Set(@v, 0, 0, 64)\n"
        "Viewport.Display(@v)\n"
        "@m = Mesh.Cube.Create(60.0)\n"
        "Mesh.Rotation.Set(@m, 30.0, 45.0, 0.0)\n"));
    // A script that failed would make the pixel checks meaningless, so the test stops here and
    // shows the console text.
    ASSERT_EQ(run.started, kPqStartReady) << run.console;
    ASSERT_EQ(run.console, "");
    ASSERT_EQ(ManagerRunFrame(1.0f / 60), 1);
    const std::vector<uint32_t> pixels = LayerPixels(0);
    // The lookup below does no bounds check and relies on this size.
    ASSERT_EQ(pixels.size(), size_t{kPqLayerWidth} * kPqLayerHeight);
    // Pixels are stored row by row from the top left, so (x, y) is at y * width + x.
    const auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * kPqLayerWidth + x]; };
    // The script's back colour (0, 0, 64) packed as red, green, blue: 64 is 0x40.
    const uint32_t background = 0x000040;
    // Only a difference from the background is required, because the cube's exact shade depends on
    // lighting.
    EXPECT_NE(at(kPqLayerWidth / 2, kPqLayerHeight / 2), background);
    EXPECT_EQ(at(0, 0), background);
    EXPECT_EQ(at(kPqLayerWidth - 1, 0), background);
    EXPECT_EQ(at(0, kPqLayerHeight - 1), background);
    EXPECT_EQ(at(kPqLayerWidth - 1, kPqLayerHeight - 1), background);
}

}  // namespace
