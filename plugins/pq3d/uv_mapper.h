// UV mappers (kind 14): placed, turned and tiled mapping shapes of the 3D
// engine that give a mesh's vertices texture coordinates when applied.
// Changes to a mapper reach a mesh only at its next UVMapper.Apply.
#ifndef ORBELIN_PLUGINS_PQ3D_UV_MAPPER_H
#define ORBELIN_PLUGINS_PQ3D_UV_MAPPER_H

#include <cstdint>

#include "manager/manager.h"

namespace pq3d::mesh {

PqObjectId UVMapperCreate(int32_t type);
void UVMapperKill(PqObjectId mapper);
void UVMapperApply(PqObjectId mesh, PqObjectId mapper);
void UVMapperPositionSet(PqObjectId mapper, float x, float y, float z);
void UVMapperRotationSet(PqObjectId mapper, float pitch, float yaw, float roll);
void UVMapperTileSet(PqObjectId mapper, float u, float v);
void UVMapperFlipSet(PqObjectId mapper, int32_t u, int32_t v);

}  // namespace pq3d::mesh

#endif
