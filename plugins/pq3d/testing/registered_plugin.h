// A fixture for tests that call the plug-in's handlers and callbacks
// directly: the plug-in registered with a host that accepts everything, the
// objects and the creation state cleared afterwards.
#ifndef ORBELIN_PLUGINS_PQ3D_TESTING_REGISTERED_PLUGIN_H
#define ORBELIN_PLUGINS_PQ3D_TESTING_REGISTERED_PLUGIN_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/abi/plugin_api.h"
#include "manager/manager.h"
#include "plugins/pq3d/object_extra.h"
#include "plugins/pq3d/plugin_state.h"
#include "video/video.h"

namespace pq3d::testing {

class RegisteredPlugin : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Register(&Host()), 1); }
    void TearDown() override {
        DeleteAllObject(1);
        UnRegister();
        State().positionStack = StackedValue{};
        State().rotationStack = StackedValue{};
        State().lastCamera = 0;
    }

    static PqObject* Object(PqObjectId id) { return GetPqObject(id); }
    static ObjectExtra& Extra(PqObjectId id) {
        return *reinterpret_cast<ObjectExtra*>(GetPqObject(id)->info);
    }
    template <typename Item>
    static Item* ItemOf(PqObjectId id) {
        return static_cast<Item*>(Extra(id).engineItem);
    }
    // The player window's headless back-end, also on Windows: posted mouse
    // moves then land in one pump, whatever the desktop does.
    static bool StartHeadlessVideo() {
#if defined(_WIN32)
        _putenv_s("ORBELIN_HEADLESS", "1");
#else
        setenv("ORBELIN_HEADLESS", "1", 1);
#endif
        return VideoInit() == 1;
    }
    // How many objects live.
    static size_t Count() {
        return static_cast<size_t>(EnumObject([](PqObject*) -> int32_t { return 1; }, 0, 0));
    }
    // One frame of the Manager's passes.
    static void RunFrame() { ManagerRunFrame(1.0f / 60); }

private:
    static const PluginHost& Host() {
        alignas(8) static unsigned char entry[64];
        static const PluginHost host = {kPqHostVersion,
                                        [](const ClassDef*) { return reinterpret_cast<ClassEntry*>(entry); },
                                        [](ClassEntry*, const InstructionDef*) { return 1; },
                                        [](const InstructionDef*) { return 1; },
                                        [](const char*, const InstructionDef*) { return 1; },
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        [](const char*, uint32_t) -> void* { return nullptr; },
                                        nullptr,
                                        nullptr};
        return host;
    }
};

}  // namespace pq3d::testing

#endif
