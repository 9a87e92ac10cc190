// Turning checked file contents into engine items, each handed to its
// created callback so that it becomes a script object of the plug-in.
#ifndef ORBELIN_RUNTIME_MESHFETCH_BUILDING_H
#define ORBELIN_RUNTIME_MESHFETCH_BUILDING_H

#include <cstdint>
#include <vector>

#include "meshfetch/meshfetch.h"
#include "meshfetch/msh_format.h"
#include "meshfetch/scn_format.h"
#include "sequencer/sequencer.h"

namespace meshfetch {

// A factor for each axis of the positions a file holds.
struct Scale {
    float x = 1;
    float y = 1;
    float z = 1;
};

// The created callbacks' flags: bit 0x1 updates the object every frame from
// its engine item, bit 0x2 (meshes) draws it on its own.
constexpr int32_t kCreateUpdated = 0x1;
constexpr int32_t kCreateDrawn = 0x2;

// Every material, handed over in order; false when one cannot be made or
// is refused. Those handed over before belong to their objects.
bool BuildMaterials(const ImporterCallbacks& table, const std::vector<MshMaterial>& sources,
                    std::vector<SwMaterial*>& out);
// The mesh with its positions times scale and material i of materials in
// slot i + 1 of its faces, validated; null when it cannot be made.
SwMesh* MakeMesh(const MshMesh& source, const std::vector<SwMaterial*>& materials, const Scale& scale = {});
// Hands the mesh to the mesh-created callback with flags; null when it is
// refused (it is then deleted).
SwMesh* HandOverMesh(const ImporterCallbacks& table, SwMesh* mesh, int32_t flags);
// Both.
SwMesh* BuildMesh(const ImporterCallbacks& table, const MshMesh& source,
                  const std::vector<SwMaterial*>& materials, const Scale& scale, int32_t flags);

// A key track of the sequence for the track's field, through the table's
// field slot (which the caller has checked), with the track's keys.
void AddTrackKeys(KfSequence sequence, const ImporterCallbacks& table, const ScnTrack& track);

template <typename T, std::size_t N>
void CopyName(T (&field)[N], const std::string& name) {
    static_assert(N > kMaxNameBytes);
    name.copy(field, name.size());
    field[name.size()] = '\0';
}

}  // namespace meshfetch

#endif
