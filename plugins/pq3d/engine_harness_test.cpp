// The plug-in loaded by the real engine from the "stdplugs" folder beside
// this test, with the Track and Event plug-ins or without them, and the
// registration through the engine's own services.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine_core.h"
#include "engine/registry/registry.h"
#include "plugins/pq3d/engine_harness.h"
#include "sequencer/sequencer.h"

namespace {

using pq3d::testing::EngineHarness;

const ClassEntry* FindClass(const char* name) {
    const EngineState& state = engine::State();
    for (int32_t i = 0; i < state.classCount; ++i) {
        if (std::strcmp(state.classes[i].name, name) == 0) return &state.classes[i];
    }
    return nullptr;
}

std::vector<std::string> ClassesOf(const std::vector<const char*>& names) {
    std::vector<std::string> found;
    for (const char* name : names) {
        if (FindClass(name) != nullptr) found.push_back(name);
    }
    return found;
}

const std::vector<const char*> kPq3dClasses = {"Mesh", "Camera", "Light", "Material", "Viewport", "Scene",
                                               "Pixel", "Triangle", "Line", "Box", "Circle", "Arc"};

// Moves the Track and Event plug-ins out of the folder's pattern while it
// lives, so the engine loads the 3D plug-in alone.
class WithoutTrackAndEvent {
public:
    WithoutTrackAndEvent() {
        for (const char* name : kNames) {
            std::filesystem::rename(EnginePluginFolder() / (std::string(name) + ".PQO"),
                                    EnginePluginFolder() / (std::string(name) + ".off"));
        }
    }
    ~WithoutTrackAndEvent() {
        for (const char* name : kNames) {
            std::error_code ignored;
            std::filesystem::rename(EnginePluginFolder() / (std::string(name) + ".off"),
                                    EnginePluginFolder() / (std::string(name) + ".PQO"), ignored);
        }
    }

private:
    static std::filesystem::path EnginePluginFolder() {
        return std::filesystem::path(GetApplicationDirectory()) / "stdplugs";
    }
    static constexpr const char* kNames[] = {"Track", "Event"};
};

using Pq3dInEngine = EngineHarness;

TEST_F(Pq3dInEngine, AScriptListsThePlugInsThroughThePluginClass) {
    const pq3d::testing::RunResult run = Run(
        "%n = Plugin.search(\"Orbelin Script 3DO Plugin\")\r\n"
        "if(%n > 0 AND Plugin.version.get(%n) == 100 AND Plugin.number.get() == 3)\r\n"
        "<<\r\nok 3D plug-in\r\n>>\r\nendif()\r\n"
        "if(Plugin.search(\"Orbelin Track Plugin\") > 0 AND Plugin.search(\"Orbelin Event Plugin\") > 0)\r\n"
        "<<\r\nok Track and Event\r\n>>\r\nendif()\r\n");
    ASSERT_EQ(run.started, kPqStartReady) << run.console;
    EXPECT_EQ(run.ended, 0) << run.console;
    EXPECT_NE(run.console.find("ok 3D plug-in"), std::string::npos) << run.console;
    EXPECT_NE(run.console.find("ok Track and Event"), std::string::npos) << run.console;
    EXPECT_EQ(ClassesOf(kPq3dClasses).size(), kPq3dClasses.size());
    EXPECT_NE(FindClass("Track"), nullptr);
    EXPECT_NE(FindClass("Event"), nullptr);
}

TEST_F(Pq3dInEngine, ScriptsRecordKeysWithTheTrackClass) {
    // A sequence recorded by a script; playing it on itself is refused, as
    // a sequence is no object to animate.
    const pq3d::testing::RunResult run = Run(
        "@s = Track.Create()\r\n"
        "Track.Key.Time.Set(0.0)\r\n"
        "Track.Key.Position.Set(0.0, 0.0, 0.0)\r\n"
        "Track.Key.Time.Set(30.0)\r\n"
        "Track.Key.Position.Set(10.0, 0.0, 0.0)\r\n"
        "@p = Track.Play(@s, @s)\r\n"
        "<<\r\nrecorded\r\n>>\r\n");
    ASSERT_EQ(run.started, kPqStartReady) << run.console;
    EXPECT_EQ(run.ended, 0) << run.console;
    EXPECT_NE(run.console.find("recorded"), std::string::npos);
    const KfSequence recorded = KfGetLastSequence();
    EXPECT_EQ(CheckObjectType(recorded, kPqKindSequence), 1);
    EXPECT_FLOAT_EQ(KfSequenceGetLength(recorded), 30.0f);
    EXPECT_FLOAT_EQ(KfKeyGetLastTime(0), 30.0f);
    // Closing the engine deletes the run's objects, the sequence with them.
    EXEClosePqnet();
    EXPECT_EQ(CheckObject(recorded), 0);
    EXPECT_EQ(KfGetLastSequence(), 0u);
    KfKeySetTime(0);
}

TEST_F(Pq3dInEngine, WithoutTrackAndEventTheClassesStillRegister) {
    WithoutTrackAndEvent moved;
    ASSERT_NE(InitWithPlugins(), nullptr);
    EXPECT_EQ(ClassesOf(kPq3dClasses).size(), kPq3dClasses.size());
    EXPECT_EQ(FindClass("Track"), nullptr);
    EXPECT_EQ(FindClass("Event"), nullptr);
    EXPECT_EQ(engine::registry::LoadedPluginCount(), 1);
}

TEST_F(Pq3dInEngine, LayersAreReadableAsPixels) {
    ASSERT_NE(InitWithPlugins(), nullptr);
    const std::vector<uint32_t> pixels = LayerPixels(0);
    ASSERT_EQ(pixels.size(), size_t{kPqLayerWidth} * kPqLayerHeight);
    EXPECT_EQ(pixels.front(), PQ_PIXEL_CLEARED);
}

// The engine's own services, with AddClass refusing one class: the plug-in
// asks for no class after the refused one. The engine itself refuses every
// class registered after its link pass, so none of them stays.
const char* refusedClass = nullptr;
std::vector<std::string> askedClasses;
ClassEntry* RefusingAddClass(const ClassDef* def) {
    askedClasses.emplace_back(def->name);
    if (std::strcmp(def->name, refusedClass) == 0) return nullptr;
    return engine::registry::Host()->AddClass(def);
}

TEST_F(Pq3dInEngine, ARefusedClassLeavesTheClassesBeforeItWithTheEngine) {
    ASSERT_NE(InitPlayer(folder_.File("main.pq")), nullptr);  // the engine without plug-ins
    void* module = SystemLoadLibrary((PluginFolder() / "Pq3d.PQO").string().c_str());
    ASSERT_NE(module, nullptr);
    auto registerPlugin = reinterpret_cast<PqRegisterPluginFn>(SystemGetLibraryProcedure(module, "RegisterPlugin"));
    auto unRegisterPlugin =
        reinterpret_cast<PqUnRegisterPluginFn>(SystemGetLibraryProcedure(module, "UnRegisterPlugin"));
    ASSERT_NE(registerPlugin, nullptr);
    PluginHost host = *engine::registry::Host();
    host.AddClass = RefusingAddClass;
    refusedClass = "Mesh";
    askedClasses.clear();
    EXPECT_EQ(registerPlugin(&host), 0);
    EXPECT_EQ(askedClasses, std::vector<std::string>{"Mesh"});
    EXPECT_TRUE(ClassesOf(kPq3dClasses).empty());
    EXPECT_EQ(unRegisterPlugin(0), 1);
    EXEClosePqnet();
    SystemFreeLibrary(module);
}

}  // namespace
