// meshconvert: writes a ".msh" mesh file from a Wavefront OBJ file and its
// MTL libraries, or a ".scn" scene, ".skn" skinned mesh or ".mot" bone
// motion file from a text description (scene_convert.h and skin_convert.h
// tell their lines). The output's extension chooses.
//   meshconvert input.obj output.msh
//   meshconvert input.txt output.scn|output.skn|output.mot
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "meshfetch/tools/obj_convert.h"
#include "meshfetch/tools/scene_convert.h"
#include "meshfetch/tools/skin_convert.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(
            stderr, "usage: meshconvert input.obj output.msh | meshconvert input.txt output.scn|.skn|.mot\n");
        return 2;
    }
    std::string error;
    std::vector<uint8_t> bytes;
    const std::filesystem::path extension = std::filesystem::path(argv[2]).extension();
    if (extension == ".scn") {
        if (const auto scene = meshfetch::ConvertSceneText(argv[1], error))
            bytes = meshfetch::WriteScn(*scene);
    } else if (extension == ".skn") {
        if (const auto skin = meshfetch::ConvertSkinText(argv[1], error)) bytes = meshfetch::WriteSkn(*skin);
    } else if (extension == ".mot") {
        if (const auto motion = meshfetch::ConvertMotionText(argv[1], error))
            bytes = meshfetch::WriteMot(*motion);
    } else if (const auto mesh = meshfetch::ConvertObj(argv[1], error)) {
        bytes = meshfetch::WriteMsh(*mesh);
    }
    if (bytes.empty()) {
        std::fprintf(stderr, "meshconvert: %s\n", error.c_str());
        return 1;
    }
    // Written beside the target and renamed over it, so a failed run never
    // leaves half a mesh file where a good one was.
    const std::filesystem::path target = argv[2];
    std::filesystem::path temporary = target;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "meshconvert: cannot write %s\n", temporary.string().c_str());
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return 1;
        }
    }
    std::error_code failed;
    std::filesystem::rename(temporary, target, failed);
    if (failed) {
        std::fprintf(stderr, "meshconvert: cannot write %s: %s\n", target.string().c_str(),
                     failed.message().c_str());
        std::filesystem::remove(temporary, failed);
        return 1;
    }
    return 0;
}
