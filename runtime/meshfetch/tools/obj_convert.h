// Wavefront OBJ with its MTL libraries into a ".msh" file.
#ifndef ORBELIN_RUNTIME_MESHFETCH_TOOLS_OBJ_CONVERT_H
#define ORBELIN_RUNTIME_MESHFETCH_TOOLS_OBJ_CONVERT_H

#include <optional>
#include <string>

#include "meshfetch/msh_format.h"

namespace meshfetch {

// Reads objPath and the MTL files it names (beside it). Polygons become
// fans of triangles, materials are kept in the order faces first use them,
// texture v runs down the picture as the engine samples it. nullopt with
// error ("file:line: what") for anything the mesh file cannot hold.
std::optional<MshFile> ConvertObj(const std::string& objPath, std::string& error);

}  // namespace meshfetch

#endif
