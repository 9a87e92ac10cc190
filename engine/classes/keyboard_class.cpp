// The script class keyboard: the Video library's key table, indexed by its
// scan codes (index 0 holds the last key pressed). Every wait pumps the
// player window through ProcessEvents, so closing the window or a stop
// request ends a waiting script.
#include <cstdint>

#include "engine/abi/plugin_api.h"
#include "engine/classes/builtin_classes.h"
#include "engine/registry/registry.h"
#include "manager/manager.h"
#include "video/video.h"

namespace engine::classes {
namespace {

// Lets scripts read, change and wait on the state of the keys. The waiting instructions poll the
// table in a loop and pump events on every pass, while the others do their work once and return.
// The waits and the state instructions work on the same table, so an entry that one of them clears
// reads as 0 in a later query.
constexpr int32_t kLastKeyIndex = 0;
constexpr int32_t kWaitPump = 1;

// Brings a script's number into 0 to 255: 256 becomes 0, the last key's index, and -1 becomes 255.
int32_t LowByte(int32_t value) {
    return value & 0xFF;
}

// The last key is cleared first, so a key recorded before the call does not end the wait. The
// key's own entry is cleared before it is returned, so a state query right after does not still
// find that press.
int32_t Wait() {
    KeyboardSetScanCodeState(kLastKeyIndex, 0);
    int32_t key = 0;
    do {
        registry::ProcessEvents(kWaitPump);
        key = KeyboardGetScanCodeState(kLastKeyIndex);
    } while (key == 0);
    KeyboardSetScanCodeState(key, 0);
    return key;
}

// Wait consumes each key it returns, so other keys pressed meanwhile are dropped. Only the low
// byte counts: 321 waits for scan code 65.
void WaitFor(int32_t key) {
    while (Wait() != LowByte(key)) {
    }
}

int32_t StateGet(int32_t key) {
    return KeyboardGetScanCodeState(LowByte(key));
}

void StateSet(int32_t key, int32_t value) {
    KeyboardSetScanCodeState(LowByte(key), LowByte(value));
}

// Returns at once when the entry is already set, and leaves it set, unlike Wait.
void PressWait(int32_t key) {
    while (KeyboardGetScanCodeState(key) == 0) registry::ProcessEvents(kWaitPump);
}

void ReleaseWait(int32_t key) {
    while (KeyboardGetScanCodeState(key) != 0) registry::ProcessEvents(kWaitPump);
}

int32_t Get() {
    return KeyboardGetScanCodeState(kLastKeyIndex);
}

int32_t FlagsGet() {
    return KeyboardGetFlags();
}

void ResetKeyboard() {
    KeyboardResetScanCodeBuffer();
    KeyboardResetInputCharBuffer();
}

// Setting the last key to 0 also forgets every key and typed character.
void Set(int32_t key) {
    KeyboardSetScanCodeState(kLastKeyIndex, LowByte(key));
    // Tests the masked value, so 256 resets just as 0 does.
    if (LowByte(key) != 0) return;
    ResetKeyboard();
    ResetEventKeyboard(0);
}

constexpr auto kFunction = kPqInstructionFunction;
constexpr auto kStatement = kPqInstructionStatement;

const ClassDef kKeyboardClass = {"keyboard", 0, 0, 0, nullptr, nullptr, ResetKeyboard};

// The two wait rows share a name and differ in signature: without an argument it is a function
// giving the key, with one a statement.
const InstructionDef kKeyboardInstructions[] = {
    {"wait", 0, 0, 0, "", kFunction, kPqTypeInteger, pq::AdaptHandler<Wait>},
    {"wait", 0, 0, 0, "n", kStatement, kPqTypeNone, pq::AdaptHandler<WaitFor>},
    {"state.get", 0, 0, 0, "n", kFunction, kPqTypeInteger, pq::AdaptHandler<StateGet>},
    {"state.set", 0, 0, 0, "nn", kStatement, kPqTypeNone, pq::AdaptHandler<StateSet>},
    {"press.wait", 0, 0, 0, "n", kStatement, kPqTypeNone, pq::AdaptHandler<PressWait>},
    {"release.wait", 0, 0, 0, "n", kStatement, kPqTypeNone, pq::AdaptHandler<ReleaseWait>},
    {"get", 0, 0, 0, "", kFunction, kPqTypeInteger, pq::AdaptHandler<Get>},
    {"flags.get", 0, 0, 0, "", kFunction, kPqTypeInteger, pq::AdaptHandler<FlagsGet>},
    {"set", 0, 0, 0, "n", kStatement, kPqTypeNone, pq::AdaptHandler<Set>},
};

}  // namespace

void RegisterKeyboardClass() {
    const PluginHost* host = registry::Host();
    ClassEntry* cls = host->AddClass(&kKeyboardClass);
    for (const InstructionDef& row : kKeyboardInstructions) host->AddInstruction(cls, &row);
}

}  // namespace engine::classes
