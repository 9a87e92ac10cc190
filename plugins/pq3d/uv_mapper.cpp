// The UV mapper rows of the class Mesh: each checks that its mapper is a
// live object of kind 14 with an engine mapper and does nothing otherwise.
#include "plugins/pq3d/uv_mapper.h"

#include "plugins/pq3d/mesh_object.h"
#include "solidwerk/solidwerk.h"

namespace pq3d::mesh {
namespace {

constexpr float kUntiled = 1.0f;

SwUVMapper* MapperOf(PqObjectId id) {
    return EngineItemOf<SwUVMapper>(id, kKindUVMapper);
}

void MapperDestructor(PqObject* object) {
    ObjectExtra* extra = ExtraOfObject(object);
    if (extra == nullptr || extra->engineItem == nullptr) return;
    DeleteUVMapper(static_cast<SwUVMapper*>(extra->engineItem));
    extra->engineItem = nullptr;
}

// A tile of zero (either sign) would collapse the texture to one texel row.
float TileOrOne(float tile) {
    return tile == 0.0f ? kUntiled : tile;
}

}  // namespace

PqObjectId UVMapperCreate(int32_t type) {
    const PqObjectId id = Create3DObject();
    if (id == 0) return 0;
    SwUVMapper* mapper = CreateUVMapper(type, 0, kUntiled, kUntiled, 0, 0, 0);
    if (mapper == nullptr) {
        DeletePqObject(id);
        return 0;
    }
    PqObject* object = GetPqObject(id);
    auto* extra = reinterpret_cast<ObjectExtra*>(object->info);
    object->flags |= kObjectFlags3D;
    object->kind = kKindUVMapper;
    extra->engineItem = mapper;
    extra->info.destructor = MapperDestructor;
    return id;
}

void UVMapperKill(PqObjectId id) {
    if (MapperOf(id) != nullptr) DeletePqObject(id);
}

void UVMapperApply(PqObjectId meshId, PqObjectId mapperId) {
    SwMesh* mesh = EngineMeshOf(meshId);
    SwUVMapper* mapper = MapperOf(mapperId);
    if (mesh != nullptr && mapper != nullptr) ApplyUVMapper(mesh, mapper);
}

void UVMapperPositionSet(PqObjectId id, float x, float y, float z) {
    SwUVMapper* mapper = MapperOf(id);
    if (mapper == nullptr) return;
    mapper->matrix[0][3] = x;
    mapper->matrix[1][3] = y;
    mapper->matrix[2][3] = z;
}

void UVMapperRotationSet(PqObjectId id, float pitch, float yaw, float roll) {
    SwUVMapper* mapper = MapperOf(id);
    if (mapper == nullptr) return;
    const float placement[3] = {mapper->matrix[0][3], mapper->matrix[1][3], mapper->matrix[2][3]};
    EulerRotation(pitch, yaw, roll, mapper->matrix);
    for (int axis = 0; axis < 3; ++axis) mapper->matrix[axis][3] = placement[axis];
}

void UVMapperTileSet(PqObjectId id, float u, float v) {
    SwUVMapper* mapper = MapperOf(id);
    if (mapper == nullptr) return;
    mapper->tileU = TileOrOne(u);
    mapper->tileV = TileOrOne(v);
}

void UVMapperFlipSet(PqObjectId id, int32_t u, int32_t v) {
    SwUVMapper* mapper = MapperOf(id);
    if (mapper == nullptr) return;
    // Flips only ever add: a mapper is made afresh to lose one.
    if (u == 1) mapper->flags |= kSwUVFlipU;
    if (v == 1) mapper->flags |= kSwUVFlipV;
}

}  // namespace pq3d::mesh
