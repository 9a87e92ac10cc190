// What the registry tests share: a fresh state block for every test, and the
// engine's print callback caught into a text.
#ifndef ORBELIN_ENGINE_REGISTRY_REGISTRY_TEST_SUPPORT_H
#define ORBELIN_ENGINE_REGISTRY_REGISTRY_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine_core.h"
#include "engine/registry/registry.h"

namespace registry_test {

inline std::string printed;

inline void CapturePrint(const char* text) {
    printed += text;
}

// Unloads what a test loaded, frees the tables and zeroes the block. A test
// that points frameCallbackClasses at a list of its own keeps the list.
class FreshState : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        printed.clear();
        engine::SetPrintCallback(CapturePrint);
    }
    void TearDown() override {
        Reset();
        engine::SetPrintCallback(nullptr);
    }

    static EngineState& State() { return engine::State(); }

private:
    static void Reset() {
        engine::registry::UnloadPlugins();
        engine::registry::ReleaseRegistry();
        engine::registry::SetEventPump(nullptr);
        engine::FreeBlock(State().errorText);
        *engine::g_state = EngineState{};
    }
};

}  // namespace registry_test

#endif
