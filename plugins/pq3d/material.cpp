// The class Material: an engine material as an object of kind 5. The
// object's record keeps the colours, alpha level, shininess and specular
// level that the material update pushes into the engine every frame (so
// keyframes can move them); render, shade and alpha modes and textures live
// in the engine material only. A texture slot holds a reference on its
// picture, so a script cannot free pixels the engine still draws from.
#include "plugins/pq3d/material.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/abi/plugin_api.h"
#include "plugins/pq3d/mesh_object.h"
#include "plugins/pq3d/plugin_state.h"
#include "plugins/pq3d/rows.h"
#include "system/system.h"

namespace pq3d {
namespace {

// These are the answers of the getters for an id that is not a live material. They are not the
// creation defaults, which come from the template material.
constexpr int32_t kNoMaterialRenderMode = 0x700000;
constexpr int32_t kNoMaterialShadeMode = 1;
constexpr int32_t kNoMaterialAlphaLevel = 255;
constexpr float kMinShininess = 1;
constexpr float kMaxShininess = 128;
// A picture flag: its transparent pixels stay out of the texture.
constexpr uint32_t kPictureTransparent = 0x80;
// The engine record keeps its colour slots in this order.
constexpr int32_t kSlotOrder[4] = {0, 1, 3, 2};

// The result of Find: either all three pointers are set or all are null, so testing the material
// is enough. Handlers look it up afresh on each call and do not keep it, since a script may delete
// the object between calls.
struct LiveMaterial {
    PqObject* object = nullptr;
    MaterialFields* fields = nullptr;
    SwMaterial* material = nullptr;
    explicit operator bool() const { return material != nullptr; }
};

LiveMaterial Find(PqObjectId id) {
    LiveMaterial live;
    ObjectExtra* extra = ExtraOf(id, kKindMaterial);
    // An object whose destructor has run, or which never got its engine material, has a null
    // engine item and counts as no material.
    if (extra == nullptr || extra->engineItem == nullptr) return live;
    live.object = GetPqObject(id);
    live.fields = &ClassFields<MaterialFields>(*extra);
    live.material = static_cast<SwMaterial*>(extra->engineItem);
    return live;
}

// Data flows one way here, from the record to the engine. A value changed only in the engine
// material lasts until the next update, so setters for these values must write the record as well.
void MaterialUpdate(PqObject* object) {
    ObjectExtra* extra = ExtraOfObject(object);
    if (extra == nullptr || extra->engineItem == nullptr) return;
    auto* material = static_cast<SwMaterial*>(extra->engineItem);
    const MaterialFields& fields = ClassFields<MaterialFields>(*extra);
    for (const int32_t slot : kSlotOrder) {
        // Just the first three components are pushed; the fourth one in the record never reaches
        // the engine from here.
        const float* color = fields.colors[slot];
        SetMaterialColor(material, slot, color[0], color[1], color[2]);
    }
    SetMaterialAlphaLevel(material, fields.alphaLevel);
    SetMaterialShininess(material, fields.shininess);
    SetMaterialSpecularLevel(material, fields.specularLevel);
}

// The walk's argument while one EnumObject runs (it takes no context).
SwMaterial* dyingMaterial = nullptr;

// Meshes and scenes as the engine is told; viewports too, whose effect
// materials would otherwise point at the freed record.
int32_t ForgetDyingMaterial(PqObject* object) {
    // Called once for each object while a material is being destroyed. It returns 1 on every path,
    // including objects without an engine item, so that one of them does not end the walk before
    // the rest are cleaned.
    if (object->kind == kKindMesh || object->kind == kKindViewport) {
        ObjectExtra* extra = ExtraOfObject(object);
        if (extra == nullptr || extra->engineItem == nullptr) return 1;
        if (object->kind == kKindMesh) {
            RemoveMaterialFromMesh(dyingMaterial, static_cast<SwMesh*>(extra->engineItem));
        } else {
            auto* viewport = static_cast<SwViewport*>(extra->engineItem);
            // The two slots are compared one by one, because a viewport may show another material
            // in the other slot, and that one must stay.
            for (int32_t slot = 0; slot < 2; ++slot) {
                if (GetViewportMaterial(viewport, slot) == dyingMaterial) SetViewportMaterial(viewport, nullptr, slot);
            }
        }
    } else if (SwScene* scene = EngineSceneOfObject(object)) {
        RemoveMaterialFromScene(scene, dyingMaterial);
    }
    return 1;
}

// The order matters: pictures are released while the texture slots still exist, then every user of
// the material lets go of it, and only then is the engine material freed. Freeing it earlier would
// leave meshes, scenes or viewports pointing at a dead record.
void MaterialDestructor(PqObject* object) {
    ObjectExtra* extra = ExtraOfObject(object);
    if (extra == nullptr || extra->engineItem == nullptr) return;
    auto* material = static_cast<SwMaterial*>(extra->engineItem);
    for (int32_t slot = 0; slot < kSwTextureSlots; ++slot) {
        // Clearing a slot returns its texture, which still names the picture whose reference has
        // to be dropped.
        ReleaseTexturePicture(SetMaterialTexture(material, slot, nullptr, 1));
    }
    dyingMaterial = material;
    EnumObject(ForgetDyingMaterial, 0, 0);
    dyingMaterial = nullptr;
    // Cleared before the material is freed, so that Find and MaterialUpdate see no material on
    // this object from here on.
    extra->engineItem = nullptr;
    DeleteMaterial(material);
}

// Fills the record from the engine material, so that the first update pushes back what is already
// there. Without it the update would overwrite a new or imported material with whatever the blank
// record holds.
void CopyStoredValues(MaterialFields& fields, const SwMaterial* material) {
    for (int32_t slot = 0; slot < 4; ++slot) {
        const float* color = GetMaterialColor(material, slot);
        for (int i = 0; i < 4; ++i) fields.colors[slot][i] = color[i];
    }
    fields.alphaLevel = GetMaterialAlphaLevel(material);
    fields.shininess = GetMaterialShininess(material);
    fields.specularLevel = GetMaterialSpecularLevel(material);
}

// Kind, engine item, destructor and back link of a new material object.
void Adopt(PqObjectId id, SwMaterial* material) {
    // The id must belong to a live 3D object, as nothing is checked here. Once the destructor is
    // set the object owns the engine material, and deleting the object deletes both.
    PqObject* object = GetPqObject(id);
    ObjectExtra* extra = ExtraOfObject(object);
    object->kind = kKindMaterial;
    extra->engineItem = material;
    extra->info.destructor = MaterialDestructor;
    material->object = id;
}

// Rounds to the nearest integer and keeps the low eight bits without clamping: 127.6 gives 128,
// while 256 gives 0.
uint32_t ToByte(float value) {
    return static_cast<uint32_t>(std::lround(value)) & 0xFF;
}

}  // namespace

// The object is made around an engine material that already exists. When 0 is returned nothing has
// been adopted, so the material has no object and no destructor here that would free it.
int32_t ImportedMaterialCreated(SwMaterial* material, int32_t flags) {
    if (material == nullptr) return 0;
    const PqObjectId id = Create3DObject();
    if (id == 0) return 0;
    Adopt(id, material);
    ReleaseAllObjectPreRenderCallBack(id);
    ReleaseAllObjectRenderCallBack(id);
    // With bit 0x1 the record is filled and pushed every frame, so keyframes can move its values.
    // Without it there is no update: the record stays unfilled, and the setters still take effect
    // because they also write to the engine directly.
    if ((flags & 0x1) != 0) {
        AddObjectUpdateCallBack(id, MaterialUpdate, 16, 0);
        CopyStoredValues(ClassFields<MaterialFields>(*ExtraOfObject(GetPqObject(id))), material);
    } else {
        ReleaseAllObjectUpdateCallBack(id);
    }
    return 1;
}

// Bit 0x1 selects a file found by name; otherwise the picture is read from bytes embedded in the
// scene file. Null is returned when there is no source, no file is found or the load fails, and
// then no reference has been taken.
const PqObjectInfo* ImportedTextureLoad(ImporterTexture* texture, int32_t flags) {
    if (texture == nullptr) return nullptr;
    PqObjectId picture = 0;
    if ((flags & 0x1) != 0) {
        if (texture->fileName == nullptr) return nullptr;
        const char* found = nullptr;
        // The kinds are tried in this order and the first hit wins, so a texture is preferred to a
        // picture or icon of the same name.
        for (const char* kind : {"Texture", "Picture", "Icon"}) {
            found = GetFullAVOPathName(texture->fileName, kind);
            if (found != nullptr) break;
        }
        if (found == nullptr) return nullptr;
        // The search hands out one buffer, which the load may reuse.
        char path[260];
        std::strncpy(path, found, sizeof path - 1);
        // strncpy writes no terminator when the source fills the space, so the last byte is set by
        // hand. A path longer than 259 characters is cut.
        path[sizeof path - 1] = '\0';
        InitFileExt(nullptr, 0);
        picture = LoadFileExt(path, 0, "");
    } else {
        if (texture->embedded == nullptr || texture->embeddedLength <= 0) return nullptr;
        const MemorySource source = {0, static_cast<int32_t>(sizeof(MemorySource)), texture->embedded,
                                     texture->embeddedLength};
        InitFileExt(nullptr, 0);
        // With kPqLoadFromMemory the path argument is not a string but the address of the
        // MemorySource, hence the cast.
        picture = LoadFileExt(reinterpret_cast<const char*>(&source), kPqLoadFromMemory, nullptr);
    }
    // One lookup covers both branches: a load that failed yields no object.
    PqObject* object = GetPqObject(picture);
    if (object == nullptr) return nullptr;
    // The material's slot keeps the picture as Texture.Set does, with a
    // reference the material's destructor drops.
    texture->picture = picture;
    AddObjectReference(picture);
    return object->info;
}

namespace material {

PqObjectId Create() {
    const PqObjectId id = Create3DObject();
    if (id == 0) return 0;
    SwMaterial* engineMaterial = CreateMaterial(&State().templateMaterial);
    if (engineMaterial == nullptr) {
        // Adopt has not run yet, so the object has no material destructor and deleting it removes
        // only the bare object.
        DeletePqObject(id);
        return 0;
    }
    Adopt(id, engineMaterial);
    // The record is filled before the update callback is added, so no update can push an empty
    // record.
    CopyStoredValues(ClassFields<MaterialFields>(*ExtraOfObject(GetPqObject(id))), engineMaterial);
    ReleaseAllObjectPreRenderCallBack(id);
    AddObjectUpdateCallBack(id, MaterialUpdate, 16, 0);
    ReleaseAllObjectRenderCallBack(id);
    return id;
}

void Kill(PqObjectId id) {
    // The check keeps the call from deleting an object of another kind whose id was passed by
    // mistake. The rest of the work happens in MaterialDestructor.
    if (Find(id)) DeletePqObject(id);
}

void RenderModeSet(PqObjectId id, int32_t mode) {
    // Modes have no copy in the record, so the frame's update does not touch them and this single
    // write lasts.
    if (const LiveMaterial live = Find(id)) SetMaterialRenderMode(live.material, mode);
}

int32_t RenderModeGet(PqObjectId id) {
    const LiveMaterial live = Find(id);
    return live ? GetMaterialRenderMode(live.material) : kNoMaterialRenderMode;
}

void ShadeModeSet(PqObjectId id, int32_t mode) {
    if (const LiveMaterial live = Find(id)) SetMaterialShadeMode(live.material, mode);
}

int32_t ShadeModeGet(PqObjectId id) {
    const LiveMaterial live = Find(id);
    return live ? GetMaterialShadeMode(live.material) : kNoMaterialShadeMode;
}

void AlphaLevelSet(PqObjectId id, int32_t level) {
    const LiveMaterial live = Find(id);
    if (!live) return;
    // Both places are written: the engine so that AlphaLevelGet answers correctly within the same
    // frame, and the record so that the next update does not restore the old level.
    SetMaterialAlphaLevel(live.material, level);
    live.fields->alphaLevel = level;
}

int32_t AlphaLevelGet(PqObjectId id) {
    const LiveMaterial live = Find(id);
    return live ? GetMaterialAlphaLevel(live.material) : kNoMaterialAlphaLevel;
}

void AlphaModeSet(PqObjectId id, int32_t mode) {
    if (const LiveMaterial live = Find(id)) SetMaterialAlphaMode(live.material, mode);
}

int32_t AlphaModeGet(PqObjectId id) {
    const LiveMaterial live = Find(id);
    return live ? GetMaterialAlphaMode(live.material) : 0;
}

void ColorSet(PqObjectId id, int32_t slot, float red, float green, float blue) {
    const LiveMaterial live = Find(id);
    if (!live) return;
    SetMaterialColor(live.material, slot, red, green, blue);
    // The engine has already been given the slot and refuses a bad one itself. This check protects
    // the record, whose array has just four entries: slot 7 would write past its end.
    if (slot < 0 || slot > 3) return;
    float* color = live.fields->colors[slot];
    color[0] = red;
    color[1] = green;
    color[2] = blue;
    color[3] = 0;
}

void ColorSetPacked(PqObjectId id, int32_t slot, int32_t color) {
    // The layout is 0xRRGGBB and the top byte is ignored: 0x12FF80 becomes 18, 255 and 128.
    // Shifting an unsigned value avoids dragging a sign bit along.
    const auto bits = static_cast<uint32_t>(color);
    ColorSet(id, slot, static_cast<float>((bits >> 16) & 0xFF), static_cast<float>((bits >> 8) & 0xFF),
             static_cast<float>(bits & 0xFF));
}

namespace {
// Colours are read from the engine and not from the record. Null stands for both a dead id and a
// slot the engine does not have, and callers must check for it.
const float* EngineColor(PqObjectId id, int32_t slot) {
    const LiveMaterial live = Find(id);
    return live ? GetMaterialColor(live.material, slot) : nullptr;
}
float Component(PqObjectId id, int32_t slot, int index) {
    const float* color = EngineColor(id, slot);
    return color != nullptr ? color[index] : 0.0f;
}
}  // namespace

void ColorGet(PqObjectId id, int32_t slot, float* red, float* green, float* blue) {
    const float* color = EngineColor(id, slot);
    // The caller's variables keep their values when there is no colour to report.
    if (color == nullptr) return;
    *red = color[0];
    *green = color[1];
    *blue = color[2];
}

int32_t ColorGetPacked(PqObjectId id, int32_t slot) {
    const float* color = EngineColor(id, slot);
    if (color == nullptr) return 0;
    // The fourth component goes on top: 18, 255, 128 with a fourth of 127.6 packs to 0x8012FF80. A
    // fourth of 128 or more makes the signed result negative.
    return static_cast<int32_t>(ToByte(color[3]) << 24 | ToByte(color[0]) << 16 | ToByte(color[1]) << 8 |
                                ToByte(color[2]));
}

float ColorRedGet(PqObjectId id, int32_t slot) {
    return Component(id, slot, 0);
}
float ColorGreenGet(PqObjectId id, int32_t slot) {
    return Component(id, slot, 1);
}
float ColorBlueGet(PqObjectId id, int32_t slot) {
    return Component(id, slot, 2);
}

// The value is clamped before either write, so the record and the engine agree and later updates
// push the clamped value again. For example 500 is stored as 128.
void ShininessSet(PqObjectId id, float shininess) {
    const LiveMaterial live = Find(id);
    if (!live) return;
    float clamped = shininess;
    if (!(clamped >= kMinShininess)) clamped = kMinShininess;  // NaN too
    if (clamped > kMaxShininess) clamped = kMaxShininess;
    SetMaterialShininess(live.material, clamped);
    live.fields->shininess = clamped;
}

float ShininessGet(PqObjectId id) {
    const LiveMaterial live = Find(id);
    return live ? GetMaterialShininess(live.material) : 0.0f;
}

void SpecularLevelSet(PqObjectId id, float level) {
    const LiveMaterial live = Find(id);
    if (!live) return;
    // Negative values become 0, and so does NaN, because the comparison is false for it. There is
    // no upper limit.
    const float value = level > 0 ? level : 0.0f;
    SetMaterialSpecularLevel(live.material, value);
    live.fields->specularLevel = value;
}

float SpecularLevelGet(PqObjectId id) {
    const LiveMaterial live = Find(id);
    return live ? GetMaterialSpecularLevel(live.material) : 0.0f;
}

void TextureSet(PqObjectId id, int32_t slot, PqObjectId picture) {
    const LiveMaterial live = Find(id);
    if (!live) return;
    if (picture == 0) {
        ReleaseTexturePicture(SetMaterialTexture(live.material, slot, nullptr, 1));
        return;
    }
    const PqObject* object = GetPqObject(picture);
    // Pictures without pixels are refused before any reference is taken, and the slot keeps what
    // it showed.
    if (object == nullptr || object->info == nullptr || object->info->width == 0 || object->info->height == 0)
        return;
    // The picture the slot showed before loses the slot's reference; the
    // new one is taken first, so setting a slot to its own picture keeps it.
    AddObjectReference(picture);
    // The transparent flag of the picture object is read now, at assignment; changing it later
    // does not alter the slot's mode.
    const int32_t mode = (object->flags & kPictureTransparent) != 0 ? 2 : 1;
    SwTexture* previous = GetMaterialTexture(live.material, slot);
    // Null means there is no such slot, not an empty one: an empty slot still has a texture
    // record. The reference taken above is returned, or the picture could never be freed.
    if (previous == nullptr) {
        ReleaseObjectReference(picture);
        return;
    }
    ReleaseTexturePicture(previous);
    SwTexture* texture = SetMaterialTexture(live.material, slot, object->info, mode);
    // The id must be stored with the image, because TextureGet reports it and the later release
    // uses it to find the picture whose reference to drop.
    texture->pictureObject = picture;
}

PqObjectId TextureGet(PqObjectId id, int32_t slot) {
    const LiveMaterial live = Find(id);
    if (!live) return 0;
    const SwTexture* texture = GetMaterialTexture(live.material, slot);
    // The stored id is checked before it is handed out, so a script gets 0 instead of an id that
    // no longer names an object.
    return texture != nullptr && CheckObject(texture->pictureObject) != 0 ? texture->pictureObject : 0;
}

}  // namespace material

namespace rows {
namespace {

using pq::AdaptHandler;
namespace m = pq3d::material;

const InstructionDef kMaterialRows[] = {
    {"Create", 0, 0, 0, "", kFunction, kObject, AdaptHandler<m::Create>},
    {"Kill", 0, 0, 0, "h", kStatement, kNoResult, AdaptHandler<m::Kill>},
    {"Render.Mode.Set", 0, 0, 0, "hn", kStatement, kNoResult, AdaptHandler<m::RenderModeSet>},
    {"Render.Mode.Get", 0, 0, 0, "h", kFunction, kNumber, AdaptHandler<m::RenderModeGet>},
    {"Shade.Mode.Set", 0, 0, 0, "hn", kStatement, kNoResult, AdaptHandler<m::ShadeModeSet>},
    {"Shade.Mode.Get", 0, 0, 0, "h", kFunction, kNumber, AdaptHandler<m::ShadeModeGet>},
    {"Alpha.Level.Set", 0, 0, 0, "hn", kStatement, kNoResult, AdaptHandler<m::AlphaLevelSet>},
    {"Alpha.Level.Get", 0, 0, 0, "h", kFunction, kNumber, AdaptHandler<m::AlphaLevelGet>},
    {"Alpha.Mode.Set", 0, 0, 0, "hn", kStatement, kNoResult, AdaptHandler<m::AlphaModeSet>},
    {"Alpha.Mode.Get", 0, 0, 0, "h", kFunction, kNumber, AdaptHandler<m::AlphaModeGet>},
    {"Color.Set", 0, 0, 0, "hnfff", kStatement, kNoResult, AdaptHandler<m::ColorSet>},
    {"Color.Set", 0, 0, 0, "hnn", kStatement, kNoResult, AdaptHandler<m::ColorSetPacked>},
    {"Color.Get", 0, 0, 0, "hnFFF", kStatement, kNoResult, AdaptHandler<m::ColorGet>},
    {"Color.Get", 0, 0, 0, "hn", kFunction, kNumber, AdaptHandler<m::ColorGetPacked>},
    {"Color.Red.Get", 0, 0, 0, "hn", kFunction, kFloat, AdaptHandler<m::ColorRedGet>},
    {"Color.Green.Get", 0, 0, 0, "hn", kFunction, kFloat, AdaptHandler<m::ColorGreenGet>},
    {"Color.Blue.Get", 0, 0, 0, "hn", kFunction, kFloat, AdaptHandler<m::ColorBlueGet>},
    {"Shininess.Set", 0, 0, 0, "hf", kStatement, kNoResult, AdaptHandler<m::ShininessSet>},
    {"Shininess.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<m::ShininessGet>},
    {"Specular.Level.Set", 0, 0, 0, "hf", kStatement, kNoResult, AdaptHandler<m::SpecularLevelSet>},
    {"Specular.Level.Get", 0, 0, 0, "h", kFunction, kFloat, AdaptHandler<m::SpecularLevelGet>},
    {"Texture.Set", 0, 0, 0, "hnh", kStatement, kNoResult, AdaptHandler<m::TextureSet>},
    {"Texture.Get", 0, 0, 0, "hn", kFunction, kObject, AdaptHandler<m::TextureGet>},
};

}  // namespace

const Rows kMaterial{kMaterialRows};

}  // namespace rows
}  // namespace pq3d
