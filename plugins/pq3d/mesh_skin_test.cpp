// Skinned meshes, bone motions and UV mappers through their handlers: who
// outlives whom when meshes, motions and bones are deleted in any order,
// actions played on the bones, and the mapper record the rows write.
#include "plugins/pq3d/mesh_skin.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/testing/scratch_folder.h"
#include "plugins/pq3d/mesh_handlers.h"
#include "plugins/pq3d/testing/registered_plugin.h"
#include "plugins/pq3d/testing/skin_files.h"
#include "plugins/pq3d/uv_mapper.h"
#include "solidwerk/items.h"

namespace {

using pq3d::testing::RegisteredPlugin;
namespace mesh = pq3d::mesh;

class SkinnedMeshes : public RegisteredPlugin {
protected:
    void SetUp() override {
        RegisteredPlugin::SetUp();
        pq3d::testing::WriteSkinFiles(folder_.Text());
    }
    std::string Path(const char* name) const { return folder_.File(name); }
    static size_t Bones() { return CountOfKind(pq3d::kKindBone); }
    static size_t CountOfKind(int32_t kind) {
        static int32_t wanted;
        static size_t found;
        wanted = kind;
        found = 0;
        EnumObject(
            [](PqObject* object) -> int32_t {
                if (object->kind == wanted) ++found;
                return 1;
            },
            0, 0);
        return found;
    }
    // The tip bone of a skinned mesh, as the engine sees it.
    SwBone& Tip(PqObjectId id) { return *ItemOf<SwMesh>(id)->skeleton->bones[1]; }

    base::testing::ScratchFolder folder_;
};

TEST_F(SkinnedMeshes, AMeshTakesItsBoneObjectsAndItsMotionReferencesWithIt) {
    const PqObjectId arm = mesh::SkinLoad(Path("arm.skn").c_str());
    ASSERT_NE(arm, 0u);
    EXPECT_EQ(Bones(), 2u);
    const PqObjectId wave = mesh::ActionLoad(Path("wave.mot").c_str());
    ASSERT_NE(wave, 0u);
    EXPECT_EQ(Bones(), 4u);  // the motion's skeleton has bone objects of its own
    EXPECT_EQ(mesh::ActionAssign(arm, wave), 1);
    EXPECT_EQ(mesh::ActionAssign(arm, wave), 2);
    mesh::ActionSet(arm, 1);

    // Deleted while the mesh lists it, the motion stays and still plays.
    DeletePqObject(wave);
    EXPECT_EQ(CheckObjectType(wave, pq3d::kKindBoneMotion), 1);
    mesh::ActionSet(arm, 2);
    EXPECT_EQ(mesh::ActionGet(arm), 2);
    RunFrame();

    // The mesh goes with its bones; its references were the motion's last.
    DeletePqObject(arm);
    EXPECT_EQ(CheckObject(wave), 0);
    EXPECT_EQ(Bones(), 0u);
    EXPECT_EQ(Count(), 0u);
    RunFrame();
}

TEST_F(SkinnedMeshes, DeletingEverythingLeavesNoListNamingAFreedMotionWhateverTheOrder) {
    // The object table deletes by slot, so either may go first.
    for (const bool motionFirst : {true, false}) {
        SCOPED_TRACE(motionFirst ? "motion made first" : "mesh made first");
        PqObjectId wave = motionFirst ? mesh::ActionLoad(Path("wave.mot").c_str()) : 0;
        const PqObjectId arm = mesh::SkinLoad(Path("arm.skn").c_str());
        if (!motionFirst) wave = mesh::ActionLoad(Path("wave.mot").c_str());
        ASSERT_EQ(mesh::ActionAssign(arm, wave), 1);
        mesh::ActionSet(arm, 1);
        RunFrame();
        DeleteAllObject(1);
        EXPECT_EQ(Count(), 0u);
    }
}

TEST_F(SkinnedMeshes, AnActionMovesTheMeshBonesAndTheNextOneStartsFromTheBindPose) {
    const PqObjectId arm = mesh::SkinLoad(Path("arm.skn").c_str());
    const PqObjectId wave = mesh::ActionLoad(Path("wave.mot").c_str());
    ASSERT_EQ(mesh::ActionAssign(arm, wave), 1);
    EXPECT_EQ(mesh::ActionLoopGet(wave), 0);
    EXPECT_FLOAT_EQ(mesh::ActionTotalTimeGet(wave), 1.0f);
    mesh::ActionSet(arm, 1);
    ManagerRunFrame(0.5f);
    EXPECT_NEAR(Tip(arm).position[1], 1.5f, 1e-4);
    ManagerRunFrame(1.0f);
    EXPECT_NEAR(Tip(arm).position[1], 3.0f, 1e-4);  // no loop: it holds at its end

    // Half the rate plays half as far in the same time, from the bind pose.
    mesh::ActionSpeedSet(wave, 15);
    EXPECT_EQ(mesh::ActionSpeedGet(wave), 15);
    mesh::ActionSet(arm, 1);
    EXPECT_FLOAT_EQ(Tip(arm).position[1], 0.0f);
    ManagerRunFrame(0.5f);
    EXPECT_NEAR(Tip(arm).position[1], 0.75f, 1e-4);
}

TEST_F(SkinnedMeshes, BadArgumentsGiveTheirNeutralValues) {
    const PqObjectId arm = mesh::SkinLoad(Path("arm.skn").c_str());
    const PqObjectId wave = mesh::ActionLoad(Path("wave.mot").c_str());
    const PqObjectId three = mesh::ActionLoad(Path("three.mot").c_str());
    const PqObjectId cube = mesh::CubeCreate(10);
    ASSERT_NE(three, 0u);
    EXPECT_EQ(mesh::ActionGet(arm), 0);
    EXPECT_EQ(mesh::ActionAssign(arm, three), -1);  // another skeleton
    EXPECT_EQ(mesh::ActionAssign(cube, wave), -1);  // no skeleton
    EXPECT_EQ(mesh::ActionAssign(wave, arm), -1);   // swapped
    EXPECT_EQ(mesh::ActionGet(cube), -1);
    EXPECT_EQ(mesh::ActionGet(wave), -1);
    EXPECT_EQ(mesh::ActionAssign(arm, wave), 1);  // the refusals added nothing
    mesh::ActionSet(arm, 2);
    mesh::ActionSet(arm, 0);
    EXPECT_EQ(mesh::ActionGet(arm), 0);
    mesh::ActionSet(arm, 1);
    mesh::ActionSet(arm, 2);
    mesh::ActionSet(arm, -1);
    EXPECT_EQ(mesh::ActionGet(arm), 1);  // still the one playing

    // A rate of 0 or below is refused; the motion keeps its speed.
    for (const int32_t rate : {0, -30}) {
        mesh::ActionSpeedSet(wave, rate);
        EXPECT_EQ(mesh::ActionSpeedGet(wave), 30) << rate;
    }
    EXPECT_EQ(mesh::ActionSpeedGet(arm), 0);
    EXPECT_EQ(mesh::ActionLoopGet(arm), 0);
    EXPECT_EQ(mesh::ActionTotalTimeGet(arm), 0.0f);
    EXPECT_EQ(mesh::SkinLoad(Path("missing.skn").c_str()), 0u);
    EXPECT_EQ(mesh::ActionLoad(Path("arm.skn").c_str()), 0u);  // not a motion
    EXPECT_EQ(CountOfKind(pq3d::kKindBoneMotion), 2u);
}

class UVMappers : public RegisteredPlugin {
protected:
    static SwUVMapper& Mapper(PqObjectId id) { return *ItemOf<SwUVMapper>(id); }
};

TEST_F(UVMappers, TheRowsWriteTheMapperRecord) {
    const PqObjectId id = mesh::UVMapperCreate(kSwUVPlanar);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Object(id)->kind, pq3d::kKindUVMapper);
    EXPECT_EQ(Mapper(id).tileU, 1.0f);

    struct Tiles {
        float u, v, wantU, wantV;
    };
    for (const Tiles& t : {Tiles{0, 2, 1, 2}, Tiles{-0.0f, 3, 1, 3}, Tiles{0.5f, -0.0f, 0.5f, 1}}) {
        mesh::UVMapperTileSet(id, t.u, t.v);
        EXPECT_EQ(Mapper(id).tileU, t.wantU);
        EXPECT_EQ(Mapper(id).tileV, t.wantV);
    }

    mesh::UVMapperFlipSet(id, 1, 0);
    mesh::UVMapperFlipSet(id, 0, 1);
    mesh::UVMapperFlipSet(id, 2, -1);
    EXPECT_EQ(Mapper(id).flags, uint32_t{kSwUVFlipU | kSwUVFlipV});

    mesh::UVMapperPositionSet(id, 1, 2, 3);
    mesh::UVMapperRotationSet(id, 0, 90, 0);
    const auto& m = Mapper(id).matrix;
    EXPECT_EQ(m[0][3], 1.0f);
    EXPECT_EQ(m[1][3], 2.0f);
    EXPECT_EQ(m[2][3], 3.0f);
    EXPECT_NEAR(m[0][2], 1.0f, 1e-6);  // the yaw turns z into x
    EXPECT_NEAR(m[2][0], -1.0f, 1e-6);

    EXPECT_EQ(mesh::UVMapperCreate(9), 0u);
    EXPECT_EQ(Count(), 1u);  // the refused type left no object
    mesh::UVMapperKill(id);
    EXPECT_EQ(CheckObject(id), 0);
}

TEST_F(UVMappers, ApplyTakesTheMeshFirst) {
    const PqObjectId quad = mesh::QuadCreate(10);
    const PqObjectId mapper = mesh::UVMapperCreate(kSwUVPlanar);
    const auto corners = [&] {
        const auto& triangles = solidwerk::ItemOf(ItemOf<SwMesh>(quad))->triangles;
        std::vector<float> uv;
        for (const auto& t : triangles) uv.insert(uv.end(), {t.u[0], t.v[0], t.u[1], t.v[1], t.u[2], t.v[2]});
        return uv;
    };
    mesh::UVMapperTileSet(mapper, 3, 3);
    const std::vector<float> before = corners();
    mesh::UVMapperApply(mapper, quad);
    EXPECT_EQ(corners(), before);
    mesh::UVMapperApply(quad, mapper);
    EXPECT_NE(corners(), before);
}

}  // namespace
