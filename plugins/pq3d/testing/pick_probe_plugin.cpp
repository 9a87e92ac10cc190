// A test plug-in that stands in for the 3D picking: "PickProbe.Place" puts
// an object on the layer as a rectangle, "PickProbe.Click" raises the pick
// events of the topmost object under a point, as the scene's picking does
// for a click, and "Event.Pick.Add" (a row it adds to the Event class)
// registers a script label as an object's pick event. The Event plug-in
// then runs the label after the next message pump. "PickProbe.Mouse" moves
// the mouse over the player window, as a user would before a click.
#include <cstdint>
#include <vector>

#include "engine/abi/plugin_api.h"
#include "manager/manager.h"
#include "video/video.h"

namespace {

struct Placed {
    PqObjectId object;
    int32_t left, top, width, height;
    std::vector<PqObjectId> picks;
};

std::vector<Placed> placed;

PqObjectId Place(int32_t left, int32_t top, int32_t width, int32_t height) {
    const PqObjectId object = CreateObject();
    if (object != 0) placed.push_back({object, left, top, width, height, {}});
    return object;
}

int32_t Click(int32_t x, int32_t y) {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (CheckObject(it->object) == 0) continue;
        if (x < it->left || y < it->top || x >= it->left + it->width || y >= it->top + it->height) continue;
        int32_t raised = 0;
        for (const PqObjectId pick : it->picks) raised += RaisePickEvent(pick);
        return raised;
    }
    return 0;
}

// The mouse's x in the window's picture afterwards, or -1 when the move
// could not be posted.
int32_t Mouse(int32_t x, int32_t y) {
    if (VideoTestPostEvent(kVideoTestMouseMove, x, y) == 0) return -1;
    VideoProcessMessage(0);
    return GetMousePosition()->x;
}

PqObjectId PickAdd(PqObjectId object, int32_t value, const PqScriptProc* label) {
    const PqObjectId pick = AddEventMeshPick(object, label, nullptr, nullptr, value, 0);
    for (Placed& p : placed) {
        if (pick != 0 && p.object == object) p.picks.push_back(pick);
    }
    return pick;
}

const PluginInfo kInfo = {203, 100, "Orbelin Pick Probe", "picks by rectangle, for tests", nullptr};
const ClassDef kProbeClass = {"PickProbe", 0, 0, 0, nullptr, nullptr, nullptr};
const InstructionDef kProbeRows[] = {
    {"Place", 0, 0, 0, "nnnn", kPqInstructionFunction, kPqTypeObject, pq::AdaptHandler<Place>},
    {"Click", 0, 0, 0, "nn", kPqInstructionFunction, kPqTypeInteger, pq::AdaptHandler<Click>},
    {"Mouse", 0, 0, 0, "nn", kPqInstructionFunction, kPqTypeInteger, pq::AdaptHandler<Mouse>},
};
const InstructionDef kPickAddRow = {"Pick.Add", 0, 0, 0, "hnl", kPqInstructionFunction, kPqTypeObject,
                                    pq::AdaptHandler<PickAdd>};

}  // namespace

extern "C" {

ORBELIN_PLUGIN_EXPORT const PluginInfo* GetPluginInformation(void) {
    return &kInfo;
}

ORBELIN_PLUGIN_EXPORT int32_t RegisterPlugin(const PluginHost* host) {
    ClassEntry* cls = host->AddClass(&kProbeClass);
    for (const InstructionDef& row : kProbeRows) {
        if (host->AddInstruction(cls, &row) == 0) return 0;
    }
    return host->AddInstructionByClassName("Event", &kPickAddRow);
}

ORBELIN_PLUGIN_EXPORT int32_t UnRegisterPlugin(int32_t /*reserved*/) {
    placed.clear();
    return 1;
}

}  // extern "C"
