// Skinned mesh and bone motion files: what is written reads back the same,
// broken bounds and truncations are refused, the text descriptions convert
// to the same files, and loading hands the mesh and every bone to their
// callbacks and the motion's keys to the Sequencer, played per frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>

#include "manager/manager.h"
#include "meshfetch/importer_testing.h"
#include "meshfetch/meshfetch.h"
#include "meshfetch/skin_format.h"
#include "meshfetch/tools/skin_convert.h"
#include "sequencer/sequencer.h"
#include "system/system.h"

namespace {

namespace fs = std::filesystem;
using meshfetch::MotFile;
using meshfetch::ScnKey;
using meshfetch::ScnTarget;
using meshfetch::ScnTrack;
using meshfetch::SknBone;
using meshfetch::SknFile;
using meshfetch::testing::Slot;

constexpr float kHalfTurnZ = 0.70710678f;  // sin and cos of 45 degrees: a quarter turn about z

// Two triangles: the first at the origin on the base bone, the second at
// x 2 ... 3 on the tip bone, a child of the base at x = 2; the shared
// corner between them weighs on both.
SknFile Arm() {
    SknFile file;
    file.model.materials.resize(1);
    file.model.materials[0].name = "skin";
    auto& mesh = file.model.mesh;
    mesh.name = "arm";
    mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 0, 3, 0, 0, 2, 1, 0};
    meshfetch::MshTriangle base;
    base.corners[1] = 1;
    base.corners[2] = 2;
    base.material = 0;
    meshfetch::MshTriangle tip = base;
    tip.corners[0] = 3;
    tip.corners[1] = 4;
    tip.corners[2] = 5;
    mesh.triangles = {base, tip};
    file.bones.resize(2);
    file.bones[1].parent = 0;
    file.bones[1].flags = meshfetch::kBonePositionAnimated;
    file.bones[1].position[0] = 2;
    file.influences = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 0.5f}, {3, 1, 0.5f}, {4, 1, 1}, {5, 1, 1}};
    return file;
}

// The arm's tip rising by 3 over 30 frames and turning a quarter about z
// on the way, at 15 frames a second.
MotFile Wave() {
    MotFile file;
    file.rate = 15;
    file.bones = Arm().bones;
    file.tracks = {
        {ScnTarget::kBone,
         1,
         kImporterFieldBonePosition,
         kKfLinear,
         {ScnKey{0, {2, 0, 0}}, ScnKey{30, {2, 3, 0}}}},
        {ScnTarget::kBone,
         1,
         kImporterFieldBoneOrientation,
         kKfStep,
         {ScnKey{0, {0, 0, 0, 1}}, ScnKey{20, {0, 0, kHalfTurnZ, kHalfTurnZ}}}},
    };
    return file;
}

// Every prefix of a written file: refused, or (cut between two chunks) the
// file of the chunks before the cut.
template <typename File>
void ExpectTruncationsRefused(const std::vector<uint8_t>& bytes,
                              std::function<std::optional<File>(std::span<const uint8_t>)> parse,
                              std::function<std::vector<uint8_t>(const File&)> write) {
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const auto cut = parse(std::span(bytes.data(), length));
        if (cut) {
            EXPECT_EQ(write(*cut),
                      std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)))
                << "cut at " << length;
        }
    }
}

TEST(SkinFormats, WhatIsWrittenReadsBackTheSameAndTruncationsAreRefused) {
    const auto skin = meshfetch::WriteSkn(Arm());
    ASSERT_EQ(meshfetch::ParseSkn(skin), Arm());
    ExpectTruncationsRefused<SknFile>(skin, meshfetch::ParseSkn, meshfetch::WriteSkn);
    const auto motion = meshfetch::WriteMot(Wave());
    ASSERT_EQ(meshfetch::ParseMot(motion), Wave());
    ExpectTruncationsRefused<MotFile>(motion, meshfetch::ParseMot, meshfetch::WriteMot);
    // Each is refused as the other, and as a mesh or scene.
    EXPECT_FALSE(meshfetch::ParseMot(skin));
    EXPECT_FALSE(meshfetch::ParseSkn(motion));
    EXPECT_FALSE(meshfetch::ParseMsh(skin));
    EXPECT_FALSE(meshfetch::ParseScn(motion));
}

TEST(SkinFormats, BrokenSkinnedMeshesAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::function<void(SknFile&)> cases[] = {
        [](SknFile& f) { f.bones.clear(); },
        [](SknFile& f) { f.bones.resize(meshfetch::kMaxBones + 1); },
        [](SknFile& f) { f.bones[1].parent = 1; },  // not a lower index
        [](SknFile& f) { f.bones[0].parent = 0; },
        [](SknFile& f) { f.bones[1].parent = -2; },
        [](SknFile& f) { f.bones[0].flags = 0x1; },
        [](SknFile& f) { f.bones[0].orientation[3] = 0.9f; },  // not a unit quaternion
        [](SknFile& f) { f.bones[0].orientation[3] = 0; },
        [nan](SknFile& f) { f.bones[1].position[1] = nan; },
        [](SknFile& f) { f.influences[0].vertex = 6; },
        [](SknFile& f) { f.influences[0].bone = 2; },
        [](SknFile& f) { f.influences[0].weight = 0; },
        [](SknFile& f) { f.influences[0].weight = 1.5f; },
        [](SknFile& f) { f.influences[0].weight = -1; },
        [](SknFile& f) {
            f.influences.push_back({3, 0, 1});
        },  // the same bone twice
        [](SknFile& f) {
            f.bones.resize(5);
            for (uint8_t b = 2; b < 5; ++b) f.influences.push_back({3, b, 1});  // a fifth influence
        },
        [](SknFile& f) { f.model.mesh.triangles[0].material = 1; },
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        SknFile file = Arm();
        cases[n](file);
        EXPECT_FALSE(meshfetch::ParseSkn(meshfetch::WriteSkn(file))) << "case " << n;
    }
    // Four influences are the most a vertex takes, and bones in any number
    // up to the engine's bound are fine.
    SknFile four = Arm();
    four.bones.resize(meshfetch::kMaxBones);
    for (uint8_t b = 2; b < 4; ++b) four.influences.push_back({3, b, 1});
    EXPECT_TRUE(meshfetch::ParseSkn(meshfetch::WriteSkn(four)));

    // Chunks out of their places: a second mesh or influence table, none.
    auto bytes = meshfetch::WriteSkn(Arm());
    const std::vector<uint8_t> header(bytes.begin(), bytes.begin() + 8);
    auto twice = bytes;
    twice.insert(twice.end(), bytes.begin() + 8, bytes.end());
    EXPECT_FALSE(meshfetch::ParseSkn(twice));
    EXPECT_FALSE(meshfetch::ParseSkn(header));
}

TEST(SkinFormats, BrokenMotionsAreRefused) {
    const std::function<void(MotFile&)> cases[] = {
        [](MotFile& f) { f.rate = 0; },
        [](MotFile& f) { f.rate = meshfetch::kMaxMotionRate + 1; },
        [](MotFile& f) { f.bones.clear(); },
        [](MotFile& f) { f.bones[1].parent = 3; },
        [](MotFile& f) { f.tracks[0].index = 2; },
        [](MotFile& f) { f.tracks[1].field = kImporterFieldBonePosition; },  // a field's second track
        [](MotFile& f) { f.tracks[0].target = ScnTarget::kMesh; },
        [](MotFile& f) {
            f.tracks[0].target = ScnTarget::kMesh;
            f.tracks[0].field = kImporterFieldMeshPosition;
        },
        [](MotFile& f) { f.tracks[0].keys.clear(); },
        [](MotFile& f) { f.tracks[1].keys[1].time = -1; },
        [](MotFile& f) { f.tracks[1].interpolation = 0; },
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        MotFile file = Wave();
        cases[n](file);
        EXPECT_FALSE(meshfetch::ParseMot(meshfetch::WriteMot(file))) << "case " << n;
    }
    // The rate chunk is required, once.
    const auto bytes = meshfetch::WriteMot(Wave());
    const std::size_t rateChunk = 8 + 8 + 4;
    std::vector<uint8_t> without(bytes.begin(), bytes.begin() + 8);
    without.insert(without.end(), bytes.begin() + rateChunk, bytes.end());
    EXPECT_FALSE(meshfetch::ParseMot(without));
    std::vector<uint8_t> twice = bytes;
    twice.insert(twice.begin() + rateChunk, bytes.begin() + 8, bytes.begin() + rateChunk);
    EXPECT_FALSE(meshfetch::ParseMot(twice));
}

// What the callbacks made: an object per mesh and bone, and the bone
// fields the tracks move.
struct BoneFields {
    float position[3] = {};
    float orientation[4] = {};
};
struct SeenBone {
    SwBone* bone;
    float position[3];
    float orientation[4];
    int32_t flags;
};
struct Made {
    std::vector<SwMaterial*> materials;
    std::vector<std::pair<SwMesh*, int32_t>> meshes;
    std::vector<SeenBone> bones;
    std::map<PqObjectId, BoneFields> fields;
    std::size_t refuseBone = std::numeric_limits<std::size_t>::max();
};
Made* made = nullptr;

int32_t MaterialCreated(SwMaterial* material, int32_t) {
    made->materials.push_back(material);
    return 1;
}
int32_t MeshCreated(SwMesh* mesh, int32_t flags) {
    SetMeshPqObject(mesh, CreateObject());
    made->meshes.emplace_back(mesh, flags);
    return 1;
}
int32_t BoneCreated(SwBone* bone, const float* position, const float* orientation, int32_t flags) {
    if (made->bones.size() == made->refuseBone) return 0;
    SeenBone seen{bone, {}, {}, flags};
    std::copy_n(position, 3, seen.position);
    std::copy_n(orientation, 4, seen.orientation);
    made->bones.push_back(seen);
    SetBonePqObject(bone, CreateObject());
    return 1;
}
void** BonePosition(void** out, int32_t, int32_t, PqObjectId object) {
    *out = made->fields[object].position;
    return out;
}
void** BoneOrientation(void** out, int32_t, int32_t, PqObjectId object) {
    *out = made->fields[object].orientation;
    return out;
}

class SkinLoading : public meshfetch::testing::ImporterTest {
protected:
    SkinLoading() : ImporterTest("orbelin_skins_") {}
    void SetUp() override {
        ImporterTest::SetUp();
        table_.slots[kImporterMaterialCreated] = Slot(MaterialCreated);
        table_.slots[kImporterMeshCreated] = Slot(MeshCreated);
        table_.slots[kImporterBoneCreated] = Slot(BoneCreated);
        table_.slots[kImporterFieldBonePosition] = Slot(BonePosition);
        table_.slots[kImporterFieldBoneOrientation] = Slot(BoneOrientation);
        InitImporter(&table_);
        made = &made_;
    }
    void TearDown() override {
        for (const auto& [mesh, flags] : made_.meshes) DeleteMesh(mesh);
        for (SwMaterial* material : made_.materials) DeleteMaterial(material);
        made = nullptr;
        ImporterTest::TearDown();
    }
    static void FreeMotion(ImporterMotion* motion) {
        KfGroupFree(motion->group);
        DeleteSkeleton(motion->skeleton);
        FreeMemory(motion);
    }

    Made made_;
};

TEST_F(SkinLoading, TheMeshAndEveryBoneAreHandedOverAndTheBonesMoveTheVertices) {
    SwMesh* mesh = LoadSkinnedMesh(Put("arm.skn", meshfetch::WriteSkn(Arm())).c_str(), 0);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(made_.materials.size(), 1u);
    ASSERT_EQ(made_.meshes.size(), 1u);
    EXPECT_EQ(made_.meshes[0].first, mesh);
    EXPECT_EQ(made_.meshes[0].second, 3);  // updated and drawn
    EXPECT_EQ(GetFaceMaterial(mesh, 0, 0), made_.materials[0]);
    EXPECT_STREQ(mesh->name, "arm");

    SwSkeleton* skeleton = mesh->skeleton;
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->boneCount, 2);
    ASSERT_EQ(made_.bones.size(), 2u);
    for (int32_t b = 0; b < 2; ++b) {
        const SeenBone& seen = made_.bones[static_cast<std::size_t>(b)];
        EXPECT_EQ(seen.bone, skeleton->bones[b]);
        EXPECT_EQ(seen.flags, 1);  // follows its object
        EXPECT_NE(GetBonePqObject(seen.bone), 0u);
        EXPECT_EQ(seen.orientation[3], 1);
    }
    EXPECT_EQ(made_.bones[1].position[0], 2);
    EXPECT_EQ(skeleton->bones[1]->parent, 0);
    EXPECT_EQ(skeleton->bones[0]->flags, 0u);
    EXPECT_EQ(skeleton->bones[1]->flags, static_cast<uint32_t>(kSwBonePositionAnimated));

    // The tip's triangle rides its bone: raised by 5, a ray through where
    // it rested misses and one through where it went hits. (The engine
    // reads the weights when it readies the mesh, at its first drawing.)
    ActivateMesh(mesh);
    SwScene* scene = CreateScene();
    AssignMeshToScene(scene, mesh, 1);
    SwRay atRest{{2.9f, 0.05f, -5}, {0, 0, 1}}, raised{{2.9f, 5.05f, -5}, {0, 0, 1}};
    EXPECT_EQ(PickSceneMesh(scene, &atRest), mesh);
    const float up[3] = {2, 5, 0};
    SetBonePosition(skeleton->bones[1], up, 2);
    EXPECT_EQ(PickSceneMesh(scene, &atRest), nullptr);
    EXPECT_EQ(PickSceneMesh(scene, &raised), mesh);
    DeleteScene(scene);
}

TEST_F(SkinLoading, AMotionsBonesCarryItsKeysFramePerFrame) {
    ImporterMotion* motion = LoadBoneMotion(Put("wave.mot", meshfetch::WriteMot(Wave())).c_str(), 0);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->link.object, 0u);
    EXPECT_EQ(motion->nominalRate, 15u);
    EXPECT_EQ(motion->timeScale, 1.0f);
    ASSERT_NE(motion->skeleton, nullptr);
    ASSERT_EQ(motion->skeleton->boneCount, 2);
    ASSERT_EQ(made_.bones.size(), 2u);
    EXPECT_EQ(made_.bones[0].flags, 0);
    EXPECT_EQ(made_.bones[1].flags, 0);
    EXPECT_TRUE(made_.meshes.empty());
    EXPECT_EQ(motion->skeleton->bones[1]->parent, 0);
    // Two seconds: 30 frames at 15 a second.
    EXPECT_FLOAT_EQ(KfGroupGetTotalTime(motion->group), 2.0f);

    // A skinned mesh of the same shape matches it; the motion's bones each
    // have a sequence, the base's without keys.
    SwMesh* mesh = LoadSkinnedMesh(Put("arm.skn", meshfetch::WriteSkn(Arm())).c_str(), 0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(CalcSkeletonChecksum(motion->skeleton), CalcSkeletonChecksum(mesh->skeleton));
    const PqObjectId tip = GetBonePqObject(motion->skeleton->bones[1]);
    ASSERT_NE(KfSequenceGetFromContext(GetBonePqObject(motion->skeleton->bones[0])), 0u);
    ASSERT_NE(KfSequenceGetFromContext(tip), 0u);

    // Played as the 3D plug-in plays an action: each motion bone's sequence
    // copied onto the mesh's bone of the same index, in a group of its own.
    const KfGroup action = KfGroupCreate();
    for (int32_t b = 0; b < 2; ++b) {
        const KfSequence copy =
            KfSequenceDuplicate(KfSequenceGetFromContext(GetBonePqObject(motion->skeleton->bones[b])), 1);
        KfSequenceSetContext(copy, GetBonePqObject(mesh->skeleton->bones[b]), 0);
        KfGroupAssignSequence(action, copy, 1);
    }
    KfGroupPlay(action, 0);
    const BoneFields& moved = made_.fields[GetBonePqObject(mesh->skeleton->bones[1])];
    struct Frame {
        float seconds;  // since the last row
        float height;
        float turn;  // z and w of the orientation
    };
    const Frame frames[] = {
        {0, 0, 1},                       // frame 0 once time moves
        {1.0f / 15, 0.1f, 1},            // frame 1
        {14.0f / 15, 1.5f, 1},           // frame 15, halfway up
        {5.0f / 15, 2.0f, kHalfTurnZ},   // frame 20: the step key turns it
        {10.0f / 15, 3.0f, kHalfTurnZ},  // frame 30, the end
    };
    for (const Frame& frame : frames) {
        KfUpdate(frame.seconds);
        EXPECT_NEAR(moved.position[0], 2, 1e-5f) << frame.height;
        EXPECT_NEAR(moved.position[1], frame.height, 1e-5f);
        EXPECT_NEAR(moved.orientation[3], frame.turn, 1e-6f) << frame.height;
    }
    // The motion's own bones stay where they are: its group never plays.
    EXPECT_EQ(made_.fields.count(tip), 0u);
    KfGroupFree(action);
    FreeMotion(motion);
}

TEST_F(SkinLoading, ARefusedBoneRefusesTheFile) {
    const std::string skin = Put("arm.skn", meshfetch::WriteSkn(Arm()));
    const std::string motion = Put("wave.mot", meshfetch::WriteMot(Wave()));
    made_.refuseBone = 1;
    // The mesh was handed over first and stays with its object.
    EXPECT_EQ(LoadSkinnedMesh(skin.c_str(), 0), nullptr);
    EXPECT_EQ(made_.meshes.size(), 1u);
    made_.bones.clear();
    EXPECT_EQ(LoadBoneMotion(motion.c_str(), 0), nullptr);
    EXPECT_EQ(made_.bones.size(), 1u);

    // Without a bone callback nothing can carry a motion's keys.
    made_.refuseBone = std::numeric_limits<std::size_t>::max();
    table_.slots[kImporterBoneCreated] = nullptr;
    EXPECT_EQ(LoadBoneMotion(motion.c_str(), 0), nullptr);
    EXPECT_EQ(LoadSkinnedMesh((folder_ / "missing.skn").string().c_str(), 0), nullptr);
    EXPECT_EQ(LoadBoneMotion(skin.c_str(), 0), nullptr);
}

TEST_F(SkinLoading, TheTextDescriptionsConvertToTheSameFiles) {
    const auto put = [this](const char* name, const char* text) { return Put(name, std::string_view(text)); };
    put("arm.mtl", "newmtl skin\n");
    put("arm.obj",
        "mtllib arm.mtl\no arm\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 2 0 0\nv 3 0 0\nv 2 1 0\n"
        "usemtl skin\nf 1 2 3\nf 4 5 6\n");
    const std::string skin = put("arm.txt", R"(# the arm, as Arm() builds it
mesh arm.obj
bone base - 0 0 0  0 0 0 2       # normalised
bone tip base 2 0 0  0 0 0 1 moves
weight 1 base 1
weight 2 base 1
weight 3 base 1
weight 4 base 0.5
weight 4 tip 0.5
weight 5 tip 1
weight 6 tip 1
)");
    std::string error;
    const auto arm = meshfetch::ConvertSkinText(skin, error);
    ASSERT_TRUE(arm) << error;
    EXPECT_EQ(*arm, Arm());
    const std::string wave = put("wave.txt", R"(rate 15
bone base - 0 0 0  0 0 0 1
bone tip base 2 0 0  0 0 0 1
track tip position linear
key 0 2 0 0
key 30 2 3 0
track tip orientation step
key 0 0 0 0 1
key 20 0 0 0.70710678 0.70710678
)");
    const auto motion = meshfetch::ConvertMotionText(wave, error);
    ASSERT_TRUE(motion) << error;
    MotFile expected = Wave();
    expected.bones[1].flags = meshfetch::kBonePositionAnimated;  // it has a position track
    EXPECT_EQ(*motion, expected);

    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"arm.txt", "mesh arm.obj\nbone a - 0 0 0 0 0 0 1\nbone b c 0 0 0 0 0 0 1\n",
         "arm.txt:3: no bone named c"},
        {"arm.txt", "mesh arm.obj\nbone a - 0 0 0 0 0 0 1\nbone a - 0 0 0 0 0 0 1\n",
         "arm.txt:3: a second bone of that name"},
        {"arm.txt", "mesh arm.obj\nbone a - 0 0 0 0 0 0 0\n", "arm.txt:2: an orientation of length 0"},
        {"arm.txt", "mesh arm.obj\nbone a - 0 0 0 0 0 0 1\nweight 7 a 1\n", "arm.txt:3: no such vertex"},
        {"arm.txt", "mesh arm.obj\nbone a - 0 0 0 0 0 0 1\nweight 1 a 2\n", "out of range"},
        {"arm.txt", "bone a - 0 0 0 0 0 0 1\n", "no mesh line"},
        {"wave.txt", "rate 0\n", "wave.txt:1: a rate of 1 to 1000"},
        {"wave.txt", "bone a - 0 0 0 0 0 0 1\ntrack a scale linear\n",
         "wave.txt:2: a bone track animates position or orientation"},
        {"wave.txt", "bone a - 0 0 0 0 0 0 1\ntrack a position linear\nkey 0 1 2\n",
         "wave.txt:3: the key's values do not match its field"},
        {"wave.txt", "bone a - 0 0 0 0 0 0 1\ntrack a position linear\n", "out of range"},
        {"wave.txt", "rest 1\n", "wave.txt:1: not a bone motion line: rest"},
    };
    for (const Case& c : cases) {
        const std::string path = put(c.name, c.text);
        const bool converted = std::string(c.name) == "arm.txt"
                                   ? meshfetch::ConvertSkinText(path, error).has_value()
                                   : meshfetch::ConvertMotionText(path, error).has_value();
        EXPECT_FALSE(converted) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
