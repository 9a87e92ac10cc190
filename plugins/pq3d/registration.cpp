// The plug-in's spine: its information record, the class rows, and the
// registration and unregistration in their fixed order. A failed step of
// the registration ends it at once and leaves the classes added so far with
// the engine; nothing is undone.
#include <cstring>

#include "plugins/pq3d/camera.h"
#include "plugins/pq3d/drawing2d.h"
#include "plugins/pq3d/light.h"
#include "plugins/pq3d/material.h"
#include "plugins/pq3d/mesh_object.h"
#include "plugins/pq3d/plugin_state.h"
#include "plugins/pq3d/rows.h"
#include "plugins/pq3d/scene.h"
#include "plugins/pq3d/track_rows.h"
#include "system/system.h"

namespace pq3d {
namespace {

// Capability flags of the classes: the engine matches them against the
// required flags of global rows of every plug-in.
constexpr uint32_t kMeshFlags = 0x80;
constexpr uint32_t kViewportFlags = 0x6025;
constexpr uint32_t kDrawingFlags = 0x100;

// This one record lives for the whole program, and Information() hands out its address, so a
// caller may ask before or after registration and gets the same pointer.
const PluginInfo kInformation = {101, 100, "Orbelin Script 3DO Plugin",
                                 "Copyright (c) the Orbelin authors. All rights reserved.", nullptr};

// In this group of definitions only Mesh and Pixel have a start callback. The frame and stop
// callbacks are null in all twelve.
const ClassDef kMeshClass = {"Mesh", 0, kMeshFlags, 0, MeshStart, nullptr, nullptr};
const ClassDef kCameraClass = {"Camera", 0, 0, 0, nullptr, nullptr, nullptr};
const ClassDef kLightClass = {"Light", 0, 0, 0, nullptr, nullptr, nullptr};
const ClassDef kMaterialClass = {"Material", 0, 0, 0, nullptr, nullptr, nullptr};
const ClassDef kViewportClass = {"Viewport", 0, kViewportFlags, 0, nullptr, nullptr, nullptr};
const ClassDef kSceneClass = {"Scene", 0, 0, 0, nullptr, nullptr, nullptr};
// DrawingStart hangs on Pixel alone, the first of the six drawing classes to be registered. The
// other five share its flag but have no start callback, so starting the six classes calls it once.
const ClassDef kPixelClass = {"Pixel", 0, kDrawingFlags, 0, DrawingStart, nullptr, nullptr};
const ClassDef kTriangleClass = {"Triangle", 0, kDrawingFlags, 0, nullptr, nullptr, nullptr};
const ClassDef kLineClass = {"Line", 0, kDrawingFlags, 0, nullptr, nullptr, nullptr};
const ClassDef kBoxClass = {"Box", 0, kDrawingFlags, 0, nullptr, nullptr, nullptr};
const ClassDef kCircleClass = {"Circle", 0, kDrawingFlags, 0, nullptr, nullptr, nullptr};
const ClassDef kArcClass = {"Arc", 0, kDrawingFlags, 0, nullptr, nullptr, nullptr};

// The default camera: 1000 units in front of the origin, looking at it.
constexpr float kDefaultEye[3] = {0, 0, -1000};
constexpr float kDefaultTarget[3] = {0, 0, 0};
constexpr float kDefaultFieldOfView = 60;
constexpr float kDefaultNearPlane = 10;

// AddClass, then the class's rows in table order; false when the class was
// refused.
bool AddClassWithRows(const PluginHost& host, const ClassDef& def, rows::Rows classRows) {
    // The rows need the entry that AddClass returns, so the class has to come first. The results
    // of AddInstruction are not looked at: a refused class is the one thing here that ends the
    // registration.
    ClassEntry* cls = host.AddClass(&def);
    if (cls == nullptr) return false;
    for (const InstructionDef& row : classRows) host.AddInstruction(cls, &row);
    return true;
}

// Adds rows to a class known only by its name, without needing its entry. Register uses it for
// "Track" and "Event", which it does not declare itself, and for "Mesh", whose entry was not kept.
void AddByName(const PluginHost& host, const char* className, rows::Rows byName) {
    for (const InstructionDef& row : byName) host.AddInstructionByClassName(className, &row);
}

void SetUpTemplateMaterial() {
    SwMaterial& material = State().templateMaterial;
    material = SwMaterial{};
    // In this order: the slots are ambient, diffuse, emissive and specular
    // only by position, and the engine may derive one from another.
    SetMaterialColor(&material, 0, 0, 0, 0);
    SetMaterialColor(&material, 1, 255, 255, 255);
    SetMaterialColor(&material, 3, 0, 0, 0);
    SetMaterialColor(&material, 2, 0, 0, 0);
    material.cullMode = 0x20;
    SetMaterialShadeMode(&material, 3);
    SetMaterialRenderMode(&material, 0x700000);
    SetMaterialShininess(&material, 0);
    SetMaterialSpecularLevel(&material, 0);
}

void FillImporterTable(ImporterCallbacks& table) {
    // Clearing the table first makes a slot that no line below fills null. The callbacks differ in
    // signature but share one pointer type here, so whoever calls a slot has to cast it back to
    // the function's own signature first.
    table = ImporterCallbacks{};
    table.slots[kImporterCacheOpen] = reinterpret_cast<ImporterFunction>(CacheFileOpen);
    table.slots[kImporterCacheRead] = reinterpret_cast<ImporterFunction>(CacheFileRead);
    table.slots[kImporterCacheSeek] = reinterpret_cast<ImporterFunction>(CacheFileSeek);
    table.slots[kImporterCacheClose] = reinterpret_cast<ImporterFunction>(CacheFileClose);
    table.slots[kImporterMeshCreated] = reinterpret_cast<ImporterFunction>(ImportedMeshCreated);
    table.slots[kImporterHiddenMeshCreated] = reinterpret_cast<ImporterFunction>(ImportedHiddenMeshCreated);
    table.slots[kImporterCameraCreated] = reinterpret_cast<ImporterFunction>(ImportedCameraCreated);
    table.slots[kImporterLightCreated] = reinterpret_cast<ImporterFunction>(ImportedLightCreated);
    table.slots[kImporterMaterialCreated] = reinterpret_cast<ImporterFunction>(ImportedMaterialCreated);
    table.slots[kImporterTextureLoad] = reinterpret_cast<ImporterFunction>(ImportedTextureLoad);
    FillSkinAndFieldSlots(table);
    // Slot 11 stays null.
}

}  // namespace

// The state is built on the first call and lives until the program ends. It therefore survives an
// unregistration, and a second Register starts from whatever values UnRegister left.
PluginState& State() {
    static PluginState state;
    return state;
}

// Runs at the end of a successful registration and again at each Mesh start, so a script does not
// inherit the creation settings of the one before. The defaults are not all zero: the first color
// component returns to 255.
void ResetCreationStacks() {
    State().stacks = CreationStacks{};
    SetMeshInitialPivot(0, 0, 0);
}

void MeshStart() {
    ResetCreationStacks();
    // The service is looked up at every start instead of once in Register, so one published after
    // this registration is still found. Without a host or a service, track becomes null, which
    // also drops an earlier pointer.
    PluginState& state = State();
    state.track =
        state.host != nullptr ? static_cast<const TrackService*>(state.host->FindService("Track", 0)) : nullptr;
}

const PluginInfo* Information() {
    return &kInformation;
}

int32_t Register(const PluginHost* host) {
    PluginState& state = State();
    // The pointer is kept, not a copy of the host, so the host's table has to outlive its use by
    // MeshStart. It is stored before the null test, so a null host also replaces an earlier one.
    state.host = host;
    if (host == nullptr) return 0;

    if (!AddClassWithRows(*host, kMeshClass, rows::kMesh)) return 0;
    // The 3D engine starts once Mesh is accepted and before the default camera is made, because
    // the camera belongs to the engine. If Mesh is refused, it is not started at all.
    InitEngine3D();

    if (!AddClassWithRows(*host, kCameraClass, rows::kCamera)) return 0;
    AddByName(*host, "Track", rows::kCameraTrack);
    state.defaultCamera = CreateCamera(kDefaultEye, kDefaultTarget, 0.0f, kDefaultFieldOfView, kDefaultNearPlane);
    if (state.defaultCamera == nullptr) return 0;
    state.lastCamera = 0;

    if (!AddClassWithRows(*host, kLightClass, rows::kLight)) return 0;
    AddByName(*host, "Track", rows::kLightTrack);
    state.lightDefaults = LightDefaults{};

    if (!AddClassWithRows(*host, kMaterialClass, rows::kMaterial)) return 0;
    AddByName(*host, "Track", rows::kMaterialTrack);
    SetUpTemplateMaterial();
    ForgetAllKeyTracks();

    if (!AddClassWithRows(*host, kViewportClass, rows::kViewport)) return 0;
    InitList(&state.viewportList);
    state.viewportClearOnDelete = 1;

    if (!AddClassWithRows(*host, kSceneClass, rows::kScene)) return 0;
    AddByName(*host, "Event", rows::kSceneEvent);

    // Global rows belong to no class entry and go in before Pixel, so they stay with the host even
    // when one of the six classes below is refused.
    for (const InstructionDef& row : rows::kDrawingGlobal) host->AddGlobalInstruction(&row);
    const struct {
        const ClassDef& def;
        rows::Rows rows;
    } drawingClasses[] = {{kPixelClass, rows::kPixel}, {kTriangleClass, rows::kTriangle}, {kLineClass, rows::kLine},
                          {kBoxClass, rows::kBox},     {kCircleClass, rows::kCircle},     {kArcClass, rows::kArc}};
    for (const auto& drawing : drawingClasses) {
        if (!AddClassWithRows(*host, drawing.def, drawing.rows)) return 0;
    }
    drawing::InitDrawingState();

    // Both groups wait until the drawing classes are in. The "Mesh" rows go by name to the class
    // added in the first step.
    AddByName(*host, "Track", rows::kMeshTrack);
    AddByName(*host, "Mesh", rows::kMeshImmediate);
    ResetCreationStacks();
    FillImporterTable(state.importer);
    // The importer keeps this address and not a copy, so the table is filled first and has to stay
    // in place until ReleaseImporter. As the last step, it is not reached by a registration that
    // failed.
    InitImporter(&state.importer);
    return 1;
}

int32_t UnRegister() {
    PluginState& state = State();
    ReleaseImporter();
    // The camera is the engine's item: it goes before the engine does.
    DeleteCamera(state.defaultCamera);
    // Cleared so that a second UnRegister does not hand the deleted camera over again.
    state.defaultCamera = nullptr;
    ReleaseEngine3D();
    ReleaseDrawingState();
    const int32_t viewports = state.viewportList.count;
    // Takes the first element out until the list is empty: with 3 viewports, three passes each
    // remove elements[0]. The count taken beforehand bounds the number of passes, and the live
    // count stops the loop before it reads from an empty list.
    for (int32_t i = 0; i < viewports && state.viewportList.count > 0; ++i) {
        RemoveListElement(&state.viewportList, state.viewportList.elements[0]);
    }
    FreeList(&state.viewportList);
    ForgetScenePickEvents();
    state.track = nullptr;
    return 1;
}

}  // namespace pq3d
