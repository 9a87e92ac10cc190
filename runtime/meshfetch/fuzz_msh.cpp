// Any bytes as a mesh, scene, skinned mesh and bone motion file: parsed
// and, when accepted, built into engine items through a callback table that
// reads from the fuzzer's buffer, and the animation played a few frames.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "manager/manager.h"
#include "meshfetch/meshfetch.h"
#include "sequencer/sequencer.h"
#include "system/system.h"

namespace {

struct Input {
    const uint8_t* data;
    std::size_t size;
    std::size_t at;
};
Input input;

CacheFile* Open(const char*) {
    input.at = 0;
    return reinterpret_cast<CacheFile*>(&input);
}

int32_t Read(CacheFile* file, void* buffer, int32_t count) {
    auto* in = reinterpret_cast<Input*>(file);
    const std::size_t n = std::min(static_cast<std::size_t>(count), in->size - in->at);
    if (n != 0) std::memcpy(buffer, in->data + in->at, n);
    in->at += n;
    return static_cast<int32_t>(n);
}

int32_t Seek(CacheFile*, int32_t, int32_t) {
    return 0;
}

void Close(CacheFile*) {}

std::vector<SwMaterial*> materials;
std::vector<SwMesh*> meshes;
std::vector<SwCamera*> cameras;
std::vector<SwLight*> lights;

// Every item gets an object, so the tracks that animate it are built.
int32_t MaterialCreated(SwMaterial* material, int32_t) {
    material->object = CreateObject();
    materials.push_back(material);
    return 1;
}

const PqObjectInfo* TextureLoad(ImporterTexture* record, int32_t flags) {
    // Touch what the record points at, as a real picture loader would.
    volatile uint8_t sum = 0;
    if (flags == 1) {
        sum = static_cast<uint8_t>(sum + std::strlen(record->fileName));
    } else {
        const auto* p = static_cast<const uint8_t*>(record->embedded);
        for (int32_t i = 0; i < record->embeddedLength; ++i) sum = static_cast<uint8_t>(sum + p[i]);
    }
    return nullptr;
}

int32_t MeshCreated(SwMesh* mesh, int32_t) {
    SetMeshPqObject(mesh, CreateObject());
    meshes.push_back(mesh);
    return 1;
}

int32_t CameraCreated(SwCamera* camera) {
    camera->cameraObject = CreateObject();
    camera->targetObject = CreateObject();
    cameras.push_back(camera);
    return 1;
}

int32_t LightCreated(SwLight* light, int32_t) {
    light->lightObject = CreateObject();
    light->targetObject = CreateObject();
    lights.push_back(light);
    return 1;
}

// Bones and scene items' animated fields: an object per bone, and one
// scratch field block that every field function hands out, as wide as the
// widest field.
int32_t BoneCreated(SwBone* bone, const float* position, const float* orientation, int32_t) {
    const PqObjectId object = CreateObject();
    if (object == 0) return 0;
    volatile float sum = position[0] + position[1] + position[2];
    sum = sum + orientation[0] + orientation[1] + orientation[2] + orientation[3];
    SetBonePqObject(bone, object);
    return 1;
}

float scratch[4];

void** Field(void** out, int32_t, int32_t, PqObjectId) {
    *out = scratch;
    return out;
}

// A few frames of the group, then it is freed with its sequences.
void Play(PqObjectId group) {
    if (group == 0) return;
    KfGroupSetLoop(group, 1);
    KfGroupPlay(group, 0);
    for (int frame = 0; frame < 3; ++frame) KfUpdate(0.4f);
    KfGroupFree(group);
}

template <typename F>
ImporterFunction Slot(F* function) {
    return reinterpret_cast<ImporterFunction>(function);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static ImporterCallbacks table = [] {
        ImporterCallbacks t{};
        t.slots[kImporterCacheOpen] = Slot(Open);
        t.slots[kImporterCacheRead] = Slot(Read);
        t.slots[kImporterCacheSeek] = Slot(Seek);
        t.slots[kImporterCacheClose] = Slot(Close);
        t.slots[kImporterMaterialCreated] = Slot(MaterialCreated);
        t.slots[kImporterTextureLoad] = Slot(TextureLoad);
        t.slots[kImporterMeshCreated] = Slot(MeshCreated);
        t.slots[kImporterCameraCreated] = Slot(CameraCreated);
        t.slots[kImporterLightCreated] = Slot(LightCreated);
        t.slots[kImporterBoneCreated] = Slot(BoneCreated);
        for (int slot = kImporterFirstField; slot < kImporterSlotCount; ++slot) t.slots[slot] = Slot(Field);
        return t;
    }();
    InitImporter(&table);
    input = Input{data, size, 0};
    LoadMesh("fuzz.msh", nullptr, 0);
    input = Input{data, size, 0};
    if (SwScene* scene = LoadScene("fuzz.scn", 0)) {
        Play(scene->sequenceGroup);
        DeleteScene(scene);
    }
    input = Input{data, size, 0};
    LoadSkinnedMesh("fuzz.skn", 0);
    input = Input{data, size, 0};
    if (ImporterMotion* motion = LoadBoneMotion("fuzz.mot", 0)) {
        Play(motion->group);
        DeleteSkeleton(motion->skeleton);
        FreeMemory(motion);
    }
    // What the callbacks took belongs to no object here.
    for (SwMesh* mesh : meshes) DeleteMesh(mesh);
    for (SwMaterial* material : materials) DeleteMaterial(material);
    for (SwCamera* camera : cameras) DeleteCamera(camera);
    for (SwLight* light : lights) DeleteLight(light);
    meshes.clear();
    materials.clear();
    cameras.clear();
    lights.clear();
    DeleteAllObject(1);
    return 0;
}
