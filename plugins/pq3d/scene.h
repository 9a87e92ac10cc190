// The class Scene (scene.cpp): its rows are in rows::kScene, the rows it
// adds to the class "Event" in rows::kSceneEvent.
#ifndef ORBELIN_PLUGINS_PQ3D_SCENE_H
#define ORBELIN_PLUGINS_PQ3D_SCENE_H

#include <cstdint>

#include "engine/abi/plugin_api.h"
#include "manager/manager.h"

namespace pq3d {

// Forgets the pick events the scene rows registered (at unregistration).
void ForgetScenePickEvents();

namespace scene {
PqObjectId Create();
// The name is looked up through the engine's search for "Scene" files; 0 means that nothing was
// loaded.
PqObjectId Load(const char* name);
void Display(PqObjectId id);
// Despite the name, a hide of 0 shows the scene again.
void Hide(PqObjectId id, int32_t hide);
void Kill(PqObjectId id);
void ViewportSet(PqObjectId id, PqObjectId viewport);
PqObjectId ViewportGet(PqObjectId id);
void MeshAssign(PqObjectId id, PqObjectId mesh);
void MeshRemove(PqObjectId id, PqObjectId mesh);
PqObjectId MeshGetByName(PqObjectId id, const char* name);
PqObjectId MeshGetByIndex(PqObjectId id, int32_t index);
PqObjectId MeshPick(PqObjectId id);
// Results may be null and are written only on a hit.
PqObjectId MeshTrianglePick(PqObjectId id, float* distance, int32_t* triangle, float* second, float* third);
// (tx, ty, tz) is a point the ray passes through, not a direction.
PqObjectId MeshPickRay(PqObjectId id, float x, float y, float z, float tx, float ty, float tz);
PqObjectId MeshTrianglePickRay(PqObjectId id, float x, float y, float z, float tx, float ty, float tz,
                               float* distance, int32_t* triangle, float* second, float* third);
void CameraAssign(PqObjectId id, PqObjectId camera);
void CameraRemove(PqObjectId id, PqObjectId camera);
void CameraSet(PqObjectId id, PqObjectId camera);
// The getters by name or index give 0 for a bad scene handle, and so does a camera whose object
// has been deleted.
PqObjectId CameraGetByName(PqObjectId id, const char* name);
PqObjectId CameraGetByIndex(PqObjectId id, int32_t index);
void LightAssign(PqObjectId id, PqObjectId light);
void LightRemove(PqObjectId id, PqObjectId light);
PqObjectId LightGetByName(PqObjectId id, const char* name);
PqObjectId LightGetByIndex(PqObjectId id, int32_t index);
PqObjectId MaterialGetByName(PqObjectId id, const char* name);
PqObjectId MaterialGetByIndex(PqObjectId id, int32_t index);
// The group remains the scene's; it is freed with the scene.
PqObjectId SequenceGroupGet(PqObjectId id);
int32_t MeshNumberGet(PqObjectId id);
int32_t CameraNumberGet(PqObjectId id);
int32_t LightNumberGet(PqObjectId id);
int32_t MaterialNumberGet(PqObjectId id);

// The rows added to "Event".
PqObjectId EventCreate(PqObjectId id, const PqScriptProc* label);
// Takes the scene's id, which is what EventCreate returned.
void EventFree(PqObjectId id);
// Bit 0x40000000 of flags limits the event to triangle picks; value is handed to the label.
PqObjectId EventMeshCreate(const PqScriptProc* label, PqObjectId id, PqObjectId mesh, int32_t value, int32_t flags);
// Takes the handle from EventMeshCreate; 0 is ignored.
void EventMeshFree(PqObjectId handle);
}  // namespace scene

}  // namespace pq3d

#endif
