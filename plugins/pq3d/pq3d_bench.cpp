// Frames per second of a sample scene through the whole engine and the 3D
// plug-in, and the time the Manager takes to delete 5,000 meshes and a loaded
// scene holding a share of them (its lights, camera, materials and texture
// go too). A script
// builds everything through the plug-in's rows; when it prints a bench
// line, the program (standing in for the player's frame pump) runs the
// frames or the deletion right there, while the script's objects live.
//   taskset -c 2 build/bench/bin/pq3d_bench/pq3d_bench [frames]
// Not a test: it prints, it does not judge (the deletion's goal is under a
// second).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/abi/engine_exports.h"
#include "engine/core/engine_core.h"
#include "engine/host/engine_host.h"
#include "manager/manager.h"
#include "plugins/pq3d/testing/scene_files.h"

namespace {

using Clock = std::chrono::steady_clock;

int frames = 300;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int32_t CountObjects() {
    return EnumObject([](PqObject*) -> int32_t { return 1; }, 0, 0);
}

void OnPrint(const char* text) {
    const std::string line(text);
    if (line.rfind("bench frames", 0) == 0) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < frames; ++i) ManagerRunFrame(1.0f / 60);
        const double seconds = Seconds(start);
        std::printf("scene: %d frames in %.3f s: %.1f frames per second\n", frames, seconds, frames / seconds);
    } else if (line.rfind("bench delete", 0) == 0) {
        const int32_t objects = CountObjects();
        const Clock::time_point start = Clock::now();
        const int32_t deleted = DeleteAllObject(1);
        std::printf("deleting %d objects (%d counted before): %.3f s\n", deleted, objects, Seconds(start));
    } else {
        std::fputs(text, stdout);
    }
}

// A viewport over the layer with a camera, a turning cube, three shapes in
// pictures of their own and 2D drawing; then a scene loaded from a file and
// 5,000 meshes, 500 of them assigned to it, for the deletion: removing a mesh
// from a live scene is part of what a deletion pays for.
const char kScript[] =
    "@camera = Camera.Create(0.0, 60.0, -260.0, 0.0, 0.0, 0.0)\r\n"
    "@view = Viewport.Create()\r\n"
    "Viewport.BackColor.Set(@view, 20, 28, 56)\r\n"
    "Viewport.Display(@view)\r\n"
    "@cube = Mesh.Cube.Create(110.0)\r\n"
    "Mesh.Rotation.Set(@cube, 30.0, 45.0, 0.0)\r\n"
    "@sphere = Mesh.Sphere.Display(380, 40, 110, 110, 0)\r\n"
    "@torus = Mesh.Torus.Display(500, 40, 110, 110, 0)\r\n"
    "@box = Mesh.Cube.Display(380, 170, 110, 110, 0)\r\n"
    "Box.Fill.Select()\r\n"
    "Box.Display(20, 300, 328, 40)\r\n"
    "Circle.Fill.Select()\r\n"
    "Circle.Display(420, 380, 36.0)\r\n"
    "<<\r\nbench frames\r\n>>\r\n"
    "@scene = Scene.Load(\"stage.scn\")\r\n"
    "Scene.Display(@scene)\r\n"
    "for(%i = 1 TO 4500)\r\n"
    "    @m = Mesh.Cube.Create(5.0)\r\n"
    "next()\r\n"
    "for(%i = 1 TO 500)\r\n"
    "    @m = Mesh.Cube.Create(5.0)\r\n"
    "    Scene.Mesh.Assign(@scene, @m)\r\n"
    "next()\r\n"
    "if(Scene.Mesh.Number.Get(@scene) == 502)\r\n"
    "<<\r\nthe scene holds 502 meshes\r\n>>\r\n"
    "endif()\r\n"
    "<<\r\nbench delete\r\n>>\r\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) frames = std::max(1, std::atoi(argv[1]));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pq3d_bench";
    std::filesystem::create_directories(folder);
    const std::filesystem::path script = folder / "bench.pq";
    std::ofstream(script, std::ios::binary) << kScript;
    const std::string sceneError = pq3d::testing::WriteStageScene(folder);
    if (!sceneError.empty()) {
        std::fprintf(stderr, "the scene was not written: %s\n", sceneError.c_str());
        return 1;
    }
#if defined(_WIN32)
    _putenv_s("ORBELIN_HEADLESS", "1");
#else
    setenv("ORBELIN_HEADLESS", "1", 1);
#endif
    engine::SetPrintCallback(OnPrint);
    EngineState* state = EXEInitPqnetEx(kPqInitQuiet);
    if (state == nullptr) {
        std::fputs("the engine did not start\n", stderr);
        return 1;
    }
    engine::CopyPath(state->scriptPath, script.string());
    int32_t result = EXEStartScript(kPqStartReportErrorsOnly);
    if (result == kPqStartReady) result = EXERun();
    EXEClosePqnet();
    engine::SetPrintCallback(nullptr);
    std::filesystem::remove_all(folder);
    return result == 0 ? 0 : 1;
}
