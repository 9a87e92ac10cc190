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
#include "video/video.h"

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

// A loop test reads one word and pumps only when it is up. Every writer that
// can give a pump work raises it, and the fields hosts write in place keep
// it up for as long as they could matter; whatever the writer, the next loop
// test then does what a pump at every test would have done.
TEST_F(PumpTest, EveryWriterMakesTheNextLoopTestPump) {
    volatile int32_t idle = 1;
    const volatile int32_t* const saved = g_pumpIdleWord;
    g_pumpIdleWord = &idle;
    RegisterFrameSignal();
    auto* service = static_cast<FrameSignalService*>(FindService("FrameSignal", kPqFrameSignalVersion));
    ASSERT_NE(service, nullptr);
    ASSERT_EQ(service->AddSignalledFrame(SignalledFrame), 1);
    ClassEntry** const frameClasses = State().frameCallbackClasses;
    ClassEntry* noClasses[] = {nullptr};
    int hostWindow = 0;

    // Whether the loop test pumped, and how the pump ended.
    struct LoopTest {
        bool pumped;
        std::optional<int32_t> code;
        bool operator==(const LoopTest&) const = default;
    };
    const auto loopTest = []() -> LoopTest {
        if (PumpWouldDoNothing()) return {false, std::nullopt};
        return {true, Pump()};
    };
    struct Case {
        const char* what;
        void (*before)();  // the state the loop settles in, with nothing pending
        bool settlesQuiet;
        void (*write)();
        std::optional<int32_t> code;
        const char* frames;
    };
    static volatile int32_t* pending = nullptr;
    static ClassEntry** classes = nullptr;
    static void* host = nullptr;
    pending = service->pending;
    classes = frameClasses;
    host = &hostWindow;
    const Case cases[] = {
        {"a plug-in signals frame work", [] {}, true, [] { *pending = 1; }, std::nullopt, "S0"},
        {"a plug-in signals while the window wakes", [] {}, true,
         [] {
             WakePump();
             *pending = 1;
         },
         std::nullopt, "S0"},
        {"a stop written in place in a host window", [] { window.parent = host; }, false,
         [] { State().stopRequest = 1; }, engine::kStopRequest, ""},
        {"the busy flag cleared in place", [] { State().frameCallbackClasses = classes; State().busyFlag = 1; },
         false, [] { State().busyFlag = 0; }, std::nullopt, "B0A0"},
        {"the busy flag set in place", [] { State().frameCallbackClasses = classes; }, false,
         [] { State().busyFlag = 1; }, std::nullopt, ""},
        {"the busy flag cleared by the service", [] { State().frameCallbackClasses = classes; Host()->SetBusy(1); },
         false, [] { Host()->SetBusy(0); }, std::nullopt, "B0A0"},
        {"a new list of frame classes", [] {}, true,
         [] {
             State().frameCallbackClasses = classes;
             WakePump();
         },
         std::nullopt, "B0A0"},
        {"another pump", [] {}, true, [] { SetEventPump(&kFakePump); }, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window = FakeWindow{};
        State().stopRequest = 0;
        State().busyFlag = 0;
        State().frameCallbackClasses = noClasses;
        c.before();
        ASSERT_EQ(Pump(), std::nullopt);
        ASSERT_EQ(Pump(), std::nullopt);
        EXPECT_EQ(PumpWouldDoNothing(), c.settlesQuiet);
        frameCalls.clear();
        c.write();
        EXPECT_EQ(loopTest(), (LoopTest{true, c.code}));
        EXPECT_EQ(frameCalls, c.frames);
        g_pumpIdleWord = &idle;  // the case of another pump put a test's pump in
    }

    // A signal while busy waits, and keeps the loop tests pumping till then.
    window = FakeWindow{};
    State().busyFlag = 1;
    *pending = 1;
    frameCalls.clear();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(loopTest(), (LoopTest{true, std::nullopt}));
    State().busyFlag = 0;
    EXPECT_EQ(loopTest(), (LoopTest{true, std::nullopt}));
    EXPECT_EQ(frameCalls, "S0");
    EXPECT_EQ(loopTest(), (LoopTest{true, std::nullopt})) << "the next pump decides";
    EXPECT_EQ(loopTest(), (LoopTest{false, std::nullopt}));

    // A window no longer idle: the word's owner raises the wake, and the
    // loop tests pump while the window is busy, also once a plug-in's signal
    // replaced the wake and its frame ran.
    idle = 0;
    WakePump();
    *pending = 1;
    frameCalls.clear();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(loopTest(), (LoopTest{true, std::nullopt}));
    EXPECT_EQ(frameCalls, "S0");
    idle = 1;
    EXPECT_EQ(loopTest(), (LoopTest{true, std::nullopt}));
    EXPECT_EQ(loopTest(), (LoopTest{false, std::nullopt}));
    EXPECT_EQ(window.modes.size(), 2U) << "a pump of an idle window leaves the window alone";

    g_pumpIdleWord = saved;
}

// The Video library's own window, whose idle word the engine no longer
// reads at a loop test: the library raises the engine's word instead.
TEST_F(FreshState, TheVideoWindowWakesTheLoopTestAndGetsItsMessages) {
#ifdef _WIN32
    GTEST_SKIP() << "a real window is never idle for good: every loop test pumps";
#else
    const auto loopTest = [] {
        if (!PumpWouldDoNothing()) ProcessEvents(0);
    };
    ASSERT_EQ(VideoInit(), 1);
    for (int i = 0; i < 2; ++i) loopTest();
    EXPECT_TRUE(PumpWouldDoNothing()) << "nothing queued";

    ASSERT_EQ(VideoTestPostEvent(kVideoTestKeyDown, 30, 0), 1);
    EXPECT_FALSE(PumpWouldDoNothing());
    loopTest();
    EXPECT_EQ(KeyboardGetScanCodeState(30), 1) << "the event reached the window";
    loopTest();
    EXPECT_TRUE(PumpWouldDoNothing()) << "the pump after finds the window idle again";

    ASSERT_EQ(KeyboardSetScanCodeState(25, 1), 1);
    EXPECT_FALSE(PumpWouldDoNothing()) << "a key set from outside the window";
    try {
        loopTest();
        ADD_FAILURE() << "the quit key ends the script";
    } catch (const engine::ScriptError& error) {
        EXPECT_EQ(error.code(), engine::kStopQuit);
    }
    KeyboardSetScanCodeState(25, 0);
    KeyboardSetScanCodeState(30, 0);
    VideoRelease();
    EXPECT_FALSE(PumpWouldDoNothing()) << "no window";
#endif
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
