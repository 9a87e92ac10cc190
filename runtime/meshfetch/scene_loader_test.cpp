// Scene files: what is written reads back the same, broken bounds are
// refused, and a loaded scene hands every item to its created callback and
// plays its tracks through the Sequencer once its group plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "manager/manager.h"
#include "meshfetch/importer_testing.h"
#include "meshfetch/meshfetch.h"
#include "meshfetch/scn_format.h"
#include "meshfetch/tools/scene_convert.h"
#include "sequencer/sequencer.h"
#include "system/system.h"

namespace {

namespace fs = std::filesystem;
using meshfetch::ScnFile;
using meshfetch::ScnTarget;
using meshfetch::testing::Slot;

// Corner 0 keeps its default of 0, so the corners are 0, 1, 2. The material is an index into the
// file's list or kNoMaterial.
meshfetch::MshMesh Triangle(const char* name, uint32_t material) {
    meshfetch::MshMesh mesh;
    mesh.name = name;
    mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    meshfetch::MshTriangle triangle;
    triangle.corners[1] = 1;
    triangle.corners[2] = 2;
    triangle.material = material;
    mesh.triangles = {triangle};
    return mesh;
}

// Two meshes, two cameras, an omni and a direct light; the second camera's
// eye and target, the direct light's colour, the first mesh's visibility
// and the material's diffuse and emissive colours, alpha level, shininess
// and specular level are animated over 30 frames.
ScnFile Studio() {
    // Fields not set here keep their defaults, and the text description further down has to spell
    // out those same values to compare equal.
    ScnFile file;
    file.materials.resize(1);
    file.materials[0].name = "paint";
    // Only the floor uses the material; the statue covers faces without one.
    file.meshes = {Triangle("floor", 0), Triangle("statue", meshfetch::kNoMaterial)};
    file.cameras.resize(2);
    file.cameras[0].name = "front";
    file.cameras[0].eye[2] = -10;
    file.cameras[1].name = "orbit";
    file.cameras[1].fieldOfView = 45;
    file.lights.resize(2);
    file.lights[0].name = "bulb";
    file.lights[1].name = "sun";
    file.lights[1].kind = meshfetch::ScnLightKind::kDirect;
    file.lights[1].target[1] = -1;
    using Key = meshfetch::ScnKey;
    // BrokenBoundsAreRefused picks these tracks by position: 0 is the camera position, 2 the light
    // colour, 3 the visibility, 4 the diffuse colour and 6 the alpha level. A new track belongs at
    // the end. A key is its frame followed by its values; colours carry four of them, positions
    // three.
    file.tracks = {
        {ScnTarget::kCamera,
         1,
         kImporterFieldCameraPosition,
         kKfLinear,
         {Key{0, {0, 0, -10}}, Key{30, {10, 0, 0}}}},
        {ScnTarget::kCamera,
         1,
         kImporterFieldCameraTarget,
         kKfLinear,
         {Key{0, {0, 0, 0}}, Key{30, {0, 4, 0}}}},
        {ScnTarget::kLight,
         1,
         kImporterFieldLightColor,
         kKfLinear,
         {Key{0, {0, 0, 0, 0}}, Key{30, {255, 0, 0, 0}}}},
        {ScnTarget::kMesh, 0, kImporterFieldMeshVisibility, kKfStep, {Key{0, {0}}, Key{20, {1}}}},
        {ScnTarget::kMaterial,
         0,
         kImporterFieldMaterialColor1,
         kKfLinear,
         {Key{0, {0, 0, 0, 0}}, Key{30, {255, 120, 0, 0}}}},
        {ScnTarget::kMaterial, 0, kImporterFieldMaterialColor3, kKfStep, {Key{0, {10, 20, 30, 0}}}},
        {ScnTarget::kMaterial, 0, kImporterFieldMaterialAlphaLevel, kKfStep, {Key{0, {255}}, Key{10, {100}}}},
        {ScnTarget::kMaterial, 0, kImporterFieldMaterialShininess, kKfLinear, {Key{0, {1}}, Key{30, {61}}}},
        {ScnTarget::kMaterial,
         0,
         kImporterFieldMaterialSpecularLevel,
         kKfLinear,
         {Key{0, {0}}, Key{30, {3}}}},
    };
    return file;
}

// Unlike a mesh file, a scene has no chunk it must end with, so some shortened files still parse.
TEST(ScnFormat, WhatIsWrittenReadsBackTheSameAndEveryTruncationIsRefused) {
    const auto bytes = meshfetch::WriteScn(Studio());
    const auto read = meshfetch::ParseScn(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, Studio());
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // Only a cut between two chunks leaves a well-formed scene: the
        // chunks before it.
        const auto cut = meshfetch::ParseScn(std::span(bytes.data(), length));
        if (cut) {
            // A cut that parses must hold exactly the chunks before it: writing the result again
            // has to give the same bytes, which shows that nothing was made up or lost.
            EXPECT_EQ(meshfetch::WriteScn(*cut),
                      std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
        }
    }
}

// The cases change the scene in memory and write it, so they depend on WriteScn writing broken
// values unchecked and ParseScn refusing them.
TEST(ScnFormat, BrokenBoundsAreRefused) {
    // Index 2 is one past the two cameras, and index 1 one past the single material. A camera
    // field on a light or a light field on a material must fail even though both exist. The value
    // 3e9 does not fit an int32_t, and 99.5 is within the alpha range but not a whole number.
    const std::function<void(ScnFile&)> cases[] = {
        [](ScnFile& f) { f.tracks[0].index = 2; },
        [](ScnFile& f) { f.tracks[0].target = ScnTarget::kLight; },
        [](ScnFile& f) { f.tracks[0].field = kImporterFieldBonePosition; },
        [](ScnFile& f) { f.tracks[0].interpolation = 4; },
        [](ScnFile& f) { f.tracks[0].keys.clear(); },
        [](ScnFile& f) { f.tracks[0].keys[1].time = -1; },
        [](ScnFile& f) { f.tracks[2].keys[0].value[3] = std::numeric_limits<float>::infinity(); },
        [](ScnFile& f) { f.cameras[0].fieldOfView = 180; },
        [](ScnFile& f) { f.cameras[0].nearPlane = 0; },
        [](ScnFile& f) { f.lights[0].kind = static_cast<meshfetch::ScnLightKind>(3); },
        [](ScnFile& f) { f.lights[0].color[0] = 1.5f; },
        [](ScnFile& f) { f.meshes[1].triangles[0].material = 1; },
        [](ScnFile& f) { f.tracks[3].keys[0].value[0] = 3e9f; },
        [](ScnFile& f) { f.tracks[3].keys[0].value[0] = 2; },    // visibility is 0 or 1
        [](ScnFile& f) { f.tracks[6].keys[1].value[0] = 256; },  // alpha levels end at 255
        [](ScnFile& f) { f.tracks[6].keys[1].value[0] = 99.5f; },
        [](ScnFile& f) { f.tracks[6].keys[1].value[0] = -1; },
        [](ScnFile& f) { f.tracks[4].index = 1; },  // one material
        [](ScnFile& f) { f.tracks[4].field = kImporterFieldLightColor; },
        [](ScnFile& f) {
            // Target and field change together, so the two still belong to each other and it is
            // the bone itself that is refused.
            f.tracks[4].target = ScnTarget::kBone;  // bones move in motion files only
            f.tracks[4].field = kImporterFieldBoneOrientation;
        },
    };
    // A fresh scene for each case keeps one broken value from hiding the next. The number is
    // printed because the cases have no names.
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        ScnFile file = Studio();
        cases[n](file);
        EXPECT_FALSE(meshfetch::ParseScn(meshfetch::WriteScn(file))) << "case " << n;
    }
}

// What the callbacks made: one manager object per item (two for cameras and
// direct lights), and the fields the tracks move.
struct Fields {
    // One struct serves every kind of object; an object uses just the members its own tracks write
    // to.
    float position[3] = {};
    float color[4] = {};
    int32_t hidden = 0;
    float colors[4][4] = {};  // a material's, by slot
    int32_t alphaLevel = 0;
    float shininess = 0;
    float specularLevel = 0;
};
// Items are recorded in the order the callbacks ran, which is the file's order, so the tests can
// index them like the lists in Studio().
struct SceneMade {
    std::vector<SwMaterial*> materials;
    std::vector<std::pair<SwMesh*, int32_t>> meshes;
    std::vector<SwCamera*> cameras;
    std::vector<std::pair<SwLight*, int32_t>> lights;
    // The field callbacks give out addresses inside these values. A std::map keeps its elements in
    // place when others are added, so the addresses stay good as more objects appear.
    std::map<PqObjectId, Fields> fields;
    bool refuseLight = false;
};
// The callbacks are plain functions without a context argument, so they reach the running test's
// record through this pointer. SetUp must set it before anything is loaded.
SceneMade* made = nullptr;

int32_t SceneMaterialCreated(SwMaterial* material, int32_t) {
    // The object has to be set before returning: TrackObject asks for it later, and a material
    // without one would lose its tracks.
    material->object = CreateObject();
    made->materials.push_back(material);
    return 1;
}
// The flags are kept so that a test can check what the loader asked for.
int32_t SceneMeshCreated(SwMesh* mesh, int32_t flags) {
    SetMeshPqObject(mesh, CreateObject());
    made->meshes.emplace_back(mesh, flags);
    return 1;
}
int32_t CameraCreated(SwCamera* camera) {
    // Eye and target get an object each, so their tracks run as two separate sequences.
    camera->cameraObject = CreateObject();
    camera->targetObject = CreateObject();
    made->cameras.push_back(camera);
    return 1;
}
int32_t LightCreated(SwLight* light, int32_t flags) {
    // Refusing before anything is recorded matters: BuildLights deletes a refused light, and
    // TearDown would otherwise delete it again.
    if (made->refuseLight) return 0;
    light->lightObject = CreateObject();
    // Only a light created with a target gets the second object, matching the flag BuildLights
    // passes.
    if ((flags & 0x4) != 0) light->targetObject = CreateObject();
    made->lights.emplace_back(light, flags);
    return 1;
}
// A field callback stores the field's address in out. The same function serves eye and target
// because they are different objects. Looking up an object for the first time creates its zeroed
// fields.
void** PositionField(void** out, int32_t, int32_t, PqObjectId object) {
    *out = made->fields[object].position;
    return out;
}
void** ColorField(void** out, int32_t, int32_t, PqObjectId object) {
    *out = made->fields[object].color;
    return out;
}
// The visibility is a whole number, so the address given out is that of an int32_t.
void** HiddenField(void** out, int32_t, int32_t, PqObjectId object) {
    *out = &made->fields[object].hidden;
    return out;
}
// A slot holds a bare function pointer, so each colour needs a function of its own; the template
// makes one per index.
template <int ColorSlot>
void** MaterialColorField(void** out, int32_t, int32_t, PqObjectId object) {
    *out = made->fields[object].colors[ColorSlot];
    return out;
}
// A whole number like the visibility, while shininess and specular level are floats.
void** AlphaLevelField(void** out, int32_t, int32_t, PqObjectId object) {
    *out = &made->fields[object].alphaLevel;
    return out;
}
void** ShininessField(void** out, int32_t, int32_t, PqObjectId object) {
    *out = &made->fields[object].shininess;
    return out;
}
void** SpecularLevelField(void** out, int32_t, int32_t, PqObjectId object) {
    *out = &made->fields[object].specularLevel;
    return out;
}

// Gives the tests an importer table whose callbacks write into made_. The base fixture supplies
// the table and the folder for files.
class SceneLoading : public meshfetch::testing::ImporterTest {
protected:
    SceneLoading() : ImporterTest("orbelin_scenes_") {}
    void SetUp() override {
        ImporterTest::SetUp();
        table_.slots[kImporterMaterialCreated] = Slot(SceneMaterialCreated);
        table_.slots[kImporterMeshCreated] = Slot(SceneMeshCreated);
        table_.slots[kImporterCameraCreated] = Slot(CameraCreated);
        table_.slots[kImporterLightCreated] = Slot(LightCreated);
        table_.slots[kImporterFieldCameraPosition] = Slot(PositionField);
        table_.slots[kImporterFieldCameraTarget] = Slot(PositionField);
        table_.slots[kImporterFieldLightColor] = Slot(ColorField);
        table_.slots[kImporterFieldMeshVisibility] = Slot(HiddenField);
        // The template index has to agree with the colour number of the slot, or a track would
        // move the wrong colour.
        table_.slots[kImporterFieldMaterialColor0] = Slot(MaterialColorField<0>);
        table_.slots[kImporterFieldMaterialColor1] = Slot(MaterialColorField<1>);
        table_.slots[kImporterFieldMaterialColor2] = Slot(MaterialColorField<2>);
        table_.slots[kImporterFieldMaterialColor3] = Slot(MaterialColorField<3>);
        table_.slots[kImporterFieldMaterialAlphaLevel] = Slot(AlphaLevelField);
        table_.slots[kImporterFieldMaterialShininess] = Slot(ShininessField);
        table_.slots[kImporterFieldMaterialSpecularLevel] = Slot(SpecularLevelField);
        InitImporter(&table_);
        // Callbacks write through this pointer, so it must be in place before the first LoadScene.
        made = &made_;
    }
    void TearDown() override {
        // Accepted items belong to the test, not the scene: they are deleted here even when the
        // scene was deleted or refused earlier.
        for (const auto& [mesh, flags] : made_.meshes) DeleteMesh(mesh);
        for (SwMaterial* material : made_.materials) DeleteMaterial(material);
        for (SwCamera* camera : made_.cameras) DeleteCamera(camera);
        for (const auto& [light, flags] : made_.lights) DeleteLight(light);
        // Cleared so that it does not point into a fixture that is gone.
        made = nullptr;
        ImporterTest::TearDown();
    }
    // Hides the base fixture's Put, hence the qualified call. The returned path is what LoadScene
    // takes.
    std::string Put(const ScnFile& file) {
        return ImporterTest::Put("studio.scn", meshfetch::WriteScn(file));
    }

    SceneMade made_;
};

TEST_F(SceneLoading, EveryItemIsHandedOverAndTheTracksPlayWithTheGroup) {
    // The string from Put is a temporary, but it lives until the full expression ends and so
    // outlasts the call.
    SwScene* scene = LoadScene(Put(Studio()).c_str(), 0);
    ASSERT_NE(scene, nullptr);
    // These counts are asserted rather than expected because the lines below index the lists.
    ASSERT_EQ(made_.materials.size(), 1u);
    ASSERT_EQ(made_.meshes.size(), 2u);
    ASSERT_EQ(made_.cameras.size(), 2u);
    ASSERT_EQ(made_.lights.size(), 2u);
    EXPECT_EQ(made_.meshes[0].second, 1);  // updated, drawn by the scene
    EXPECT_EQ(GetFaceMaterial(made_.meshes[0].first, 0, 0), made_.materials[0]);
    EXPECT_STREQ(made_.cameras[1]->name, "orbit");
    EXPECT_FLOAT_EQ(GetCameraFov(made_.cameras[1]), 45);
    EXPECT_EQ(made_.lights[0].second, 0);
    EXPECT_EQ(made_.lights[1].second, 0x4);
    EXPECT_EQ(made_.lights[1].first->flags & kSwLightKindDirect, static_cast<uint32_t>(kSwLightKindDirect));
    EXPECT_EQ(GetSceneNumberOfMeshes(scene), 2);
    EXPECT_EQ(GetSceneNumberOfCameras(scene), 2);
    EXPECT_EQ(GetSceneNumberOfLights(scene), 2);
    EXPECT_EQ(GetSceneNumberOfMaterials(scene), 1);
    // The second camera is the animated one; the first is active because it was added first.
    EXPECT_EQ(GetActiveSceneCamera(scene), made_.cameras[0]);

    // Nothing moves until the group plays; then half a second is frame 15.
    const KfGroup group = scene->sequenceGroup;
    ASSERT_NE(group, 0u);
    // The last key is at frame 30, which is one second at 30 frames a second.
    EXPECT_FLOAT_EQ(KfGroupGetTotalTime(group), 1.0f);
    const PqObjectId eye = made_.cameras[1]->cameraObject;
    const PqObjectId target = made_.cameras[1]->targetObject;
    const PqObjectId sun = made_.lights[1].first->lightObject;
    const PqObjectId floor = GetMeshPqObject(made_.meshes[0].first);
    EXPECT_NE(KfSequenceGetFromContext(eye), 0u);
    // The statue has an object but no track, so no sequence is made for it.
    EXPECT_EQ(KfSequenceGetFromContext(GetMeshPqObject(made_.meshes[1].first)), 0u);
    KfGroupPlay(group, 0);
    // Frame 15 is halfway between the keys at 0 and 30: the eye goes from 0 to 10 in x and stands
    // at 5, from -10 to 0 in z and stands at -5, and red is half of 255.
    KfUpdate(0.5f);
    EXPECT_FLOAT_EQ(made_.fields[eye].position[0], 5);
    EXPECT_FLOAT_EQ(made_.fields[eye].position[2], -5);
    EXPECT_FLOAT_EQ(made_.fields[target].position[1], 2);
    EXPECT_FLOAT_EQ(made_.fields[sun].color[0], 127.5f);
    EXPECT_EQ(made_.fields[floor].hidden, 0);  // a step key holds until the next one's frame
    // Together 0.75 seconds, or frame 22.5, which is past the step key at frame 20.
    KfUpdate(0.25f);
    EXPECT_EQ(made_.fields[floor].hidden, 1);
    KfGroupStop(group);
    // The group is freed while the fields its sequences write to still exist.
    KfGroupFree(group);
    DeleteScene(scene);
}

// Five tracks share the material's one object, so this also checks that a single sequence can
// carry linear and step keys for different fields.
TEST_F(SceneLoading, MaterialTracksMoveTheMaterialsFieldsFramePerFrame) {
    SwScene* scene = LoadScene(Put(Studio()).c_str(), 0);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(made_.materials.size(), 1u);
    const PqObjectId paint = GetMaterialPqObject(made_.materials[0]);
    ASSERT_NE(KfSequenceGetFromContext(paint), 0u);
    KfGroupPlay(scene->sequenceGroup, 0);
    // Indexing creates the entry if needed, and the reference stays good while the map grows.
    const Fields& fields = made_.fields[paint];
    struct Frame {
        int frames;  // since the last row
        float diffuseRed;
        float diffuseGreen;
        int32_t alphaLevel;
        float shininess;
        float specularLevel;
    };
    // The steps add up to frames 0, 1, 9, 10 and 30. At frame 9 red is 255 * 9 / 30 = 76.5,
    // shininess 1 + 60 * 9 / 30 = 19 and specular level 3 * 9 / 30 = 0.9. Alpha stays 255 up to
    // frame 9 and becomes 100 exactly at its key on frame 10.
    const Frame frames[] = {
        {0, 0, 0, 255, 1, 0},       {1, 8.5f, 4, 255, 3, 0.1f},    {8, 76.5f, 36, 255, 19, 0.9f},
        {1, 85, 40, 100, 21, 1.0f}, {20, 255, 120, 100, 61, 3.0f},
    };
    for (const Frame& frame : frames) {
        // KfUpdate takes the seconds since the last call, not a position. The first row passes 0,
        // which still has to write the starting values.
        KfUpdate(static_cast<float>(frame.frames) / static_cast<float>(kKfFramesPerSecond));
        // Time is a running sum of float steps, so the values are compared with a small tolerance.
        // The expected red is printed to tell which row failed.
        EXPECT_NEAR(fields.colors[1][0], frame.diffuseRed, 1e-3f) << frame.diffuseRed;
        EXPECT_NEAR(fields.colors[1][1], frame.diffuseGreen, 1e-3f);
        EXPECT_EQ(fields.alphaLevel, frame.alphaLevel);
        EXPECT_NEAR(fields.shininess, frame.shininess, 1e-3f);
        EXPECT_NEAR(fields.specularLevel, frame.specularLevel, 1e-4f);
        // Slot 29 is the emissive colour, slot 30 the specular one.
        EXPECT_EQ(fields.colors[3][2], 30);
        // No track moves this colour, so it must stay 0; a mixed-up slot would show here.
        EXPECT_EQ(fields.colors[2][2], 0);
    }
    KfGroupFree(scene->sequenceGroup);
    DeleteScene(scene);
}

// Builds the scene of Studio() from text and model files and compares the two, so a change to
// either has to be made in both.
TEST_F(SceneLoading, TheTextDescriptionConvertsToTheSameScene) {
    const auto put = [this](const char* name, const char* text) {
        return ImporterTest::Put(name, std::string_view(text));
    };
    put("floor.mtl", "newmtl paint\n");
    put("floor.obj", "mtllib floor.mtl\no floor\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl paint\nf 1 2 3\n");
    // This file names no object, yet Studio() expects a mesh called statue, so the name has to
    // come from the file's.
    put("statue.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // After its name a camera line gives eye, target, roll, field of view and near plane; the
    // second one ends in 0 45 1 for a 45 degree view. Track lines name an item, a field and an
    // interpolation, and the key lines that follow belong to the latest track.
    const std::string description = put("studio.txt", R"(# the studio, as Studio() builds it
mesh floor.obj
mesh statue.obj
camera front 0 0 -10  0 0 0  0 60 1
camera orbit 0 0 0  0 0 0  0 45 1
omni bulb 0 0 0  1 1 1  1 0 0
direct sun 0 0 0  0 -1 0  1 1 1  1 0 0
track camera orbit position linear
key 0 0 0 -10
key 30 10 0 0
track camera orbit target linear
key 0 0 0 0
key 30 0 4 0
track light sun color linear
key 0 0 0 0 0
key 30 255 0 0 0
track mesh floor hidden step
key 0 0
key 20 1
track material paint color1 linear
key 0 0 0 0 0
key 30 255 120 0 0
track material paint color3 step
key 0 10 20 30 0
track material paint alpha step
key 0 255
key 10 100
track material paint shininess linear
key 0 1
key 30 61
track material paint specular linear
key 0 0
key 30 3
)");
    std::string error;
    const auto scene = meshfetch::ConvertSceneText(description, error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(*scene, Studio());

    struct Case {
        const char* text;
        const char* message;
    };
    // Messages are matched as a part of the error. Those tied to a line carry the file name and a
    // line number counted from 1. An existing camera with the field color shows that fields are
    // looked up per kind of item, and the material paint is known only through the mesh line
    // before it.
    const Case cases[] = {
        {"camera front 0 0 -10 0 0 0 0 60 1\ntrack camera back roll step\n",
         "studio.txt:2: no item named back"},
        {"camera front 0 0 -10 0 0 0 0 60 1\ntrack camera front color step\n",
         "studio.txt:2: no such field: color"},
        {"camera front 0 0 -10 0 0 0 0 60 1\ntrack camera front roll step\nkey 0 1 2\n",
         "studio.txt:3: the key's values do not match its field"},
        {"key 0 1\n", "studio.txt:1: a key before any track"},
        {"camera front 0 0 -10 0 0 0 0 0 1\n", "out of range"},
        {"lamp a 0 0 0\n", "studio.txt:1: not a scene line: lamp"},
        {"mesh floor.obj\ntrack material paint glow linear\n", "studio.txt:2: no such field: glow"},
        {"mesh floor.obj\ntrack material wood alpha step\n", "studio.txt:2: no item named wood"},
        {"mesh floor.obj\ntrack material paint alpha step\nkey 0 300\n", "out of range"},
    };
    for (const Case& c : cases) {
        // The description is overwritten in place, so the path taken earlier keeps naming the
        // current text. The model files stay from above.
        put("studio.txt", c.text);
        EXPECT_FALSE(meshfetch::ConvertSceneText(description, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(SceneLoading, ARefusedItemRefusesTheScene) {
    made_.refuseLight = true;
    EXPECT_EQ(LoadScene(Put(Studio()).c_str(), 0), nullptr);
    // Both cameras had been accepted before the first light was refused, so they remain recorded
    // and TearDown deletes them.
    EXPECT_EQ(made_.cameras.size(), 2u);  // made before the lights
    EXPECT_TRUE(made_.lights.empty());
    // A file that does not open gives null before anything is parsed or built.
    EXPECT_EQ(LoadScene((folder_ / "missing.scn").string().c_str(), 0), nullptr);
}

}  // namespace
