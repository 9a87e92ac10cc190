// The script class time: waits that pump the player window (so closing it
// or a stop request ends them), the running timer, and the local date and
// time from the System library.
#include <cstdint>

#include "engine/abi/plugin_api.h"
#include "engine/classes/builtin_classes.h"
#include "engine/registry/registry.h"
#include "manager/manager.h"
#include "system/system.h"

namespace engine::classes {
namespace {

constexpr int32_t kWaitPump = 1;
// The pump for a wait no longer than one display frame.
constexpr int32_t kFrameWaitPump = 2;

void Wait() {
    registry::ProcessEvents(kWaitPump);
}

// Pumps at least once, so a loop of short waits still answers the window.
void WaitSeconds(float seconds) {
    const double start = TimerRead();
    const int32_t mode = GfxRefreshGet() >= seconds ? kFrameWaitPump : kWaitPump;
    do {
        registry::ProcessEvents(mode);
    } while (TimerRead() - start < seconds);
}

float Get() {
    return static_cast<float>(TimerRead());
}

SystemTimeOfDay Now() {
    SystemTimeOfDay now{};
    SystemGetTimeofDay(&now);
    return now;
}

int32_t YearGet() {
    return Now().year;
}
int32_t MonthGet() {
    return Now().month;
}
int32_t DayGet() {
    return Now().day;
}
int32_t HourGet() {
    return Now().hour;
}
int32_t MinuteGet() {
    return Now().minute;
}
int32_t SecondGet() {
    return Now().second;
}
int32_t ZoneGet() {
    return Now().zoneMinutes;
}

constexpr auto kFunction = kPqInstructionFunction;
constexpr auto kStatement = kPqInstructionStatement;

const ClassDef kTimeClass = {"time", 0, 0, 0, nullptr, nullptr, nullptr};

const InstructionDef kTimeInstructions[] = {
    {"wait", 0, 0, 0, "", kStatement, kPqTypeNone, pq::AdaptHandler<Wait>},
    {"wait", 0, 0, 0, "f", kStatement, kPqTypeNone, pq::AdaptHandler<WaitSeconds>},
    {"get", 0, 0, 0, "", kFunction, kPqTypeFloat, pq::AdaptHandler<Get>},
    {"year.get", 0, 0, 0, "", kFunction, kPqTypeInteger, pq::AdaptHandler<YearGet>},
    {"month.get", 0, 0, 0, "", kFunction, kPqTypeInteger, pq::AdaptHandler<MonthGet>},
    {"day.get", 0, 0, 0, "", kFunction, kPqTypeInteger, pq::AdaptHandler<DayGet>},
    {"hour.get", 0, 0, 0, "", kFunction, kPqTypeInteger, pq::AdaptHandler<HourGet>},
    {"minute.get", 0, 0, 0, "", kFunction, kPqTypeInteger, pq::AdaptHandler<MinuteGet>},
    {"second.get", 0, 0, 0, "", kFunction, kPqTypeInteger, pq::AdaptHandler<SecondGet>},
    {"zone.get", 0, 0, 0, "", kFunction, kPqTypeInteger, pq::AdaptHandler<ZoneGet>},
};

}  // namespace

void RegisterTimeClass() {
    const PluginHost* host = registry::Host();
    ClassEntry* cls = host->AddClass(&kTimeClass);
    for (const InstructionDef& row : kTimeInstructions) host->AddInstruction(cls, &row);
}

}  // namespace engine::classes
