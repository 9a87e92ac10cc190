// Mesh objects through their handlers and callbacks: the rotation
// matrices against their formulas, the per-frame update with and without
// the node-only flag, visibility, textures, children, and the importer's
// mesh callbacks.
#include "plugins/pq3d/mesh_object.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugins/pq3d/mesh_handlers.h"
#include "plugins/pq3d/testing/registered_plugin.h"
#include "sequencer/sequencer.h"
#include "solidwerk/items.h"

namespace {

using pq3d::testing::RegisteredPlugin;
namespace mesh = pq3d::mesh;

using Matrix = std::array<std::array<double, 3>, 3>;

// The sum is built up with +=, so the result has to start zeroed.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) out[i][j] += a[i][k] * b[k][j];
        }
    }
    return out;
}

// Rz(roll) Ry(yaw) Rx(pitch), composed from the three plain rotations.
Matrix Composed(double pitch, double yaw, double roll) {
    // Works in double with its own value of pi, so the expected matrices do not depend on the
    // plug-in's single-precision constant.
    const double d = 3.14159265358979 / 180;
    const double p = pitch * d, y = yaw * d, r = roll * d;
    const Matrix rx = {{{1, 0, 0}, {0, std::cos(p), -std::sin(p)}, {0, std::sin(p), std::cos(p)}}};
    const Matrix ry = {{{std::cos(y), 0, std::sin(y)}, {0, 1, 0}, {-std::sin(y), 0, std::cos(y)}}};
    const Matrix rz = {{{std::cos(r), -std::sin(r), 0}, {std::sin(r), std::cos(r), 0}, {0, 0, 1}}};
    // With column vectors the rightmost factor acts first: pitch, then yaw, then roll.
    return Multiply(rz, Multiply(ry, rx));
}

// Compares only the 3 x 3 part; the position column is left to the tests that set one. The
// tolerance of 1e-5 covers the gap between the float result and the double expectation.
void ExpectRotation(const float m[3][4], const Matrix& want) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], want[i][j], 1e-5) << "row " << i << " column " << j;
    }
}

TEST(MeshRotation, AnglesComposeRollYawPitch) {
    // The 90 degree rows turn one axis each, so a wrong sign or swapped axis shows up alone. The
    // last two mix all three axes, where a wrong order of multiplication would show, and go beyond
    // a half turn and below zero.
    const float angles[][3] = {{0, 0, 0}, {90, 0, 0}, {0, 90, 0}, {0, 0, 90}, {30, 45, 60}, {-120, 200, 15}};
    for (const auto& a : angles) {
        SCOPED_TRACE(::testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        float m[3][4] = {};
        pq3d::EulerRotation(a[0], a[1], a[2], m);
        ExpectRotation(m, Composed(a[0], a[1], a[2]));
    }
}

TEST(MeshRotation, QuaternionsScaleByTheirNorm) {
    const float half = std::sqrt(0.5f);
    struct Case {
        float q[4];
        Matrix want;
    };
    // The first row takes the exact identity shortcut, the others the general formula. For the
    // second, the norm is 0.5 + 0.5 = 1 and s is 2, so m[0][0] is 1 - 2 * 0.5 = 0 and m[0][1] is 2
    // * (0 - 0.5) = -1.
    const Case cases[] = {
        {{0, 0, 0, 1}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {{0, 0, half, half}, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}},  // 90 degrees about z
        {{0, 0, 2, 0}, {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}},       // not of length 1: 180 about z
        {{0, 0, 0, 0}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},         // a zero sum takes s = 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.q[0] << " " << c.q[1] << " " << c.q[2] << " " << c.q[3]);
        float m[3][4] = {};
        pq3d::QuaternionRotation(c.q, m);
        ExpectRotation(m, c.want);
    }
}

using MeshObjects = RegisteredPlugin;

// The first checks run with no RunFrame after the setters, so they also require RotationSet and
// PositionSet to bring the node up to date themselves.
TEST_F(MeshObjects, TheUpdateWritesTheNodeFromAnglesOrQuaternionAndPosition) {
    const PqObjectId id = mesh::CubeCreate(10);
    ASSERT_NE(id, 0u);
    mesh::RotationSet(id, 30, 45, 60);
    mesh::PositionSet(id, 1, 2, 3);
    const SwMesh* engineMesh = ItemOf<SwMesh>(id);
    ExpectRotation(engineMesh->node, Composed(30, 45, 60));
    EXPECT_EQ(engineMesh->node[0][3], 1.0f);
    EXPECT_EQ(engineMesh->node[1][3], 2.0f);
    EXPECT_EQ(engineMesh->node[2][3], 3.0f);

    // A sequence that drives the rotation as a quaternion sets the flag.
    PqObject* object = Object(id);
    // Flag and rotation words are written straight into the object, past the handlers, so a frame
    // has to run before the node follows.
    object->flags |= pq3d::kMeshQuaternion;
    const float half = std::sqrt(0.5f);
    object->rotation[0] = 0;
    object->rotation[1] = 0;
    object->rotation[2] = half;
    object->rotation[3] = half;
    RunFrame();
    ExpectRotation(engineMesh->node, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}});
    // The getters hand out the raw rotation words even when these hold a quaternion: the roll word
    // reads 0.7071, not 90 degrees. The 9s show that RotationGet really writes all three
    // variables.
    EXPECT_EQ(mesh::RotationPitchGet(id), 0.0f);
    EXPECT_EQ(mesh::RotationRollGet(id), 0.0f);
    float x = 9, y = 9, z = 9;
    mesh::RotationGet(id, &x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, half);
}

// The engine mesh gets pivot 1 before the flag is set. Record and object are then changed behind
// its back to pivot 7 and colour 10, and the update that PositionSet causes may pass on the
// position only.
TEST_F(MeshObjects, ANodeOnlyMeshMovesButKeepsItsPivotAndColour) {
    const PqObjectId id = mesh::CubeCreate(10);
    SwMesh* engineMesh = ItemOf<SwMesh>(id);
    mesh::PivotSet(id, 1, 2, 3);
    engineMesh->flags |= kSwMeshNodeOnly;
    auto& pivot = pq3d::ClassFields<pq3d::MeshFields>(Extra(id)).pivot;
    pivot[0] = 7;
    Object(id)->color[0] = 10;
    mesh::PositionSet(id, 5, 0, 0);
    EXPECT_EQ(engineMesh->node[0][3], 5.0f);
    EXPECT_EQ(GetMeshPivot(engineMesh)[0], 1.0f);
    EXPECT_EQ(GetMaterialColor(GetMeshDefaultMaterial(engineMesh), 1)[0], 255.0f);

    // Nothing is set again here: the values waiting in the record and the object must reach the
    // engine mesh in the first frame without the flag.
    engineMesh->flags &= ~static_cast<uint32_t>(kSwMeshNodeOnly);
    RunFrame();
    EXPECT_EQ(GetMeshPivot(engineMesh)[0], 7.0f);
    EXPECT_EQ(GetMaterialColor(GetMeshDefaultMaterial(engineMesh), 1)[0], 10.0f);
}

// Hide is called with 5, yet the object's word must read 1, because MeshUpdate hides for exactly 1
// and would show the mesh again for a stored 5. Two frames run so that an update undoing the state
// would be noticed.
TEST_F(MeshObjects, HideStaysAcrossFramesAndZeroShows) {
    const PqObjectId hidden = mesh::CubeCreate(10);
    const PqObjectId shown = mesh::CubeCreate(10);
    mesh::Hide(hidden, 5);
    mesh::Hide(shown, 5);
    mesh::Hide(shown, 0);
    RunFrame();
    RunFrame();
    EXPECT_EQ(IsHiddenMesh(ItemOf<SwMesh>(hidden)), 1);
    EXPECT_EQ(Object(hidden)->hidden, 1);
    EXPECT_EQ(IsHiddenMesh(ItemOf<SwMesh>(shown)), 0);
    EXPECT_EQ(Object(shown)->hidden, 0);
}

// Each getter must cope with a handle whose object is gone. Those that return a value give a fixed
// one, which is not zero for the three modes.
TEST_F(MeshObjects, DeadHandlesGiveTheNeutralValues) {
    const PqObjectId id = mesh::CubeCreate(10);
    mesh::Kill(id);
    EXPECT_EQ(GetPqObject(id), nullptr);
    EXPECT_EQ(mesh::ShadeModeGet(id), 3);
    EXPECT_EQ(mesh::CullModeGet(id), 32);
    EXPECT_EQ(mesh::RenderModeGet(id), 0x700000);
    EXPECT_EQ(mesh::PositionXGet(id), 0.0f);
    EXPECT_EQ(mesh::PolygonNumberGet(id), 0);
    EXPECT_EQ(mesh::NameGet(id), nullptr);
    float x = 4;
    // One variable stands in for all three outputs, so a write to any of them would change the 4.
    mesh::PivotGet(id, &x, &x, &x);
    EXPECT_EQ(x, 4.0f);  // variables left as they were
}

// The stacked position is added when reading, not stored in the object: PositionSet writes 10, 20,
// 30 and the reads give 10 + 1, 20 + 2 and 30 + 3. The second read of y is again 22, so reading
// neither uses up the stack nor adds it twice.
TEST_F(MeshObjects, PositionGetAddsTheStackedModelPosition) {
    mesh::PositionStack(1, 2, 3);
    const PqObjectId id = mesh::CubeCreate(10);
    mesh::PositionSet(id, 10, 20, 30);
    float x = 0, y = 0, z = 0;
    mesh::PositionGet(id, &x, &y, &z);
    EXPECT_EQ(x, 11.0f);
    EXPECT_EQ(y, 22.0f);
    EXPECT_EQ(z, 33.0f);
    EXPECT_EQ(mesh::PositionYGet(id), 22.0f);
}

TEST_F(MeshObjects, TexturesTakeSlotsZeroToTwoAndHoldTheirPicture) {
    const PqObjectId id = mesh::CubeCreate(10);
    SwMaterial* material = GetMeshDefaultMaterial(ItemOf<SwMesh>(id));
    const PqObjectId picture = CreateSurfaceObject(4, 4);
    // Slot 3 exists in the material but the handler must refuse it, and must not put the picture
    // into another slot instead.
    mesh::TextureSetSlot(id, 3, picture);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(GetMaterialTexture(material, slot)->image, nullptr);

    mesh::TextureSetSlot(id, 0, picture);
    mesh::TextureSetSlot(id, 1, picture);
    // Setting slot 1 after slot 0 leaves slot 0 empty again, with neither image nor picture id, so
    // the picture sits in one slot only.
    EXPECT_EQ(GetMaterialTexture(material, 0)->image, nullptr);
    EXPECT_EQ(GetMaterialTexture(material, 0)->pictureObject, 0u);
    // The slot points at the picture object's own record rather than at a copy, which is why the
    // picture has to outlive its use by the mesh.
    EXPECT_EQ(GetMaterialTexture(material, 1)->image, GetPqObject(picture)->info);
    EXPECT_EQ(GetMaterialTexture(material, 1)->mode, 1);

    // The mesh holds the picture: deleting it only marks it until the
    // mesh goes.
    DeletePqObject(picture);
    EXPECT_NE(GetPqObject(picture), nullptr);
    // Killing the mesh runs its destructor, which gives up the last reference through
    // ReleaseTexturePicture, and the picture marked for deletion goes with it.
    mesh::Kill(id);
    EXPECT_EQ(GetPqObject(picture), nullptr);
}

// Checks the parent and child links, without drawing anything. Attaching a mesh to itself must
// leave its child list empty, since a mesh that is its own child would make a walk over the
// children endless.
TEST_F(MeshObjects, AChildDrawsWithItsParentOnlyAndNeverWithItself) {
    const PqObjectId parent = mesh::CubeCreate(10);
    const PqObjectId child = mesh::CubeCreate(10);
    mesh::ChildAttach(parent, parent);
    EXPECT_TRUE(solidwerk::ItemOf(ItemOf<SwMesh>(parent))->children.empty());
    mesh::ChildAttach(parent, child);
    EXPECT_EQ(solidwerk::ItemOf(ItemOf<SwMesh>(child))->parent, solidwerk::ItemOf(ItemOf<SwMesh>(parent)));
    mesh::ChildDetach(parent, child);
    EXPECT_EQ(solidwerk::ItemOf(ItemOf<SwMesh>(child))->parent, nullptr);
}

TEST_F(MeshObjects, ImportedMeshesTakeTheirCallbacksFromTheFlags) {
    SwMesh* engineMesh = CreateMesh(3, 1, 0x123456);
    SetMeshTriPolygon(engineMesh, 0, 0, 1, 2, 0x123456, 0);
    // In 0x80000001 bit 0 asks for the update callback and the top bit for a sequence; 0x2 is not
    // set, so no render callback is added.
    ASSERT_EQ(pq3d::ImportedMeshCreated(engineMesh, static_cast<int32_t>(0x80000001u)), 1);
    // The callback returns only 1 or 0, so the new object is found through the back link that
    // SetMeshPqObject stored in the engine mesh.
    const PqObjectId id = GetMeshPqObject(engineMesh);
    const PqObject* object = GetPqObject(id);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->kind, pq3d::kKindMesh);
    EXPECT_EQ(object->flags & 0x300u, 0x300u);
    EXPECT_EQ(object->rotation[3], 1.0f);
    EXPECT_EQ(object->color[1], 255.0f);
    EXPECT_NE(KfSequenceGetFromContext(id), 0u);  // the top bit gave it a sequence
    // The move reaches the node of an imported mesh just as it does for one made by a handler.
    mesh::PositionSet(id, 4, 0, 0);
    EXPECT_EQ(engineMesh->node[0][3], 4.0f);

    SwMesh* hiddenMesh = CreateMesh(3, 1, 0);
    // Flags 0 ask for no callback and no sequence, yet the object must still be made, linked to
    // its mesh and marked hidden.
    ASSERT_EQ(pq3d::ImportedHiddenMeshCreated(hiddenMesh, 0), 1);
    EXPECT_EQ(GetPqObject(GetMeshPqObject(hiddenMesh))->hidden, 1);
    EXPECT_EQ(KfSequenceGetFromContext(GetMeshPqObject(hiddenMesh)), 0u);
}

}  // namespace
