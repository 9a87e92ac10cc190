// The classes keyboard, time and orbelin: the key table of the Video
// library (headless), waits that pump through the registry's ProcessEvents
// (a scripted pump shows what each wait asks of it), the timer and the date
// words, and the version texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/abi/engine_exports.h"
#include "engine/classes/classes_test_support.h"
#include "engine/host/engine_host.h"
#include "manager/manager.h"
#include "system/system.h"
#include "video/video.h"

namespace engine::classes {
namespace {

using testing::AsFloat;
using testing::AsInteger;
using testing::AsText;
using testing::Call;
using testing::ClassesTest;
using testing::FloatWord;
using testing::RaisedBy;

// A player window for waits: each pump presses or releases the next key of
// the script (a negative number releases), and once the script is played
// the window is gone, unless it stays open for good. Records the mode of
// the first pumps.
struct ScriptedPump {
    static inline std::vector<int32_t> keys;
    static inline size_t next = 0;
    static inline bool staysOpen = false;
    static inline std::vector<int32_t> modes;
    static inline void* parent = nullptr;

    static int32_t ProcessMessage(int32_t mode) {
        if (modes.size() < 64) modes.push_back(mode);
        if (next >= keys.size()) return staysOpen ? 1 : 0;
        const int32_t key = keys[next++];
        if (key > 0) {
            KeyboardSetScanCodeState(key, 1);
            KeyboardSetScanCodeState(0, key);
        } else if (key < 0) {
            KeyboardSetScanCodeState(-key, 0);
        }
        return 1;
    }
    static void* GetParent() { return parent; }

    static void Play(std::vector<int32_t> script, bool open = false) {
        keys = std::move(script);
        staysOpen = open;
        next = 0;
        modes.clear();
        parent = nullptr;
        static const registry::EventPump pump = {ProcessMessage, GetParent, KeyboardGetScanCodeState};
        registry::SetEventPump(&pump);
    }
};

class DeviceClasses : public ClassesTest {
protected:
    void TearDown() override {
        registry::SetEventPump(nullptr);
        ClassesTest::TearDown();
    }
};

TEST_F(DeviceClasses, WaitReturnsTheKeyPressedInTheWindowAndClearsIt) {
    ASSERT_EQ(VideoTestPostEvent(kVideoTestKeyDown, 30, 0), 1);
    EXPECT_EQ(AsInteger(Call("keyboard", "wait", "")), 30);
    EXPECT_EQ(KeyboardGetScanCodeState(30), 0);
    EXPECT_EQ(AsInteger(Call("keyboard", "get", "")), 30);

    // Closing the window ends a wait.
    ASSERT_EQ(VideoTestPostEvent(kVideoTestClose, 0, 0), 1);
    EXPECT_EQ(RaisedBy("keyboard", "press.wait", "n", {57}), -3);
}

TEST_F(DeviceClasses, WaitForAKeyPassesOverOthersAndStopsAtIt) {
    KeyboardSetScanCodeState(0, 30);  // an earlier press does not count
    ScriptedPump::Play({16, 30});
    Call("keyboard", "wait", "n", {0x11E});
    EXPECT_EQ(ScriptedPump::modes, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(KeyboardGetScanCodeState(16), 0);
    EXPECT_EQ(KeyboardGetScanCodeState(30), 0);

    ScriptedPump::Play({16, 17});
    EXPECT_EQ(RaisedBy("keyboard", "wait", "n", {30}), -3) << "the window closed before the key came";
}

TEST_F(DeviceClasses, PressAndReleaseWaitsPumpUntilTheKeyChanges) {
    ScriptedPump::Play({0, 57, 0});
    Call("keyboard", "press.wait", "n", {57});
    EXPECT_EQ(ScriptedPump::modes.size(), 2u);
    ScriptedPump::Play({0, -57});
    Call("keyboard", "release.wait", "n", {57});
    EXPECT_EQ(ScriptedPump::modes.size(), 2u);
    EXPECT_EQ(KeyboardGetScanCodeState(57), 0);
    ScriptedPump::Play({});
    Call("keyboard", "release.wait", "n", {57});
    EXPECT_TRUE(ScriptedPump::modes.empty()) << "a released key needs no pump";
}

TEST_F(DeviceClasses, KeyStatesUseTheLowBytes) {
    Call("keyboard", "state.set", "nn", {0x11E, 0x201});
    EXPECT_EQ(KeyboardGetScanCodeState(30), 1);
    EXPECT_EQ(AsInteger(Call("keyboard", "state.get", "n", {0x31E})), 1);

    Call("keyboard", "set", "n", {0x205});
    EXPECT_EQ(KeyboardGetScanCodeState(0), 5);
    EXPECT_EQ(KeyboardGetScanCodeState(30), 1) << "a non-zero last key leaves the table";
}

TEST_F(DeviceClasses, SettingTheLastKeyToZeroForgetsKeysAndTypedCharacters) {
    KeyboardSetScanCodeState(30, 1);
    ASSERT_EQ(VideoTestPostEvent(kVideoTestChar, 'a', 0), 1);
    ASSERT_EQ(VideoProcessMessage(0), 1);
    Call("keyboard", "set", "n", {0x100});
    EXPECT_EQ(KeyboardGetScanCodeState(30), 0);
    EXPECT_EQ(KeyboardGetInputChar(), 0);

    // The end of a run forgets them too.
    KeyboardSetScanCodeState(30, 1);
    host::EndOfRun();
    EXPECT_EQ(KeyboardGetScanCodeState(30), 0);
}

TEST_F(DeviceClasses, TimedWaitsPumpUntilTheTimeHasPassed) {
    const bool withinAFrame = GfxRefreshGet() >= 0.05f;
    ScriptedPump::Play({}, true);
    const double start = TimerRead();
    Call("time", "wait", "f", {FloatWord(0.05f)});
    EXPECT_GE(TimerRead() - start, 0.05);
    ASSERT_FALSE(ScriptedPump::modes.empty());
    EXPECT_EQ(ScriptedPump::modes.front(), withinAFrame ? 2 : 1);

    ScriptedPump::Play({}, true);
    Call("time", "wait", "f", {FloatWord(0.0f)});
    EXPECT_EQ(ScriptedPump::modes, (std::vector<int32_t>{2}))
        << "a wait within one frame pumps once, per frame";

    ScriptedPump::Play({0});
    Call("time", "wait", "");
    EXPECT_EQ(ScriptedPump::modes, (std::vector<int32_t>{1}));
}

TEST_F(DeviceClasses, WaitsEndWhenTheWindowClosesOrAStopIsRequested) {
    ScriptedPump::Play({0, 0});
    EXPECT_EQ(RaisedBy("time", "wait", "f", {FloatWord(1000.0f)}), -3);
    EXPECT_EQ(ScriptedPump::modes.size(), 3u);

    ScriptedPump::Play({0, 0});
    int host = 0;
    ScriptedPump::parent = &host;
    State().stopRequest = 1;
    EXPECT_EQ(RaisedBy("time", "wait", ""), -2);
    EXPECT_EQ(RaisedBy("keyboard", "wait", ""), -2);
    State().stopRequest = 0;
}

TEST_F(DeviceClasses, TimerAndDateComeFromTheSystemLibrary) {
    const double before = TimerRead();
    const float timer = AsFloat(Call("time", "get", ""));
    EXPECT_GE(timer, static_cast<float>(before) - 1e-3f);
    EXPECT_LE(timer, static_cast<float>(TimerRead()) + 1e-3f);

    // Read the words between two identical snapshots, so a minute turning
    // over during the test cannot split them.
    for (int attempt = 0; attempt < 5; ++attempt) {
        SystemTimeOfDay first{};
        SystemGetTimeofDay(&first);
        const int32_t words[] = {
            AsInteger(Call("time", "year.get", "")),   AsInteger(Call("time", "month.get", "")),
            AsInteger(Call("time", "day.get", "")),    AsInteger(Call("time", "hour.get", "")),
            AsInteger(Call("time", "minute.get", "")), AsInteger(Call("time", "second.get", "")),
            AsInteger(Call("time", "zone.get", "")),
        };
        SystemTimeOfDay last{};
        SystemGetTimeofDay(&last);
        if (first.second != last.second || first.minute != last.minute) continue;
        const int32_t want[] = {first.year,   first.month,  first.day,        first.hour,
                                first.minute, first.second, first.zoneMinutes};
        for (size_t i = 0; i < std::size(words); ++i) EXPECT_EQ(words[i], want[i]) << "word " << i;
        return;
    }
    FAIL() << "the clock kept turning over";
}

TEST_F(DeviceClasses, VersionTexts) {
    EXPECT_EQ(AsText(Call("orbelin", "version.get", "")), "4.50");
    EXPECT_EQ(AsText(Call("orbelin", "build.date.get", "")), "Sep  3 2004");
    char viewer[64] = {};
    GetConfigurationString(nullptr, "Version", viewer, sizeof viewer);
    EXPECT_EQ(AsText(Call("orbelin", "viewer.version.get", "")), viewer);
}

#if !defined(_WIN32)
// Natively the configuration is the test's own file, so the test can choose
// the viewer's version before the engine reads it.
TEST_F(DeviceClasses, ViewerVersionIsTheOneReadAtInitialisation) {
    ASSERT_EQ(SetConfigurationString(nullptr, "Version", "1.71", 4), 1);
    EXEClosePqnet();
    State() = EngineState{};
    ASSERT_NE(InitPlayer("main.pqs"), nullptr);
    ASSERT_EQ(SetConfigurationString(nullptr, "Version", "2.00", 4), 1);
    EXPECT_EQ(AsText(Call("orbelin", "viewer.version.get", "")), "1.71");
}
#endif

}  // namespace
}  // namespace engine::classes
