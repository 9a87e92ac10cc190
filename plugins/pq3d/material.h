// The class Material (material.cpp): its rows are in rows::kMaterial; the
// importer makes material objects for the materials of mesh and scene
// files and loads their textures through the callbacks here.
#ifndef ORBELIN_PLUGINS_PQ3D_MATERIAL_H
#define ORBELIN_PLUGINS_PQ3D_MATERIAL_H

#include <cstdint>

#include "manager/manager.h"
#include "meshfetch/meshfetch.h"
#include "solidwerk/solidwerk.h"

namespace pq3d {

// What a material object's record holds beside its engine material: the
// values the material update pushes every frame, which rows and keyframes
// change. Colours by slot number (0 ambient, 1 diffuse, 2 specular, 3
// emissive), red, green, blue, alpha on the 0..255 scale.
struct MaterialFields {
    float colors[4][4];
    int32_t alphaLevel;
    float shininess;
    float specularLevel;
};

// The importer's callbacks: a material of a file becomes an object (flags
// bit 0x1: it follows its stored values every frame); 1, or 0 when no
// object can be made. A texture by file name (flags bit 0x1) or embedded
// picture is loaded into a picture object kept in the record; its
// information record, or null.
int32_t ImportedMaterialCreated(SwMaterial* material, int32_t flags);
const PqObjectInfo* ImportedTextureLoad(ImporterTexture* texture, int32_t flags);

namespace material {
PqObjectId Create();
void Kill(PqObjectId id);
void RenderModeSet(PqObjectId id, int32_t mode);
int32_t RenderModeGet(PqObjectId id);
void ShadeModeSet(PqObjectId id, int32_t mode);
int32_t ShadeModeGet(PqObjectId id);
void AlphaLevelSet(PqObjectId id, int32_t level);
int32_t AlphaLevelGet(PqObjectId id);
void AlphaModeSet(PqObjectId id, int32_t mode);
int32_t AlphaModeGet(PqObjectId id);
void ColorSet(PqObjectId id, int32_t slot, float red, float green, float blue);
void ColorSetPacked(PqObjectId id, int32_t slot, int32_t color);
void ColorGet(PqObjectId id, int32_t slot, float* red, float* green, float* blue);
int32_t ColorGetPacked(PqObjectId id, int32_t slot);
float ColorRedGet(PqObjectId id, int32_t slot);
float ColorGreenGet(PqObjectId id, int32_t slot);
float ColorBlueGet(PqObjectId id, int32_t slot);
void ShininessSet(PqObjectId id, float shininess);
float ShininessGet(PqObjectId id);
void SpecularLevelSet(PqObjectId id, float level);
float SpecularLevelGet(PqObjectId id);
void TextureSet(PqObjectId id, int32_t slot, PqObjectId picture);
PqObjectId TextureGet(PqObjectId id, int32_t slot);
}  // namespace material

}  // namespace pq3d

#endif
