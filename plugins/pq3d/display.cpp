// Immediate primitive displays. A display is two Manager objects and three
// engine items: the display object (kind 11) with its own picture, the
// camera and the viewport that renders into that picture, and the mesh
// object (kind 2) with the engine mesh, drawn into the viewport by the Mesh
// class's own callbacks. The display's passes clear the picture and put it
// on the layer.
//
// A display owns its mesh object: tearing the display down or deleting it
// deletes the mesh object, whose destructor releases the texture and the
// engine mesh, so no mesh outlives the display that shows it.
#include "plugins/pq3d/display.h"

#include <algorithm>
#include <cstdint>

#include "flatwerk/flatwerk.h"
#include "plugins/pq3d/mesh_object.h"
#include "plugins/pq3d/object_extra.h"
#include "plugins/pq3d/plugin_state.h"
#include "plugins/pq3d/rows.h"
#include "plugins/pq3d/script_numbers.h"
#include "sequencer/sequencer.h"
#include "system/system.h"

namespace pq3d {
namespace display {
namespace {

constexpr uint32_t kDisplayObjectFlags = 0x480;
// Owns its buffer and clears it before each frame.
constexpr uint32_t kViewportFlags = kSwViewportOwnBuffer | kSwViewportClear;
constexpr uint32_t kDisplayMeshMode = 0x700023;
constexpr int32_t kTexturedRenderMode = 0x7800000;
constexpr int32_t kMaterialRenderMode = 0x700000;
constexpr int32_t kBothSides = 8;
constexpr float kEye[3] = {0, 0, -100};
constexpr float kTarget[3] = {0, 0, 0};
constexpr float kFieldOfView = 60;
constexpr float kNearPlane = 10;
constexpr int32_t kFarOffLayer = 1 << 24;

struct DisplayFields {
    SwCamera* camera;
    SwViewport* viewport;
};
static_assert(sizeof(DisplayFields) <= sizeof(DisplayExtra::displayFields), "the display's fields fit its record");

// The picture loaded for the display being built; it goes with the mesh
// that holds it, or with the build when the build fails.
PqObjectId pendingTexture = 0;
bool failNextShapeBuild = false;

DisplayExtra* ExtraOfDisplay(PqObject* object) {
    if (object == nullptr || object->kind != kKindImmediateDisplay || object->info == nullptr ||
        object->info->sizeBytes != sizeof(DisplayExtra)) {
        return nullptr;
    }
    return reinterpret_cast<DisplayExtra*>(object->info);
}

DisplayFields& FieldsOf(DisplayExtra& extra) {
    return *reinterpret_cast<DisplayFields*>(extra.displayFields);
}

// The display's mesh object while it is live and still the display's.
PqObjectId MeshObjectOf(const PqObject& display) {
    const PqObject* mesh = GetPqObject(display.nextLink);
    // Before its set-up the mesh object still has the kind it was made with.
    const bool meshKind = mesh != nullptr && (mesh->kind == kKindMesh || mesh->kind == kPqKindPlain);
    return meshKind && mesh->ownerLink == display.id ? mesh->id : 0;
}

// What teardown and destructor share: every part still recorded is
// released and forgotten, so running it twice releases nothing twice.
void ReleaseParts(PqObject& object, DisplayExtra& extra) {
    FreeMemory(extra.info.pixels);
    extra.info.pixels = nullptr;
    if (const PqObjectId mesh = MeshObjectOf(object)) DeletePqObject(mesh);
    object.nextLink = 0;
    extra.engineItem = nullptr;
    DisplayFields& fields = FieldsOf(extra);
    DeleteViewport(fields.viewport);
    fields.viewport = nullptr;
    DeleteCamera(fields.camera);
    fields.camera = nullptr;
}

void DisplayDestructor(PqObject* object) {
    // The object's id no longer resolves here: its record is read directly.
    if (object == nullptr || object->info == nullptr || object->info->sizeBytes != sizeof(DisplayExtra)) return;
    ReleaseParts(*object, *reinterpret_cast<DisplayExtra*>(object->info));
}

SwViewport* DrawingViewport(PqObject* object) {
    DisplayExtra* extra = ExtraOfDisplay(object);
    if (extra == nullptr) return nullptr;
    SwViewport* viewport = FieldsOf(*extra).viewport;
    if (viewport == nullptr || (viewport->flags & kSwViewportActive) == 0 || viewport->camera == nullptr) {
        return nullptr;
    }
    return viewport;
}

void DisplayPreRender(PqObject* object) {
    SwViewport* viewport = DrawingViewport(object);
    if (viewport == nullptr) return;
    if ((viewport->flags & kSwViewportClear) != 0) {
        ClearBlt(object, 0, 0, object->info->width, object->info->height, viewport->backColor);
    }
    DefaultCallBackPreRender(object, 0);
}

void DisplayRender(PqObject* object) {
    if (DrawingViewport(object) == nullptr) return;
    // Wide arithmetic: a script may place the picture at the end of the
    // 32-bit range.
    const int64_t x = RoundedInt(object->position[0]);
    const int64_t y = RoundedInt(object->position[1]);
    const auto narrow = [](int64_t value) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    };
    object->source[0] = narrow(x);
    object->source[1] = narrow(y);
    object->source[2] = narrow(x + object->info->width);
    object->source[3] = narrow(y + object->info->height);
    DefaultCallBackRender(object);
}

// The stacked colour, each channel rounded and shifted into place without
// clamping.
uint32_t PackedStackColor() {
    const float* color = State().stacks.color;
    return static_cast<uint32_t>(RoundedInt(color[0])) << 16 | static_cast<uint32_t>(RoundedInt(color[1])) << 8 |
           static_cast<uint32_t>(RoundedInt(color[2]));
}

SwMesh* BuildShape(Shape shape, uint32_t color) {
    if (failNextShapeBuild) {
        failNextShapeBuild = false;
        return nullptr;
    }
    const float* scale = State().stacks.scale;
    switch (shape) {
        case Shape::kCube: return CubeCreate(50.0f, scale, color, 0);
        case Shape::kSphere: return SphereCreate(35.0f, scale, 16, 16, color, 0);
        case Shape::kCylinder: return CylinderCreate(30.0f, 30.0f, 40.0f, scale, 16, color, 0);
        case Shape::kTube: return TubeCreate(30.0f, 10.0f, 40.0f, scale, 16, color, 0);
        case Shape::kTorus: return TorusCreate(25.0f, 13.0f, scale, 16, 16, color, 0);
        case Shape::kQuad: return GridCreate(45.0f, scale, 1, 1, color, 0);
        case Shape::kDisk: return DiskCreate(30.0f, scale, 16, color, 0);
        case Shape::kRing: return RingCreate(30.0f, 15.0f, scale, 16, color, 0);
    }
    return nullptr;
}

bool ShowsBothSides(Shape shape) {
    return shape == Shape::kQuad || shape == Shape::kDisk || shape == Shape::kRing;
}

PqObjectId LoadTexture(const char* name) {
    const char* path = nullptr;
    for (const char* kind : {"Texture", "Picture", "Icon"}) {
        path = GetFullAVOPathName(name, kind);
        if (path != nullptr) break;
    }
    if (path == nullptr) return 0;
    InitFileExt(nullptr, 0);
    return LoadFileExt(path, 0, "");
}

// The mesh's modes, texture, stacked placement and the mesh object's
// fields; the mesh object becomes the engine mesh's owner.
void SetUpDisplayMesh(SwMesh* mesh, PqObjectId meshId) {
    PluginState& state = State();
    SwMaterial* material = GetMeshDefaultMaterial(mesh);
    const uint32_t mode = state.meshMode;
    SetMeshRenderMode(mesh, static_cast<int32_t>(mode & 0x7F00040));
    SetMeshShadeMode(mesh, static_cast<int32_t>(mode & 7));
    SetMeshCullMode(mesh, static_cast<int32_t>(mode & 0x38));
    SetMaterialShadeMode(material, static_cast<int32_t>(mode & 7));
    PqObject* texture = pendingTexture != 0 ? GetPqObject(pendingTexture) : nullptr;
    SwTexture* slot = texture != nullptr ? SetMaterialTexture(material, 0, texture->info, 1) : nullptr;
    if (slot != nullptr) {
        slot->pictureObject = pendingTexture;
        AddObjectReference(pendingTexture);
        SetMeshRenderMode(mesh, kTexturedRenderMode);
    } else {
        SetMaterialRenderMode(material, kMaterialRenderMode);
    }
    state.meshMode = kDisplayMeshMode;
    PlaceFromStacks(mesh);

    PqObject* object = GetPqObject(meshId);
    auto* extra = reinterpret_cast<ObjectExtra*>(object->info);
    if (const float* position = GetMeshModelPosition(mesh)) {
        for (int axis = 0; axis < 3; ++axis) object->position[axis] = position[axis];
    }
    if (const float* color = GetMaterialColor(material, 1)) {
        for (int i = 0; i < 4; ++i) object->color[i] = color[i];
    }
    object->hidden = IsHiddenMesh(mesh) != 0 ? 1 : 0;
    extra->engineItem = mesh;
    extra->info.destructor = MeshDestructor;
    object->flags |= kObjectFlags3D;
    object->kind = kKindMesh;
    SetMeshPqObject(mesh, meshId);
}

// A failed build: what was made goes, and so does the texture loaded for
// it (only marked while the mesh still holds it, which the mesh's
// destructor releases).
PqObjectId Fail(PqObjectId displayId) {
    if (PqObject* object = GetPqObject(displayId)) {
        if (object->info != nullptr && object->info->sizeBytes == sizeof(DisplayExtra)) {
            ReleaseParts(*object, *reinterpret_cast<DisplayExtra*>(object->info));
        }
        DeletePqObject(displayId);
    }
    if (pendingTexture != 0) DeletePqObject(pendingTexture);
    pendingTexture = 0;
    ResetCreationStacks();
    return 0;
}

}  // namespace

PqObjectId Make(Shape shape, int32_t x, int32_t y, int32_t width, int32_t height, const char* texture,
                PqObjectId sequence) {
    // A picture left over from a build that never finished is not ours to
    // keep.
    pendingTexture = 0;
    if (texture != nullptr) pendingTexture = LoadTexture(texture);
    const uint32_t color = PackedStackColor();

    const PqObjectId id = CreateDisplayObject();
    if (id == 0) return Fail(0);
    PqObject* object = GetPqObject(id);
    auto* extra = reinterpret_cast<DisplayExtra*>(object->info);
    DisplayFields& fields = FieldsOf(*extra);
    // Without the kind the failure path would not find the record.
    object->kind = kKindImmediateDisplay;
    const bool sidesFit =
        width >= 1 && height >= 1 && width <= kSwMaxViewportSide && height <= kSwMaxViewportSide;
    // Within the cap the buffer is at most 256 MB, inside 32 bits.
    auto* pixels = sidesFit ? static_cast<uint32_t*>(AllocateMemory(width * height * 4)) : nullptr;
    if (pixels == nullptr) return Fail(id);
    PqObjectInfo& info = extra->info;
    info.pixels = pixels;
    info.width = width;
    info.height = height;
    info.pitchBytes = width * 4;
    info.pixelKind = kPqPixels32;
    info.imageWidth = width;
    info.imageHeight = height;
    fields.camera = CreateCamera(kEye, kTarget, 0.0f, kFieldOfView, kNearPlane);
    if (fields.camera == nullptr) return Fail(id);
    fields.viewport = CreateViewport(pixels, width, height, 0, 0);
    if (fields.viewport == nullptr) return Fail(id);
    fields.viewport->flags = kViewportFlags;
    SetViewportCamera(fields.viewport, fields.camera);

    const PqObjectId meshId = Create3DObject();
    if (meshId == 0) return Fail(id);
    object = GetPqObject(id);
    object->nextLink = meshId;
    GetPqObject(meshId)->ownerLink = id;
    SwMesh* mesh = BuildShape(shape, color);
    if (mesh == nullptr) return Fail(id);
    SetUpDisplayMesh(mesh, meshId);
    extra->engineItem = mesh;
    SetMeshViewport(mesh, fields.viewport);
    if (ShowsBothSides(shape)) SetMeshCullMode(mesh, kBothSides);
    ActivateMesh(mesh);
    ReleaseAllObjectPreRenderCallBack(meshId);
    AddObjectUpdateCallBack(meshId, MeshUpdate, 16, 0);
    AddObjectRenderCallBack(meshId, MeshRender, 16, 0);
    ResetCreationStacks();
    if (sequence != 0) {
        KfSequencePlay(sequence, meshId, 0);
    } else {
        SequenceAttach(meshId);
    }

    object = GetPqObject(id);
    ReleaseAllObjectUpdateCallBack(id);
    ReleaseAllObjectPreRenderCallBack(id);
    ReleaseAllObjectRenderCallBack(id);
    extra->info.destructor = DisplayDestructor;
    object->layer = GetCurrentLayer();
    // Anything this far off the layer shows nothing either way; closer in,
    // the Manager's drawing arithmetic stays inside 32 bits.
    object->position[0] = static_cast<float>(std::clamp(x, -kFarOffLayer, kFarOffLayer));
    object->position[1] = static_cast<float>(std::clamp(y, -kFarOffLayer, kFarOffLayer));
    object->flags |= kDisplayObjectFlags;
    SetRefresh(id, 1);
    object->display[0] = kDisplayWordPresenting;
    AddObjectPreRenderCallBack(id, DisplayPreRender, 16, 0);
    AddObjectRenderCallBack(id, DisplayRender, 16, 0);
    SequenceAttach(id);
    fields.viewport->flags |= static_cast<uint32_t>(kSwViewportActive);
    // The mesh holds the picture now; it goes when the mesh lets go of it.
    if (pendingTexture != 0) DeletePqObject(pendingTexture);
    pendingTexture = 0;
    return id;
}

void TearDown(PqObjectId id) {
    if (CheckObjectType(id, kKindImmediateDisplay) == 0) return;
    PqObject* object = GetPqObject(id);
    if (DisplayExtra* extra = ExtraOfDisplay(object)) ReleaseParts(*object, *extra);
}

namespace testing {
void FailNextShapeBuild() {
    failNextShapeBuild = true;
}
}  // namespace testing

}  // namespace display

namespace rows {
namespace {

using display::Shape;

template <Shape S>
PqObjectId Plain(int32_t x, int32_t y, int32_t width, int32_t height, PqObjectId sequence) {
    return display::Make(S, x, y, width, height, nullptr, sequence);
}
template <Shape S>
PqObjectId Textured(int32_t x, int32_t y, int32_t width, int32_t height, const char* texture,
                    PqObjectId sequence) {
    // An empty name finds no file: the shape is shown untextured.
    return display::Make(S, x, y, width, height, texture != nullptr ? texture : "", sequence);
}

#define PQ3D_DISPLAY_ROWS(name, shape)                                                              \
    {name, 0, 0, 0, "nnnnh", kFunction, kObject, pq::AdaptHandler<Plain<shape>>},                   \
    {name, 0, 0, 0, "nnnnsh", kFunction, kObject, pq::AdaptHandler<Textured<shape>>}

const InstructionDef kImmediateRows[] = {
    PQ3D_DISPLAY_ROWS("Cube.Display", Shape::kCube),         PQ3D_DISPLAY_ROWS("Sphere.Display", Shape::kSphere),
    PQ3D_DISPLAY_ROWS("Cylinder.Display", Shape::kCylinder), PQ3D_DISPLAY_ROWS("Tube.Display", Shape::kTube),
    PQ3D_DISPLAY_ROWS("Torus.Display", Shape::kTorus),       PQ3D_DISPLAY_ROWS("Quad.Display", Shape::kQuad),
    PQ3D_DISPLAY_ROWS("Disk.Display", Shape::kDisk),         PQ3D_DISPLAY_ROWS("Ring.Display", Shape::kRing),
};

#undef PQ3D_DISPLAY_ROWS

}  // namespace

const Rows kMeshImmediate{kImmediateRows};

}  // namespace rows
}  // namespace pq3d
