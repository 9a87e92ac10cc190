// meshconvert: writes a ".msh" mesh file from a Wavefront OBJ file and its
// MTL libraries.
//   meshconvert input.obj output.msh
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "meshfetch/tools/obj_convert.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: meshconvert input.obj output.msh\n");
        return 2;
    }
    std::string error;
    const auto file = meshfetch::ConvertObj(argv[1], error);
    if (!file) {
        std::fprintf(stderr, "meshconvert: %s\n", error.c_str());
        return 1;
    }
    const auto bytes = meshfetch::WriteMsh(*file);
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
