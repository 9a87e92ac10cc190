// The class Scene: an engine scene as an object of kind 9 with a small
// record, built by the script or loaded from a scene file (whose items the
// importer makes into objects of their classes). A displayed scene draws
// its meshes into its viewport from its render callback. The pick rows find
// the mesh under the mouse or along a ray, and a pick that finds a mesh
// raises the pick events registered for it in that scene, whose labels the
// "Event" class then runs.
#include "plugins/pq3d/scene.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "plugins/pq3d/mesh_object.h"
#include "plugins/pq3d/plugin_state.h"
#include "plugins/pq3d/rows.h"
#include "sequencer/sequencer.h"
#include "solidwerk/solidwerk.h"
#include "video/video.h"

namespace pq3d {
namespace {

// Bit 30 of the flags given to Event.Scene.Mesh.Create, 1073741824 in decimal as a script writes
// it. When set, EventMeshCreate registers a polygon event instead of a mesh event.
constexpr uint32_t kPolygonPickFlag = 0x40000000;

// The pick events of Scene.Mesh.Create; the Manager owns them, so a handle
// that went is dropped from here when next seen.
std::vector<PqObjectId>& PickEvents() {
    // One list for all scenes, filled by EventMeshCreate. Handles stay in it after EventMeshFree,
    // so a reader must ask GetEventPick whether the event still exists.
    static std::vector<PqObjectId> events;
    return events;
}

// Checks the kind and then the record's size before the cast, so an object of another class, or
// one whose record has a different layout, gives null instead of being read as a SceneExtra.
SceneExtra* SceneExtraOf(PqObjectId id) {
    if (CheckObjectType(id, kKindScene) == 0) return nullptr;
    PqObject* object = GetPqObject(id);
    if (object->info == nullptr || object->info->sizeBytes != sizeof(SceneExtra)) return nullptr;
    return reinterpret_cast<SceneExtra*>(object->info);
}

// The gate the scene rows pass their handle through. It gives null for a handle that is not a
// scene and also for a scene whose destructor has already cleared engineScene, so callers must
// test the result.
SwScene* SceneOf(PqObjectId id) {
    SceneExtra* extra = SceneExtraOf(id);
    return extra != nullptr ? static_cast<SwScene*>(extra->engineScene) : nullptr;
}

// The object of a back link when it is live, else 0.
PqObjectId Live(PqObjectId id) {
    return CheckObject(id) != 0 ? id : 0;
}

// Registered by Display as the scene object's render callback. An object without an engine scene
// draws nothing.
void SceneRender(PqObject* object) {
    if (SwScene* scene = EngineSceneOfObject(object)) DrawScene(scene);
}

// Frees the loaded animation group here, the one place every way of
// deleting a scene passes, so it is freed once.
void SceneDestructor(PqObject* object) {
    if (object->info == nullptr || object->info->sizeBytes != sizeof(SceneExtra)) return;
    auto* extra = reinterpret_cast<SceneExtra*>(object->info);
    auto* scene = static_cast<SwScene*>(extra->engineScene);
    if (scene == nullptr) return;
    // Cleared before the teardown starts: from here on SceneOf gives null for this object, and a
    // second call of the destructor returns at the check above.
    extra->engineScene = nullptr;
    const KfGroup group = scene->sequenceGroup;
    // The engine scene stops naming the group before the group is stopped and freed, so
    // DeleteScene below does not find a handle to a freed group.
    scene->sequenceGroup = 0;
    if (group != 0) {
        KfGroupStop(group);
        KfGroupFree(group);
    }
    // Its pick events go with it: a later scene at the same address must
    // not raise them.
    std::vector<PqObjectId> events;
    // Takes the whole list and leaves the shared one empty; the loop then puts back what survives.
    // With one event of this scene, one of another scene and one that is gone, only the other
    // scene's event returns to the list.
    events.swap(PickEvents());
    for (const PqObjectId handle : events) {
        const PqPickEvent* event = GetEventPick(handle);
        if (event == nullptr) continue;
        if (event->engineScene == scene) {
            // The event pointer must not be used after this call, since the record it points to
            // has been removed.
            RemoveEventPick(handle);
        } else {
            PickEvents().push_back(handle);
        }
    }
    // Deleted last, once the list no longer holds an event that names this scene.
    DeleteScene(scene);
}

// The rest of Create and Load once the engine scene exists.
PqObjectId Adopt(PqObjectId id, SwScene* scene) {
    // Both callers pass an id fresh from CreateSceneObject and a scene that is not null, so
    // neither the object nor its record is checked here.
    PqObject* object = GetPqObject(id);
    auto* extra = reinterpret_cast<SceneExtra*>(object->info);
    extra->engineScene = scene;
    // Installed together with the engine scene, so from now on deleting the object also frees the
    // scene. When Create or Load fails, the object is deleted before this point, with no engine
    // scene to free.
    extra->info.destructor = SceneDestructor;
    object->kind = kKindScene;
    // Clears just this bit and keeps the others: the scene starts undisplayed, whatever a loaded
    // file left there, until Display or Hide with 0 sets the bit.
    scene->displayed &= ~kSwSceneDisplayed;
    // A script that creates its viewport first gets the scene attached to it without calling
    // Viewport.Set. With no viewport yet, the scene is left as it is, and mouse picks find nothing
    // while it has none.
    if (SwViewport* viewport = ViewportOfObject(LastViewportObject())) SetSceneViewport(scene, viewport);
    return id;
}

// Raises the events registered for the mesh in the scene: mesh events for
// any pick that finds it, polygon events for picks of its triangles.
void RaisePickEvents(SwScene* scene, SwMesh* mesh, bool polygon) {
    std::vector<PqObjectId>& events = PickEvents();
    // Dropping the dead handles first is what lets the loop use event without a null check.
    std::erase_if(events, [](PqObjectId handle) { return GetEventPick(handle) == nullptr; });
    // Walks the shared list in place, so nothing called from this loop may add or remove entries.
    // Raising an event does not run the label here; the "Event" class does that later.
    for (const PqObjectId handle : events) {
        const PqPickEvent* event = GetEventPick(handle);
        if (event->engineScene != scene || event->engineMesh != mesh) continue;
        // A polygon event is skipped when only the mesh was picked, while a mesh event passes for
        // both sorts of pick. Scene.Mesh.Triangle.Pick can therefore raise both sorts,
        // Scene.Mesh.Pick only mesh events.
        if (event->polygon != 0 && !polygon) continue;
        RaisePickEvent(handle);
    }
}

// The common end of the mouse and the ray form of Mesh.Pick. Events are raised before the object
// is looked up, so a mesh whose object has gone still raises them although the script gets 0.
PqObjectId PickedMesh(SwScene* scene, const SwRay& ray) {
    SwMesh* mesh = PickSceneMesh(scene, &ray);
    if (mesh == nullptr) return 0;
    RaisePickEvents(scene, mesh, false);
    return Live(GetMeshPqObject(mesh));
}

PqObjectId PickedTriangle(SwScene* scene, const SwRay& ray, float* distance, int32_t* triangle, float* second,
                          float* third) {
    const SwPolygonHit* hit = PickSceneMeshPolygon(scene, &ray);
    if (hit == nullptr) return 0;
    // Copied now: raising events must not see a later pick's record.
    const SwPolygonHit found = *hit;
    // The results are written only after a hit, so on a miss the script's variables keep their old
    // values. A null pointer means that the caller does not want that result.
    if (triangle != nullptr) *triangle = found.triangle;
    if (distance != nullptr) *distance = found.values[0];
    if (second != nullptr) *second = found.values[1];
    if (third != nullptr) *third = found.values[2];
    RaisePickEvents(scene, found.mesh, true);
    return Live(GetMeshPqObject(found.mesh));
}

// The ray through the mouse: false when the mouse is not inside the
// window's picture or the scene has nowhere to look from.
bool MouseRay(SwScene* scene, SwRay& ray) {
    // Copies the record, so both coordinates come from the same reading of the mouse.
    const VideoMouseRecord mouse = *GetMousePosition();
    // Zero counts as outside in both directions: a mouse at (0, 240) picks nothing, although y
    // alone would do.
    if (mouse.x <= 0 || mouse.y <= 0) return false;
    SwViewport* viewport = GetSceneViewport(scene);
    if (viewport == nullptr) return false;
    const PqObject* viewportObject = GetPqObject(viewport->object);
    // Moves the point from window to viewport coordinates. With the viewport's object at (20, 40),
    // a mouse at (220, 240) becomes (200, 200). A viewport without a live object counts as
    // standing at the window's corner.
    const float originX = viewportObject != nullptr ? viewportObject->position[0] : 0.0f;
    const float originY = viewportObject != nullptr ? viewportObject->position[1] : 0.0f;
    const float point[3] = {static_cast<float>(mouse.x) - originX, static_cast<float>(mouse.y) - originY, 0.0f};
    // Picks go through the camera the scene is drawn from: its own active
    // camera, else its viewport's.
    SwCamera* camera = GetActiveSceneCamera(scene);
    if (camera == nullptr) camera = GetViewportCamera(viewport);
    // A null result means that no ray could be made; the callers then return 0 without picking.
    return CreateRayonFromMouse(&ray, point, viewport, camera) != nullptr;
}

// Makes a ray that starts at the first point and heads for the second. From (50, 0, -100) to (50,
// 0, 0) the difference is (0, 0, 100) with length 100, so the direction becomes (0, 0, 1). The
// second point sets only the direction; the ray keeps no end, so it does not limit how far the
// pick reaches.
SwRay RayBetween(float x, float y, float z, float tx, float ty, float tz) {
    SwRay ray{{x, y, z}, {tx - x, ty - y, tz - z}};
    // Points into the ray itself, so the division below changes the ray that is returned.
    float* d = ray.direction;
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Two equal points have no direction between them; (1, 1, 1) is used then, which avoids a
    // division by zero.
    for (int i = 0; i < 3; ++i) d[i] = length == 0 ? 1.0f : d[i] / length;
    return ray;
}

// Null when the handle does not give an item of the wanted kind; the camera and light rows test
// for that and then do nothing.
template <typename Item>
Item* ItemOfKind(PqObjectId id, int32_t kind) {
    return EngineItemOf<Item>(id, kind);
}

}  // namespace

// Empties the list only; the events themselves belong to the Manager and are not removed here.
void ForgetScenePickEvents() {
    PickEvents().clear();
}

namespace scene {

// The object comes first because the engine scene needs a record to be stored in. If the engine
// scene cannot be made, the object is deleted again, so a script never holds a handle to a
// half-built scene.
PqObjectId Create() {
    const PqObjectId id = CreateSceneObject();
    if (id == 0) return 0;
    SwScene* engineScene = CreateScene();
    if (engineScene == nullptr) {
        DeletePqObject(id);
        return 0;
    }
    return Adopt(id, engineScene);
}

// Gives 0 for a null name, a file that is not found or a file that does not load. In the last two
// cases the object made beforehand is deleted again.
PqObjectId Load(const char* name) {
    if (name == nullptr) return 0;
    const PqObjectId id = CreateSceneObject();
    if (id == 0) return 0;
    // The search hands out one buffer, which the texture loads reuse while
    // the scene loads.
    const char* found = GetFullAVOPathName(name, "Scene");
    char path[260];
    if (found != nullptr) {
        // strncpy adds no terminator when the source fills the buffer, hence the explicit one
        // below. A path longer than 259 characters is cut.
        std::strncpy(path, found, sizeof path - 1);
        path[sizeof path - 1] = '\0';
    }
    // path is filled only when the search succeeded, so it must not be read otherwise. A file that
    // was not found takes the same way out as one that failed to load.
    SwScene* engineScene = found != nullptr ? LoadScene(path, 0) : nullptr;
    if (engineScene == nullptr) {
        DeletePqObject(id);
        return 0;
    }
    return Adopt(id, engineScene);
}

void Display(PqObjectId id) {
    SwScene* engineScene = SceneOf(id);
    if (engineScene == nullptr) return;
    // The object's old callbacks go first. Without that, a second Scene.Display would add
    // SceneRender again and the scene would be drawn twice in a frame.
    ReleaseAllObjectPreRenderCallBack(id);
    ReleaseAllObjectUpdateCallBack(id);
    // Once, however often the scene is displayed.
    ReleaseAllObjectRenderCallBack(id);
    AddObjectRenderCallBack(id, SceneRender, 16, 0);
    SequenceAttach(id);
    engineScene->displayed |= kSwSceneDisplayed;
    // A group of 0 means that the scene has no animation of its own, so there is nothing to start.
    if (engineScene->sequenceGroup != 0) KfGroupPlay(engineScene->sequenceGroup, 0);
}

// Nonzero hides and 0 shows again. Only the bit changes: the render callback stays registered and
// the animation group is not stopped. Hide with 0 adds no callback either, so it does not replace
// a first Scene.Display.
void Hide(PqObjectId id, int32_t hide) {
    SwScene* engineScene = SceneOf(id);
    if (engineScene == nullptr) return;
    if (hide != 0) {
        engineScene->displayed &= ~kSwSceneDisplayed;
    } else {
        engineScene->displayed |= kSwSceneDisplayed;
    }
}

// Deletes the object only if it is a scene with an engine scene behind it, so a handle of another
// class is left alone. The engine scene, its animation group and its pick events then go in
// SceneDestructor.
void Kill(PqObjectId id) {
    if (SceneOf(id) != nullptr) DeletePqObject(id);
}

// Changes nothing unless both handles resolve, so a bad viewport handle leaves the scene on its
// present viewport. Mouse picks use the new viewport's position from then on, and its camera when
// the scene has no active one.
void ViewportSet(PqObjectId id, PqObjectId viewport) {
    SwScene* engineScene = SceneOf(id);
    SwViewport* engineViewport = ViewportOfObject(viewport);
    if (engineScene != nullptr && engineViewport != nullptr) SetSceneViewport(engineScene, engineViewport);
}

PqObjectId ViewportGet(PqObjectId id) {
    SwScene* engineScene = SceneOf(id);
    if (engineScene == nullptr) return 0;
    const SwViewport* viewport = GetSceneViewport(engineScene);
    return viewport != nullptr ? Live(viewport->object) : 0;
}

void MeshAssign(PqObjectId id, PqObjectId mesh) {
    SwScene* engineScene = SceneOf(id);
    SwMesh* engineMesh = EngineMeshOf(mesh);
    if (engineScene == nullptr || engineMesh == nullptr) return;
    SwMesh* assigned = AssignMeshToScene(engineScene, engineMesh, 1);
    // A mesh the scene did not take returns here and so keeps its own render callbacks; releasing
    // them would leave nothing to draw it.
    if (assigned == nullptr) return;
    // The scene draws it from now on.
    ReleaseAllObjectRenderCallBack(GetMeshPqObject(assigned));
    SequenceAttach(mesh);
}

// Takes the mesh out of the scene. This row adds no render callback to the mesh in place of those
// that MeshAssign released.
void MeshRemove(PqObjectId id, PqObjectId mesh) {
    SwScene* engineScene = SceneOf(id);
    SwMesh* engineMesh = EngineMeshOf(mesh);
    if (engineScene != nullptr && engineMesh != nullptr) RemoveMeshFromScene(engineScene, engineMesh, 1);
}

PqObjectId MeshGetByName(PqObjectId id, const char* name) {
    SwScene* engineScene = SceneOf(id);
    if (engineScene == nullptr || name == nullptr) return 0;
    const SwMesh* mesh = SearchMeshByName(engineScene, name);
    return mesh != nullptr ? Live(GetMeshPqObject(mesh)) : 0;
}

// Indexes count from 0: in a scene of two meshes, 0 and 1 find one and 2 gives 0.
PqObjectId MeshGetByIndex(PqObjectId id, int32_t index) {
    SwScene* engineScene = SceneOf(id);
    if (engineScene == nullptr) return 0;
    const SwMesh* mesh = SearchMeshByIndex(engineScene, index);
    return mesh != nullptr ? Live(GetMeshPqObject(mesh)) : 0;
}

// If MouseRay fails, the row returns before any pick, so no event is raised.
PqObjectId MeshPick(PqObjectId id) {
    SwScene* engineScene = SceneOf(id);
    SwRay ray{};
    if (engineScene == nullptr || !MouseRay(engineScene, ray)) return 0;
    return PickedMesh(engineScene, ray);
}

// Needs a mouse ray like MeshPick, but looks for the triangle under it. With no ray or no hit, the
// four results stay unwritten.
PqObjectId MeshTrianglePick(PqObjectId id, float* distance, int32_t* triangle, float* second, float* third) {
    SwScene* engineScene = SceneOf(id);
    SwRay ray{};
    if (engineScene == nullptr || !MouseRay(engineScene, ray)) return 0;
    return PickedTriangle(engineScene, ray, distance, triangle, second, third);
}

PqObjectId MeshPickRay(PqObjectId id, float x, float y, float z, float tx, float ty, float tz) {
    SwScene* engineScene = SceneOf(id);
    if (engineScene == nullptr) return 0;
    return PickedMesh(engineScene, RayBetween(x, y, z, tx, ty, tz));
}

PqObjectId MeshTrianglePickRay(PqObjectId id, float x, float y, float z, float tx, float ty, float tz,
                               float* distance, int32_t* triangle, float* second, float* third) {
    SwScene* engineScene = SceneOf(id);
    if (engineScene == nullptr) return 0;
    return PickedTriangle(engineScene, RayBetween(x, y, z, tx, ty, tz), distance, triangle, second, third);
}

void CameraAssign(PqObjectId id, PqObjectId camera) {
    SwScene* engineScene = SceneOf(id);
    auto* engineCamera = ItemOfKind<SwCamera>(camera, kKindCamera);
    if (engineScene != nullptr && engineCamera != nullptr) AssignCameraToScene(engineScene, engineCamera);
}

void CameraRemove(PqObjectId id, PqObjectId camera) {
    SwScene* engineScene = SceneOf(id);
    auto* engineCamera = ItemOfKind<SwCamera>(camera, kKindCamera);
    if (engineScene != nullptr && engineCamera != nullptr) RemoveCameraFromScene(engineScene, engineCamera);
}

// Makes the camera the scene's active one, which MouseRay prefers to the viewport's camera, so
// mouse picks follow the change too.
void CameraSet(PqObjectId id, PqObjectId camera) {
    SwScene* engineScene = SceneOf(id);
    auto* engineCamera = ItemOfKind<SwCamera>(camera, kKindCamera);
    if (engineScene != nullptr && engineCamera != nullptr) SetActiveSceneCamera(engineScene, engineCamera);
}

PqObjectId CameraGetByName(PqObjectId id, const char* name) {
    SwScene* engineScene = SceneOf(id);
    if (engineScene == nullptr || name == nullptr) return 0;
    const SwCamera* camera = SearchCameraByName(engineScene, name);
    // A camera keeps its object's id in a field of its own, and Live turns a link to a deleted
    // object into 0. Lights work the same way.
    return camera != nullptr ? Live(camera->cameraObject) : 0;
}

PqObjectId CameraGetByIndex(PqObjectId id, int32_t index) {
    SwScene* engineScene = SceneOf(id);
    if (engineScene == nullptr) return 0;
    const SwCamera* camera = SearchCameraByIndex(engineScene, index);
    return camera != nullptr ? Live(camera->cameraObject) : 0;
}

void LightAssign(PqObjectId id, PqObjectId light) {
    SwScene* engineScene = SceneOf(id);
    auto* engineLight = ItemOfKind<SwLight>(light, kKindLight);
    if (engineScene != nullptr && engineLight != nullptr) AssignLightToScene(engineScene, engineLight, 1);
}

void LightRemove(PqObjectId id, PqObjectId light) {
    SwScene* engineScene = SceneOf(id);
    auto* engineLight = ItemOfKind<SwLight>(light, kKindLight);
    if (engineScene != nullptr && engineLight != nullptr) RemoveLightFromScene(engineScene, engineLight);
}

PqObjectId LightGetByName(PqObjectId id, const char* name) {
    SwScene* engineScene = SceneOf(id);
    if (engineScene == nullptr || name == nullptr) return 0;
    const SwLight* light = SearchLightByName(engineScene, name);
    return light != nullptr ? Live(light->lightObject) : 0;
}

PqObjectId LightGetByIndex(PqObjectId id, int32_t index) {
    SwScene* engineScene = SceneOf(id);
    if (engineScene == nullptr) return 0;
    const SwLight* light = SearchLightByIndex(engineScene, index);
    return light != nullptr ? Live(light->lightObject) : 0;
}

PqObjectId MaterialGetByName(PqObjectId id, const char* name) {
    SwScene* engineScene = SceneOf(id);
    if (engineScene == nullptr || name == nullptr) return 0;
    return Live(GetMaterialPqObject(SearchMaterialByName(engineScene, name)));
}

PqObjectId MaterialGetByIndex(PqObjectId id, int32_t index) {
    SwScene* engineScene = SceneOf(id);
    if (engineScene == nullptr) return 0;
    return Live(GetMaterialPqObject(SearchMaterialByIndex(engineScene, index)));
}

// The group still belongs to the scene, and SceneDestructor frees it. A scene without a group
// gives 0, because Live returns 0 for 0 in either case.
PqObjectId SequenceGroupGet(PqObjectId id) {
    SwScene* engineScene = SceneOf(id);
    return engineScene != nullptr ? Live(engineScene->sequenceGroup) : 0;
}

// The scene is not checked here: null goes on to the engine's count, and a killed scene counts 0
// meshes.
int32_t MeshNumberGet(PqObjectId id) {
    return GetSceneNumberOfMeshes(SceneOf(id));
}
int32_t CameraNumberGet(PqObjectId id) {
    return GetSceneNumberOfCameras(SceneOf(id));
}
int32_t LightNumberGet(PqObjectId id) {
    return GetSceneNumberOfLights(SceneOf(id));
}
int32_t MaterialNumberGet(PqObjectId id) {
    return GetSceneNumberOfMaterials(SceneOf(id));
}

// A scene holds one such label, so a second call replaces the first. No separate event object is
// made: the handle returned is the scene's own id, which is what EventFree expects back.
PqObjectId EventCreate(PqObjectId id, const PqScriptProc* label) {
    SwScene* engineScene = SceneOf(id);
    if (engineScene == nullptr) return 0;
    // Only the pointer is kept, so the label must outlive its use by the scene or be cleared with
    // EventFree.
    engineScene->eventLabel = label;
    return id;
}

void EventFree(PqObjectId id) {
    if (SwScene* engineScene = SceneOf(id)) engineScene->eventLabel = nullptr;
}

// Registers a label for picks of one mesh in one scene; the scene must match as well when a pick
// is raised. Gives 0 if either handle is bad or the event could not be added.
PqObjectId EventMeshCreate(const PqScriptProc* label, PqObjectId id, PqObjectId mesh, int32_t value,
                           int32_t flags) {
    SwScene* engineScene = SceneOf(id);
    SwMesh* engineMesh = EngineMeshOf(mesh);
    if (engineScene == nullptr || engineMesh == nullptr) return 0;
    // Registering an event switches picking on for the mesh. EventMeshFree does not switch it off
    // again.
    SetMeshPickable(engineMesh, 1);
    const PqObjectId handle =
        (static_cast<uint32_t>(flags) & kPolygonPickFlag) != 0
            ? AddEventPolyPick(mesh, label, engineScene, engineMesh, value, flags)
            : AddEventMeshPick(mesh, label, engineScene, engineMesh, value, flags);
    // Remembered so that RaisePickEvents can find it; a failed registration must not leave a 0 in
    // the list.
    if (handle != 0) PickEvents().push_back(handle);
    return handle;
}

// Removes the event but leaves its handle in the list. RaisePickEvents or SceneDestructor drops it
// when it next goes through the list.
void EventMeshFree(PqObjectId handle) {
    if (handle != 0) RemoveEventPick(handle);
}

}  // namespace scene

namespace rows {
namespace {

using pq::AdaptHandler;
namespace s = pq3d::scene;

// The letters describe the handler's parameters in order and must match its C++ signature: h an
// object, s a string, n an integer, f a float, and F and N variables that receive a float or an
// integer. "hFNFF" thus fits MeshTrianglePick. Rows that share a name differ in their letters,
// which is how Mesh.Get accepts both a name ("hs") and an index ("hn").
const InstructionDef kSceneRows[] = {
    {"Create", 0, 0, 0, "", kFunction, kObject, AdaptHandler<s::Create>},
    {"Load", 0, 0, 0, "s", kFunction, kObject, AdaptHandler<s::Load>},
    {"Display", 0, 0, 0, "h", kStatement, kNoResult, AdaptHandler<s::Display>},
    {"Hide", 0, 0, 0, "hn", kStatement, kNoResult, AdaptHandler<s::Hide>},
    {"Kill", 0, 0, 0, "h", kStatement, kNoResult, AdaptHandler<s::Kill>},
    {"Viewport.Set", 0, 0, 0, "hh", kStatement, kNoResult, AdaptHandler<s::ViewportSet>},
    {"Viewport.Get", 0, 0, 0, "h", kFunction, kObject, AdaptHandler<s::ViewportGet>},
    {"Mesh.Assign", 0, 0, 0, "hh", kStatement, kNoResult, AdaptHandler<s::MeshAssign>},
    {"Mesh.Remove", 0, 0, 0, "hh", kStatement, kNoResult, AdaptHandler<s::MeshRemove>},
    {"Mesh.Get", 0, 0, 0, "hs", kFunction, kObject, AdaptHandler<s::MeshGetByName>},
    {"Mesh.Get", 0, 0, 0, "hn", kFunction, kObject, AdaptHandler<s::MeshGetByIndex>},
    {"Mesh.Pick", 0, 0, 0, "h", kFunction, kObject, AdaptHandler<s::MeshPick>},
    {"Mesh.Triangle.Pick", 0, 0, 0, "hFNFF", kFunction, kObject, AdaptHandler<s::MeshTrianglePick>},
    {"Mesh.Pick", 0, 0, 0, "hffffff", kFunction, kObject, AdaptHandler<s::MeshPickRay>},
    {"Mesh.Triangle.Pick", 0, 0, 0, "hffffffFNFF", kFunction, kObject, AdaptHandler<s::MeshTrianglePickRay>},
    {"Camera.Assign", 0, 0, 0, "hh", kStatement, kNoResult, AdaptHandler<s::CameraAssign>},
    {"Camera.Remove", 0, 0, 0, "hh", kStatement, kNoResult, AdaptHandler<s::CameraRemove>},
    {"Camera.Set", 0, 0, 0, "hh", kStatement, kNoResult, AdaptHandler<s::CameraSet>},
    {"Camera.Get", 0, 0, 0, "hs", kFunction, kObject, AdaptHandler<s::CameraGetByName>},
    {"Camera.Get", 0, 0, 0, "hn", kFunction, kObject, AdaptHandler<s::CameraGetByIndex>},
    {"Light.Assign", 0, 0, 0, "hh", kStatement, kNoResult, AdaptHandler<s::LightAssign>},
    {"Light.Remove", 0, 0, 0, "hh", kStatement, kNoResult, AdaptHandler<s::LightRemove>},
    {"Light.Get", 0, 0, 0, "hs", kFunction, kObject, AdaptHandler<s::LightGetByName>},
    {"Light.Get", 0, 0, 0, "hn", kFunction, kObject, AdaptHandler<s::LightGetByIndex>},
    {"Material.Get", 0, 0, 0, "hs", kFunction, kObject, AdaptHandler<s::MaterialGetByName>},
    {"Material.Get", 0, 0, 0, "hn", kFunction, kObject, AdaptHandler<s::MaterialGetByIndex>},
    {"Sequence.Group.Get", 0, 0, 0, "h", kFunction, kObject, AdaptHandler<s::SequenceGroupGet>},
    {"Mesh.Number.Get", 0, 0, 0, "h", kFunction, kNumber, AdaptHandler<s::MeshNumberGet>},
    {"Camera.Number.Get", 0, 0, 0, "h", kFunction, kNumber, AdaptHandler<s::CameraNumberGet>},
    {"Light.Number.Get", 0, 0, 0, "h", kFunction, kNumber, AdaptHandler<s::LightNumberGet>},
    {"Material.Number.Get", 0, 0, 0, "h", kFunction, kNumber, AdaptHandler<s::MaterialNumberGet>},
};

// These names continue the class "Event", so a script writes Event.Scene.Mesh.Create. The letter l
// stands for a label. Scene.Create takes it after the scene, Scene.Mesh.Create before it, as the
// handlers' parameters do.
const InstructionDef kSceneEventRows[] = {
    {"Scene.Create", 0, 0, 0, "hl", kFunction, kObject, AdaptHandler<s::EventCreate>},
    {"Scene.Free", 0, 0, 0, "h", kStatement, kNoResult, AdaptHandler<s::EventFree>},
    {"Scene.Mesh.Create", 0, 0, 0, "lhhnn", kFunction, kObject, AdaptHandler<s::EventMeshCreate>},
    {"Scene.Mesh.Free", 0, 0, 0, "h", kStatement, kNoResult, AdaptHandler<s::EventMeshFree>},
};

}  // namespace

const Rows kScene{kSceneRows};
const Rows kSceneEvent{kSceneEventRows};

}  // namespace rows
}  // namespace pq3d
