// Making meshes: the creation stacks and when they are consumed and reset,
// the colour packing, the shape rows, user-built meshes and loaded files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "meshfetch/importer_testing.h"
#include "meshfetch/msh_format.h"
#include "plugins/pq3d/mesh_handlers.h"
#include "plugins/pq3d/mesh_object.h"
#include "plugins/pq3d/testing/registered_plugin.h"
#include "solidwerk/items.h"

namespace {

using pq3d::State;
using pq3d::testing::RegisteredPlugin;
namespace mesh = pq3d::mesh;

using MeshCreation = RegisteredPlugin;

// Reads the positions the engine stores for a mesh, so baked-in scale shows but the object's
// placement does not. The id must belong to a live mesh object, as nothing here checks it.
std::vector<std::array<float, 3>> Vertices(PqObjectId id) {
    std::vector<std::array<float, 3>> out;
    const auto* item = solidwerk::ItemOf(
        static_cast<SwMesh*>(reinterpret_cast<pq3d::ObjectExtra*>(GetPqObject(id)->info)->engineItem));
    for (const auto& vertex : item->vertices)
        out.push_back({vertex.position.x, vertex.position.y, vertex.position.z});
    return out;
}

// Covers the cleaning of stacked values on the way in and their packing on the way out, which are
// separate steps: clamping happens in ColorStack, rounding in the next creation row.
TEST_F(MeshCreation, ScaleAndColourStacksAreCleanedAndPackedTiesToEven) {
    mesh::ScaleStack(-2, 3, -0.0f);
    EXPECT_EQ(State().stacks.scale[0], 1.0f);
    EXPECT_EQ(State().stacks.scale[1], 3.0f);
    // Comparing with 0 could not tell -0.0 from 0.0, hence the look at the sign bit.
    EXPECT_TRUE(std::signbit(State().stacks.scale[2]));

    struct Case {
        float red, green, blue;
        uint32_t packed;
    };
    // Out-of-range channels, ties and NaN in turn. In the last row NaN gives 0, 1.5 goes to the
    // even 2, and 254.5 to the even 254, which is 0xFE.
    const Case cases[] = {
        {300, -5, 128.4f, 0xFF0080},
        {128.5f, 127.5f, 0.5f, 0x808000},  // ties go to the even neighbour
        {NAN, 1.5f, 254.5f, 0x0002FE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packed);
        mesh::ColorStack(c.red, c.green, c.blue);
        // The cube is needed because stacking a colour packs nothing by itself.
        const PqObjectId id = mesh::CubeCreate(10);
        // Stops the test here on failure, since the lines below read through the object's record.
        ASSERT_NE(id, 0u);
        EXPECT_EQ(State().packedColor, c.packed);
        // Checks that the packed word really reached the engine's triangles and not only the
        // shared state.
        EXPECT_EQ(solidwerk::ItemOf(static_cast<SwMesh*>(Extra(id).engineItem))->triangles[0].color,
                  c.packed);
    }
    // The top byte 0xAB must vanish without disturbing the other three.
    mesh::ColorStackPacked(static_cast<int32_t>(0xAB123456u));
    EXPECT_EQ(State().stacks.color[0], 0x12);
    EXPECT_EQ(State().stacks.color[1], 0x34);
    EXPECT_EQ(State().stacks.color[2], 0x56);
}

// Pins down when the colour is taken: at CreateEmpty, not at TriangleAdd.
TEST_F(MeshCreation, TrianglesTakeTheColourOfTheLatestCreationRow) {
    mesh::ColorStack(10, 20, 30);
    const PqObjectId id = mesh::CreateEmpty();
    mesh::ColorStack(200, 200, 200);  // not packed until the next creation row
    for (const float x : {0.0f, 1.0f, 0.0f}) mesh::VertexAdd(id, x, x == 0 ? 0.0f : 1.0f, 0);
    EXPECT_EQ(mesh::TriangleAdd(id, 0, 1, 2), 1);
    // 10, 20, 30 in hexadecimal are 0A, 14, 1E; the 200s stacked afterwards must not appear.
    EXPECT_EQ(solidwerk::ItemOf(static_cast<SwMesh*>(Extra(id).engineItem))->triangles[0].color, 0x0A141Eu);
}

// Runs every shape row through the same checks, so a new shape needs only a line in the table. The
// two entries marked false make the builder refuse its input.
TEST_F(MeshCreation, EveryShapeResetsTheStacksAndFailedOnesLeaveNoObject) {
    struct Case {
        const char* name;
        PqObjectId (*make)();
        bool built;
    };
    const Case cases[] = {
        {"cube", [] { return mesh::CubeCreate(10); }, true},
        {"rounded cube", [] { return mesh::ChamferCubeCreate(10, 2, 3); }, true},
        {"sphere", [] { return mesh::SphereCreate(5, 8, 8); }, true},
        {"geosphere", [] { return mesh::GeoSphereCreate(5, 1, 0); }, true},
        {"hemisphere", [] { return mesh::HemisphereCreate(5, 4, 8, 1); }, true},
        {"grid", [] { return mesh::GridCreate(10, 2, 3); }, true},
        {"quad", [] { return mesh::QuadCreate(10); }, true},
        {"billboard", [] { return mesh::BillboardCreate(10, 2); }, true},
        {"cylinder", [] { return mesh::CylinderCreate(5, 3, 10, 8); }, true},
        {"tube", [] { return mesh::TubeCreate(5, 3, 10, 8); }, true},
        {"torus", [] { return mesh::TorusCreate(10, 2, 8, 6); }, true},
        {"disk", [] { return mesh::DiskCreate(5, 8); }, true},
        {"ring", [] { return mesh::RingCreate(5, 3, 8); }, true},
        {"cube of size 0", [] { return mesh::CubeCreate(0); }, false},
        {"sphere of NaN", [] { return mesh::SphereCreate(NAN, 8, 8); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values away from the defaults, stacked anew for each case, so that a missing reset would
        // show.
        mesh::ScaleStack(2, 2, 2);
        mesh::ColorStack(1, 2, 3);
        // Shapes of earlier cases stay alive, so a failed one is checked against the count just
        // before it rather than against zero.
        const int32_t before = static_cast<int32_t>(Count());
        const PqObjectId id = c.make();
        EXPECT_EQ(id != 0, c.built);
        // The reset values are 1 for scale and 255 for colour, and they are expected after
        // failures as well.
        EXPECT_EQ(State().stacks.scale[0], 1.0f);
        EXPECT_EQ(State().stacks.color[0], 255.0f);
        if (c.built) {
            EXPECT_EQ(GetPqObject(id)->kind, pq3d::kKindMesh);
            EXPECT_GT(mesh::PolygonNumberGet(id), 0);
        } else {
            EXPECT_EQ(static_cast<int32_t>(Count()), before);
        }
    }
}

// A cube has six faces of two triangles, hence 12 polygons, and its 8 corners are shared between
// the faces.
TEST_F(MeshCreation, ShapeCountsAndSameShapes) {
    EXPECT_EQ(mesh::PolygonNumberGet(mesh::CubeCreate(10)), 12);
    EXPECT_EQ(mesh::VertexNumberGet(mesh::CubeCreate(10)), 8);
    EXPECT_EQ(Vertices(mesh::QuadCreate(7)), Vertices(mesh::GridCreate(7, 1, 1)));
    // Swapped tube radii must give identical vertices, as TubeCreate sorts them.
    EXPECT_EQ(Vertices(mesh::TubeCreate(10, 30, 40, 16)), Vertices(mesh::TubeCreate(30, 10, 40, 16)));
}

// The one shape failure that keeps the stacks: mode 3 is found invalid only after the mesh was
// built, and that exit does no reset.
TEST_F(MeshCreation, ABillboardOfAnUnknownModeIsDroppedWithoutAStackReset) {
    mesh::ScaleStack(2, 2, 2);
    mesh::ColorStack(9, 9, 9);
    EXPECT_EQ(mesh::BillboardCreate(10, 3), 0u);
    EXPECT_EQ(State().stacks.scale[0], 2.0f);
    EXPECT_EQ(State().stacks.color[0], 9.0f);
    // The object and its engine mesh were already joined by then, so this also covers the deletion
    // of a shape that was fully set up.
    EXPECT_EQ(Count(), 0u);
}

// Two cubes in a row show that a stacked placement is used once: the first gets it, the second
// sits at the origin unrotated.
TEST_F(MeshCreation, StackedPlacementWaitsForTheNextSetUpOnly) {
    mesh::PositionStack(1, 2, 3);
    mesh::RotationStack(0, 90, 0);
    const PqObjectId first = mesh::CubeCreate(10);
    const PqObjectId second = mesh::CubeCreate(10);
    const auto* firstItem = solidwerk::ItemOf(static_cast<SwMesh*>(Extra(first).engineItem));
    const auto* secondItem = solidwerk::ItemOf(static_cast<SwMesh*>(Extra(second).engineItem));
    EXPECT_EQ(firstItem->modelPosition.x, 1.0f);
    EXPECT_EQ(firstItem->modelPosition.z, 3.0f);
    EXPECT_EQ(firstItem->modelAngles.y, 90.0f);
    EXPECT_EQ(secondItem->modelPosition.x, 0.0f);
    EXPECT_EQ(secondItem->modelAngles.y, 0.0f);
}

// Follows the one-time mode word through two set-ups, the first with a word left over from
// elsewhere and the second with the default.
TEST_F(MeshCreation, TheNextSetUpTakesTheModeWordAnImmediateDisplayLeft) {
    State().meshMode = 0x700023;  // what an immediate primitive display leaves
    const PqObjectId first = mesh::CubeCreate(10);
    // 0x700023 comes apart as 0x700000 for rendering, 3 for shading and 0x20 for culling.
    EXPECT_EQ(mesh::RenderModeGet(first), 0x700000);
    EXPECT_EQ(mesh::ShadeModeGet(first), 3);
    EXPECT_EQ(mesh::CullModeGet(first), 0x20);
    // The first set-up has already put the default back, which the second cube then reads as
    // render mode 0x7F00000.
    EXPECT_EQ(State().meshMode, 0x7F00023u);
    EXPECT_EQ(mesh::RenderModeGet(mesh::CubeCreate(10)), 0x7F00000);
}

TEST_F(MeshCreation, TheStackResetPutsTheInitialPivotBackAtTheOrigin) {
    SetMeshInitialPivot(50, 50, 50);
    pq3d::ResetCreationStacks();
    // Calls the engine's builder directly. The plug-in's own CubeCreate zeroes the initial pivot
    // itself and would hide a reset that failed to.
    SwMesh* engineMesh = CubeCreate(10, State().stacks.scale, 0, 0);
    const auto& vertices = solidwerk::ItemOf(engineMesh)->vertices;
    // A cube of size 10 around the origin reaches 5 each way; a pivot left at 50 would push
    // vertices beyond that.
    for (const auto& vertex : vertices) EXPECT_LE(std::fabs(vertex.position.x), 5.0f);
    // This mesh has no manager object whose destructor could free it.
    DeleteMesh(engineMesh);
}

// Walks one mesh through the whole sequence of create, fill and Generate, then a second one that
// the engine refuses.
TEST_F(MeshCreation, UserBuiltMeshesAreCheckedByGenerate) {
    mesh::ScaleStack(2, 1, 1);
    const PqObjectId id = mesh::CreateEmpty();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(mesh::VertexAdd(id, 1, 0, 0), 1);
    EXPECT_EQ(mesh::VertexAdd(id, 0, 1, 0), 1);
    EXPECT_EQ(mesh::VertexAdd(id, 0, 0, 0), 1);
    EXPECT_EQ(Vertices(id)[0][0], 2.0f);  // the stacked scale applies
    EXPECT_EQ(mesh::TriangleAdd(id, 0, 1, 2), 1);
    // Extreme channels must neither fail the call nor make Generate refuse the mesh.
    EXPECT_EQ(mesh::VertexColorSet(id, 0, 1e10f, NAN, 300), 1);
    EXPECT_EQ(mesh::Generate(id), 1);
    // The scale survived all the vertex calls and is reset only by Generate.
    EXPECT_EQ(State().stacks.scale[0], 1.0f);
    EXPECT_EQ(mesh::VertexAdd(0, 1, 1, 1), 0);

    // A triangle naming a vertex that is not there: the engine refuses the
    // mesh and the object goes.
    const PqObjectId bad = mesh::Create(2, 0);
    // Accepted although vertex 5 does not exist, because corners are checked later.
    EXPECT_EQ(mesh::TriangleAdd(bad, 0, 1, 5), 1);
    EXPECT_EQ(mesh::Generate(bad), 0);
    EXPECT_EQ(GetPqObject(bad), nullptr);
    // The id is dead by now, and calling again must be harmless.
    EXPECT_EQ(mesh::Generate(bad), 0);
}

// Writes a one-triangle mesh file, then checks what Load takes from the stacks, what it leaves
// waiting and what a failed load keeps.
TEST_F(MeshCreation, LoadedMeshesIgnoreTheStackedPositionAndMissingNamesChangeNothing) {
    const auto folder = meshfetch::testing::NewTemporaryFolder("pq3d_load_");
    meshfetch::MshFile file;
    file.mesh.name = "tri";
    // Three vertices, three floats each: the origin, 1 along x and 1 along y.
    file.mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    file.mesh.triangles.resize(1);
    file.mesh.triangles[0].corners[1] = 1;
    file.mesh.triangles[0].corners[2] = 2;
    const std::vector<uint8_t> bytes = meshfetch::WriteMsh(file);
    const std::string path = (folder / "tri.msh").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    mesh::PositionStack(1, 2, 3);
    mesh::ScaleStack(2, 2, 2);
    // The missing file is tried first, while the stacks are still filled, so the next line can
    // show that nothing was reset.
    EXPECT_EQ(mesh::Load((folder / "missing.msh").string().c_str()), 0u);
    EXPECT_EQ(State().stacks.scale[0], 2.0f);

    const PqObjectId loaded = mesh::Load(path.c_str());
    ASSERT_NE(loaded, 0u);
    EXPECT_EQ(State().stacks.scale[0], 1.0f);
    EXPECT_STREQ(mesh::NameGet(loaded), "tri");
    // The second vertex has x = 1 in the file and reads 2 under the stacked factor.
    EXPECT_EQ(Vertices(loaded)[1][0], 2.0f);
    EXPECT_EQ(mesh::PositionXGet(loaded), 0.0f);
    const PqObjectId cube = mesh::CubeCreate(10);
    // The position stacked before both loads is still waiting and goes to this cube.
    EXPECT_EQ(mesh::PositionXGet(cube), 1.0f);
    EXPECT_EQ(mesh::PositionZGet(cube), 3.0f);
    std::filesystem::remove_all(folder);
}

}  // namespace
