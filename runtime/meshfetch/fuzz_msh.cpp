// Any bytes as a mesh file and as a scene file: parsed and, when accepted,
// built into engine items through a callback table that reads from the
// fuzzer's buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "meshfetch/meshfetch.h"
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

int32_t MaterialCreated(SwMaterial* material, int32_t) {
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
    meshes.push_back(mesh);
    return 1;
}

int32_t CameraCreated(SwCamera* camera) {
    cameras.push_back(camera);
    return 1;
}

int32_t LightCreated(SwLight* light, int32_t) {
    lights.push_back(light);
    return 1;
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
        return t;
    }();
    InitImporter(&table);
    input = Input{data, size, 0};
    LoadMesh("fuzz.msh", 1.0f, 0);
    input = Input{data, size, 0};
    DeleteScene(LoadScene("fuzz.scn", 0));
    // What the callbacks took belongs to no object here.
    for (SwMesh* mesh : meshes) DeleteMesh(mesh);
    for (SwMaterial* material : materials) DeleteMaterial(material);
    for (SwCamera* camera : cameras) DeleteCamera(camera);
    for (SwLight* light : lights) DeleteLight(light);
    meshes.clear();
    materials.clear();
    cameras.clear();
    lights.clear();
    return 0;
}
