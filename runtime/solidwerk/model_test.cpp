// The data model: meshes built by hand with their index checks, placement
// matrices, materials, scenes with their searches and counts, and the way a
// deleted item leaves everything that referred to it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "solidwerk/items.h"
#include "solidwerk/math3d.h"
#include "solidwerk/solidwerk.h"

namespace {

using solidwerk::ItemOf;
using solidwerk::Mat34;
using solidwerk::Vec3;

// The tolerance of 1e-5 absorbs float rounding, such as a cosine of 90 degrees that is not exactly
// zero. The row and column in the message tell which of the twelve entries is off.
void ExpectMatrix(const Mat34& m, const float (&want)[3][4]) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(m.m[i][j], want[i][j], 1e-5) << "at " << i << ", " << j;
    }
}

TEST(Matrices, MatchHandComputedValues) {
    // Rz(90) * Ry(0) * Rx(90): x -> y, y -> z, z -> x.
    ExpectMatrix(solidwerk::RotationFromDegrees(90, 0, 90), {{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}});
    // Yaw 90 turns z onto x.
    ExpectMatrix(solidwerk::RotationFromDegrees(0, 90, 0), {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}});
    // Half a turn about y as a quaternion of length 2.
    const float q[4] = {0, 2, 0, 0};
    // The elements are in x, y, z, w order and the length must be divided out. Without that the
    // first entry would be 1 - 2 * (2 * 2) = -7 instead of -1.
    ExpectMatrix(solidwerk::RotationFromQuaternion(q), {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}});
    const float zero[4] = {0, 0, 0, 0};
    // A zero quaternion has no length to divide by, so the result has to be the identity and not a
    // matrix of NaNs.
    ExpectMatrix(solidwerk::RotationFromQuaternion(zero), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}});

    Mat34 affine = solidwerk::RotationFromDegrees(10, 20, 30);
    affine.m[0][3] = 4;
    affine.m[1][3] = -2;
    // Scaling a single entry means the 3x3 part is no longer a pure rotation. An Inverse that
    // merely transposed it would fail the check below.
    affine.m[0][0] *= 3;
    const Mat34 product = affine * solidwerk::Inverse(affine);
    ExpectMatrix(product, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}});
}

TEST(Matrices, LookAtPutsTheTargetAheadOnTheForwardRow) {
    const float eye[3] = {0, 0, -10}, target[3] = {0, 0, 0};
    float m[12];
    // The function fills the caller's array and returns that same pointer.
    ASSERT_EQ(CreateLookAtMatrix(m, eye, target), m);
    const float want[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 10}};
    // The twelve floats are three rows of four: right, up and forward, each followed by its
    // translation. The last entry is -Dot(forward, eye) = 10, so the target ends up at camera z =
    // 10.
    ExpectMatrix(Mat34::FromArray(*reinterpret_cast<const float(*)[3][4]>(m)), want);
    // Looking straight down still gives a right-handed orthonormal basis.
    const float above[3] = {0, 10, 0};
    // The view direction is now parallel to the y axis, where a cross product with a y up vector
    // has no length, so the basis needs another way to pick its right vector.
    CreateLookAtMatrix(m, above, target);
    const Vec3 right{m[0], m[1], m[2]}, up{m[4], m[5], m[6]}, forward{m[8], m[9], m[10]};
    EXPECT_NEAR(solidwerk::Dot(forward, Vec3{0, -1, 0}), 1, 1e-6);
    EXPECT_NEAR(solidwerk::Length(right), 1, 1e-6);
    EXPECT_NEAR(solidwerk::Dot(solidwerk::Cross(right, up), forward), 1, 1e-6);
}

TEST(Matrices, MeshPlacementTurnsAboutThePivotAndChildrenFollowParents) {
    SwMesh* parent = CreateMesh(1, 0, 0);
    SwMesh* child = CreateMesh(1, 0, 0);
    SetMeshModelPosition(parent, 10, 0, 0);
    SetMeshModelAngles(parent, 0, 0, 90);  // roll: x -> y
    SetMeshPivot(parent, 1, 0, 0);
    parent->node[1][3] = 5;  // the node matrix's translation
    const Vec3 p = solidwerk::WorldTransform(*ItemOf(parent)).Apply({2, 0, 0});
    // (2,0,0) - pivot = (1,0,0), rolled (0,1,0), + pivot + model position + node = (11, 6, 0).
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.y, 6, 1e-5);
    // The position reported is where the pivot lands: (1,0,0) - pivot = 0, then + pivot + model
    // position + node = (11, 5, 0). The mesh's own origin would land at (11, 4, 0).
    const float* where = GetMeshPosition(parent);
    EXPECT_NEAR(where[0], 11, 1e-5);
    EXPECT_NEAR(where[1], 5, 1e-5);

    AttachChildToNode(parent, child);
    SetMeshModelPosition(child, 2, 0, 0);
    // The child's origin sits at (2,0,0) in the parent's space, so it takes the same path as the
    // point tested above and ends at (11, 6, 0).
    const Vec3 c = solidwerk::WorldTransform(*ItemOf(child)).Apply({0, 0, 0});
    EXPECT_NEAR(c.x, 11, 1e-5);  // the child's x became the parent's y
    EXPECT_NEAR(c.y, 6, 1e-5);
    EXPECT_EQ(IsMeshAssigned(child), 1);
    AttachChildToNode(child, parent);  // would make a loop
    EXPECT_EQ(ItemOf(parent)->parent, nullptr);
    DeleteMesh(parent);
    // The parent's deletion has to clear the child's link, or the child's next world transform
    // would follow a pointer to a freed mesh.
    EXPECT_EQ(ItemOf(child)->parent, nullptr);
    EXPECT_EQ(IsMeshAssigned(child), 0);
    DeleteMesh(child);
}

TEST(Meshes, IgnoreOutOfRangeIndexesAndValidateCorners) {
    SwMesh* mesh = CreateMesh(2, 1, 0xFF0000);
    ASSERT_NE(mesh, nullptr);
    // Two vertices and one triangle exist from the start, so the appended vertex gets index 2, and
    // AddMeshVertex returns that index.
    EXPECT_EQ(AddMeshVertex(mesh, 1, 2, 3), 2);
    EXPECT_EQ(mesh->vertexCount, 3);
    SetMeshVertex(mesh, 3, 9, 9, 9);   // past the end
    SetMeshVertex(mesh, -1, 9, 9, 9);  // before the start
    SetMeshVertex(mesh, 1, 1, 0, 0);
    SetMeshVertexColor(mesh, 7, 1, 2, 3);
    SetMeshTriPolygon(mesh, 1, 0, 1, 2, 0, 0);
    SetMeshTriTexCoords(mesh, 5, 0, 0, 0, 0, 0, 0);
    SetMeshFaceSmoothG(mesh, -3, 1);
    EXPECT_EQ(GetMeshFaceSmoothG(mesh, 4), 0);
    // The value 9 appears only in the two refused writes, so finding it would mean that one of
    // them had reached a vertex.
    for (const auto& v : ItemOf(mesh)->vertices) EXPECT_NE(v.position.x, 9);
    EXPECT_EQ(mesh->polygonCount, 1);

    // The preset triangle (0, 0, 0) is valid; a corner past the vertices is not.
    EXPECT_EQ(AddMeshTriPolygon(mesh, 0, 1, 3, 0, 0), 1);
    // Corner 3 is one past the last vertex, index 2. AddMeshTriPolygon takes it without complaint,
    // and it is ValidateMesh that rejects it. The handle must not be used or deleted after this.
    EXPECT_EQ(ValidateMesh(mesh, 0), nullptr);  // and the mesh is gone

    SwMesh* good = CreateMesh(0, 0, 0);
    EXPECT_EQ(ValidateMesh(good, 0), nullptr);  // nothing to draw
    good = CreateMesh(0, 0, 0);
    AddMeshVertex(good, 0, 0, 0);
    AddMeshVertex(good, 1, 0, 0);
    AddMeshVertex(good, 0, 1, 0);
    AddMeshTriPolygon(good, 0, 1, 2, 0, 0);
    EXPECT_EQ(ValidateMesh(good, 0), good);
    DeleteMesh(good);
    EXPECT_EQ(CreateMesh(-1, 0, 0), nullptr);
    EXPECT_EQ(CreateMesh(kSwMaxVertices + 1, 0, 0), nullptr);
}

TEST(Meshes, SmoothingGroupsDecideWhichFacesBlendTheirNormals) {
    // Two faces folded along the edge 0-1 at a right angle.
    SwMesh* mesh = CreateMesh(0, 0, 0);
    // Vertex 0 is the origin and the others lie on the y, x and z axes. The first face's normal is
    // y cross x = -z and the second's is z cross y = -x.
    AddMeshVertex(mesh, 0, 0, 0);
    AddMeshVertex(mesh, 0, 1, 0);
    AddMeshVertex(mesh, 1, 0, 0);
    AddMeshVertex(mesh, 0, 0, 1);
    AddMeshTriPolygon(mesh, 0, 1, 2, 0, 0);  // normal -z
    AddMeshTriPolygon(mesh, 0, 3, 1, 0, 0);  // normal -x
    ActivateMesh(mesh);
    // Without a shared group the corner keeps its own face's normal, although both faces use
    // vertex 0.
    EXPECT_NEAR(ItemOf(mesh)->cornerNormals[0].z, -1, 1e-6);
    SetMeshFaceSmoothG(mesh, 0, 1);
    // Groups are bit masks, and 1 and 3 have bit 0 in common, so the two faces blend without
    // having equal values.
    SetMeshFaceSmoothG(mesh, 1, 3);
    ActivateMesh(mesh);
    // The sum of the face normals (0,0,-1) and (-1,0,0) has length sqrt(2), so each component
    // becomes -0.7071 after normalizing.
    const Vec3 n = ItemOf(mesh)->cornerNormals[0];
    EXPECT_NEAR(n.x, -std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(n.z, -std::sqrt(0.5f), 1e-6);
    DeleteMesh(mesh);
}

TEST(Meshes, MaterialSlotsAndFaceMaterials) {
    SwMesh* mesh = CubeCreate(2, nullptr, 0, 0);
    SwMaterial base{};
    SwMaterial* red = CreateMaterial(&base);
    std::strcpy(red->name, "red");
    EXPECT_EQ(GetMaterial(mesh, 0), GetMeshDefaultMaterial(mesh));
    // The arguments after the material are the first face and the number of faces, so faces 10 and
    // 11, the last two of the cube's twelve, get slot 2.
    SetFaceMaterial(mesh, 2, red, 10, 2);
    EXPECT_EQ(GetFaceMaterial(mesh, 10, 0), red);
    EXPECT_EQ(GetFaceMaterial(mesh, 11, 0), red);
    // The last argument decides what a face without a material of its own reports: null for 0, the
    // mesh's default material for 1.
    EXPECT_EQ(GetFaceMaterial(mesh, 9, 0), nullptr);
    EXPECT_EQ(GetFaceMaterial(mesh, 9, 1), GetMeshDefaultMaterial(mesh));
    SetFaceMaterial(mesh, 3, red, 11, 2);  // runs past the last face: nothing
    EXPECT_EQ(GetMaterial(mesh, 3), nullptr);
    // Adding the two numbers in 32 bits would overflow, and a wrapped sum of -2 would pass a plain
    // comparison with the face count.
    SetFaceMaterial(mesh, 3, red, 2147483647, 2147483647);
    EXPECT_EQ(GetMaterialByName(mesh, "red"), red);
    DeleteMaterial(red);  // leaves the slot it was in
    EXPECT_EQ(GetFaceMaterial(mesh, 10, 0), nullptr);
    EXPECT_EQ(GetMaterial(mesh, kSwMeshMaterialSlots), nullptr);
    DeleteMesh(mesh);
}

TEST(Materials, CheckSlotsAndCopyTheTemplateWithoutItsTextures) {
    SwMaterial base{};
    base.alphaLevel = 77;
    PqObjectInfo picture{};
    base.textures[0].image = &picture;
    base.object = 9;
    SwMaterial* material = CreateMaterial(&base);
    EXPECT_EQ(GetMaterialAlphaLevel(material), 77);
    // The copied material starts without images, so it never refers to the picture the template
    // pointed at. The object number is not carried over either.
    EXPECT_EQ(GetMaterialTexture(material, 0)->image, nullptr);
    EXPECT_EQ(GetMaterialPqObject(material), 0);
    SetMaterialColor(material, 7, 1, 2, 3);
    EXPECT_EQ(GetMaterialColor(material, 7), nullptr);
    // Texture slots run from 0 to 3, so 4 is refused with null.
    EXPECT_EQ(SetMaterialTexture(material, 4, &picture, 1), nullptr);
    SwTexture* slot = SetMaterialTexture(material, 3, &picture, 2);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->mode, 2);
    // A null image empties the slot, but the call still succeeds and returns the slot.
    EXPECT_EQ(SetMaterialTexture(material, 3, nullptr, 1), slot);
    EXPECT_EQ(slot->image, nullptr);
    SetMaterialAlphaLevel(material, 900);
    EXPECT_EQ(GetMaterialAlphaLevel(material), 255);
    DeleteMaterial(material);
}

TEST(Scenes, CountSearchAndForgetDeletedItems) {
    SwScene* scene = CreateScene();
    SwMesh* a = CubeCreate(1, nullptr, 0, 0);
    SwMesh* b = CubeCreate(1, nullptr, 0, 0);
    std::strcpy(b->name, "Box01");
    EXPECT_EQ(AssignMeshToScene(scene, a, 1), a);
    EXPECT_EQ(AssignMeshToScene(scene, b, 1), b);
    EXPECT_EQ(AssignMeshToScene(scene, b, 1), b);  // once only
    EXPECT_EQ(GetSceneNumberOfMeshes(scene), 2);
    // Indexes follow the order of assignment: a is 0 and b is 1.
    EXPECT_EQ(SearchMeshByIndex(scene, 1), b);
    EXPECT_EQ(SearchMeshByIndex(scene, 2), nullptr);
    EXPECT_EQ(SearchMeshByIndex(scene, -1), nullptr);
    EXPECT_EQ(SearchMeshByName(scene, "Box01"), b);
    // Names are compared with regard to case.
    EXPECT_EQ(SearchMeshByName(scene, "box01"), nullptr);
    EXPECT_EQ(IsMeshAssignedToScene(a), 1);

    const float p[3] = {0, 0, 0}, color[3] = {1, 1, 1};
    SwLight* light = CreateOmniLight(p, color, 1, 100, 250, static_cast<uint32_t>(kSwLightOmni));
    SwCamera* camera = CreateCamera(p, p, 0, 60, 10);
    std::strcpy(camera->name, "Cam");
    AssignLightToScene(scene, light, 1);
    // The light is now in two lists, the scene's and the mesh's, and its deletion must clear both.
    AssignLightToMesh(light, a);
    AssignCameraToScene(scene, camera);
    // The active camera is held apart from the scene's camera list, so both are checked after the
    // deletion.
    SetActiveSceneCamera(scene, camera);
    EXPECT_EQ(SearchCameraByName(scene, "Cam"), camera);
    EXPECT_EQ(SearchLightByIndex(scene, 0), light);
    SwMaterial base{};
    SwMaterial* material = CreateMaterial(&base);
    AssignMaterialToScene(scene, material);
    EXPECT_EQ(GetSceneNumberOfMaterials(scene), 1);

    // These three are deleted while still assigned, so each deletion has to find the references to
    // its item by itself.
    DeleteLight(light);
    DeleteCamera(camera);
    DeleteMaterial(material);
    EXPECT_EQ(GetSceneNumberOfLights(scene), 0);
    EXPECT_TRUE(ItemOf(a)->lights.empty());
    EXPECT_EQ(GetSceneNumberOfCameras(scene), 0);
    EXPECT_EQ(GetActiveSceneCamera(scene), nullptr);
    EXPECT_EQ(GetSceneNumberOfMaterials(scene), 0);

    DeleteMesh(a);
    EXPECT_EQ(GetSceneNumberOfMeshes(scene), 1);
    RemoveMeshFromScene(scene, b, 1);  // the scene never frees the mesh
    EXPECT_EQ(IsMeshAssignedToScene(b), 0);
    // Reading the mesh after its removal shows that it still exists: 12 is six sides of two
    // triangles.
    EXPECT_EQ(b->polygonCount, 12);
    AssignMeshToScene(scene, b, 1);
    DeleteScene(scene);
    EXPECT_EQ(IsMeshAssignedToScene(b), 0);
    // Deleting the scene only detached the mesh, so its creator still has to delete it.
    DeleteMesh(b);
}

TEST(Viewports, CreationCapsAndDeletionDetaches) {
    std::vector<uint32_t> pixels(16);
    EXPECT_EQ(CreateViewport(nullptr, 4, 4, 0, 0), nullptr);
    EXPECT_EQ(CreateViewport(pixels.data(), 0, 4, 0, 0), nullptr);
    EXPECT_EQ(CreateViewport(pixels.data(), kSwMaxViewportSide + 1, 1, 0, 0), nullptr);
    SwViewport* viewport = CreateViewport(pixels.data(), 4, 4, 0, 0);
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->flags, static_cast<uint32_t>(kSwViewportClear | kSwViewportDepth | kSwViewportClearDepth));
    const float* scissor = GetViewportScissor(viewport);
    EXPECT_EQ(scissor[1], 4.0f);
    SetViewportType(viewport, 1);
    EXPECT_NE(viewport->flags & kSwViewportOwnBuffer, 0u);
    // State 2 sets the four-sample flag and provides the extra buffer. State 0 takes back both.
    SetViewportSuperSampleState(viewport, 2);
    EXPECT_NE(viewport->flags & kSwViewportSuperSample4, 0u);
    EXPECT_NE(viewport->superSampleBuffer, nullptr);
    SetViewportSuperSampleState(viewport, 0);
    EXPECT_EQ(viewport->flags & (kSwViewportSuperSample2 | kSwViewportSuperSample4), 0u);
    EXPECT_EQ(viewport->superSampleBuffer, nullptr);

    SwMesh* mesh = CubeCreate(1, nullptr, 0, 0);
    SwScene* scene = CreateScene();
    SetMeshViewport(mesh, viewport);
    SetSceneViewport(scene, viewport);
    // The mesh and the scene still point at the viewport here. DrawMesh and DrawScene treat a null
    // viewport as nothing to draw, so clearing the links is enough.
    DeleteViewport(viewport);
    EXPECT_EQ(ItemOf(mesh)->viewport, nullptr);
    EXPECT_EQ(GetSceneViewport(scene), nullptr);
    DeleteScene(scene);
    DeleteMesh(mesh);
}

TEST(Lights, StatusSwitchesAndColourScales) {
    const float p[3] = {0, 0, 0}, color[3] = {1, 0.5f, 0};
    SwLight* light = CreateDirectLight(p, p, color, 1, 100, 250, static_cast<uint32_t>(kSwLightDirect));
    SetLightStatus(light, 1, 0, 1, 1);
    // The first, third and fourth switches set the top three bits, and the second sets bit 0. The
    // bit 0x4 survives both calls because it belongs to the light's kind.
    EXPECT_EQ(light->flags, 0xE0000004u);
    SetLightStatus(light, 0, 1, 0, 0);
    EXPECT_EQ(light->flags, 0x00000005u);
    // Colours are stored as 0 to 1 and exchanged as 0 to 255: 0.5 is read as 127.5, and 51 is
    // stored as 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(GetLightColor(light)[1], 127.5f);
    SetLightColor(light, 255, 0, 51);
    EXPECT_FLOAT_EQ(light->color[2], 0.2f);
    DeleteLight(light);
}

TEST(Skeletons, ChecksumFollowsTheShapeNotThePose) {
    SwSkeleton* a = CreateSkeleton(3);
    SwSkeleton* b = CreateSkeleton(3);
    SetSkeletonBoneParent(a, 1, 0);
    SetSkeletonBoneParent(b, 1, 0);
    SetSkeletonBoneParent(a, 2, 1);
    SetSkeletonBoneParent(b, 2, 1);
    const float q[4] = {0, 0, 1, 0};
    // Only skeleton a is posed, so equal checksums show that orientations do not count.
    SetBoneOrientation(a->bones[2], q, 2);
    EXPECT_EQ(CalcSkeletonChecksum(a), CalcSkeletonChecksum(b));
    EXPECT_EQ(a->checksum, b->checksum);
    // The number of bones stays the same and only the link of bone 2 moves from 1 to 0, which has
    // to change the checksum.
    SetSkeletonBoneParent(b, 2, 0);
    EXPECT_NE(CalcSkeletonChecksum(a), CalcSkeletonChecksum(b));
    SetSkeletonBoneParent(b, 1, 1);  // not a lower index: refused
    EXPECT_EQ(b->bones[1]->parent, 0);
    EXPECT_EQ(CreateSkeleton(0), nullptr);
    EXPECT_EQ(CreateSkeleton(kSwMaxBones + 1), nullptr);
    DeleteSkeleton(a);
    DeleteSkeleton(b);
}

TEST(Skeletons, AMeshTakesOnlyASkeletonNoOtherMeshHolds) {
    SwMesh* a = CubeCreate(1, nullptr, 0, 0);
    SwMesh* b = CubeCreate(1, nullptr, 0, 0);
    SwSkeleton* skeleton = CreateSkeleton(2);
    SetMeshSkeleton(a, skeleton);
    SetMeshSkeleton(b, skeleton);
    EXPECT_EQ(a->skeleton, skeleton);
    // The second assignment is refused because a already holds the skeleton. If both meshes held
    // it, the two deletions below would free it twice.
    EXPECT_EQ(b->skeleton, nullptr);
    DeleteMesh(a);  // frees the skeleton once
    DeleteMesh(b);
}

TEST(UVMappers, PlanarMappingSpreadsTheMeshOverTheTileAndFlips) {
    EXPECT_EQ(CreateUVMapper(0, 0, 1, 1, 0, 0, 0), nullptr);
    // The tile is 2 wide in u and 1 high in v, so u runs from 0 to 2 across the grid.
    SwUVMapper* mapper = CreateUVMapper(kSwUVPlanar, 0, 2, 1, 0, 0, 0);
    SwMesh* quad = GridCreate(10, nullptr, 1, 1, 0, 0);
    ApplyUVMapper(quad, mapper);
    const auto& t = ItemOf(quad)->triangles[0];
    // Corner 0 of the grid is its top left.
    EXPECT_FLOAT_EQ(t.u[0], 0);
    EXPECT_FLOAT_EQ(t.v[0], 0);
    mapper->flags |= kSwUVFlipU;
    ApplyUVMapper(quad, mapper);
    // The flip mirrors u within the tile: 0 becomes 2 - 0 = 2.
    EXPECT_FLOAT_EQ(ItemOf(quad)->triangles[0].u[0], 2);
    DeleteUVMapper(mapper);
    DeleteMesh(quad);
}

TEST(Lists, GrowAndRemove) {
    SwList list;
    // The list is declared without initial values, so InitList has to run before any other call on
    // it.
    InitList(&list);
    int items[20];
    for (int& item : items) EXPECT_EQ(AddListElement(&list, &item), 1);
    EXPECT_EQ(list.count, 20);
    EXPECT_EQ(RemoveListElement(&list, &items[3]), 1);
    EXPECT_EQ(RemoveListElement(&list, &items[3]), 0);
    // Removal closes the gap and keeps the order, so the element after the removed one moves down
    // to index 3.
    EXPECT_EQ(list.elements[3], &items[4]);
    FreeList(&list);
    EXPECT_EQ(list.count, 0);
}

}  // namespace
