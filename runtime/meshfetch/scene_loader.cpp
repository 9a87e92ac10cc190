// LoadScene: a ".scn" file into an engine scene, its items handed to their
// created callbacks and its tracks into the Sequencer.
#include <map>
#include <vector>

#include "meshfetch/building.h"
#include "meshfetch/meshfetch.h"
#include "meshfetch/reading.h"
#include "meshfetch/scn_format.h"
#include "sequencer/sequencer.h"

namespace meshfetch {

namespace {

using CameraCreated = int32_t (*)(SwCamera*);
using LightCreated = int32_t (*)(SwLight*, int32_t);

// The light-created flag for a light with a target object.
constexpr int32_t kLightWithTarget = 0x4;

// The lists keep the file's order, because a track names its item by index. They hold pointers
// only and delete nothing.
struct SceneItems {
    std::vector<SwMaterial*> materials;
    std::vector<SwMesh*> meshes;
    std::vector<SwCamera*> cameras;
    std::vector<SwLight*> lights;
};

bool BuildCameras(const ImporterCallbacks& table, const ScnFile& file, SwScene* scene, SceneItems& items) {
    const auto created = reinterpret_cast<CameraCreated>(table.slots[kImporterCameraCreated]);
    for (const ScnCamera& source : file.cameras) {
        SwCamera* camera =
            CreateCamera(source.eye, source.target, source.roll, source.fieldOfView, source.nearPlane);
        if (camera == nullptr) return false;
        // The name is set before the callback runs, so the callback already sees it.
        CopyName(camera->name, source.name);
        // A missing callback counts as a refusal, but only when the file has a camera; with none
        // the loop does not run.
        if (created == nullptr || created(camera) == 0) {
            // The camera is not in the scene yet, so it has to be deleted here. Earlier cameras
            // are already assigned and recorded.
            DeleteCamera(camera);
            return false;
        }
        AssignCameraToScene(scene, camera);
        // The file's first camera becomes the active one.
        if (items.cameras.empty()) SetActiveSceneCamera(scene, camera);
        items.cameras.push_back(camera);
    }
    return true;
}

bool BuildLights(const ImporterCallbacks& table, const ScnFile& file, SwScene* scene, SceneItems& items) {
    const auto created = reinterpret_cast<LightCreated>(table.slots[kImporterLightCreated]);
    for (const ScnLight& source : file.lights) {
        const bool direct = source.kind == ScnLightKind::kDirect;
        SwLight* light =
            direct ? CreateDirectLight(source.position, source.target, source.color, source.intensity,
                                       source.nearAttenuation, source.farAttenuation,
                                       static_cast<uint32_t>(kSwLightDirect))
                   : CreateOmniLight(source.position, source.color, source.intensity, source.nearAttenuation,
                                     source.farAttenuation, static_cast<uint32_t>(kSwLightOmni));
        if (light == nullptr) return false;
        CopyName(light->name, source.name);
        // The flag tells the callback that a direct light needs a second object for its target; an
        // omni light passes 0.
        if (created == nullptr || created(light, direct ? kLightWithTarget : 0) == 0) {
            DeleteLight(light);
            return false;
        }
        AssignLightToScene(scene, light, 0);
        items.lights.push_back(light);
    }
    return true;
}

// The object a track's keys move: targets of cameras and direct lights are
// objects of their own.
PqObjectId TrackObject(const ScnTrack& track, const SceneItems& items) {
    // The indices are used unchecked: they rely on ParseScn having refused any that are out of
    // range, and on the lists being complete.
    switch (track.target) {
        case ScnTarget::kMesh:
            return GetMeshPqObject(items.meshes[track.index]);
        case ScnTarget::kCamera: {
            const SwCamera* camera = items.cameras[track.index];
            return track.field == kImporterFieldCameraTarget ? camera->targetObject : camera->cameraObject;
        }
        case ScnTarget::kLight: {
            const SwLight* light = items.lights[track.index];
            return track.field == kImporterFieldLightTarget ? light->targetObject : light->lightObject;
        }
        case ScnTarget::kMaterial:
            return GetMaterialPqObject(items.materials[track.index]);
        // Scene files have no bones to move; the 0 returned below makes BuildAnimation drop such a
        // track.
        case ScnTarget::kBone:
            break;
    }
    return 0;
}

// One sequence per animated object, each waiting in the scene's group.
void BuildAnimation(const ImporterCallbacks& table, const ScnFile& file, const SceneItems& items,
                    SwScene* scene) {
    // Several tracks may move one object and must share its sequence: five tracks on one material
    // end up as one sequence. The pointers refer to file.tracks, which does not change while they
    // are in use.
    std::map<PqObjectId, std::vector<const ScnTrack*>> byObject;
    for (const ScnTrack& track : file.tracks) {
        const PqObjectId object = TrackObject(track, items);
        // A field the plug-in gives no function for, or an item without an
        // object, has nothing to animate.
        if (object != 0 && table.slots[track.field] != nullptr) byObject[object].push_back(&track);
    }
    // Without a usable track no group is created, and the scene is still a valid result.
    if (byObject.empty()) return;
    const KfGroup group = KfGroupCreate();
    // Failing to animate does not refuse the scene. A missing group leaves it still, and a missing
    // sequence below costs only that object its tracks.
    if (group == 0) return;
    for (const auto& [object, tracks] : byObject) {
        const KfSequence sequence = KfSequenceCreateByFramesPerSec(kKfFramesPerSecond);
        if (sequence == 0) continue;
        for (const ScnTrack* track : tracks) AddTrackKeys(sequence, table, *track);
        KfSequenceSetContext(sequence, object, 0);
        KfGroupAssignSequence(group, sequence, 1);
    }
    scene->sequenceGroup = group;
}

// The order matters: meshes are built with the materials, and tracks look up finished items, so
// animation comes last. A null result means an item could not be made or was refused.
SwScene* BuildScene(const ImporterCallbacks& table, const ScnFile& file) {
    SwScene* scene = CreateScene();
    if (scene == nullptr) return nullptr;
    SceneItems items;
    bool ok = BuildMaterials(table, file.materials, items.materials);
    // This runs even when BuildMaterials failed, so the materials it did make are assigned before
    // the scene is deleted.
    for (SwMaterial* material : items.materials) AssignMaterialToScene(scene, material);
    for (std::size_t i = 0; ok && i < file.meshes.size(); ++i) {
        // The scene draws its meshes; they are not drawn on their own.
        SwMesh* mesh = BuildMesh(table, file.meshes[i], items.materials, Scale{}, kCreateUpdated);
        ok = mesh != nullptr;
        if (ok) {
            AssignMeshToScene(scene, mesh, 0);
            items.meshes.push_back(mesh);
        }
    }
    // The chain stops at the first failure, so no lights are made once a camera has been refused.
    ok = ok && BuildCameras(table, file, scene, items) && BuildLights(table, file, scene, items);
    if (!ok) {
        DeleteScene(scene);
        return nullptr;
    }
    // Reached only with full item lists, which TrackObject needs for its indexing.
    BuildAnimation(table, file, items, scene);
    return scene;
}

}  // namespace

}  // namespace meshfetch

// Returns null when the file cannot be read, does not parse or cannot be built. The flags are
// accepted and ignored.
extern "C" SwScene* LoadScene(const char* path, int32_t /*flags*/) {
    return meshfetch::LoadThroughImporter(path, meshfetch::ParseScn, meshfetch::BuildScene);
}
