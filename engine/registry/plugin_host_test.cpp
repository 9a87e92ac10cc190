// The services table and the services that are not tables: the message pump
// with its stop rules and per-frame callbacks, the busy flag, the raise
// service and the run flags.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_core.h"
#include "engine/registry/registry.h"
#include "engine/registry/registry_test_support.h"

namespace {

using namespace engine::registry;
using registry_test::FreshState;

// A player window a test drives: whether it still exists, whether it sits in
// a host window and which keys are held.
struct FakeWindow {
    int32_t open = 1;
    void* parent = nullptr;
    int32_t heldScanCode = 0;
    std::vector<int32_t> modes;
};
FakeWindow window;

int32_t FakeProcessMessage(int32_t mode) {
    window.modes.push_back(mode);
    return window.open;
}
void* FakeGetParent() {
    return window.parent;
}
int32_t FakeScanCodeState(int32_t scanCode) {
    return scanCode == window.heldScanCode ? 1 : 0;
}

const EventPump kFakePump = {FakeProcessMessage, FakeGetParent, FakeScanCodeState};

std::string frameCalls;
void FrameA(int32_t reserved) {
    frameCalls.append("A").append(std::to_string(reserved));
}
void FrameB(int32_t reserved) {
    frameCalls.append("B").append(std::to_string(reserved));
}

class PumpTest : public FreshState {
protected:
    void SetUp() override {
        FreshState::SetUp();
        window = FakeWindow{};
        frameCalls.clear();
        SetEventPump(&kFakePump);
        const ClassDef a = {"A", 0, 0, 0, nullptr, FrameA, nullptr};
        const ClassDef b = {"B", 0, 0, 0, nullptr, FrameB, nullptr};
        AddClass(&a);
        AddClass(&b);
        frameClasses_ = {&State().classes[1], &State().classes[0], nullptr};
        State().frameCallbackClasses = frameClasses_.data();
    }
    void TearDown() override {
        State().frameCallbackClasses = nullptr;
        FreshState::TearDown();
    }

    // The code ProcessEvents ended the script with, or none when it returned.
    static std::optional<int32_t> Pump(int32_t mode = 0) {
        try {
            Host()->ProcessEvents(mode);
        } catch (const engine::ScriptError& error) {
            return error.code();
        }
        return std::nullopt;
    }

private:
    std::vector<ClassEntry*> frameClasses_;
};

TEST_F(PumpTest, EndsTheScriptOrRunsThePerFrameCallbacksByTheWindowsState) {
    int hostWindow = 0;
    struct Case {
        const char* what;
        int32_t open;
        void* parent;
        int32_t stopRequest;
        int32_t heldScanCode;
        std::optional<int32_t> code;
    };
    const Case cases[] = {
        {"window gone", 0, nullptr, 0, 0, engine::kStopQuit},
        {"window gone wins over a stop request", 0, &hostWindow, 1, 0, engine::kStopQuit},
        {"stop request in a host window", 1, &hostWindow, 1, 0, engine::kStopRequest},
        {"key 25 in a host window is the host's", 1, &hostWindow, 0, 25, std::nullopt},
        {"key 25 in an own window quits", 1, nullptr, 0, 25, engine::kStopQuit},
        {"a stop request needs a host window", 1, nullptr, 1, 0, std::nullopt},
        {"another key", 1, nullptr, 0, 24, std::nullopt},
        {"nothing", 1, nullptr, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.open = c.open;
        window.parent = c.parent;
        window.heldScanCode = c.heldScanCode;
        State().stopRequest = c.stopRequest;
        frameCalls.clear();
        EXPECT_EQ(Pump(), c.code);
        EXPECT_EQ(frameCalls, c.code ? "" : "B0A0") << "callbacks in list order, with 0, only when not ended";
    }
}

TEST_F(PumpTest, PassesTheModeToThePump) {
    Pump(0);
    Pump(2);
    EXPECT_EQ(window.modes, (std::vector<int32_t>{0, 2}));
}

TEST_F(PumpTest, TheBusyFlagSuppressesThePerFrameCallbacksButNotTheStopRules) {
    EXPECT_EQ(Host()->SetBusy(1), 0);
    EXPECT_EQ(Pump(), std::nullopt);
    EXPECT_EQ(frameCalls, "");
    window.open = 0;
    EXPECT_EQ(Pump(), engine::kStopQuit);
    window.open = 1;

    EXPECT_EQ(Host()->SetBusy(0), 1);
    EXPECT_EQ(Pump(), std::nullopt);
    EXPECT_EQ(frameCalls, "B0A0");
}

TEST_F(PumpTest, RunsNoCallbacksWithoutAList) {
    State().frameCallbackClasses = nullptr;
    EXPECT_EQ(Pump(), std::nullopt);
    EXPECT_EQ(frameCalls, "");
}

// Work a plug-in signals through the published word runs at the next pump
// that runs per-frame callbacks, after the classes' own, and once per
// signal; work signalled from inside it waits for the pump after.
std::vector<volatile int32_t*> resignal;
void SignalledFrame(int32_t reserved) {
    frameCalls.append("S").append(std::to_string(reserved));
    for (volatile int32_t* word : resignal) *word = 1;
    resignal.clear();
}

TEST_F(PumpTest, SignalledFramesRunOncePerSignalAndNotWhileBusy) {
    RegisterFrameSignal();
    auto* service = static_cast<FrameSignalService*>(FindService("FrameSignal", kPqFrameSignalVersion));
    ASSERT_NE(service, nullptr);
    ASSERT_EQ(service->AddSignalledFrame(SignalledFrame), 1);
    EXPECT_EQ(service->AddSignalledFrame(nullptr), 0);

    EXPECT_EQ(Pump(), std::nullopt);
    EXPECT_EQ(frameCalls, "B0A0") << "nothing signalled";
    frameCalls.clear();
    *service->pending = 1;
    Host()->SetBusy(1);
    EXPECT_EQ(Pump(), std::nullopt);
    EXPECT_EQ(frameCalls, "") << "busy: the signal waits";
    Host()->SetBusy(0);
    resignal = {service->pending};
    EXPECT_EQ(Pump(), std::nullopt);
    EXPECT_EQ(frameCalls, "B0A0S0");
    frameCalls.clear();
    EXPECT_EQ(Pump(), std::nullopt);
    EXPECT_EQ(frameCalls, "B0A0S0") << "signalled again while it ran";
    frameCalls.clear();
    EXPECT_EQ(Pump(), std::nullopt);
    EXPECT_EQ(frameCalls, "B0A0");

    ClearSignalledFrames();
    *service->pending = 1;
    frameCalls.clear();
    EXPECT_EQ(Pump(), std::nullopt);
    EXPECT_EQ(frameCalls, "B0A0") << "gone with its plug-in";
}

// A loop test skips the call only when the call could change nothing: the
// Video library's window idle, no stop asked for, no frame work.
TEST_F(PumpTest, ALoopTestSkipsThePumpOnlyWhenItWouldDoNothing) {
    volatile int32_t idle = 1;
    const volatile int32_t* const saved = g_pumpIdleWord;
    g_pumpIdleWord = &idle;
    ClassEntry* noClasses[] = {nullptr};
    struct Case {
        const char* what;
        int32_t idle;
        int32_t stopRequest;
        int32_t busy;
        bool frameClasses;
        int32_t pending;
        bool skip;
    };
    const Case cases[] = {
        {"all quiet", 1, 0, 0, false, 0, true},
        {"window not idle", 0, 0, 0, false, 0, false},
        {"stop requested", 1, 1, 0, false, 0, false},
        {"a class with a frame callback", 1, 0, 0, true, 0, false},
        {"signalled frame work", 1, 0, 0, false, 1, false},
        {"busy: no frame work runs", 1, 0, 1, true, 1, true},
        {"busy but not idle", 0, 0, 1, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        idle = c.idle;
        State().stopRequest = c.stopRequest;
        State().busyFlag = c.busy;
        ClassEntry** const list = State().frameCallbackClasses;
        if (!c.frameClasses) State().frameCallbackClasses = noClasses;
        g_framePending = c.pending;
        EXPECT_EQ(PumpWouldDoNothing(State()), c.skip);
        State().frameCallbackClasses = list;
    }
    g_pumpIdleWord = nullptr;
    State().stopRequest = 0;
    State().busyFlag = 0;
    g_framePending = 0;
    State().frameCallbackClasses = noClasses;
    EXPECT_FALSE(PumpWouldDoNothing(State())) << "a test's pump is always asked";
    g_pumpIdleWord = saved;
}

class HostServices : public FreshState {};

TEST_F(HostServices, TheTableCarriesTheHostVersionAndEndsWithAZeroWord) {
    const PluginHost* host = Host();
    EXPECT_EQ(host->hostVersion, 0x450u);
    EXPECT_EQ(host->endOfTable, nullptr);
    EXPECT_EQ(Host(), host) << "one static table";
}

TEST_F(HostServices, RaiseWithCodeZeroKeepsACopyOfTheTextAndRaisesError1) {
    char text[] = "Mesh file damaged";
    State().errorText = static_cast<char*>(engine::AllocateOrRaise(8));  // a leftover, replaced
    try {
        Host()->RaiseScriptError(0, text);
        FAIL() << "RaiseScriptError returned";
    } catch (const engine::ScriptError& error) {
        EXPECT_EQ(error.code(), engine::kErrorOutOfMemory);
    }
    std::strcpy(text, "overwritten");
    EXPECT_STREQ(State().errorText, "Mesh file damaged");
}

TEST_F(HostServices, RaiseWithACodeRaisesItUnchangedAndIgnoresTheText) {
    for (int32_t code : {47, -2, -3, 1000}) {
        SCOPED_TRACE(code);
        try {
            Host()->RaiseScriptError(code, "ignored");
            FAIL() << "RaiseScriptError returned";
        } catch (const engine::ScriptError& error) {
            EXPECT_EQ(error.code(), code);
        }
        EXPECT_EQ(State().errorText, nullptr);
    }
}

TEST_F(HostServices, RunFlagsTellAnEmbeddedEngine) {
    struct Case {
        uint32_t initFlags;
        uint32_t runFlags;
    };
    const Case cases[] = {{0, 0}, {0x100, 0x200}, {0x1FF, 0x200}, {0xFF, 0}, {0x200, 0}};
    for (const Case& c : cases) {
        State().initFlags = c.initFlags;
        EXPECT_EQ(Host()->GetRunFlags(), c.runFlags) << std::hex << c.initFlags;
    }
}

}  // namespace
