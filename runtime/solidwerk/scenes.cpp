// Scenes: lists of meshes, cameras, lights and materials with their counts
// and searches. A scene refers to its items and never frees them.
#include <algorithm>
#include <cstring>

#include "solidwerk/items.h"
#include "solidwerk/solidwerk.h"

using solidwerk::ItemOf;
using solidwerk::MeshItem;
using solidwerk::SceneItem;

namespace {

// The result tells only whether the item is in the list afterwards: true both for a new item and
// for one already there, false when adding it fails. A caller that must know which case it was has
// to look before the call, as AssignMeshToScene does.
template <typename T>
bool AddOnce(std::vector<T*>& items, T* item) {
    if (std::find(items.begin(), items.end(), item) != items.end()) return true;
    return solidwerk::OrOnFailure(
        [&] {
            items.push_back(item);
            return true;
        },
        false);
}

template <typename T>
T* AtIndex(const std::vector<T*>& items, int32_t index) {
    // A negative index, an index equal to the size and any index into an empty list all give null.
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : nullptr;
}

template <typename T>
T* ByName(const std::vector<T*>& items, const char* name) {
    if (name == nullptr) return nullptr;
    for (T* item : items) {
        // The comparison stops at the size of the item's name field, so a name that fills the
        // field without a terminator is not read past its end. With duplicate names the item
        // earliest in the list wins.
        if (std::strncmp(item->name, name, sizeof item->name) == 0) return item;
    }
    return nullptr;
}

int32_t Count(size_t size) {
    return static_cast<int32_t>(size);
}

}  // namespace

extern "C" {

SwScene* CreateScene(void) {
    return solidwerk::OrOnFailure(
        []() -> SwScene* {
            auto scene = std::make_unique<SceneItem>();
            solidwerk::Live().scenes.reserve(solidwerk::Live().scenes.size() + 1);
            solidwerk::Live().scenes.push_back(scene.get());
            // Ownership leaves the unique_ptr only here, after every step that can fail. If making
            // room in the live list throws, the scene is freed and the list does not mention it.
            return &scene.release()->head;
        },
        static_cast<SwScene*>(nullptr));
}

void DeleteScene(SwScene* handle) {
    if (handle == nullptr) return;
    SceneItem* scene = ItemOf(handle);
    // A mesh stands in the list at most once, thanks to AddOnce, so one decrement per entry undoes
    // exactly what AssignMeshToScene counted. The other lists keep no such count.
    for (MeshItem* mesh : scene->meshes) --mesh->sceneCount;
    solidwerk::Forget(solidwerk::Live().scenes, scene);
    // Takes back the ownership that CreateScene released, and frees the scene on return, once it
    // is no longer in the live list.
    std::unique_ptr<SceneItem> owned(scene);
}

SwMesh* AssignMeshToScene(SwScene* handle, SwMesh* mesh, int32_t /*owned*/) {
    if (handle == nullptr || mesh == nullptr) return nullptr;
    SceneItem* scene = ItemOf(handle);
    MeshItem* item = ItemOf(mesh);
    // Has to be read before AddOnce, which also returns true for a mesh that is already there.
    // Without it, assigning a mesh twice would count 2 while a removal takes off only 1.
    const bool present = std::find(scene->meshes.begin(), scene->meshes.end(), item) != scene->meshes.end();
    if (!AddOnce(scene->meshes, item)) return nullptr;
    if (!present) ++item->sceneCount;
    return mesh;
}

void RemoveMeshFromScene(SwScene* handle, SwMesh* mesh, int32_t /*deleteIt*/) {
    if (handle == nullptr || mesh == nullptr) return;
    // The count falls only when EraseAll reports a removal, so removing a mesh that was not in the
    // scene leaves its count alone.
    if (solidwerk::EraseAll(ItemOf(handle)->meshes, ItemOf(mesh))) --ItemOf(mesh)->sceneCount;
}

void AssignCameraToScene(SwScene* scene, SwCamera* camera) {
    // The result of AddOnce is dropped, so the caller is not told when the camera could not be
    // added. Lights and materials work the same way.
    if (scene != nullptr && camera != nullptr) AddOnce(ItemOf(scene)->cameras, camera);
}

void RemoveCameraFromScene(SwScene* handle, SwCamera* camera) {
    if (handle == nullptr || camera == nullptr) return;
    SceneItem* scene = ItemOf(handle);
    solidwerk::EraseAll(scene->cameras, camera);
    // Cleared whether or not the camera was in the list, because SetActiveSceneCamera also accepts
    // cameras from outside it.
    if (scene->activeCamera == camera) scene->activeCamera = nullptr;
}

void AssignLightToScene(SwScene* scene, SwLight* light, int32_t /*owned*/) {
    if (scene != nullptr && light != nullptr) AddOnce(ItemOf(scene)->lights, light);
}

void RemoveLightFromScene(SwScene* scene, SwLight* light) {
    if (scene != nullptr && light != nullptr) solidwerk::EraseAll(ItemOf(scene)->lights, light);
}

void AssignMaterialToScene(SwScene* scene, SwMaterial* material) {
    if (scene != nullptr && material != nullptr) AddOnce(ItemOf(scene)->materials, material);
}

void RemoveMaterialFromScene(SwScene* scene, SwMaterial* material) {
    if (scene != nullptr && material != nullptr) solidwerk::EraseAll(ItemOf(scene)->materials, material);
}

// The active camera need not be one of the scene's cameras.
void SetActiveSceneCamera(SwScene* scene, SwCamera* camera) {
    if (scene != nullptr) ItemOf(scene)->activeCamera = camera;
}

SwCamera* GetActiveSceneCamera(SwScene* scene) {
    return scene != nullptr ? ItemOf(scene)->activeCamera : nullptr;
}

void SetSceneViewport(SwScene* scene, SwViewport* viewport) {
    // The viewport is a field of the public struct itself, so no ItemOf is needed here.
    if (scene != nullptr) scene->viewport = viewport;
}

SwViewport* GetSceneViewport(SwScene* scene) {
    return scene != nullptr ? scene->viewport : nullptr;
}

int32_t GetSceneNumberOfMeshes(const SwScene* scene) {
    return scene != nullptr ? Count(ItemOf(scene)->meshes.size()) : 0;
}

int32_t GetSceneNumberOfCameras(const SwScene* scene) {
    return scene != nullptr ? Count(ItemOf(scene)->cameras.size()) : 0;
}

int32_t GetSceneNumberOfLights(const SwScene* scene) {
    return scene != nullptr ? Count(ItemOf(scene)->lights.size()) : 0;
}

int32_t GetSceneNumberOfMaterials(const SwScene* scene) {
    return scene != nullptr ? Count(ItemOf(scene)->materials.size()) : 0;
}

SwMesh* SearchMeshByIndex(SwScene* scene, int32_t index) {
    if (scene == nullptr) return nullptr;
    MeshItem* mesh = AtIndex(ItemOf(scene)->meshes, index);
    // The list holds whole MeshItems, while callers know a mesh by its head. The other lists hold
    // the public pointers directly.
    return mesh != nullptr ? &mesh->head : nullptr;
}

SwMesh* SearchMeshByName(SwScene* scene, const char* name) {
    if (scene == nullptr || name == nullptr) return nullptr;
    // ByName reads the name from the item itself, but a mesh keeps it in its head, so the same
    // search is written out here.
    for (MeshItem* mesh : ItemOf(scene)->meshes) {
        if (std::strncmp(mesh->head.name, name, sizeof mesh->head.name) == 0) return &mesh->head;
    }
    return nullptr;
}

SwCamera* SearchCameraByIndex(SwScene* scene, int32_t index) {
    return scene != nullptr ? AtIndex(ItemOf(scene)->cameras, index) : nullptr;
}

SwCamera* SearchCameraByName(SwScene* scene, const char* name) {
    return scene != nullptr ? ByName(ItemOf(scene)->cameras, name) : nullptr;
}

SwLight* SearchLightByIndex(SwScene* scene, int32_t index) {
    return scene != nullptr ? AtIndex(ItemOf(scene)->lights, index) : nullptr;
}

SwLight* SearchLightByName(SwScene* scene, const char* name) {
    return scene != nullptr ? ByName(ItemOf(scene)->lights, name) : nullptr;
}

SwMaterial* SearchMaterialByIndex(SwScene* scene, int32_t index) {
    return scene != nullptr ? AtIndex(ItemOf(scene)->materials, index) : nullptr;
}

SwMaterial* SearchMaterialByName(SwScene* scene, const char* name) {
    return scene != nullptr ? ByName(ItemOf(scene)->materials, name) : nullptr;
}

}  // extern "C"
