// An OBJ converted by the host tool's library, written as a mesh file and
// loaded back through the importer table: the same vertices, triangles,
// materials and textures arrive through the created callbacks; files the
// reader refuses make nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "meshfetch/importer_testing.h"
#include "meshfetch/meshfetch.h"
#include "meshfetch/msh_format.h"
#include "meshfetch/tools/obj_convert.h"
#include "solidwerk/items.h"
#include "system/system.h"

namespace {

namespace fs = std::filesystem;
using meshfetch::testing::Slot;

// The last face counts back from the newest vertex: with five vertices, -2, -3 and -1 become the
// 0-based 3, 2 and 4. Its corners name a normal but no texture coordinate, and there is no vn
// line; the conversion has to accept that.
constexpr const char* kObj = R"(# a triangle without a material, then a textured quad and a glass triangle
mtllib sample.mtl
o sample
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 0.5 2 0.25
vt 0 0
vt 1 0
vt 1 1
vt 0 1
f 1 2 5
usemtl brick
s 1
f 1/1 2/2 3/3 4/4
usemtl glass
s off
f -2//1 -3//1 -1//1
)";

// The options in front of the file name in map_Kd have to be skipped, so that the texture arrives
// as plain brick.bmp. No face uses the last material, so it must not reach the mesh file.
constexpr const char* kMtl = R"(newmtl brick
Ka 0.2 0.2 0.2
Kd 1 0.5 0
Ns 10
map_Kd -s 1 1 1 brick.bmp
newmtl glass
Kd 0 0 1
d 0.5
newmtl unused
Kd 1 1 1
)";

// What the callbacks saw, in order.
struct Seen {
    std::vector<std::pair<SwMaterial*, int32_t>> materials;
    std::vector<std::pair<SwMesh*, int32_t>> meshes;
    std::vector<std::string> textureNames;
    std::vector<std::vector<uint8_t>> embeddedTextures;
    int32_t refuseMaterial = -1;  // the index of the material to refuse
    bool refuseMesh = false;
};
// The callbacks are plain functions without a context argument, so they reach the running test's
// record through this pointer. It has to be set before a load calls them.
Seen* seen = nullptr;
PqObjectInfo textureImage{};
constexpr PqObjectId kPicture = 77;

int32_t MaterialCreated(SwMaterial* material, int32_t flags) {
    // The count of accepted materials serves as the index of the one now offered: with
    // refuseMaterial 1 the first is taken and the second refused. The default -1 matches no count.
    if (static_cast<int32_t>(seen->materials.size()) == seen->refuseMaterial) return 0;
    seen->materials.emplace_back(material, flags);
    return 1;
}

const PqObjectInfo* TextureLoad(ImporterTexture* record, int32_t flags) {
    if (flags == 1) {
        seen->textureNames.emplace_back(record->fileName);
    } else {
        const auto* data = static_cast<const uint8_t*>(record->embedded);
        // The bytes are copied, so a test can compare them after LoadMesh has returned without
        // relying on the record's memory.
        seen->embeddedTextures.emplace_back(data, data + record->embeddedLength);
    }
    record->picture = kPicture;
    return &textureImage;
}

int32_t MeshCreated(SwMesh* mesh, int32_t flags) {
    if (seen->refuseMesh) return 0;
    seen->meshes.emplace_back(mesh, flags);
    return 1;
}

class MeshLoading : public testing::Test {
protected:
    void SetUp() override {
        folder_ = meshfetch::testing::NewTemporaryFolder("orbelin_meshfetch_");
        table_ = meshfetch::testing::TableWithCacheFiles();
        table_.slots[kImporterMaterialCreated] = Slot(MaterialCreated);
        table_.slots[kImporterTextureLoad] = Slot(TextureLoad);
        table_.slots[kImporterMeshCreated] = Slot(MeshCreated);
        // The importer keeps the table's address, not a copy, so the table is a fixture member
        // that outlives the loads, and TearDown releases it before the member goes away.
        ASSERT_EQ(InitImporter(&table_), 1);
        seen = &seen_;
    }
    void TearDown() override {
        ReleaseImporter();
        // The test owns what its callbacks accepted. Meshes go first, while the materials their
        // faces name still exist.
        for (const auto& [mesh, flags] : seen_.meshes) DeleteMesh(mesh);
        for (const auto& [material, flags] : seen_.materials) DeleteMaterial(material);
        seen = nullptr;
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string Put(const std::string& name, const std::string& text) {
        const fs::path path = folder_ / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is used. Binary mode keeps mesh bytes unchanged.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::string PutMesh(const std::string& name, const meshfetch::MshFile& file) {
        const auto bytes = meshfetch::WriteMsh(file);
        return Put(name, std::string(bytes.begin(), bytes.end()));
    }
    meshfetch::MshFile Converted() {
        Put("sample.mtl", kMtl);
        std::string error;
        const auto file = meshfetch::ConvertObj(Put("sample.obj", kObj), error);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed conversion is
        // recorded here and an empty file goes back.
        EXPECT_TRUE(file) << error;
        return file.value_or(meshfetch::MshFile{});
    }

    fs::path folder_;
    ImporterCallbacks table_{};
    Seen seen_;
};

TEST_F(MeshLoading, AConvertedObjLoadsBackWithItsVerticesTrianglesMaterialsAndTextures) {
    const float kScale[3] = {2, 3, 4};
    const std::string path = PutMesh("sample.msh", Converted());
    SwMesh* mesh = LoadMesh(path.c_str(), kScale, 0);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(seen_.meshes.size(), 1u);
    EXPECT_EQ(seen_.meshes[0].first, mesh);
    EXPECT_EQ(seen_.meshes[0].second, 3);
    EXPECT_STREQ(mesh->name, "sample");

    // Positions times the scale, each axis by its own factor.
    const auto& item = *solidwerk::ItemOf(mesh);
    // The last vertex shows all three factors at work: (0.5, 2, 0.25) times (2, 3, 4) is (1, 6,
    // 1).
    const float positions[5][3] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}, {1, 6, 1}};
    ASSERT_EQ(item.vertices.size(), 5u);
    for (std::size_t n = 0; n < 5; ++n) {
        EXPECT_FLOAT_EQ(item.vertices[n].position.x, positions[n][0]) << n;
        EXPECT_FLOAT_EQ(item.vertices[n].position.y, positions[n][1]) << n;
        EXPECT_FLOAT_EQ(item.vertices[n].position.z, positions[n][2]) << n;
    }

    // The quad as a fan, the negative indices counted from the end, the
    // texture's v running down the picture.
    ASSERT_EQ(seen_.materials.size(), 2u);  // "unused" is never used
    SwMaterial* brick = seen_.materials[0].first;
    SwMaterial* glass = seen_.materials[1].first;
    struct Face {
        int32_t corners[3];
        SwMaterial* material;
        int32_t smoothing;
        // The v of the face's first corner. The quad starts at vt (0, 0), whose v flips to 1 - 0 =
        // 1; faces without texture coordinates have 0.
        float v0;
    };
    // The quad 1 2 3 4 splits around its first corner into 0 1 2 and 0 2 3. Smoothing follows the
    // s line in force: none yet for the first face, 1 for the quad, off for the glass triangle.
    const Face faces[] = {{{0, 1, 4}, nullptr, 0, 0},
                          {{0, 1, 2}, brick, 1, 1},
                          {{0, 2, 3}, brick, 1, 1},
                          {{3, 2, 4}, glass, 0, 0}};
    ASSERT_EQ(item.triangles.size(), std::size(faces));
    for (std::size_t n = 0; n < std::size(faces); ++n) {
        const auto& t = item.triangles[n];
        const auto face = static_cast<int32_t>(n);
        EXPECT_EQ(std::vector<int32_t>(t.corners, t.corners + 3),
                  std::vector<int32_t>(faces[n].corners, faces[n].corners + 3))
            << n;
        EXPECT_EQ(GetFaceMaterial(mesh, face, 0), faces[n].material) << n;
        EXPECT_EQ(GetMeshFaceSmoothG(mesh, face), faces[n].smoothing) << n;
        EXPECT_FLOAT_EQ(t.v[0], faces[n].v0) << n;
    }
    EXPECT_FLOAT_EQ(item.triangles[2].u[1], 1);  // corner 3's vt is (1, 1)
    EXPECT_FLOAT_EQ(item.triangles[2].v[1], 0);

    // Colours from 0..1 to 0..255, opacity to the alpha level, the texture
    // by name with its picture kept in the slot.
    EXPECT_STREQ(brick->name, "brick");
    EXPECT_EQ(seen_.materials[0].second, 1);
    // Colours keep their fraction: 0.5 times 255 is 127.5, and Ka's 0.2 gives 51. The alpha level
    // is whole, so the d 0.5 of glass rounds up from 127.5 to 128, while brick, without a d line,
    // is opaque at 255.
    EXPECT_FLOAT_EQ(GetMaterialColor(brick, 1)[1], 127.5f);
    EXPECT_FLOAT_EQ(GetMaterialColor(brick, 0)[0], 51);
    EXPECT_FLOAT_EQ(GetMaterialShininess(brick), 10);
    EXPECT_EQ(GetMaterialAlphaLevel(brick), 255);
    EXPECT_EQ(GetMaterialAlphaLevel(glass), 128);
    EXPECT_EQ(seen_.textureNames, std::vector<std::string>{"brick.bmp"});
    EXPECT_EQ(GetMaterialTexture(brick, 0)->image, &textureImage);
    EXPECT_EQ(GetMaterialTexture(brick, 0)->pictureObject, kPicture);
    EXPECT_EQ(GetMaterialTexture(glass, 0)->image, nullptr);
}

TEST_F(MeshLoading, AnEmbeddedTextureIsHandedOverByAddress) {
    meshfetch::MshFile file = Converted();
    // The OBJ gives glass no texture, so these bytes are the only embedded one, while brick still
    // loads by name. They need not form a real picture, because the callback only records them.
    file.materials[1].textureData = {'B', 'M', 9, 8, 7};
    ASSERT_NE(LoadMesh(PutMesh("embedded.msh", file).c_str(), nullptr, 0), nullptr);
    ASSERT_EQ(seen_.embeddedTextures.size(), 1u);
    EXPECT_EQ(seen_.embeddedTextures[0], file.materials[1].textureData);
    EXPECT_EQ(GetMaterialTexture(seen_.materials[1].first, 0)->image, &textureImage);
}

TEST_F(MeshLoading, RefusedFilesAndCallbacksMakeNothing) {
    const meshfetch::MshFile file = Converted();
    const std::string good = PutMesh("good.msh", file);
    auto bytes = meshfetch::WriteMsh(file);
    // One missing byte is enough: the last chunk is then cut short, and the reader refuses the
    // whole file.
    const std::string truncated = Put("truncated.msh", std::string(bytes.begin(), bytes.end() - 1));
    // Converted left this file in the folder, so it can be opened but does not start with the mesh
    // magic.
    const std::string objAsMesh = (folder_ / "sample.obj").string();

    EXPECT_EQ(LoadMesh((folder_ / "missing.msh").string().c_str(), nullptr, 0), nullptr);
    EXPECT_EQ(LoadMesh(truncated.c_str(), nullptr, 0), nullptr);
    EXPECT_EQ(LoadMesh(objAsMesh.c_str(), nullptr, 0), nullptr);
    EXPECT_EQ(LoadMesh(nullptr, nullptr, 0), nullptr);
    // Parsing ends before building begins, so even the file cut at its last byte hands over no
    // material.
    EXPECT_TRUE(seen_.materials.empty());
    EXPECT_TRUE(seen_.meshes.empty());

    // A refused material ends the load before the mesh is handed over; the
    // materials already handed over stay with their objects.
    seen_.refuseMaterial = 1;
    EXPECT_EQ(LoadMesh(good.c_str(), nullptr, 0), nullptr);
    EXPECT_EQ(seen_.materials.size(), 1u);
    EXPECT_TRUE(seen_.meshes.empty());

    seen_.refuseMaterial = -1;
    seen_.refuseMesh = true;
    EXPECT_EQ(LoadMesh(good.c_str(), nullptr, 0), nullptr);

    ReleaseImporter();
    // With the refusal lifted, the null below can come only from the released table.
    seen_.refuseMesh = false;
    EXPECT_EQ(LoadMesh(good.c_str(), nullptr, 0), nullptr);
    EXPECT_TRUE(seen_.meshes.empty());
}

TEST(ObjConversion, FaultsAreReportedWithTheirLine) {
    const fs::path folder = meshfetch::testing::NewTemporaryFolder("orbelin_objconv_");
    struct Case {
        const char* obj;
        const char* message;
    };
    // Indices count from 1, so 0 is out of range, and with three vertices -4 reaches one before
    // the first.
    const Case cases[] = {
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "bad.obj:3: index out of range: 3"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -4\n", "bad.obj:4: index out of range: -4"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 0\n", "bad.obj:4: index out of range: 0"},
        {"v 0 0 x\n", "bad.obj:1: not a number: x"},
        {"v 0 0 0\nusemtl none\n", "bad.obj:2: material not in any mtllib: none"},
        {"mtllib absent.mtl\n", "absent.mtl: cannot be opened"},
        {"v 0 0 0\n", "bad.obj:1: no faces"},
        {"v 0 0 0\nf 1 1\n", "bad.obj:2: a face needs three corners"},
    };
    for (const Case& c : cases) {
        const fs::path path = folder / "bad.obj";
        std::ofstream(path, std::ios::binary) << c.obj;
        std::string error;
        EXPECT_FALSE(meshfetch::ConvertObj(path.string(), error)) << c.obj;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
