// What the viewer's tests share: the environment switch for headless runs,
// and a state block whose file-name list and the cache's access list start
// empty and are released again after each test.
#ifndef ORBELIN_ENGINE_VIEWER_VIEWER_TEST_SUPPORT_H
#define ORBELIN_ENGINE_VIEWER_VIEWER_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/core/engine_core.h"
#include "engine/core/file_lists.h"
#include "system/system.h"

namespace viewer::testing {

inline void SetEnvironment(const char* name, const char* value) {
#if defined(_WIN32)
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

inline void ReleaseAccessList() {
    if (CacheAccessList* list = CacheFileGetAccess()) list->release(list);
}

class ViewerStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetEnvironment("ORBELIN_HEADLESS", "1");
        engine::State() = EngineState{};
        ReleaseAccessList();
    }
    void TearDown() override {
        engine::FreeBlock(engine::State().fileTable);
        engine::FreeBlock(engine::State().includedFiles);
        engine::State() = EngineState{};
        ReleaseAccessList();
    }

    // Records a compiled file as the loader does.
    static void AddCompiledFile(const std::string& name, const char* source,
                                uint8_t flags = engine::kFileIncluded) {
        engine::RegisterFileName(name.c_str(), flags, source);
    }
    // Reads a file through the cache, so it joins the access list.
    static void Access(const std::string& name) {
        const LoadedBuffer loaded = CacheFileLoad(name.c_str());
        ASSERT_NE(loaded.data, nullptr) << name;
        FreeMemory(loaded.data);
    }
};

}  // namespace viewer::testing

#endif
