// Scenes, lights and materials as scripts use them, through the real engine
// with the plug-in, the Event plug-in and the pick probe (which moves the
// mouse) loaded: a scene converted from its text description is loaded,
// searched and counted, and mouse and ray picks find the expected mesh and
// triangle and run the label of the mesh's pick event.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "meshfetch/msh_format.h"
#include "meshfetch/tools/obj_convert.h"
#include "plugins/pq3d/engine_harness.h"
#include "plugins/pq3d/testing/scene_files.h"

namespace {

using pq3d::testing::Lines;
using pq3d::testing::Near;
using pq3d::testing::Ok;

using ScriptedScenes = pq3d::testing::EngineHarness;

// Creates the viewport before loading, because a scene attaches itself to the last viewport at
// load time. The colour 3381606 is 0x339966, so red 51, green 153 and blue 102. Killing the lamp
// and the glass takes each count from 2 to 1, and the stone keeps index 0. After Scene.Kill the
// dead handle counts 0 meshes, while the left mesh still answers with its 2 polygons, so a scene
// does not take its meshes with it.
TEST_F(ScriptedScenes, ALoadedSceneIsSearchedAndCountedWithItsItemsAsObjects) {
    // The script loads these files by bare name, so they must be in the test's folder before it
    // runs. An empty string means that they were written; otherwise the text says what failed.
    ASSERT_EQ(pq3d::testing::WriteStageScene(folder_.Path()), "");
    // The list at the end repeats the names of the Ok lines in script order, so a check added to
    // the script needs its name there too.
    ExpectAllOk(
        Lines("@v = Viewport.Create()\n"
              "@s = Scene.Load(\"stage.scn\")\n") +
            Ok("@s != 0 AND Scene.Viewport.Get(@s) == @v", "loaded onto the last viewport") +
            Ok("Scene.Mesh.Number.Get(@s) == 2 AND Scene.Camera.Number.Get(@s) == 1 AND "
               "Scene.Light.Number.Get(@s) == 2 AND Scene.Material.Number.Get(@s) == 2",
               "counts") +
            Lines("@left = Scene.Mesh.Get(@s, \"left\")\n"
                  "@right = Scene.Mesh.Get(@s, \"right\")\n") +
            Ok("@left != 0 AND Scene.Mesh.Get(@s, 0) == @left AND Scene.Mesh.Get(@s, 1) == @right",
               "meshes by name and index") +
            Ok("Scene.Mesh.Get(@s, \"nothing\") == 0 AND Scene.Mesh.Get(@s, 2) == 0 AND Scene.Light.Get(@s, -1) == 0",
               "unknown names and indexes") +
            Lines("@eye = Scene.Camera.Get(@s, \"eye\")\n") +
            Ok("@eye != 0 AND @eye == Scene.Camera.Get(@s, 0)", "the camera") +
            Ok(Near("Camera.Position.Z.Get(@eye)", "-200.0"), "where it stands") +
            Lines("@lamp = Scene.Light.Get(@s, \"lamp\")\n"
                  "@sun = Scene.Light.Get(@s, 1)\n"
                  "Light.Attenuate.Range.Get(@lamp, !near, !far)\n") +
            Ok("Light.Intensity.Get(@lamp) == 1.0 AND !near == 0.0 AND !far == 1000.0 AND "
               "Light.Color.Get(@lamp) == 16777215 AND Light.Mode.Get(@lamp, 1) == 1",
               "the omni light") +
            Ok("@sun == Scene.Light.Get(@s, \"sun\")", "the direct light by index and name") +
            Ok(Near("Light.Intensity.Get(@sun)", "0.6") + " AND " +
                   Near("Light.Target.Position.Y.Get(@sun)", "0.0") + " AND " +
                   Near("Light.Position.Y.Get(@sun)", "100.0") + " AND Light.Color.Red.Get(@sun) == 255.0",
               "the direct light") +
            Lines("@stone = Scene.Material.Get(@s, \"stone\")\n"
                  "@glass = Scene.Material.Get(@s, 1)\n") +
            Ok("@stone != 0 AND Scene.Material.Get(@s, 0) == @stone AND Material.Texture.Get(@stone, 0) != 0 AND "
               "Material.Texture.Get(@glass, 0) == 0",
               "the texture found by name") +
            Ok("Material.Color.Get(@glass, 1) == 3381606", "the glass's diffuse colour") +
            Lines("Light.Kill(@lamp)\n"
                  "Material.Kill(@glass)\n") +
            Ok("Scene.Light.Number.Get(@s) == 1 AND Scene.Material.Number.Get(@s) == 1",
               "killed items leave the scene") +
            Ok("Scene.Material.Get(@s, 0) == @stone", "the others stay") +
            Lines("Scene.Kill(@s)\n") + Ok("Scene.Mesh.Number.Get(@s) == 0 AND Mesh.Polygon.Number.Get(@left) == 2",
                                           "a killed scene leaves its meshes") +
            Ok("Scene.Load(\"missing.scn\") == 0", "a missing file"),
        {"loaded onto the last viewport", "counts", "meshes by name and index", "unknown names and indexes",
         "the camera", "where it stands", "the omni light", "the direct light by index and name", "the direct light",
         "the texture found by name", "the glass's diffuse colour", "killed items leave the scene", "the others stay",
         "a killed scene leaves its meshes", "a missing file"});
}

// Follows two events through a series of picks. The right panel has a mesh event with value 7, the
// left a polygon event with value 9 (1073741824 is 0x40000000). Two triangle picks on the left
// bring the count to 2 and a ray pick on the right makes it 3. The plain mouse pick on the left
// adds nothing, since a polygon event ignores it. A triangle pick on the right makes it 4, because
// mesh events answer to both sorts, and once that event is freed the count stays at 4.
TEST_F(ScriptedScenes, MouseAndRayPicksFindTheMeshAndTriangleAndRunThePickLabel) {
    ASSERT_EQ(pq3d::testing::WriteStageScene(folder_.Path()), "");
    // Picks only raise their events, so the script spins through a short do/loop before it checks
    // the count, which gives the labels time to run. Setting %tri to 5 and !d to 3.0 before the
    // miss shows that a miss leaves them alone. The first ray starts at z -100 and meets the left
    // panel at distance 100, so that panel lies at z 0. The mouse at x 0 tests the window's edge,
    // which counts as outside.
    ExpectAllOk(
        Lines("@v = Viewport.Create()\n"
              "Viewport.Display(@v)\n"
              "@s = Scene.Load(\"stage.scn\")\n"
              "Scene.Display(@s)\n"
              "@left = Scene.Mesh.Get(@s, \"left\")\n"
              "@right = Scene.Mesh.Get(@s, \"right\")\n"
              "%count = 0\n"
              "@e = Event.Scene.Mesh.Create(picked, @s, @right, 7, 0)\n"
              "@p = Event.Scene.Mesh.Create(picked, @s, @left, 9, 1073741824)\n"
              "%tri = -1\n"
              "@hit = Scene.Mesh.Triangle.Pick(@s, -90.0, 30.0, -100.0, -90.0, 30.0, 0.0, !d, %tri, !b1, !b2)\n") +
            Ok("@e != 0 AND @p != 0 AND @hit == @left", "a ray finds the left panel") +
            Ok("%tri == 0 AND !d == 100.0", "and its upper triangle") +
            Lines("@hit = Scene.Mesh.Triangle.Pick(@s, -20.0, -30.0, -100.0, -20.0, -30.0, 0.0, "
                  "!d, %tri, !b1, !b2)\n") +
            Ok("@hit == @left", "another ray the same panel") + Ok("%tri == 1", "and its lower triangle") +
            Lines("%tri = 5\n"
                  "!d = 3.0\n"
                  "@hit = Scene.Mesh.Triangle.Pick(@s, 0.0, 0.0, -100.0, 0.0, 0.0, 0.0, !d, %tri, !b1, !b2)\n") +
            Ok("@hit == 0", "a ray between the panels misses") + Ok("%tri == 5 AND !d == 3.0", "and writes nothing") +
            Lines("do()\n%spin += 1\nloop(2)\n") +
            Ok("%count == 2 AND %value == 9", "each triangle pick ran the polygon label") +
            Ok("@picked == @left", "with its mesh") +
            Lines("@hit = Scene.Mesh.Pick(@s, 50.0, 0.0, -100.0, 50.0, 0.0, 0.0)\n"
                  "do()\n%spin += 1\nloop(2)\n") +
            Ok("@hit == @right AND @picked == @right", "the ray pick found the right panel") +
            Ok("%count == 3 AND %value == 7", "and ran its label") +
            Lines("%moved = PickProbe.Mouse(220, 240)\n") +
            Ok("%moved == 220", "the mouse moved") +
            Ok("Scene.Mesh.Pick(@s) == @left", "the mouse left of the centre finds the left panel") +
            Lines("%moved = PickProbe.Mouse(420, 200)\n"
                  "@hit = Scene.Mesh.Triangle.Pick(@s, !d, %tri, !b1, !b2)\n"
                  "do()\n%spin += 1\nloop(2)\n") +
            Ok("@hit == @right AND @picked == @right", "the mouse right of it finds the right one") +
            Ok("%tri == 0 AND !d > 200.0 AND %count == 4", "its upper triangle, and runs its label") +
            Lines("Event.Scene.Mesh.Free(@e)\n"
                  "%moved = PickProbe.Mouse(0, 240)\n"
                  "@hit = Scene.Mesh.Pick(@s)\n"
                  "@hit2 = Scene.Mesh.Pick(@s, 50.0, 0.0, -100.0, 50.0, 0.0, 0.0)\n"
                  "do()\n%spin += 1\nloop(2)\n") +
            Ok("@hit == 0 AND @hit2 == @right", "the edge of the window picks nothing") +
            Ok("%count == 4", "a freed event runs nothing") +
            Lines("procedure picked(%v, @mesh)\n"
                  "%value = %v\n"
                  "@picked = @mesh\n"
                  "%count += 1\n"
                  "endprocedure\n"),
        {"a ray finds the left panel", "and its upper triangle", "another ray the same panel", "and its lower triangle",
         "a ray between the panels misses", "and writes nothing", "each triangle pick ran the polygon label",
         "with its mesh",
         "the ray pick found the right panel", "and ran its label", "the mouse moved",
         "the mouse left of the centre finds the left panel", "the mouse right of it finds the right one",
         "its upper triangle, and runs its label", "the edge of the window picks nothing",
         "a freed event runs nothing"});
}

// Uses lights and materials that belong to no scene, so their rows are tested by themselves.
TEST_F(ScriptedScenes, LightAndMaterialRowsTakeAndGiveTheirValues) {
    // Colours are packed as red, green, blue from the high byte down: 255 * 65536 + 128 * 256 + 0
    // is 16744448, and 1193046 is 0x123456, which unpacks to 18, 52 and 86. Values out of range
    // are clamped: a shininess of 500 reads back as 128 and an alpha level of 300 as 255. Setting
    // colour 0 leaves colour 1 alone, whose blue is still 255. A killed light or material still
    // answers with a fixed value: intensity 1.0 and shade mode 1.
    ExpectAllOk(
        Lines("@l = Light.Direct.Create(0.0, 100.0, 0.0, 0.0, 0.0, 0.0, 256)\n"
              "@t = Light.Direct.Create(1.0, 2.0, 3.0, 4.0, 5.0, 6.0)\n"
              "Light.Color.Set(@l, 255.0, 128.0, 0.0)\n"
              "Light.Color.Get(@l, !r, !g, !b)\n"
              "Light.Mode.Set(@l, 32)\n"
              "Light.Target.Position.Get(@t, !x, !y, !z)\n") +
            Ok("!r == 255.0 AND !g == 128.0 AND !b == 0.0 AND Light.Color.Get(@l) == 16744448", "light colours") +
            Ok("Light.Mode.Get(@l, 16) == 0 AND Light.Mode.Get(@l, 1) == 1", "light switches") +
            Ok("!x == 4.0 AND !y == 5.0 AND !z == 6.0", "the target") +
            Lines("Light.Kill(@l)\n") + Ok("Light.Intensity.Get(@l) == 1.0", "a dead light") +
            Lines("@m = Material.Create()\n"
                  "Material.Color.Set(@m, 0, 1193046)\n"
                  "Material.Color.Get(@m, 0, !r, !g, !b)\n"
                  "Material.Shininess.Set(@m, 500.0)\n"
                  "Material.Alpha.Mode.Set(@m, 2)\n"
                  "Material.Alpha.Level.Set(@m, 300)\n") +
            Ok("!r == 18.0 AND !g == 52.0 AND !b == 86.0 AND Material.Color.Get(@m, 0) == 1193046",
               "material colours") +
            Ok("Material.Shininess.Get(@m) == 128.0 AND Material.Alpha.Mode.Get(@m) == 2 AND "
               "Material.Alpha.Level.Get(@m) == 255 AND Material.Color.Blue.Get(@m, 1) == 255.0",
               "material values") +
            Lines("Material.Kill(@m)\n") + Ok("Material.Shade.Mode.Get(@m) == 1", "a dead material"),
        {"light colours", "light switches", "the target", "a dead light", "material colours", "material values",
         "a dead material"});
}

// A mesh file with a material and a texture loads now that the plug-in
// makes objects of the file's materials and loads their pictures.
TEST_F(ScriptedScenes, AMeshFileWithATexturedMaterialLoadsWithItsMaterialObject) {
    ASSERT_EQ(pq3d::testing::WriteStageScene(folder_.Path()), "");
    std::string error;
    // left.obj is one of the files WriteStageScene has just put in the folder, so the order of the
    // two steps matters. On failure the error text explains why there is no mesh.
    const auto mesh = meshfetch::ConvertObj((folder_.Path() / "left.obj").string(), error);
    ASSERT_TRUE(mesh) << error;
    const std::vector<uint8_t> bytes = meshfetch::WriteMsh(*mesh);
    // The bytes are binary; building the string from both iterators keeps any zero bytes, which a
    // C string would stop at.
    pq3d::testing::WriteText(folder_.Path() / "left.msh", std::string(bytes.begin(), bytes.end()));
    // The mesh finds the material at index 1, while a scene counts its materials from 0. Once
    // killed, the material is gone from that index too, so the mesh does not keep a link to a dead
    // object.
    ExpectAllOk(Lines("@m = Mesh.Load(\"left.msh\")\n"
                      "@stone = Mesh.Material.Get(@m, \"stone\")\n") +
                    Ok("@m != 0 AND @stone != 0 AND Mesh.Material.Get(@m, 1) == @stone", "the material's object") +
                    Ok("Material.Texture.Get(@stone, 0) != 0", "its texture") +
                    Lines("Material.Kill(@stone)\n") +
                    Ok("Mesh.Material.Get(@m, 1) == 0", "killed, it leaves the mesh"),
                {"the material's object", "its texture", "killed, it leaves the mesh"});
}

// The sample script of the lit, textured stage as it ships, drawn into the
// layer: the checkerboard on the left panel, the right panel turned red by
// its pick label, the background elsewhere.
TEST_F(ScriptedScenes, TheLitStageSampleDrawsItsTexturedPanelAndRunsItsPick) {
    // The sample loads the stage from the test's folder, so the files are written before the
    // script is run.
    ASSERT_EQ(pq3d::testing::WriteStageScene(folder_.Path()), "");
    std::ifstream file(std::string(ORBELIN_PQ3D_SCRIPTS) + "/lit_stage.pq", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // A missing or unreadable script leaves the text empty and stops the test here, before an
    // empty script is run.
    ASSERT_FALSE(text.str().empty());
    const pq3d::testing::RunResult run = Run(text.str());
    ASSERT_EQ(run.started, kPqStartReady) << run.console;
    // Compares the whole console text, so an extra line such as an error fails the test as surely
    // as a missing "ok" does.
    EXPECT_EQ(run.console,
              "ok a stage of two panels and two lights\r\nok the left panel is textured\r\n"
              "ok the ray hits the right panel\r\nok the pick ran its label\r\n");
    // Runs one more frame of a sixtieth of a second, so that the layer read next holds a picture
    // drawn after the pick's label ran.
    ASSERT_EQ(ManagerRunFrame(1.0f / 60), 1);
    const std::vector<uint32_t> pixels = LayerPixels(0);
    // Must hold before the lookups below, which index the vector without a bounds check.
    ASSERT_EQ(pixels.size(), size_t{kPqLayerWidth} * kPqLayerHeight);
    // Rows lie one after the other, so the pixel (5, 5) is at 5 * kPqLayerWidth + 5. The mask
    // drops the top byte, which leaves red, green and blue to compare.
    const auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * kPqLayerWidth + x] & 0xFFFFFF; };
    EXPECT_EQ(at(5, 5), 0x101830u) << "the background";
    // Across the left panel the checkerboard alternates yellow and blue.
    int32_t yellowish = 0, bluish = 0;
    // Takes 25 samples, from x 200 to 296 in steps of 4, along one row of the panel.
    for (int32_t x = 200; x < 300; x += 4) {
        const uint32_t p = at(x, 240);
        // Compares red with blue instead of testing exact colours, because the lights change how
        // bright the texture comes out. A pixel with equal red and blue counts for neither side.
        if (((p >> 16) & 0xFF) > (p & 0xFF)) ++yellowish;
        if ((p & 0xFF) > ((p >> 16) & 0xFF)) ++bluish;
    }
    // At least 4 samples of each colour are needed, so one stray pixel cannot pass for a
    // checkerboard, nor can a panel of a single colour.
    EXPECT_GT(yellowish, 3);
    EXPECT_GT(bluish, 3);
    const uint32_t right = at(420, 240);
    // Red must be more than twice green. A grey or white panel has the two equal and fails,
    // however brightly it is lit, so this shows that the label changed the colour.
    EXPECT_GT((right >> 16) & 0xFF, 2 * ((right >> 8) & 0xFF)) << "the picked panel turned red: " << std::hex << right;
}

}  // namespace
