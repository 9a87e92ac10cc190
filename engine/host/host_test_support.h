// What the host's tests share: a scratch folder that is the current folder
// while a test runs, the engine's console captured, and a fresh state block
// for every test.
#ifndef ORBELIN_ENGINE_HOST_HOST_TEST_SUPPORT_H
#define ORBELIN_ENGINE_HOST_HOST_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/testing/scratch_folder.h"
#include "dbase/table_writer.h"
#include "engine/abi/engine_exports.h"
#include "engine/core/engine_core.h"
#include "engine/host/engine_host.h"

namespace engine::host::testing {

using base::testing::ScratchFolder;

// Writes an error table with one row per {code text, message}.
inline void WriteErrorTable(const ScratchFolder& folder,
                            const std::vector<std::pair<std::string, std::string>>& rows) {
    const pqdb::Column columns[] = {{"NUMBER", false}, {"MESSAGE", false}};
    std::vector<pqdb::Row> table;
    for (const auto& [code, text] : rows) table.push_back({code, text});
    const pqdb::TableBytes bytes = pqdb::WriteTable(columns, table);
    ASSERT_TRUE(bytes.error.empty()) << bytes.error;
    folder.Write("Orbelin.dbf",
                 std::string_view(reinterpret_cast<const char*>(bytes.bytes.data()), bytes.bytes.size()));
}

inline void SetEnvironment(const char* name, const std::string& value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

// Every console line and report of the engine since the test began.
inline std::string& Console() {
    static std::string text;
    return text;
}
inline void CaptureConsole(const char* text) {
    Console() += text;
}

// Starts each test in a fresh scratch folder with a fresh state block, the
// console captured, headless video and (natively) a configuration file of
// its own; closes the engine and restores the current folder afterwards.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.Path());
        SetEnvironment("ORBELIN_HEADLESS", "1");
#if !defined(_WIN32)
        SetEnvironment("ORBELIN_CONFIG", folder_.File("orbelin.ini"));
#endif
        State() = EngineState{};
        Values() = HostValues{};
        g_currentNode = nullptr;
        g_compilerLineIndex = 0;
        Console().clear();
        SetPrintCallback(CaptureConsole);
    }

    void TearDown() override {
        EXEClosePqnet();
        State() = EngineState{};
        Values() = HostValues{};
        SetPrintCallback(nullptr);
        std::filesystem::current_path(previousFolder_);
    }

    // Initialises a player engine without plug-ins and names the script.
    EngineState* InitPlayer(const std::string& scriptPath) {
        EngineState* state = EXEInitPqnetEx(kPqInitNoPlugins | kPqInitQuiet);
        if (state != nullptr) CopyPath(state->scriptPath, scriptPath);
        return state;
    }

    ScratchFolder folder_;

private:
    std::filesystem::path previousFolder_;
};

}  // namespace engine::host::testing

#endif
