// The Track rows with a Track service of the test's own: which key track a
// key goes to, the values recorded, and what the field functions hand the
// Sequencer for light and material objects.
#include "plugins/pq3d/track_rows.h"

#include <gtest/gtest.h>

#include "plugins/pq3d/camera.h"
#include "plugins/pq3d/keyed_fields.h"
#include "plugins/pq3d/mesh_object.h"
#include "plugins/pq3d/testing/registered_plugin.h"
#include "sequencer/sequencer.h"

namespace {

using pq3d::testing::RegisteredPlugin;
namespace track = pq3d::track;

// As the Track plug-in's service: a sequence to record into when there is
// none, and a count of the calls.
int prepareCalls = 0;
void PrepareKey() {
    ++prepareCalls;
    if (KfGetLastSequence() == 0) KfSequenceCreateByFramesPerSec(kKfFramesPerSecond);
}
const TrackService kService = {kTrackServiceVersion, 0, PrepareKey};

class TrackRows : public RegisteredPlugin {
protected:
    void SetUp() override {
        RegisteredPlugin::SetUp();
        pq3d::State().track = &kService;
        prepareCalls = 0;
        KfKeySetTime(0);
    }
    void TearDown() override {
        KfKeySetTime(0);
        RegisteredPlugin::TearDown();
    }

    static void KeyAt(float frame) { KfKeySetTime(frame); }
    // Plays the sequence on the object and moves it to the time.
    static void PlayAt(KfSequence sequence, PqObjectId object, float seconds) {
        KfSequencePlay(sequence, object, 0);
        KfUpdate(seconds);
    }
    // An object of the kind with a record, as the classes make theirs.
    static PqObjectId Made(int32_t kind) {
        const PqObjectId id = pq3d::Create3DObject();
        GetPqObject(id)->kind = kind;
        return id;
    }
    template <typename Fields>
    static Fields& FieldsOf(PqObjectId id) {
        return pq3d::ClassFields<Fields>(Extra(id));
    }
    static PqObjectId Camera() { return pq3d::camera::Create(0, 0, -100, 0, 0, 0); }
    static float Fov(PqObjectId camera) { return *pq3d::StoredFieldOfView(GetPqObject(camera)); }
    static float Roll(PqObjectId camera) { return *pq3d::StoredRoll(GetPqObject(camera)); }
};

TEST_F(TrackRows, WithoutTheTrackServiceNothingIsRecorded) {
    pq3d::State().track = nullptr;
    track::KeyCameraFovSet(45);
    track::KeyMaterialColorSet(1, 2, 3, 4);
    EXPECT_EQ(KfGetLastSequence(), 0u);
}

TEST_F(TrackRows, KeysOfOneFieldInOneSequenceShareAKeyTrackAndANewSequenceGetsNewOnes) {
    const PqObjectId camera = Camera();
    KfSequence sequences[2];
    for (KfSequence& sequence : sequences) {
        sequence = KfSequenceCreateByFramesPerSec(kKfFramesPerSecond);
        KeyAt(0);
        track::KeyCameraFovSet(40);
        track::KeyCameraRollSet(0);
        KeyAt(30);
        track::KeyCameraFovSet(80);
        track::KeyCameraRollSet(20);
    }
    EXPECT_EQ(prepareCalls, 8);
    // Each sequence interpolates both fields between its own two keys: had
    // the second sequence's keys gone to the first one's key tracks, it
    // would hold none.
    for (const KfSequence sequence : sequences) {
        PlayAt(sequence, camera, 0.5f);
        EXPECT_NEAR(Fov(camera), 60.0f, 1e-4);
        EXPECT_NEAR(Roll(camera), 10.0f, 1e-4);
    }
}

TEST_F(TrackRows, AFieldFunctionCalledByTheSequencerStartsTheClassOnNewKeyTracks) {
    const PqObjectId camera = Camera();
    const KfSequence sequence = KfSequenceCreateByFramesPerSec(kKfFramesPerSecond);
    track::KeyCameraFovSet(40);
    PlayAt(sequence, camera, 0);
    // The key at 30 goes to a new track of the same sequence, whose only
    // key then overrides the first track at every time.
    KeyAt(30);
    track::KeyCameraFovSet(80);
    PlayAt(sequence, camera, 0.5f);
    EXPECT_NEAR(Fov(camera), 80.0f, 1e-4);
}

TEST_F(TrackRows, AKilledSequenceHandsOutNoTrackAndTheNextKeyStartsAFreshOne) {
    const PqObjectId camera = Camera();
    const KfSequence first = KfSequenceCreateByFramesPerSec(kKfFramesPerSecond);
    track::KeyCameraFovSet(40);
    KfSequenceFree(first);
    ASSERT_EQ(KfGetLastSequence(), 0u);
    KeyAt(0);
    track::KeyCameraFovSet(20);
    KeyAt(30);
    track::KeyCameraFovSet(50);
    const KfSequence second = KfGetLastSequence();
    ASSERT_NE(second, 0u);
    ASSERT_NE(second, first);
    PlayAt(second, camera, 0.5f);
    EXPECT_NEAR(Fov(camera), 35.0f, 1e-4);
}

TEST_F(TrackRows, LightModeKeysKeepTheSwitchesGivenOnOrOffAlone) {
    struct Case {
        int32_t switches, value;
    };
    for (const Case& c : {Case{0x11, 0x11}, Case{0x33, 0}, Case{0x55, 0x55}, Case{0xAA, 0}, Case{0x09, 0x01},
                          Case{0x46, 0x44}, Case{0x100, 0}}) {
        EXPECT_EQ(track::LightModeKeyValue(c.switches), c.value) << std::hex << c.switches;
    }

    // Recorded and played on a light object, the value lands in its mode.
    const PqObjectId light = Made(pq3d::kKindLight);
    const KfSequence sequence = KfSequenceCreateByFramesPerSec(kKfFramesPerSecond);
    track::KeyLightModeSet(0x11);
    KeyAt(30);
    track::KeyLightModeSet(0x44);
    track::KeyLightIntensitySet(2.5f);
    track::KeyLightAttenuateNearSet(5);
    track::KeyLightAttenuateFarSet(50);
    PlayAt(sequence, light, 0.5f);
    // The mode steps: halfway it still holds the first key.
    const auto& fields = FieldsOf<pq3d::LightKeyedFields>(light);
    EXPECT_EQ(fields.mode, 0x11u);
    EXPECT_EQ(fields.intensity, 2.5f);
    EXPECT_EQ(fields.nearAttenuation, 5.0f);
    EXPECT_EQ(fields.farAttenuation, 50.0f);
}

TEST_F(TrackRows, MaterialColourKeysGoToTheirSlotAndABadSlotAddsNothing) {
    const PqObjectId material = Made(pq3d::kKindMaterial);
    auto& fields = FieldsOf<pq3d::MaterialKeyedFields>(material);
    fields.colors[3][3] = 7;
    const KfSequence sequence = KfSequenceCreateByFramesPerSec(kKfFramesPerSecond);
    track::KeyMaterialColorSet(1, 2, 3, 4);
    track::MaterialColorInterpolationSet(3, -1);
    EXPECT_EQ(prepareCalls, 2);  // the service is asked before the slot is looked at
    EXPECT_EQ(KfSequenceGetLength(sequence), 0.0f);

    // Slot 1 steps, as its interpolation row says; slot 3 goes linearly.
    track::MaterialColorInterpolationSet(kKfStep, 1);
    track::KeyMaterialColorSet(10, 20, 30, 1);
    track::KeyMaterialColorSet(100, 100, 100, 3);
    track::KeyMaterialAlphaLevelSet(100);
    track::KeyMaterialShininessSet(0);
    KeyAt(30);
    track::KeyMaterialColorSet(90, 90, 90, 1);
    track::KeyMaterialColorSet(200, 200, 200, 3);
    track::KeyMaterialAlphaLevelSet(200);
    track::KeyMaterialShininessSet(1);
    track::KeyMaterialSpecularLevelSet(0.25f);
    PlayAt(sequence, material, 0.5f);
    EXPECT_EQ(fields.colors[1][0], 10.0f);
    EXPECT_EQ(fields.colors[1][2], 30.0f);
    EXPECT_NEAR(fields.colors[3][0], 150.0f, 1e-3);
    EXPECT_EQ(fields.colors[3][3], 0.0f);  // the key's fourth word
    EXPECT_EQ(fields.alphaLevel, 150);
    EXPECT_NEAR(fields.shininess, 0.5f, 1e-5);
    EXPECT_EQ(fields.specularLevel, 0.25f);
}

TEST_F(TrackRows, FieldFunctionsFindTheirFieldOnlyInObjectsOfTheirKind) {
    const PqObjectId meshId = Made(pq3d::kKindMesh);
    const PqObjectId light = Made(pq3d::kKindLight);
    PqObject* meshObject = Object(meshId);
    const PqObjectId dead = Made(pq3d::kKindMesh);
    DeletePqObject(dead);
    void* address = nullptr;
    EXPECT_EQ(pq3d::field::MeshPivot(&address, 0, 0, meshId), &address);
    EXPECT_EQ(address, pq3d::ClassFields<pq3d::MeshFields>(Extra(meshId)).pivot);
    EXPECT_EQ(pq3d::field::MeshVisibility(&address, 0, 0, meshId), &address);
    EXPECT_EQ(address, &meshObject->hidden);
    EXPECT_EQ(meshObject->flags & pq3d::kMeshQuaternion, 0u);
    EXPECT_EQ(pq3d::field::MeshRotation(&address, 0, 0, meshId), &address);
    EXPECT_EQ(address, meshObject->rotation);
    EXPECT_EQ(meshObject->flags & pq3d::kMeshQuaternion, pq3d::kMeshQuaternion);
    EXPECT_EQ(pq3d::field::LightColor(&address, 0, 0, light), &address);
    EXPECT_EQ(address, Object(light)->color);

    using Field = void** (*)(void**, int32_t, int32_t, PqObjectId);
    for (const Field field : {Field{pq3d::field::MeshPivot}, Field{pq3d::field::CameraFov},
                              Field{pq3d::field::LightIntensity}, Field{pq3d::field::MaterialColor2},
                              Field{pq3d::field::CameraTarget}, Field{pq3d::field::LightTarget}}) {
        EXPECT_EQ(field(&address, 0, 0, dead), nullptr);
    }
    EXPECT_EQ(pq3d::field::CameraFov(&address, 0, 0, meshId), nullptr);
    EXPECT_EQ(pq3d::field::LightMode(&address, 0, 0, meshId), nullptr);
    EXPECT_EQ(pq3d::field::MaterialAlphaLevel(&address, 0, 0, light), nullptr);
}

}  // namespace
