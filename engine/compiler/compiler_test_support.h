// What the compiler's tests share: the host's fresh engine in a scratch
// folder, the system archive beside the test program opened as a viewer
// opens it (it holds the standard include file every compile reads first),
// and compiles whose raised error comes back with its place.
#ifndef ORBELIN_ENGINE_COMPILER_COMPILER_TEST_SUPPORT_H
#define ORBELIN_ENGINE_COMPILER_COMPILER_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compiler/compile_front.h"
#include "engine/compiler/compiler.h"
#include "engine/core/engine_core.h"
#include "engine/core/file_lists.h"
#include "engine/host/host_test_support.h"
#include "engine/loading/script_errors.h"
#include "engine/loading/script_loader.h"
#include "system/system.h"

namespace engine::compiler::testing {

using host::testing::Console;
using host::testing::ScratchFolder;

// The prefix followed by the number in decimal. Built by appending: GCC 12
// warns wrongly about "text" + std::to_string(n) in inlined test code.
inline std::string Numbered(std::string_view prefix, int n) {
    std::string text(prefix);
    text += std::to_string(n);
    return text;
}

// How a compile ended: the code it raised (none when it ran through), and
// then the place and message a report would show.
struct Outcome {
    std::optional<int32_t> code;
    std::string file;
    int32_t lineNo = 0;
    std::string message;
};

class CompilerTest : public host::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        char path[kPqPathSize] = {};
        ASSERT_GT(SystemAddFileNametoPathName(GetApplicationDirectory(), "system.dat", path, kPqPathSize), 0);
        State().systemArchive = OpenPQDFile(path);
        ASSERT_NE(State().systemArchive, nullptr) << "no system archive beside the test program";
    }

    // Puts text into the block as the loader does for a script called name.
    static void Load(std::string_view text, const char* name = "main.pq") {
        host::ReleaseCompiledData();
        EngineState& s = State();
        const auto length = static_cast<int32_t>(text.size());
        auto* source = static_cast<char*>(AllocateOrRaise(length + host::kSourcePaddingBytes));
        std::memcpy(source, text.data(), text.size());
        s.sourceText = source;
        s.sourceLength = length;
        CopyPath(s.scriptPath, name);
        RegisterIncludedFile(name, kFileIncluded);
        RegisterFileName(name, kFileIncluded, source);
    }

    template <typename Compile>
    static Outcome Run(Compile compile) {
        try {
            compile();
            return {};
        } catch (const ScriptError& e) {
            const host::ErrorPlace place = host::CurrentErrorPlace();
            return {e.code(), place.file, place.lineNo, host::ErrorMessage(e.code())};
        }
    }

    // The editor's declarations-only compile, with its error let through.
    static Outcome Declare(std::string_view text, const char* name = "main.pq") {
        Load(text, name);
        return Run([] { compiler::CompileForInformation(true); });
    }

    // The player's compile.
    static Outcome CompileForRun(std::string_view text, const char* name = "main.pq") {
        Load(text, name);
        return Run([] { compiler::CompileForRun(); });
    }

    // The declared procedures, up to the first empty entry.
    static std::vector<const ProcedureEntry*> Procedures() {
        std::vector<const ProcedureEntry*> list;
        const ProcedureEntry* table = State().procedures;
        for (int32_t i = 0; table != nullptr && i < State().procedureCapacity && table[i].name[0] != '\0';
             ++i) {
            list.push_back(&table[i]);
        }
        return list;
    }

    // {flag, name} of each record of the included-file list.
    static std::vector<std::pair<int, std::string>> IncludedFiles() {
        std::vector<std::pair<int, std::string>> list;
        const EngineState& s = State();
        for (int32_t at = 0; s.includedFiles != nullptr && at < s.includedFilesLength;) {
            const std::string name = s.includedFiles + at + 1;
            list.emplace_back(static_cast<unsigned char>(s.includedFiles[at]), name);
            at += 1 + static_cast<int32_t>(name.size()) + 1;
        }
        return list;
    }
};

}  // namespace engine::compiler::testing

#endif
