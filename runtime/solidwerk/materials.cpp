// Material properties: plain fields of the record, checked for range.
#include "solidwerk/solidwerk.h"

extern "C" {

void SetMaterialColor(SwMaterial* material, int32_t slot, float red, float green, float blue) {
    if (material == nullptr || slot < 0 || slot >= kSwMaterialColorSlots) return;
    float* color = material->colors[slot];
    color[0] = red;
    color[1] = green;
    color[2] = blue;
}

const float* GetMaterialColor(const SwMaterial* material, int32_t slot) {
    if (material == nullptr || slot < 0 || slot >= kSwMaterialColorSlots) return nullptr;
    return material->colors[slot];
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

}  // extern "C"
