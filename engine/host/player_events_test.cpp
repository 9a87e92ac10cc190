// The player-event queue and its delivery to "TindrallEvent" through the
// message pump's per-frame callbacks.
#include "engine/host/player_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/abi/engine_exports.h"
#include "engine/host/host_test_support.h"
#include "engine/registry/registry.h"
#include "engine/support/support.h"
#include "manager/manager.h"

namespace engine::host {
namespace {

using testing::EngineTest;

// One call of the procedure: its three argument words and the event freeze as it stood during the
// call.
struct Delivered {
    std::array<PqWord, 3> args;
    int32_t freezeDuringCall;
};
// The list is static because RecordEvent is a plain function pointer without a fixture to write
// to. It outlives a test, so SetUp empties it.
std::vector<Delivered>& Deliveries() {
    static std::vector<Delivered> deliveries;
    return deliveries;
}

PqWord RecordEvent(const PqScriptProc*, const PqWord* args) {
    // The freeze has to be read here, inside the call: DeliverPlayerEvents lifts its hold as soon
    // as the procedure returns.
    Deliveries().push_back({{args[0], args[1], args[2]}, GetEventFreeze()});
    return 0;
}

// A pump whose window stays open and has no host window.
const registry::EventPump kOpenWindow = {[](int32_t) { return int32_t{1}; },
                                         []() -> void* { return nullptr; },
                                         [](int32_t) { return int32_t{0}; }};

class PlayerEvents : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Deliveries().clear();
        // An empty script is enough, as its compile still makes the procedure table that
        // DeclareTindrallEvent fills in. The file must exist before EXEStartScript loads it.
        folder_.Write("main.pqs", "");
        ASSERT_NE(InitPlayer("main.pqs"), nullptr);
        ASSERT_EQ(EXEStartScript(0), kPqStartReady);
        ASSERT_NE(State().postPlayerEvent, nullptr);
        registry::SetEventPump(&kOpenWindow);
    }
    void TearDown() override {
        // The pump is taken away before the base class closes the engine, so the next test does
        // not inherit it.
        registry::SetEventPump(nullptr);
        EngineTest::TearDown();
    }

    // Gives the script a procedure "TindrallEvent" that records its calls,
    // in the procedure table its compile made.
    void DeclareTindrallEvent() {
        // Slot 0 of the table is overwritten in place. Delivery needs all three parts: the name it
        // looks up, a stub whose call is not null, and matching parameter kinds.
        EngineState& s = State();
        ASSERT_NE(s.procedures, nullptr);
        support::CopyText(s.procedures[0].name, "tindrallevent");
        s.procedures[0].kind = kPqProcedureKindProcedure;
        s.procedures[0].nativeStub = {RecordEvent, nullptr};
        SetParameterKinds({kPqParameterNumber, kPqParameterNumber, kPqParameterNumber});
    }

    static void SetParameterKinds(std::vector<uint8_t> kinds) {
        uint8_t* slots = State().procedures[0].parameterKinds;
        // Clearing every slot first ends a shorter list with 0. Without it, {n, n} set after {n,
        // n, n} would still read as three numbers. The list must not be longer than
        // kPqMaxParameters.
        std::fill(slots, slots + kPqMaxParameters, uint8_t{0});
        std::copy(kinds.begin(), kinds.end(), slots);
    }

    void Post(int32_t count) {
        // Posting goes through the state block's pointer, as a host does it. Each event is
        // recognisable by its numbers: event 3 is (3, 30, -3).
        for (int32_t i = 0; i < count; ++i) State().postPlayerEvent(i, i * 10, -i);
    }
};

TEST_F(PlayerEvents, SixteenWaitAndTheSeventeenthIsDropped) {
    DeclareTindrallEvent();
    // Events 0 to 15 fill the queue and event 16 is dropped, so the loop below expects the oldest
    // sixteen, in the order they were posted.
    Post(17);
    EXPECT_EQ(WaitingPlayerEvents(), kMaxPlayerEvents);

    registry::ProcessEvents(0);
    ASSERT_EQ(Deliveries().size(), size_t{kMaxPlayerEvents});
    for (int32_t i = 0; i < kMaxPlayerEvents; ++i) {
        SCOPED_TRACE(i);
        const Delivered& d = Deliveries()[static_cast<size_t>(i)];
        EXPECT_EQ(d.args, (std::array<PqWord, 3>{i, i * 10, -i}));
        EXPECT_EQ(d.freezeDuringCall, 1);
    }
    EXPECT_EQ(WaitingPlayerEvents(), 0);
    EXPECT_EQ(GetEventFreeze(), 0);
}

TEST_F(PlayerEvents, WithoutTheProcedureTheEventsAreDroppedAtTheNextPump) {
    Post(3);
    registry::ProcessEvents(0);
    EXPECT_EQ(WaitingPlayerEvents(), 0);
    // The procedure is declared only after the first pump. An event merely kept back, not dropped,
    // would reach it at the second pump and fail the test.
    DeclareTindrallEvent();
    registry::ProcessEvents(0);
    EXPECT_TRUE(Deliveries().empty());
}

// Two separate holds are tried in turn on the same two events. Both must still be waiting after
// each hold, so the last pump delivers exactly two.
TEST_F(PlayerEvents, WaitWhileTheManagerHoldsEventsOrThePumpIsBusy) {
    DeclareTindrallEvent();
    Post(2);
    EventFreeze(1);
    registry::ProcessEvents(0);
    EXPECT_TRUE(Deliveries().empty());
    EventFreeze(0);
    registry::SetBusy(1);
    registry::ProcessEvents(0);
    EXPECT_TRUE(Deliveries().empty());
    registry::SetBusy(0);
    registry::ProcessEvents(0);
    EXPECT_EQ(Deliveries().size(), size_t{2});
}

// The event is three words; a procedure declared otherwise would read past
// them or take a number for a text's address.
TEST_F(PlayerEvents, ReachOnlyAProcedureOfThreeNumbers) {
    struct Case {
        const char* shape;
        std::vector<uint8_t> kinds;
        bool delivered;
    };
    constexpr uint8_t n = kPqParameterNumber;
    const Case cases[] = {
        {"(%a, %b, %c)", {n, n, n}, true},
        {"()", {}, false},
        {"(%a, %b)", {n, n}, false},
        {"(%a, %b, %c, %d)", {n, n, n, n}, false},
        {"(%a, %b, $c)", {n, n, kPqParameterString}, false},
        {"(!a, %b, %c)", {kPqParameterFloat, n, n}, false},
        {"(%a, @b, %c)", {n, kPqParameterObject, n}, false},
    };
    // One declaration serves all cases; each case then replaces only the parameter kinds.
    DeclareTindrallEvent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        Deliveries().clear();
        SetParameterKinds(c.kinds);
        Post(2);
        registry::ProcessEvents(0);
        EXPECT_EQ(Deliveries().size(), c.delivered ? size_t{2} : size_t{0});
        EXPECT_EQ(WaitingPlayerEvents(), 0) << "taken from the queue either way";
    }
}

TEST_F(PlayerEvents, TheEndOfTheRunEmptiesTheQueue) {
    Post(5);
    // No pump runs in this test, so the events can only have gone through the end of the run,
    // where the class's stop callback empties the queue.
    EndOfRun();
    EXPECT_EQ(WaitingPlayerEvents(), 0);
}

}  // namespace
}  // namespace engine::host
