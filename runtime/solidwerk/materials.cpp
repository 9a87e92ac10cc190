// Materials: plain records checked for range, and the texture slots that
// show the Manager's pictures.
#include <algorithm>

#include "solidwerk/items.h"
#include "solidwerk/solidwerk.h"
#include "system/system.h"

namespace solidwerk {

// The whole record is replaced first, so textures or an object id set earlier are lost. The values
// below have to follow that reset. NewMeshItem runs this on the material each mesh owns.
void InitDefaultMaterial(SwMaterial& material) {
    material = SwMaterial{};
    for (int i = 0; i < 3; ++i) material.colors[1][i] = 255;
    material.alphaLevel = 255;
    material.cullMode = 0x20;
    material.shadeMode = 3;
    material.renderMode = 0x700000;
    material.shininess = 1;
}

}  // namespace solidwerk

extern "C" {

// The copy lives in raw memory where no constructor has run, so the assignment from the template
// is what gives every field a value. Returns null without a template or when the allocation fails.
SwMaterial* CreateMaterial(const SwMaterial* templateMaterial) {
    if (templateMaterial == nullptr) return nullptr;
    auto* material = static_cast<SwMaterial*>(AllocateMemory(static_cast<int32_t>(sizeof(SwMaterial))));
    if (material == nullptr) return nullptr;
    *material = *templateMaterial;
    // The assignment also copied the template's picture pointers and object id. Both are cleared,
    // so the new record starts with no pictures and does not pass for the template's object.
    for (SwTexture& texture : material->textures) texture = SwTexture{};
    material->object = 0;
    return material;
}

// ForgetMaterial gets the pointer while the record still exists. Meshes keep plain pointers to
// materials in their slots, so the memory may only go back afterwards.
void DeleteMaterial(SwMaterial* material) {
    if (material == nullptr) return;
    solidwerk::ForgetMaterial(material);
    FreeMemory(material);
}

// Components are stored as given, without the clamping that the alpha level gets. A bad slot
// changes nothing.
void SetMaterialColor(SwMaterial* material, int32_t slot, float red, float green, float blue) {
    if (material == nullptr || slot < 0 || slot >= kSwMaterialColorSlots) return;
    float* color = material->colors[slot];
    color[0] = red;
    color[1] = green;
    color[2] = blue;
}

// Points into the record itself, so later colour changes show through it and it is valid only as
// long as the material.
const float* GetMaterialColor(const SwMaterial* material, int32_t slot) {
    if (material == nullptr || slot < 0 || slot >= kSwMaterialColorSlots) return nullptr;
    return material->colors[slot];
}

void SetMaterialAlphaLevel(SwMaterial* material, int32_t level) {
    // Out of range levels go to the nearest end: 300 is stored as 255, -5 as 0.
    if (material != nullptr) material->alphaLevel = std::clamp(level, 0, 255);
}

int32_t GetMaterialAlphaLevel(const SwMaterial* material) {
    return material != nullptr ? material->alphaLevel : 0;
}

void SetMaterialAlphaMode(SwMaterial* material, int32_t mode) {
    if (material != nullptr) material->alphaMode = mode;
}

int32_t GetMaterialAlphaMode(const SwMaterial* material) {
    return material != nullptr ? material->alphaMode : 0;
}

void SetMaterialShadeMode(SwMaterial* material, int32_t mode) {
    if (material != nullptr) material->shadeMode = mode;
}

int32_t GetMaterialShadeMode(const SwMaterial* material) {
    return material != nullptr ? material->shadeMode : 0;
}

void SetMaterialRenderMode(SwMaterial* material, int32_t mode) {
    if (material != nullptr) material->renderMode = mode;
}

int32_t GetMaterialRenderMode(const SwMaterial* material) {
    return material != nullptr ? material->renderMode : 0;
}

void SetMaterialShininess(SwMaterial* material, float shininess) {
    if (material != nullptr) material->shininess = shininess;
}

float GetMaterialShininess(const SwMaterial* material) {
    return material != nullptr ? material->shininess : 0.0f;
}

void SetMaterialSpecularLevel(SwMaterial* material, float level) {
    if (material != nullptr) material->specularLevel = level;
}

float GetMaterialSpecularLevel(const SwMaterial* material) {
    return material != nullptr ? material->specularLevel : 0.0f;
}

// The record comes back either way, so the caller can drop the reference
// it held on the picture the slot showed before.
SwTexture* SetMaterialTexture(SwMaterial* material, int32_t slot, const PqObjectInfo* image, int32_t mode) {
    if (material == nullptr || slot < 0 || slot >= kSwTextureSlots) return nullptr;
    SwTexture& texture = material->textures[slot];
    texture.image = image;
    // A slot without a picture has mode 0, so passing null for the image also discards the mode
    // given with it.
    texture.mode = image != nullptr ? mode : 0;
    return &texture;
}

// An empty slot still yields its record, with a null image; null comes back only for a missing
// material or a slot out of range.
SwTexture* GetMaterialTexture(SwMaterial* material, int32_t slot) {
    if (material == nullptr || slot < 0 || slot >= kSwTextureSlots) return nullptr;
    return &material->textures[slot];
}

PqObjectId GetMaterialPqObject(const SwMaterial* material) {
    return material != nullptr ? material->object : 0;
}

}  // extern "C"
