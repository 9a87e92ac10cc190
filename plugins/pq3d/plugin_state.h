// What the plug-in keeps while it is loaded: the host's services table, the
// Track service, the default camera, the creation defaults that
// registration sets, the viewport list and the importer's callback table.
#ifndef ORBELIN_PLUGINS_PQ3D_PLUGIN_STATE_H
#define ORBELIN_PLUGINS_PQ3D_PLUGIN_STATE_H

#include <cstdint>

#include "engine/abi/plugin_api.h"
#include "meshfetch/meshfetch.h"
#include "solidwerk/solidwerk.h"
#include "track/track_service.h"

namespace pq3d {

// What the next created meshes take: a colour and a scale that stay until
// a stack reset, and a model position and angles that the next mesh set-up
// takes once.
struct CreationStacks {
    float color[3] = {255, 255, 255};
    float scale[3] = {1, 1, 1};
};
struct StackedValue {
    float values[3] = {0, 0, 0};
    bool stacked = false;
};
// The mode word the next mesh set-up gives its mesh: render bits, cull bits
// and shade bits together.
constexpr uint32_t kDefaultMeshMode = 0x7F00023;

struct LightDefaults {
    float color[4] = {1, 1, 1, 0};
    float intensity = 1;
    float nearAttenuation = 100;
    float farAttenuation = 250;
};

struct PluginState {
    const PluginHost* host = nullptr;
    const TrackService* track = nullptr;  // null while no plug-in publishes "Track"
    SwCamera* defaultCamera = nullptr;    // kept only to be deleted at unregistration
    PqObjectId lastCamera = 0;
    LightDefaults lightDefaults;
    SwMaterial templateMaterial{};  // what Material.Create copies
    // The viewport objects in creation order, each id stored in an element
    // word; new meshes and scenes attach to the last one.
    SwList viewportList{};
    int32_t viewportClearOnDelete = 0;
    CreationStacks stacks;
    StackedValue positionStack;
    StackedValue rotationStack;
    uint32_t meshMode = kDefaultMeshMode;
    uint32_t packedColor = 0;  // 0x00RRGGBB packed by the latest creation row
    // Mouse control: the mouse as the last camera update read it and the
    // position before, one pair for every camera: in a frame the first
    // camera updated takes the whole move and the others see none of it.
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    int32_t previousMouseX = 0;
    int32_t previousMouseY = 0;
    ImporterCallbacks importer{};
};

PluginState& State();

// Puts the creation stacks back to white and a scale of 1, and the shape
// builders' initial pivot back to the origin.
void ResetCreationStacks();

// The class start callbacks.
void MeshStart();
void DrawingStart();
// Frees what the 2D drawing classes hold.
void ReleaseDrawingState();

// The three exports' work, callable from tests without loading the library.
int32_t Register(const PluginHost* host);
int32_t UnRegister();
const PluginInfo* Information();

}  // namespace pq3d

// The entry points the engine binds by name (exports.cpp).
extern "C" {
ORBELIN_PLUGIN_EXPORT const PluginInfo* GetPluginInformation(void);
ORBELIN_PLUGIN_EXPORT int32_t RegisterPlugin(const PluginHost* host);
ORBELIN_PLUGIN_EXPORT int32_t UnRegisterPlugin(int32_t reserved);
}

#endif
