// LoadMesh: a ".msh" file through the cache-file slots into an engine mesh
// and its materials.
#include <vector>

#include "meshfetch/building.h"
#include "meshfetch/meshfetch.h"
#include "meshfetch/msh_format.h"
#include "meshfetch/reading.h"

extern "C" SwMesh* LoadMesh(const char* path, const float* scaleXyz, int32_t /*flags*/) {
    // A null scaleXyz falls back to the default Scale, which leaves the positions as the file has
    // them.
    const meshfetch::Scale scale =
        scaleXyz != nullptr ? meshfetch::Scale{scaleXyz[0], scaleXyz[1], scaleXyz[2]} : meshfetch::Scale{};
    return meshfetch::LoadThroughImporter(
        path, meshfetch::ParseMsh,
        [scale](const ImporterCallbacks& table, const meshfetch::MshFile& file) -> SwMesh* {
            // The materials come first because the mesh is built from this list. A refused one
            // ends the load before BuildMesh runs, and those accepted earlier are not undone here.
            std::vector<SwMaterial*> materials;
            if (!meshfetch::BuildMaterials(table, file.materials, materials)) return nullptr;
            return meshfetch::BuildMesh(table, file.mesh, materials, scale,
                                        meshfetch::kCreateUpdated | meshfetch::kCreateDrawn);
        });
}
