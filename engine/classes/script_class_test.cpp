// The class script: the stop codes, nested calls and runs through the
// host's nested run, the bound on nesting, the command line and the
// embedded flag, and the block's engine functions for hosts. A nested
// script here compiles with whatever main pass the engine has; the tests
// reach inside it through a class's start callback, which every nested run
// calls once the other script's block is in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/abi/engine_exports.h"
#include "engine/classes/builtin_classes.h"
#include "engine/classes/classes_test_support.h"
#include "engine/loading/script_errors.h"

namespace engine::classes {
namespace {

using host::testing::Console;
using testing::AsInteger;
using testing::AsText;
using testing::Call;
using testing::ClassesTest;
using testing::RaisedBy;
using testing::startProbe;
using testing::TextWord;

class ScriptClass : public ClassesTest {
protected:
    void SetUp() override {
        host::testing::WriteErrorTable(folder_,
                                       {{"8", "Unknown instruction"}, {"13", "Too many nested calls"}});
        ClassesTest::SetUp();
        folder_.Write("main.pqs", "; the caller\r\n");
        folder_.Write("other.pqs", "; called\r\n");
        folder_.Write("broken.pqs", "\r\nnot a statement\r\n");
        ASSERT_EQ(EXEStartScript(kPqStartReportErrorsOnly), kPqStartReady);
    }
};

TEST_F(ScriptClass, StopEndsTheScriptWithMinusOneOrMinusThree) {
    EXPECT_EQ(RaisedBy("script", "stop", ""), -3);
    struct Case {
        int32_t value, code;
    };
    const Case cases[] = {
        {0, -3}, {1, -3}, {2, -1}, {3, -1}, {4, -3}, {6, -1}, {0x100, -3}, {0x102, -1}, {-1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RaisedBy("script", "stop", "n", {c.value}), c.code);
    }
}

TEST_F(ScriptClass, CallRunsTheOtherScriptWithItsCommandLineAndComesBack) {
    State().commandLine = host::CopyToBlock("outer");
    // Each start of a run: the called script's, then the caller's again.
    static std::vector<std::string> starts;
    starts.clear();
    startProbe = [] {
        starts.push_back(std::string(State().scriptPath) + " " +
                         AsText(Call("script", "commandline.get", "")));
    };
    EXPECT_EQ(AsInteger(Call("script", "call", "ss", {TextWord("other.pqs"), TextWord("inner")})), 0);
    EXPECT_EQ(AsInteger(Call("script", "call", "s", {TextWord("other.pqs")})), 0);
    EXPECT_EQ(starts, (std::vector<std::string>{"other.pqs inner", "main.pqs outer", "other.pqs ",
                                                "main.pqs outer"}));

    startProbe = nullptr;
    EXPECT_STREQ(State().scriptPath, "main.pqs");
    EXPECT_EQ(AsText(Call("script", "commandline.get", "")), "outer");
    EXPECT_EQ(NestedScriptDepth(), 0);
}

TEST_F(ScriptClass, ALongScriptCallsAndRunsAnotherLongOneAndStillRuns) {
    // Each program fills more than one code buffer, so the called one's
    // later buffers live beside the caller's until it is released.
    std::string text;
    for (int i = 0; i < 2500; ++i) text += "%i = %i + 1\r\n";
    folder_.Write("main.pqs", text);
    folder_.Write("other.pqs", text);
    ASSERT_EQ(EXEStartScript(kPqStartReportErrorsOnly), kPqStartReady);
    void* const callersLaterBuffers = State().codeBuffers[1];
    ASSERT_NE(callersLaterBuffers, nullptr);

    EXPECT_EQ(AsInteger(Call("script", "call", "s", {TextWord("other.pqs")})), 0);
    EXPECT_EQ(State().codeBuffers[1], callersLaterBuffers);
    EXPECT_EQ(EXERun(), 0) << "the caller's program runs to its end";
    EXPECT_EQ(RaisedBy("script", "run", "s", {TextWord("other.pqs")}), -3);
}

TEST_F(ScriptClass, CallOfAMissingScriptReturnsMinusThree) {
    EXPECT_EQ(AsInteger(Call("script", "call", "s", {TextWord("nowhere.pqs")})), -3);
    EXPECT_STREQ(State().scriptPath, "main.pqs");
}

TEST_F(ScriptClass, AnErrorInTheCalledScriptEndsTheCallerWithItsCodeAndPlace) {
    EXPECT_EQ(RaisedBy("script", "call", "s", {TextWord("broken.pqs")}), 8);
    EXPECT_EQ(host::ReportError(8), "**Error** broken.pqs(2) Unknown instruction\r\n");
    EXPECT_EQ(NestedScriptDepth(), 0);
}

TEST_F(ScriptClass, RunEndsTheCallerWithQuitOnceTheOtherScriptEnds) {
    static int runs = 0;
    runs = 0;
    startProbe = [] { ++runs; };
    EXPECT_EQ(RaisedBy("script", "run", "s", {TextWord("other.pqs")}), -3);
    EXPECT_EQ(runs, 2) << "the other script's start and the caller's again";
    EXPECT_EQ(RaisedBy("script", "run", "ss", {TextWord("nowhere.pqs"), TextWord("x")}), -3);
    EXPECT_EQ(RaisedBy("script", "run", "s", {TextWord("broken.pqs")}), 8);
}

TEST_F(ScriptClass, HostsRunCallAndStopScriptsThroughTheBlock) {
    EngineState& s = State();
    ASSERT_NE(s.callScript, nullptr);
    EXPECT_EQ(s.callScript("other.pqs", "x"), 0);
    EXPECT_EQ(s.callScript("nowhere.pqs", nullptr), -3);
    const auto raisedBy = [](auto work) {
        try {
            work();
        } catch (const ScriptError& e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(raisedBy([&] { s.runScript("other.pqs", ""); }), -3);
    EXPECT_EQ(raisedBy([&] { s.stopScript(); }), -3);
}

// A script that calls itself: the run calls main.pqs, and every nested
// main.pqs calls it again as it starts. The nesting ends with error 13 at
// the bound, every level is unwound with its caller's block put back, and
// the run reports the error.
TEST_F(ScriptClass, AScriptThatCallsItselfEndsWithTooManyNestedCalls) {
    static int32_t deepest = 0;
    deepest = 0;
    startProbe = [] {
        deepest = std::max(deepest, NestedScriptDepth());
        Call("script", "call", "s", {TextWord("main.pqs")});
    };
    State().runEntry = [](ScriptNode*) -> PqWord {
        return Call("script", "call", "s", {TextWord("main.pqs")});
    };

    EXPECT_EQ(EXERun(), kErrorTooManyNestedCalls);
    EXPECT_EQ(deepest, kMaxNestedScripts);
    EXPECT_EQ(NestedScriptDepth(), 0);
    EXPECT_NE(Console().find(") Too many nested calls\r\n"), std::string::npos) << Console();
}

TEST_F(ScriptClass, ScriptsRunningEachOtherAreBoundToo) {
    startProbe = [] { Call("script", "run", "s", {TextWord("other.pqs")}); };
    EXPECT_EQ(RaisedBy("script", "run", "s", {TextWord("other.pqs")}), kErrorTooManyNestedCalls);
    EXPECT_EQ(NestedScriptDepth(), 0);
}

TEST_F(ScriptClass, EmbeddedComesFromTheEmbeddedEngineFlagOrAnEmbeddedStart) {
    EXPECT_EQ(AsInteger(Call("script", "embedded.get", "")), 0);
    State().initFlags = kPqInitEmbeddedEngine;
    EXPECT_EQ(AsInteger(Call("script", "embedded.get", "")), 1);
    State().initFlags = 0;
    ASSERT_EQ(EXEStartScript(kPqStartEmbeddedRun | kPqStartReportErrorsOnly), kPqStartReady);
    State().initFlags = 0;
    EXPECT_EQ(AsInteger(Call("script", "embedded.get", "")), 1) << "an embedded start is never forgotten";
}

TEST_F(ScriptClass, CommandLineIsEmptyWithoutOne) {
    EXPECT_EQ(AsText(Call("script", "commandline.get", "")), "");
}

}  // namespace
}  // namespace engine::classes
