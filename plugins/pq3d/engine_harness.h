// A harness that runs scripts through the real engine with the plug-ins of
// the "stdplugs" folder beside the test program loaded: headless, the
// console captured, and the Manager's layers readable as pixels. Later
// tests of the 3D classes build on it.
#ifndef ORBELIN_PLUGINS_PQ3D_ENGINE_HARNESS_H
#define ORBELIN_PLUGINS_PQ3D_ENGINE_HARNESS_H

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/host/host_test_support.h"
#include "manager/manager.h"
#include "system/system.h"

namespace pq3d::testing {

struct RunResult {
    int32_t started = 0;  // EXEStartScript's result
    int32_t ended = 0;    // EXERun's result
    std::string console;
};

class EngineHarness : public engine::host::testing::EngineTest {
protected:
    // The plug-in folder beside the test program.
    static std::filesystem::path PluginFolder() {
        return std::filesystem::path(GetApplicationDirectory()) / "stdplugs";
    }

    // Starts the engine with the plug-ins of PluginFolder().
    EngineState* InitWithPlugins() { return EXEInitPqnetEx(kPqInitQuiet); }

    // Writes the script, compiles and runs it in an engine started with the
    // plug-ins; the engine stays open for the test to look at.
    RunResult Run(const std::string& script) {
        RunResult result;
        folder_.Write("main.pq", script);
        EngineState* state = InitWithPlugins();
        if (state == nullptr) {
            ADD_FAILURE() << "the engine did not start";
            return result;
        }
        engine::CopyPath(state->scriptPath, folder_.File("main.pq"));
        result.started = EXEStartScript(kPqStartReportErrorsOnly);
        if (result.started == kPqStartReady) result.ended = EXERun();
        result.console = engine::host::testing::Console();
        return result;
    }

    // Runs a script made of Ok() checks (and any other lines) and expects
    // every check to print its text, in order.
    void ExpectAllOk(const std::string& script, const std::vector<std::string>& texts) {
        const RunResult run = Run(script);
        ASSERT_EQ(run.started, kPqStartReady) << run.console;
        std::string want;
        for (const std::string& text : texts) want += "ok " + text + "\r\n";
        EXPECT_EQ(run.console, want);
    }

    // The live objects of a kind, in table order.
    static std::vector<PqObject*> ObjectsOfKind(int32_t kind) {
        static std::vector<PqObject*>* found = nullptr;
        std::vector<PqObject*> objects;
        found = &objects;
        static int32_t wanted = 0;
        wanted = kind;
        EnumObject(
            [](PqObject* object) -> int32_t {
                if (object->kind == wanted) found->push_back(object);
                return 1;
            },
            0, 0);
        found = nullptr;
        return objects;
    }

    // The layer as it stands, rows packed.
    static std::vector<uint32_t> LayerPixels(int32_t number) {
        const LayerRecord* layer = GetLayerAddr(number);
        std::vector<uint32_t> pixels;
        if (layer == nullptr) return pixels;
        for (int32_t row = 0; row < layer->height; ++row) {
            const uint32_t* line = layer->pixels + static_cast<size_t>(row) * (layer->pitchBytes / 4);
            pixels.insert(pixels.end(), line, line + layer->width);
        }
        return pixels;
    }
};

// A script check: prints "ok text" when the condition holds.
inline std::string Ok(const std::string& condition, const std::string& text) {
    return "if(" + condition + ")\r\n<<\r\nok " + text + "\r\n>>\r\nendif()\r\n";
}
// A script condition: the float expression lies within 0.001 of value.
inline std::string Near(const std::string& expression, const std::string& value) {
    return "number.abs.get((" + expression + ") - (" + value + ")) < 0.001";
}
// Script lines written with "\n" ends, as the engine reads them.
inline std::string Lines(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace pq3d::testing

#endif
