// Making meshes: the creation stacks, the set-up every new mesh object
// goes through, the shape rows, the user-built meshes and the loading of
// mesh files. The stacks are plug-in-wide: a stacked position or rotation
// waits for the next mesh set-up; colour and scale stay until a stack
// reset, which follows every shape and Generate.
#include <cmath>
#include <cstdint>

#include "meshfetch/meshfetch.h"
#include "plugins/pq3d/mesh_handlers.h"
#include "plugins/pq3d/mesh_object.h"
#include "plugins/pq3d/plugin_state.h"
#include "plugins/pq3d/script_numbers.h"

namespace pq3d {

// Turns the stacked float channels into one packed colour word that the builders and triangle rows
// read later. The first channel ends up highest: 128.5, 127.5, 0.5 round to 128, 128, 0 and give
// 0x808000. Only the creation rows call this, so a later change of the colour stack has no effect
// on the packed word until the next of them runs.
void PackStackedColor() {
    PluginState& state = State();
    uint32_t packed = 0;
    // Each turn moves the earlier channels up by eight bits, so a value above 255 would spill into
    // its neighbour; the clamping on the way into the stack prevents that.
    for (const float channel : state.stacks.color) {
        // The stack holds 0 ... 255 (Color.Stack clamps); ties go to even.
        packed = (packed << 8) | static_cast<uint32_t>(std::nearbyint(channel));
    }
    state.packedColor = packed;
}

// Uses up the stacked placement: clearing each flag makes one PositionStack or RotationStack serve
// exactly one mesh. The values go to the engine mesh's model placement, not to the object's own
// position, which SetUpMesh zeroes; reading a position back adds the two.
void PlaceFromStacks(SwMesh* mesh) {
    PluginState& state = State();
    if (state.rotationStack.stacked) {
        const float* angles = state.rotationStack.values;
        SetMeshModelAngles(mesh, angles[0], angles[1], angles[2]);
        state.rotationStack.stacked = false;
    }
    // Position and rotation differ when nothing is stacked: the position is set to the origin,
    // while the angles are left as the builder made them.
    if (state.positionStack.stacked) {
        const float* position = state.positionStack.values;
        SetMeshModelPosition(mesh, position[0], position[1], position[2]);
        state.positionStack.stacked = false;
    } else {
        SetMeshModelPosition(mesh, 0, 0, 0);
    }
}

// Ties a new engine mesh and its manager object together, in both directions. It must run before
// anything deletes the object, because the destructor that frees the engine mesh is installed
// here.
void SetUpMesh(SwMesh* mesh, PqObjectId id) {
    PluginState& state = State();
    // One mode word carries three modes in separate bits. 0x700023 splits into render mode
    // 0x700000, shade mode 3 and cull mode 0x20.
    SetMeshRenderMode(mesh, static_cast<int32_t>(state.meshMode & 0x7F00040));
    SetMeshShadeMode(mesh, static_cast<int32_t>(state.meshMode & 7));
    SetMeshCullMode(mesh, static_cast<int32_t>(state.meshMode & 0x38));
    // The mode word also serves one mesh only; the one after it starts from the default again.
    state.meshMode = kDefaultMeshMode;
    PlaceFromStacks(mesh);
    SetMeshPivot(mesh, 0, 0, 0);

    PqObject* object = GetPqObject(id);
    // The cast relies on the information record being the head of a larger ObjectExtra, which also
    // holds the engine item and the class fields.
    auto* extra = reinterpret_cast<ObjectExtra*>(object->info);
    MeshFields& fields = ClassFields<MeshFields>(*extra);
    for (int axis = 0; axis < 3; ++axis) {
        object->position[axis] = 0;
        fields.pivot[axis] = 0;
    }
    // The object's colour starts as the diffuse colour (slot 1) of the default material; without
    // one it keeps what it had.
    if (const float* color = GetMaterialColor(GetMeshDefaultMaterial(mesh), 1)) {
        for (int i = 0; i < 4; ++i) object->color[i] = color[i];
    }
    object->hidden = IsHiddenMesh(mesh) != 0 ? 1 : 0;
    extra->engineItem = mesh;
    extra->info.destructor = MeshDestructor;
    object->flags |= kObjectFlags3D;
    object->kind = kKindMesh;
    // The engine mesh learns its object id here, which is how GetMeshPqObject can find the way
    // back.
    SetMeshPqObject(mesh, id);
    if (SwViewport* viewport = ViewportOfObject(LastViewportObject())) SetMeshViewport(mesh, viewport);
}

namespace mesh {
namespace {

// Points into the live state rather than at a copy, so a caller sees the factors as they are at
// the moment it reads them.
const float* StackedScale() {
    return State().stacks.scale;
}
uint32_t PackedColor() {
    return State().packedColor;
}

// The steps every shape row shares around its builder; billboardMode is
// checked for Billboard.Create only (kNoBillboard otherwise).
constexpr int32_t kNoBillboard = -1;

// Accepts exactly one of five single bits; combinations such as 3 and the value 0 are refused.
bool IsBillboardMode(int32_t mode) {
    return mode == 1 || mode == 2 || mode == 4 || mode == 8 || mode == 16;
}

// Runs one shape from stacks to finished object. The builder comes as a callable so that its
// PackedColor() is evaluated after PackStackedColor has run; passing a ready-made colour would
// give the shape the colour of the previous creation row. Returns 0 on failure, with no object
// left behind.
template <typename Build>
PqObjectId MakeShape(Build build, int32_t billboardMode = kNoBillboard) {
    const PqObjectId id = Create3DObject();
    if (id == 0) return 0;
    PackStackedColor();
    // Clears any initial pivot set earlier, which would otherwise shift the vertices the builder
    // is about to make.
    SetMeshInitialPivot(0, 0, 0);
    SwMesh* engineMesh = build();
    // A builder refuses input such as a cube of size 0. The object has no engine mesh yet, so
    // deleting it is enough, and the stacks are reset as after a success.
    if (engineMesh == nullptr) {
        ResetCreationStacks();
        DeletePqObject(id);
        return 0;
    }
    SetUpMesh(engineMesh, id);
    if (billboardMode != kNoBillboard) {
        // This exit skips the stack reset, so scale and colour stay for the next try, but
        // SetUpMesh has already used up a stacked position and rotation.
        if (!IsBillboardMode(billboardMode)) {
            DeletePqObject(id);  // its destructor deletes the engine mesh
            return 0;
        }
        SetMeshBillboardMode(engineMesh, billboardMode);
    }
    ActivateMesh(engineMesh);
    ReleaseAllObjectPreRenderCallBack(id);
    // The mesh callbacks are added only after both failure exits, so an object that is dropped
    // never had them.
    AddObjectUpdateCallBack(id, MeshUpdate, 16, 0);
    AddObjectRenderCallBack(id, MeshRender, 16, 0);
    ResetCreationStacks();
    return id;
}

// Starts a mesh that the script fills itself. On success the stacks are deliberately left alone:
// VertexAdd still needs the stacked scale, and Generate does the reset at the end.
PqObjectId MakeUserMesh(int32_t vertexCount, int32_t polygonCount) {
    const PqObjectId id = Create3DObject();
    if (id == 0) return 0;
    PackStackedColor();
    SwMesh* engineMesh = CreateMesh(vertexCount, polygonCount, PackedColor());
    if (engineMesh == nullptr) {
        ResetCreationStacks();
        DeletePqObject(id);
        return 0;
    }
    SetUpMesh(engineMesh, id);
    // Drawn only once Generate has checked it.
    ReleaseAllObjectPreRenderCallBack(id);
    // Without this callback the mesh is not updated each frame either; Generate adds both update
    // and render.
    ReleaseAllObjectUpdateCallBack(id);
    ReleaseAllObjectRenderCallBack(id);
    return id;
}

SwMesh* UserMesh(PqObjectId id) {
    return EngineMeshOf(id);
}

}  // namespace

// Bypasses SetUpMesh: the object returned is the one already linked to the loaded engine mesh. A
// stacked position or rotation therefore stays waiting for the next created mesh.
PqObjectId Load(const char* name) {
    if (name == nullptr) return 0;
    const char* path = GetFullAVOPathName(name, "Mesh");
    if (path == nullptr) return 0;
    // The importer takes one factor for all three axes: the stacked x.
    SwMesh* engineMesh = LoadMesh(path, StackedScale(), 0);
    // Failure returns before the reset, so a missing file leaves the stacked scale and colour
    // usable for another attempt.
    if (engineMesh == nullptr) return 0;
    if (SwViewport* viewport = ViewportOfObject(LastViewportObject())) SetMeshViewport(engineMesh, viewport);
    ResetCreationStacks();
    return GetMeshPqObject(engineMesh);
}

PqObjectId Create(int32_t vertexCount, int32_t polygonCount) {
    return MakeUserMesh(vertexCount, polygonCount);
}

PqObjectId CreateEmpty() {
    return MakeUserMesh(0, 0);
}

// Closes a user-built mesh: the engine checks it, and only then does the object get its callbacks.
// Returns 1 on success; on refusal the object is deleted and the id is dead, so a second call
// returns 0.
int32_t Generate(PqObjectId id) {
    ObjectExtra* extra = ExtraOf(id, kKindMesh);
    if (extra == nullptr || extra->engineItem == nullptr) return 0;
    // The engine frees a mesh it refuses, so the record forgets it before
    // the object's destructor could see it.
    auto* engineMesh = ValidateMesh(static_cast<SwMesh*>(extra->engineItem), 0);
    extra->engineItem = engineMesh;
    if (engineMesh == nullptr) {
        DeletePqObject(id);
        ResetCreationStacks();
        return 0;
    }
    SetMeshPqObject(engineMesh, id);
    ReleaseAllObjectPreRenderCallBack(id);
    AddObjectUpdateCallBack(id, MeshUpdate, 16, 0);
    // An assigned mesh gets the update callback but no render callback of its own.
    if (IsMeshAssigned(engineMesh) == 0) AddObjectRenderCallBack(id, MeshRender, 16, 0);
    ResetCreationStacks();
    return 1;
}

// The factors in force at this call are baked into the vertex: with 2, 1, 1 stacked, x = 1 is
// stored as 2. Stacking another scale midway affects later vertices only.
int32_t VertexAdd(PqObjectId id, float x, float y, float z) {
    SwMesh* engineMesh = UserMesh(id);
    if (engineMesh == nullptr) return 0;
    const float* scale = StackedScale();
    AddMeshVertex(engineMesh, x * scale[0], y * scale[1], z * scale[2]);
    return 1;
}

// Scales like VertexAdd, so writing back a stored coordinate scales it twice: 2 under a factor of
// 2 becomes 4.
int32_t VertexSet(PqObjectId id, int32_t n, float x, float y, float z) {
    SwMesh* engineMesh = UserMesh(id);
    if (engineMesh == nullptr) return 0;
    const float* scale = StackedScale();
    SetMeshVertex(engineMesh, n, x * scale[0], y * scale[1], z * scale[2]);
    return 1;
}

// The channels are rounded but not limited to 0..255 here, unlike those of ColorStack.
int32_t VertexColorSet(PqObjectId id, int32_t n, float red, float green, float blue) {
    SwMesh* engineMesh = UserMesh(id);
    if (engineMesh == nullptr) return 0;
    SetMeshVertexColor(engineMesh, n, RoundedInt(red), RoundedInt(green), RoundedInt(blue));
    return 1;
}

// The corner numbers are not checked here. A triangle naming vertex 5 of a two-vertex mesh still
// returns 1, and it is Generate that refuses the mesh.
int32_t TriangleAdd(PqObjectId id, int32_t a, int32_t b, int32_t c) {
    SwMesh* engineMesh = UserMesh(id);
    if (engineMesh == nullptr) return 0;
    AddMeshTriPolygon(engineMesh, a, b, c, PackedColor(), 0);
    return 1;
}

// Also recolours the triangle, with the colour packed by the latest creation row, even if that row
// made a different mesh.
int32_t TriangleSet(PqObjectId id, int32_t n, int32_t a, int32_t b, int32_t c) {
    SwMesh* engineMesh = UserMesh(id);
    if (engineMesh == nullptr) return 0;
    SetMeshTriPolygon(engineMesh, n, a, b, c, PackedColor(), 0);
    return 1;
}

int32_t TriangleTexturePositionSet(PqObjectId id, int32_t n, float u0, float v0, float u1, float v1, float u2,
                                   float v2) {
    SwMesh* engineMesh = UserMesh(id);
    if (engineMesh == nullptr) return 0;
    SetMeshTriTexCoords(engineMesh, n, u0, v0, u1, v1, u2, v2);
    return 1;
}

// The leading :: picks the engine's builder; without it the name would find this one-argument
// function instead.
PqObjectId CubeCreate(float size) {
    return MakeShape([&] { return ::CubeCreate(size, StackedScale(), PackedColor(), 0); });
}

PqObjectId ChamferCubeCreate(float size, float edge, int32_t segments) {
    return MakeShape([&] { return ::ChCubeCreate(size, edge, StackedScale(), segments, PackedColor(), 0); });
}

PqObjectId SphereCreate(float radius, int32_t rings, int32_t segments) {
    return MakeShape(
        [&] { return ::SphereCreate(radius, StackedScale(), rings, segments, PackedColor(), 0); });
}

PqObjectId GeoSphereCreate(float radius, int32_t divisions, int32_t kind) {
    return MakeShape(
        [&] { return ::GeoSphereCreate(radius, StackedScale(), divisions, PackedColor(), kind, 0); });
}

PqObjectId HemisphereCreate(float radius, int32_t rings, int32_t segments, int32_t cut) {
    return MakeShape(
        [&] { return ::HemisphereCreate(radius, StackedScale(), rings, segments, PackedColor(), cut, 0); });
}

PqObjectId GridCreate(float size, int32_t columns, int32_t rows) {
    return MakeShape([&] { return ::GridCreate(size, StackedScale(), columns, rows, PackedColor(), 0); });
}

// A quad is a grid of a single cell, so it goes through the same builder and set-up.
PqObjectId QuadCreate(float size) {
    return GridCreate(size, 1, 1);
}

PqObjectId BillboardCreate(float size, int32_t mode) {
    return MakeShape([&] { return ::BillboardCreate(size, StackedScale(), PackedColor(), 0); }, mode);
}

// The two radii are passed on in the order given, not sorted as in TubeCreate, so swapping them
// swaps the ends.
PqObjectId CylinderCreate(float first, float second, float height, int32_t segments) {
    return MakeShape(
        [&] { return ::CylinderCreate(first, second, height, StackedScale(), segments, PackedColor(), 0); });
}

PqObjectId TubeCreate(float first, float second, float height, int32_t segments) {
    // Sorts the radii so the caller may give them either way round: 10 and 30 become outer 30 and
    // inner 10. Equal radii take the second branch, with the same result.
    const bool firstIsLarger = second - first < 0;
    const float outer = firstIsLarger ? first : second;
    const float inner = firstIsLarger ? second : first;
    return MakeShape(
        [&] { return ::TubeCreate(outer, inner, height, StackedScale(), segments, PackedColor(), 0); });
}

PqObjectId TorusCreate(float radius, float tubeRadius, int32_t rings, int32_t segments) {
    return MakeShape(
        [&] { return ::TorusCreate(radius, tubeRadius, StackedScale(), rings, segments, PackedColor(), 0); });
}

PqObjectId DiskCreate(float radius, int32_t segments) {
    return MakeShape([&] { return ::DiskCreate(radius, StackedScale(), segments, PackedColor(), 0); });
}

PqObjectId RingCreate(float outer, float inner, int32_t segments) {
    return MakeShape([&] { return ::RingCreate(outer, inner, StackedScale(), segments, PackedColor(), 0); });
}

// Holds one value, not a pile: a second call before the next set-up replaces the first.
void PositionStack(float x, float y, float z) {
    State().positionStack = StackedValue{{x, y, z}, true};
}

void RotationStack(float x, float y, float z) {
    State().rotationStack = StackedValue{{x, y, z}, true};
}

void ScaleStack(float x, float y, float z) {
    // A negative factor becomes 1; -0.0 is not below 0 and stays.
    float* scale = State().stacks.scale;
    // NaN fails the comparison too, so like 0 it passes through unchanged.
    scale[0] = x < 0 ? 1.0f : x;
    scale[1] = y < 0 ? 1.0f : y;
    scale[2] = z < 0 ? 1.0f : z;
}

void ColorStack(float red, float green, float blue) {
    // The order of the tests matters for NaN: it fails both and becomes 0. 300 becomes 255 and -5
    // becomes 0.
    const auto clamp = [](float channel) { return channel > 255 ? 255.0f : (channel >= 0 ? channel : 0.0f); };
    float* color = State().stacks.color;
    color[0] = clamp(red);
    color[1] = clamp(green);
    color[2] = clamp(blue);
}

void ColorStackPacked(int32_t packed) {
    // Unsigned bits keep the shifts free of sign extension. The top byte is dropped: 0xAB123456
    // stacks 0x12, 0x34, 0x56, which need no clamping.
    const auto bits = static_cast<uint32_t>(packed);
    float* color = State().stacks.color;
    color[0] = static_cast<float>((bits >> 16) & 0xFF);
    color[1] = static_cast<float>((bits >> 8) & 0xFF);
    color[2] = static_cast<float>(bits & 0xFF);
}

}  // namespace mesh
}  // namespace pq3d
