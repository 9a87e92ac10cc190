// The stand-in compile: which texts it accepts and the line it blames. It
// goes together with compile_stub.cpp.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/engine_core.h"
#include "engine/host/compile_seam.h"

namespace engine::host {
namespace {

// The code CompileForRun raised, or nullopt.
std::optional<int32_t> CompileText(std::string text) {
    State() = EngineState{};
    State().sourceText = text.data();
    State().sourceLength = static_cast<int32_t>(text.size());
    try {
        CompileForRun();
        return std::nullopt;
    } catch (const ScriptError& e) {
        return e.code();
    }
}

TEST(CompileStub, AcceptsBlanksAndCommentsAndBlamesTheFirstOtherLine) {
    struct Case {
        std::string text;
        std::optional<int32_t> wantCode;
        int32_t wantLineIndex;
    };
    const Case cases[] = {
        {"", std::nullopt, 0},
        {" \t\r\n; note\r\n// note\r\n", std::nullopt, 3},
        {"/* a\r\nb\n\rc\rd */", std::nullopt, 3},
        {"\r\n\n\r\r\nx", kErrorUnknownStatement, 3},  // CR LF, LF CR, CR LF: three line ends
        {"\n\n\nprint", kErrorUnknownStatement, 3},
        {"/* open\r\n", 9, 1},
        {"  x /* later */", kErrorUnknownStatement, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CompileText(c.text), c.wantCode);
        EXPECT_EQ(g_compilerLineIndex, c.wantLineIndex);
    }
    State() = EngineState{};
}

TEST(CompileStub, LeavesAProgramThatRunsToItsEnd) {
    ASSERT_EQ(CompileText("; nothing"), std::nullopt);
    ASSERT_NE(State().runEntry, nullptr);
    EXPECT_EQ(State().runEntry(State().startNode), 0);
    EXPECT_EQ(State().engineVersion, uint32_t{kPqEngineVersion});
    EXPECT_NE(State().postPlayerEvent, nullptr);
    State() = EngineState{};
}

}  // namespace
}  // namespace engine::host
