// The plug-in loader with the fixture plug-ins the build puts into the
// "stdplugs" folder beside this test: FixtureAlpha (a class with a per-frame
// callback and raising handlers), FixtureBeta (global and by-name rows only),
// FixtureBare (no RegisterPlugin, no information) and Broken.PQO (no
// library at all).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_core.h"
#include "engine/registry/registry.h"
#include "engine/registry/registry_test_support.h"
#include "engine/registry/test_plugins/fixture_log.h"
#include "system/system.h"

namespace {

using namespace engine::registry;
using registry_test::FreshState;
using registry_test::printed;

// Matches the name exactly, letter case included, and returns a pointer into the state block's
// class table, so the result is good only until the registry is released.
const ClassEntry* FindLoadedClass(const char* name) {
    const EngineState& state = engine::State();
    for (int32_t i = 0; i < state.classCount; ++i) {
        if (std::strcmp(state.classes[i].name, name) == 0) return &state.classes[i];
    }
    return nullptr;
}

// The instruction the link pass left in the class's list under that name.
const InstructionEntry* FindInstruction(const char* className, const char* name) {
    const ClassEntry* cls = FindLoadedClass(className);
    if (cls == nullptr) return nullptr;
    // The slots hold entry addresses only once the link pass has run, and table indexes before
    // that, so LoadPlugins must come before this lookup.
    for (int32_t i = 0; i < cls->listCount; ++i) {
        if (std::strcmp(cls->instructionList[i].entry->name, name) == 0) return cls->instructionList[i].entry;
    }
    return nullptr;
}

// Gives each row as name(signature) in list order, so a test can check order and replacement
// together. A class that isn't loaded gives an empty vector, not a failure.
std::vector<std::string> InstructionNames(const char* className) {
    std::vector<std::string> names;
    const ClassEntry* cls = FindLoadedClass(className);
    for (int32_t i = 0; cls != nullptr && i < cls->listCount; ++i) {
        const InstructionEntry* entry = cls->instructionList[i].entry;
        names.push_back(std::string(entry->name) + "(" + entry->signature + ")");
    }
    return names;
}

// Calls the instruction as the interpreter does: one word per argument.
PqWord Call(const char* className, const char* name, std::initializer_list<PqWord> args = {}) {
    const InstructionEntry* entry = FindInstruction(className, name);
    if (entry == nullptr) {
        // The failure is recorded without stopping the test, so a caller that expects 0 can't pass
        // by mistake when the instruction is absent.
        ADD_FAILURE() << className << "." << name << " is not registered";
        return 0;
    }
    EXPECT_EQ(static_cast<size_t>(entry->argumentCount), args.size()) << className << "." << name;
    // The argument words live only until the calling expression ends, so a handler may not keep
    // this pointer. Without arguments it gets null.
    return entry->handler(args.size() > 0 ? args.begin() : nullptr);
}

// Only the address travels in the word, so the text must stay alive for the whole call; the string
// literals used here do.
PqWord Text(const char* text) {
    return reinterpret_cast<PqWord>(text);
}

// Keeps "no text" (0) apart from an empty text, and copies the characters so the result doesn't
// depend on the plug-in's memory.
std::optional<std::string> TextResult(PqWord result) {
    if (result == 0) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(result));
}

// Keeps the low 32 bits, so it suits numbers only; a text address could be cut short and has to go
// through TextResult.
int32_t NumberResult(PqWord result) {
    return static_cast<int32_t>(result);
}

std::string PluginPath(const char* fileName) {
    return std::string(GetApplicationDirectory()) + "\\stdplugs\\" + fileName;
}

class PluginLoader : public FreshState {
protected:
    // The order matters: the base SetUp zeroes the state block and would wipe anything registered
    // earlier. The log must be published before loading because fixture::Record silently drops
    // events when it finds no service, and the Plugin class must be added before the link pass
    // closes the tables.
    void SetUp() override {
        FreshState::SetUp();
        log_ = fixture::Log{fixture::kLogVersion, {}};
        RegisterService(&log_, fixture::kLogServiceName);
        RegisterPluginClass();
    }

    std::string Log() const { return log_.text; }

    // The plug-in number search gives for the name, checked to be found.
    static int32_t Number(const char* name) {
        const int32_t number = NumberResult(Call("Plugin", "search", {Text(name)}));
        EXPECT_NE(number, 0) << name;
        return number;
    }

private:
    // The service table holds this member's address. TearDown unloads the plug-ins while the
    // fixture object still exists, so their unload events still have a record to go to.
    fixture::Log log_{};
};

TEST_F(PluginLoader, LoadsEveryLibraryOfStdplugsAndTellsEachOnTheConsole) {
    LoadPlugins();

    EXPECT_EQ(LoadedPluginCount(), 3) << "Broken.PQO is no library";
    const std::string expected[] = {
        "    - Init   : Loading Plugins \r\n",
        "    -    RegisterPlugin : " + PluginPath("FixtureAlpha.PQO") + "\r\n",
        "    -    RegisterPlugin : " + PluginPath("FixtureBare.PQO") + "\r\n",
        "    -    RegisterPlugin : " + PluginPath("FixtureBeta.PQO") + "\r\n",
    };
    // A result of 0 means the output starts with the heading. The plug-in lines are then only
    // searched for, since the load order is left open, and the equal total size shows that nothing
    // else was printed.
    EXPECT_EQ(printed.rfind(expected[0], 0), 0u) << printed;
    for (const std::string& line : expected) EXPECT_NE(printed.find(line), std::string::npos) << line;
    EXPECT_EQ(printed.find("Broken"), std::string::npos);
    EXPECT_EQ(printed.size(),
              expected[0].size() + expected[1].size() + expected[2].size() + expected[3].size());
}

TEST_F(PluginLoader, ThePluginClassAnswersFromEachPluginsInformation) {
    LoadPlugins();
    ASSERT_EQ(NumberResult(Call("Plugin", "number.get")), 3);

    // Search ignores letter case: the registered name is "Fixture Alpha".
    const int32_t alpha = Number("FIXTURE alpha");
    EXPECT_EQ(TextResult(Call("Plugin", "name.get", {alpha})), "Fixture Alpha");
    EXPECT_EQ(NumberResult(Call("Plugin", "version.get", {alpha})), 123);
    EXPECT_EQ(TextResult(Call("Plugin", "copyright.get", {alpha})), "(c) Fixture Makers");
    EXPECT_EQ(TextResult(Call("Plugin", "information.get", {alpha})), "Alpha is the first fixture");
    EXPECT_EQ(TextResult(Call("Plugin", "file.name.get", {alpha})), PluginPath("FixtureAlpha.PQO"));

    const int32_t beta = Number("Fixture Beta");
    EXPECT_EQ(NumberResult(Call("Plugin", "version.get", {beta})), 200);
    EXPECT_EQ(TextResult(Call("Plugin", "information.get", {beta})), std::nullopt);

    // The bare plug-in is counted but gives no information, so it answers
    // nothing, like a number outside 1 ... count.
    const int32_t bare = 6 - alpha - beta;
    // The numbers 1, 2 and 3 add up to 6, so the bare plug-in has what the other two leave: with
    // alpha 1 and beta 3 it is 2.
    for (PqWord number : {PqWord{bare}, PqWord{0}, PqWord{4}, PqWord{-1}}) {
        SCOPED_TRACE(number);
        for (const char* name : {"name.get", "information.get", "copyright.get", "file.name.get"}) {
            EXPECT_EQ(Call("Plugin", name, {number}), 0) << name;
        }
        EXPECT_EQ(Call("Plugin", "version.get", {number}), 0);
    }

    EXPECT_EQ(Call("Plugin", "search", {Text("")}), 0);
    // Search wants the whole name: "Fixture" begins two registered names and still finds nothing.
    EXPECT_EQ(Call("Plugin", "search", {Text("Fixture")}), 0);
    EXPECT_EQ(Call("Plugin", "search", {Text(nullptr)}), 0);
}

TEST_F(PluginLoader, RegistersInLoadOrderAndTheLinkPassAttachesThePluginsRows) {
    LoadPlugins();
    const bool alphaFirst = Number("Fixture Alpha") < Number("Fixture Beta");
    // FixtureBare leaves no event, as it has no RegisterPlugin to write one.
    EXPECT_EQ(Log(), alphaFirst ? "register:Alpha;register:Beta;" : "register:Beta;register:Alpha;");

    // This list holds for either load order, because Beta's rows wait for the link pass. Count.Get
    // takes the place of count.get, the global row follows since Alpha has capability 0x4, and the
    // added by-name row comes last.
    EXPECT_EQ(
        InstructionNames("Alpha"),
        (std::vector<std::string>{"fail(ns)", "cleanups.get()", "frame.calls.get()", "frame.raise.set(n)",
                                  "Count.Get()", "beta.global()", "beta.added(n)"}));
    EXPECT_EQ(Call("Alpha", "Count.Get"), 2) << "Beta's row replaced Alpha's own";
    EXPECT_EQ(InstructionNames("Plugin").size(), 7u) << "no capability 0x4, so no global row";
    EXPECT_EQ(FindLoadedClass("Nobody"), nullptr);
}

TEST_F(PluginLoader, PutsTheCurrentDirectoryBack) {
    char before[kPqMaxPath] = {};
    // Both reads must succeed, or two empty buffers would compare equal and prove nothing.
    ASSERT_GT(GetDirectory(before, kPqMaxPath), 0);
    LoadPlugins();
    char after[kPqMaxPath] = {};
    ASSERT_GT(GetDirectory(after, kPqMaxPath), 0);
    EXPECT_STREQ(after, before);
}

TEST_F(PluginLoader, TheQuietFlagLoadsWithoutConsoleLines) {
    // Set after SetUp, which zeroes the block, and before LoadPlugins, which reads it.
    State().initFlags = kPqInitQuiet;
    LoadPlugins();
    EXPECT_EQ(LoadedPluginCount(), 3);
    EXPECT_EQ(printed, "");
}

TEST_F(PluginLoader, TheNoPluginsFlagLoadsNothingButStillLinks) {
    State().initFlags = kPqInitNoPlugins;
    LoadPlugins();
    EXPECT_EQ(LoadedPluginCount(), 0);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(NumberResult(Call("Plugin", "number.get")), 0) << "the list holds entry addresses";
    EXPECT_EQ(InstructionNames("Plugin").front(), "number.get()");
}

TEST_F(PluginLoader, UnloadsInLoadOrderAfterCallingEachUnRegisterPlugin) {
    LoadPlugins();
    // Asked before unloading, while search can still find the plug-ins.
    const bool alphaFirst = Number("Fixture Alpha") < Number("Fixture Beta");
    UnloadPlugins();
    const std::string registered =
        alphaFirst ? "register:Alpha;register:Beta;" : "register:Beta;register:Alpha;";
    EXPECT_EQ(Log(), registered + (alphaFirst ? "unload:Alpha;unload:Beta;" : "unload:Beta;unload:Alpha;"));
    EXPECT_EQ(LoadedPluginCount(), 0);
    EXPECT_EQ(LoadedPluginAt(1), nullptr);
}

// A plug-in's handler and per-frame callback end the script through the
// raise service; the error passes through the plug-in's frames (running
// their destructors) back into the engine.
class PluginRaise : public PluginLoader {
protected:
    // An empty result means the action returned normally. Only ScriptError is caught; another
    // exception goes on to the test framework.
    static std::optional<int32_t> Raised(const std::function<void()>& action) {
        try {
            action();
        } catch (const engine::ScriptError& error) {
            return error.code();
        }
        return std::nullopt;
    }
};

TEST_F(PluginRaise, AHandlersRaiseReachesTheEngineWithTheTextAndCode) {
    LoadPlugins();
    // Code 0 doesn't arrive as 0: the raise is expected to come out as kErrorOutOfMemory.
    EXPECT_EQ(Raised([] { Call("Alpha", "fail", {0, Text("Alpha failed")}); }), engine::kErrorOutOfMemory);
    EXPECT_STREQ(State().errorText, "Alpha failed");
    EXPECT_EQ(Call("Alpha", "cleanups.get"), 1);

    EXPECT_EQ(Raised([] { Call("Alpha", "fail", {engine::kStopQuit, Text("")}); }), engine::kStopQuit);
    // The counter runs on from the first raise, since only RegisterPlugin resets it.
    EXPECT_EQ(Call("Alpha", "cleanups.get"), 2);
}

// Reports that the window still exists; 0 would tell ProcessEvents it is gone.
int32_t OpenWindow(int32_t) {
    return 1;
}
void* NoParent() {
    return nullptr;
}
int32_t NoKey(int32_t) {
    return 0;
}

TEST_F(PluginRaise, APerFrameCallbacksRaiseEndsTheScriptFromTheMessagePump) {
    LoadPlugins();
    const EventPump pump = {OpenWindow, NoParent, NoKey};
    SetEventPump(&pump);
    ClassEntry* alpha = const_cast<ClassEntry*>(FindLoadedClass("Alpha"));
    // Null ends the list. The array is local, so the state block's pointer to it is cleared before
    // the test returns.
    ClassEntry* frameClasses[] = {alpha, nullptr};
    State().frameCallbackClasses = frameClasses;

    EXPECT_EQ(Raised([] { ProcessEvents(0); }), std::nullopt);
    Call("Alpha", "frame.raise.set", {60});
    EXPECT_EQ(Raised([] { ProcessEvents(0); }), 60);
    EXPECT_EQ(Call("Alpha", "cleanups.get"), 1);
    Call("Alpha", "frame.raise.set", {0});
    EXPECT_EQ(Raised([] { ProcessEvents(0); }), std::nullopt);
    // Frame counts before it raises, so the raising call is included: normal, raise 60, normal
    // makes 3.
    EXPECT_EQ(Call("Alpha", "frame.calls.get"), 3);

    State().frameCallbackClasses = nullptr;
}

}  // namespace
