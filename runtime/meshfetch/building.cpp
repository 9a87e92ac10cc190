// Engine meshes and materials from checked file contents.
#include "meshfetch/building.h"

namespace meshfetch {

namespace {

using MaterialCreated = int32_t (*)(SwMaterial*, int32_t);
using TextureLoad = const PqObjectInfo* (*)(ImporterTexture*, int32_t);
using MeshCreated = int32_t (*)(SwMesh*, int32_t);

// A file name takes precedence over embedded data, and flags is 1 only for a name. The record
// merely points into source, which therefore has to outlive the call to the load callback.
void LoadTexture(const ImporterCallbacks& table, const MshMaterial& source, SwMaterial* material) {
    const auto load = reinterpret_cast<TextureLoad>(table.slots[kImporterTextureLoad]);
    if (load == nullptr || (source.textureName.empty() && source.textureData.empty())) return;
    ImporterTexture record{};
    int32_t flags = 0;
    if (!source.textureName.empty()) {
        record.fileName = source.textureName.c_str();
        flags = 1;
    } else {
        record.embedded = source.textureData.data();
        record.embeddedLength = static_cast<int32_t>(source.textureData.size());
    }
    // A texture that cannot be found leaves the material untextured, as a
    // missing picture does everywhere else.
    const PqObjectInfo* image = load(&record, flags);
    if (image == nullptr) return;
    SwTexture* texture = SetMaterialTexture(material, 0, image, 1);
    // The record starts zeroed and is passed by address, so the picture id kept here is the one
    // the load callback stored in it, or 0.
    if (texture != nullptr) texture->pictureObject = record.picture;
}

// The engine's own defaults for what a file does not say (modes, culling).
SwMaterial DefaultMaterial() {
    SwMaterial material{};
    // The default material is reached through a mesh, so a throwaway one with 1 vertex and no
    // faces is made. The copy has to be taken before DeleteMesh; if no mesh can be made, the
    // material stays all zero.
    if (SwMesh* mesh = CreateMesh(1, 0, 0)) {
        material = *GetMeshDefaultMaterial(mesh);
        DeleteMesh(mesh);
    }
    return material;
}

}  // namespace

// Appends in source order, so with out empty at the start, material i of the file is out[i], which
// is how MakeMesh looks it up. On failure out still lists the materials accepted so far.
bool BuildMaterials(const ImporterCallbacks& table, const std::vector<MshMaterial>& sources,
                    std::vector<SwMaterial*>& out) {
    const auto created = reinterpret_cast<MaterialCreated>(table.slots[kImporterMaterialCreated]);
    const SwMaterial defaults = DefaultMaterial();
    for (const MshMaterial& source : sources) {
        SwMaterial* material = CreateMaterial(&defaults);
        if (material == nullptr) return false;
        for (int32_t slot = 0; slot < kSwMaterialColorSlots; ++slot) {
            const float* rgb = source.colors[slot];
            SetMaterialColor(material, slot, rgb[0], rgb[1], rgb[2]);
        }
        SetMaterialAlphaLevel(material, source.alphaLevel);
        SetMaterialShininess(material, source.shininess);
        SetMaterialSpecularLevel(material, source.specularLevel);
        CopyName(material->name, source.name);
        LoadTexture(table, source, material);
        // A missing callback counts as a refusal. The material is deleted here because no object
        // has taken it over; once accepted, it is no longer this function's to delete.
        if (created == nullptr || created(material, kCreateUpdated) == 0) {
            DeleteMaterial(material);
            return false;
        }
        out.push_back(material);
    }
    return true;
}

// Triangle corners and material numbers are used as indices without a range check, so source has
// to be checked beforehand and materials has to cover every number it uses.
SwMesh* MakeMesh(const MshMesh& source, const std::vector<SwMaterial*>& materials, const Scale& scale) {
    // Positions are a flat list of x, y, z: 12 values make 4 vertices.
    const auto vertexCount = static_cast<int32_t>(source.positions.size() / 3);
    const auto triangleCount = static_cast<int32_t>(source.triangles.size());
    SwMesh* mesh = CreateMesh(vertexCount, triangleCount, source.color);
    if (mesh == nullptr) return nullptr;
    CopyName(mesh->name, source.name);
    for (int32_t n = 0; n < vertexCount; ++n) {
        const float* p = &source.positions[static_cast<std::size_t>(n) * 3];
        SetMeshVertex(mesh, n, p[0] * scale.x, p[1] * scale.y, p[2] * scale.z);
    }
    for (int32_t n = 0; n < triangleCount; ++n) {
        const MshTriangle& t = source.triangles[static_cast<std::size_t>(n)];
        SetMeshTriPolygon(mesh, n, static_cast<int32_t>(t.corners[0]), static_cast<int32_t>(t.corners[1]),
                          static_cast<int32_t>(t.corners[2]), source.color, 0);
        SetMeshTriTexCoords(mesh, n, t.uv[0][0], t.uv[0][1], t.uv[1][0], t.uv[1][1], t.uv[2][0], t.uv[2][1]);
        SetMeshFaceSmoothG(mesh, n, static_cast<int32_t>(t.smoothingGroups));
    }
    // Material i sits in slot i + 1 over each run of its faces.
    for (int32_t first = 0; first < triangleCount;) {
        const uint32_t material = source.triangles[static_cast<std::size_t>(first)].material;
        int32_t end = first + 1;
        while (end < triangleCount && source.triangles[static_cast<std::size_t>(end)].material == material)
            ++end;
        // The marker for no material must be skipped, as it is no index into materials; such faces
        // get no slot here.
        if (material != kNoMaterial) {
            SetFaceMaterial(mesh, static_cast<int32_t>(material) + 1, materials[material], first,
                            end - first);
        }
        first = end;
    }
    // Callers go on with the pointer ValidateMesh returns, not with the one filled above.
    return ValidateMesh(mesh, 0);
}

// Takes charge of the mesh: after a refusal it is deleted, so the caller may use only the returned
// pointer. A null mesh passes straight through, which lets BuildMesh chain the two steps without a
// test of its own.
SwMesh* HandOverMesh(const ImporterCallbacks& table, SwMesh* mesh, int32_t flags) {
    if (mesh == nullptr) return nullptr;
    const auto created = reinterpret_cast<MeshCreated>(table.slots[kImporterMeshCreated]);
    if (created == nullptr || created(mesh, flags) == 0) {
        DeleteMesh(mesh);
        return nullptr;
    }
    return mesh;
}

SwMesh* BuildMesh(const ImporterCallbacks& table, const MshMesh& source,
                  const std::vector<SwMaterial*>& materials, const Scale& scale, int32_t flags) {
    return HandOverMesh(table, MakeMesh(source, materials, scale), flags);
}

// track.field serves twice: it finds the kind of value the field holds and picks the callback slot
// that receives it.
void AddTrackKeys(KfSequence sequence, const ImporterCallbacks& table, const ScnTrack& track) {
    ScnField field{};
    FindScnField(track.field, field);
    const auto function = reinterpret_cast<KfFieldFunction>(table.slots[track.field]);
    const int32_t key = KfCreateKey(sequence, field.valueKind, function);
    // Without a key track there is nothing to add to, and the sequence goes on without this field.
    if (key == 0) return;
    KfSetInterpolationType(sequence, key, static_cast<int32_t>(track.interpolation));
    for (const ScnKey& source : track.keys) {
        // KfAddKey is given only an address, so what lies there has to match the value kind passed
        // to KfCreateKey. An integer field therefore gets its first component converted to
        // int32_t, while other kinds pass the stored values as they are.
        if (field.valueKind == kKfValueInteger) {
            const auto value = static_cast<int32_t>(source.value[0]);
            KfAddKey(sequence, key, &value, source.time);
        } else {
            KfAddKey(sequence, key, source.value, source.time);
        }
    }
}

}  // namespace meshfetch
