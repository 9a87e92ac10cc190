// A small scene for tests, written as the converter's text description
// with its OBJ, MTL and picture files into a folder and converted there to
// "stage.scn": two panels facing the camera side by side ("left", textured
// with a checkerboard picture, and "right"), the camera "eye" 200 units in
// front of them (the scene's active camera), an omni light "lamp" and a
// direct light "sun".
#ifndef ORBELIN_PLUGINS_PQ3D_TESTING_SCENE_FILES_H
#define ORBELIN_PLUGINS_PQ3D_TESTING_SCENE_FILES_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "meshfetch/scn_format.h"
#include "meshfetch/tools/scene_convert.h"

namespace pq3d::testing {

// A width x height 24-bit BMP of squares of side cell in the two colours
// (0x00RRGGBB).
inline std::string CheckerBmp(int32_t width, int32_t height, int32_t cell, uint32_t first, uint32_t second) {
    const int32_t rowBytes = (width * 3 + 3) / 4 * 4;
    const int32_t pixelBytes = rowBytes * height;
    std::string bmp(54 + static_cast<size_t>(pixelBytes), '\0');
    const auto put = [&bmp](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) bmp[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, static_cast<uint32_t>(bmp.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, static_cast<uint32_t>(pixelBytes), 4);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t color = ((x / cell + y / cell) % 2 == 0) ? first : second;
            put(54 + static_cast<size_t>(y) * static_cast<size_t>(rowBytes) + static_cast<size_t>(x) * 3, color, 3);
        }
    }
    return bmp;
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A square panel from x0 to x1 and y -h ... h in the plane z = 0, its two
// triangles facing -z: triangle 0 the upper left half, 1 the lower right.
inline std::string PanelObj(const std::string& name, const std::string& material, float x0, float x1, float h) {
    const auto n = [](float v) { return std::to_string(v); };
    return "mtllib stage.mtl\no " + name + "\n" + "v " + n(x0) + " " + n(-h) + " 0\n" + "v " + n(x1) + " " + n(-h) +
           " 0\n" + "v " + n(x1) + " " + n(h) + " 0\n" + "v " + n(x0) + " " + n(h) + " 0\n" +
           "vt 0 1\nvt 1 1\nvt 1 0\nvt 0 0\nusemtl " + material + "\nf 1/1 4/4 3/3 2/2\n";
}

// Writes the files into folder and converts them; the converter's error,
// or an empty text.
inline std::string WriteStageScene(const std::filesystem::path& folder) {
    WriteText(folder / "checker.bmp", CheckerBmp(32, 32, 8, 0xF0C020, 0x2040C0));
    WriteText(folder / "stage.mtl",
              "newmtl stone\nKa 0.2 0.2 0.2\nKd 1 1 1\nmap_Kd checker.bmp\n"
              "newmtl glass\nKa 0.1 0.1 0.1\nKd 0.2 0.6 0.4\nKs 0.5 0.5 0.5\nNs 20\n");
    WriteText(folder / "left.obj", PanelObj("left", "stone", -100, -10, 45));
    WriteText(folder / "right.obj", PanelObj("right", "glass", 10, 100, 45));
    WriteText(folder / "stage.txt",
              "mesh left.obj\n"
              "mesh right.obj\n"
              "camera eye 0 0 -200  0 0 0  0 60 10\n"
              "omni lamp 0 60 -150  1 1 1  1 0 1000\n"
              "direct sun 0 100 -100  0 0 0  1 0.9 0.8  0.6 0 0\n");
    std::string error;
    const auto scene = meshfetch::ConvertSceneText((folder / "stage.txt").string(), error);
    if (!scene) return error.empty() ? "no scene" : error;
    const std::vector<uint8_t> bytes = meshfetch::WriteScn(*scene);
    WriteText(folder / "stage.scn", std::string(bytes.begin(), bytes.end()));
    return {};
}

}  // namespace pq3d::testing

#endif
