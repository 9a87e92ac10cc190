// A script's pick label run through the Event plug-in in the real engine: a
// click at an object's position raises the object's pick event, and the
// Event class runs the label after the next message pump with the event's
// value and the object. The picking itself is a test plug-in's rectangle
// test (testing/pick_probe_plugin.cpp) in place of the scene's.
#include <gtest/gtest.h>

#include "plugins/pq3d/engine_harness.h"

namespace {

using EventPicks = pq3d::testing::EngineHarness;

TEST_F(EventPicks, AClickAtAnObjectsPositionRunsItsLabel) {
    const pq3d::testing::RunResult run = Run(
        "@box = PickProbe.Place(100, 80, 40, 30)\r\n"
        "@other = PickProbe.Place(300, 300, 10, 10)\r\n"
        "@pick = Event.Pick.Add(@box, 7, picked)\r\n"
        "@pick2 = Event.Pick.Add(@other, 9, picked)\r\n"
        "%count = 0\r\n"
        "%missed = PickProbe.Click(5, 5)\r\n"
        "%raised = PickProbe.Click(139, 109)\r\n"
        "if(%count == 0)\r\n<<\r\nok the label waits for the pump\r\n>>\r\nendif()\r\n"
        "do()\r\n%spin += 1\r\nloop(2)\r\n"
        "if(%missed == 0 AND %raised == 1 AND %count == 1 AND %value == 7)\r\n"
        "<<\r\nok the click ran the label of the object under it\r\n>>\r\nendif()\r\n"
        "PickProbe.Click(300, 300)\r\n"
        "do()\r\n%spin += 1\r\nloop(2)\r\n"
        "if(%count == 2 AND %value == 9)\r\n<<\r\nok another object, another value\r\n>>\r\nendif()\r\n"
        "PickProbe.Click(140, 110)\r\n"
        "do()\r\n%spin += 1\r\nloop(2)\r\n"
        "if(%count == 2)\r\n<<\r\nok a click beside the object runs nothing\r\n>>\r\nendif()\r\n"
        "procedure picked(%v, @mesh)\r\n"
        "%value = %v\r\n"
        "%count += 1\r\n"
        "endprocedure\r\n");
    EXPECT_EQ(run.started, kPqStartReady) << run.console;
    EXPECT_EQ(run.console,
              "ok the label waits for the pump\r\n"
              "ok the click ran the label of the object under it\r\n"
              "ok another object, another value\r\n"
              "ok a click beside the object runs nothing\r\n");
}

}  // namespace
