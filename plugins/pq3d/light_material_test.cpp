// The classes Light and Material through their handlers: defaults, the
// switch pairs and the ranges the rows refuse, colours packed and unpacked,
// stored values surviving the frame's update, textures holding their
// pictures, and deleted items leaving every mesh, scene and viewport.
#include <gtest/gtest.h>

#include <cstdint>

#include "plugins/pq3d/light.h"
#include "plugins/pq3d/material.h"
#include "plugins/pq3d/mesh_handlers.h"
#include "plugins/pq3d/scene.h"
#include "plugins/pq3d/testing/registered_plugin.h"
#include "plugins/pq3d/viewport.h"

namespace {

namespace light = pq3d::light;
namespace material = pq3d::material;

using Lights = pq3d::testing::RegisteredPlugin;
using Materials = pq3d::testing::RegisteredPlugin;

// Intensity and the first switch tell the two sets of defaults apart: a new omni light has switch
// 0x1 on, while the same id after Kill reads it as off. The dead id still answers 1 for intensity,
// so that value alone does not show that a light exists.
TEST_F(Lights, ANewOmniLightHasTheCreationDefaultsAndADeadOneTheRowDefaults) {
    const PqObjectId l = light::OmniCreate(1, 2, 3);
    ASSERT_NE(l, 0u);
    EXPECT_EQ(light::IntensityGet(l), 1.0f);
    float nearAttenuation = 0, farAttenuation = 0;
    light::AttenuateRangeGet(l, &nearAttenuation, &farAttenuation);
    EXPECT_EQ(nearAttenuation, 100.0f);
    EXPECT_EQ(farAttenuation, 250.0f);
    EXPECT_EQ(light::ModeGet(l, 1), 1);
    EXPECT_EQ(light::ModeGet(l, 4), 0);
    EXPECT_EQ(light::ModeGet(l, 0x10), 1);
    // Either bit of a pair asks for the same switch, so 0x80 reports the state of the 0x40 switch
    // and not whether an "off" bit was stored.
    EXPECT_EQ(light::ModeGet(l, 0x80), 1);
    EXPECT_EQ(light::ColorGetPacked(l), 0xFFFFFF);
    EXPECT_EQ(light::PositionZGet(l), 3.0f);
    EXPECT_EQ(Object(l)->kind, pq3d::kKindLight);
    EXPECT_EQ(Object(l)->flags & 0x300u, 0x300u);
    // An omni light is made without a target object, so its link to one is 0.
    EXPECT_EQ(Object(l)->nextLink, 0u);

    light::Kill(l);
    EXPECT_EQ(Object(l), nullptr);
    // From here the id is stale, and each getter must answer from its fixed default without
    // touching the freed engine light.
    EXPECT_EQ(light::IntensityGet(l), 1.0f);
    EXPECT_EQ(light::ModeGet(l, 1), 0);
    EXPECT_EQ(light::ColorRedGet(l), 0.0f);
}

// Each case starts from a fresh light, whose switches read 1, 0, 1, 1. A row that expects those
// same values shows that the word changed nothing.
TEST_F(Lights, ModeSetTakesEachPairAloneAndTheFrameKeepsIt) {
    struct Case {
        int32_t word;
        int32_t switch1, switch2, switch3, switch4;
    };
    // A pair is a lower bit for on and the next bit for off: 0x1/0x2, 0x4/0x8, 0x10/0x20 and
    // 0x40/0x80. For example 0x82 is 0x80 plus 0x02, so it turns off the fourth and first switches
    // and leaves the middle two at their defaults.
    const Case cases[] = {
        {0x30, 1, 0, 1, 1},  // both bits of a pair: nothing
        {0x3, 1, 0, 1, 1},
        {0x20, 1, 0, 0, 1},  // the upper bit alone: off
        {0x04, 1, 1, 1, 1},  // the lower bit alone: on
        {0x82, 0, 0, 1, 0},  // two pairs at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const PqObjectId l = light::OmniCreate(0, 0, 0);
        light::ModeSet(l, c.word);
        RunFrame();  // the update pushes the stored switches again
        EXPECT_EQ(light::ModeGet(l, 0x1), c.switch1);
        EXPECT_EQ(light::ModeGet(l, 0x8), c.switch2);
        EXPECT_EQ(light::ModeGet(l, 0x10), c.switch3);
        EXPECT_EQ(light::ModeGet(l, 0x40), c.switch4);
        light::Kill(l);
    }
}

// A range is taken when 0 <= near <= far, so 0 to 0 is still valid. A refused pair is dropped
// whole: with 50 and 10 neither value is stored, and both defaults, 100 and 250, remain.
TEST_F(Lights, AnAttenuationRangeOutsideZeroToFarIsIgnored) {
    struct Case {
        float nearAttenuation, farAttenuation;
        bool applied;
    };
    const Case cases[] = {{50, 10, false}, {-1, 10, false}, {0, 0, true}, {20, 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nearAttenuation);
        const PqObjectId l = light::OmniCreate(0, 0, 0);
        light::AttenuateRangeSet(l, c.nearAttenuation, c.farAttenuation);
        RunFrame();
        // The variables start at -5, which no case expects, so a getter that wrote nothing would
        // be noticed.
        float nearAttenuation = -5, farAttenuation = -5;
        light::AttenuateRangeGet(l, &nearAttenuation, &farAttenuation);
        EXPECT_EQ(nearAttenuation, c.applied ? c.nearAttenuation : 100.0f);
        EXPECT_EQ(farAttenuation, c.applied ? c.farAttenuation : 250.0f);
        light::Kill(l);
    }
}

// The update copies the stored values over the engine light each frame, so a setter that wrote
// only to the engine would lose its value in RunFrame.
TEST_F(Lights, ColoursAndValuesSetByRowsOutliveTheFramesUpdate) {
    const PqObjectId l = light::OmniCreate(0, 0, 0);
    light::ColorSetPacked(l, 0xFF8000);
    light::IntensitySet(l, 0.25f);
    light::PositionSet(l, 5, 6, 7);
    RunFrame();
    EXPECT_EQ(light::ColorGetPacked(l), 0xFF8000);
    // The packed colour 0xFF8000 splits into red 255, green 0x80 = 128 and blue 0.
    EXPECT_NEAR(light::ColorGreenGet(l), 128.0f, 1e-3);
    EXPECT_EQ(light::IntensityGet(l), 0.25f);
    EXPECT_EQ(light::PositionYGet(l), 6.0f);
    EXPECT_EQ(Object(l)->color[3], 0.0f);
}

TEST_F(Lights, ADirectLightsTargetIsAnObjectThatMovesTheEngineTarget) {
    const PqObjectId d = light::DirectCreateFlagged(0, 100, 0, 0, 0, 0, 0x100);
    ASSERT_NE(d, 0u);
    // Light and target are linked both ways: nextLink leads from the light to its target, and
    // ownerLink leads back. Handlers can therefore start from either id.
    const PqObjectId target = Object(d)->nextLink;
    ASSERT_EQ(Object(target)->kind, pq3d::kKindLightTarget);
    EXPECT_EQ(Object(target)->ownerLink, d);
    auto* engineLight = ItemOf<SwLight>(d);
    // The low byte of the engine flags holds the kind bits, and the flagged variant carries both
    // the direct bit and its own.
    EXPECT_EQ(engineLight->flags & 0xFFu, static_cast<uint32_t>(kSwLightKindDirect | kSwLightKindDirectFlagged));
    EXPECT_EQ(engineLight->targetObject, target);

    light::TargetPositionSet(target, 1, 2, 3);  // the target object is accepted too
    RunFrame();
    // The position was set through the target's id and is read here through the light's, after a
    // frame in which the updates have run.
    EXPECT_EQ(light::TargetPositionZGet(d), 3.0f);
    EXPECT_EQ(Object(target)->position[1], 2.0f);

    // An omni light has no target object: only the engine's target moves.
    const PqObjectId omni = light::OmniCreate(0, 0, 0);
    // The count is taken after the omni light exists, so an equal count below proves that setting
    // its target position made no hidden object.
    const size_t objects = Count();
    light::TargetPositionSet(omni, 9, 8, 7);
    EXPECT_EQ(light::TargetPositionXGet(omni), 9.0f);
    EXPECT_EQ(Count(), objects);

    light::Kill(target);  // the target takes its light with it
    EXPECT_EQ(Object(d), nullptr);
    EXPECT_EQ(Object(target), nullptr);
}

// DeletePqObject removes the light alone, unlike Kill, so the target object outlives it. That
// leaves the scene, the mesh and the target as places where a pointer to the freed engine light
// could remain.
TEST_F(Lights, ADeletedLightLeavesItsMeshesAndScenesAndItsTargetForgetsIt) {
    const PqObjectId cube = pq3d::mesh::CubeCreate(10);
    const PqObjectId s = pq3d::scene::Create();
    const PqObjectId d = light::DirectCreate(0, 0, -50, 0, 0, 0);
    const PqObjectId target = Object(d)->nextLink;
    pq3d::mesh::LightAssign(cube, d);
    pq3d::scene::LightAssign(s, d);
    EXPECT_EQ(pq3d::scene::LightNumberGet(s), 1);
    EXPECT_EQ(pq3d::scene::LightGetByIndex(s, 0), d);

    DeletePqObject(d);  // as the end of a script does, one object at a time
    EXPECT_EQ(pq3d::scene::LightNumberGet(s), 0);
    RunFrame();  // the target's update must not reach the freed light
    // The target's engine item is cleared when its light goes, which is what lets its update and
    // handlers recognise that nothing is left to move.
    EXPECT_EQ(Extra(target).engineItem, nullptr);
    // There is no value to compare here; the call only has to return without writing through the
    // old light.
    light::TargetPositionSet(target, 1, 1, 1);
}

// New and dead materials differ on purpose in shade mode: 3 comes from the template a material is
// created from, 1 is the fixed answer for an id with no material.
TEST_F(Materials, NewAndDeadMaterialsReportTheirDefaults) {
    const PqObjectId m = material::Create();
    ASSERT_NE(m, 0u);
    EXPECT_EQ(material::RenderModeGet(m), 0x700000);
    EXPECT_EQ(material::ShadeModeGet(m), 3);
    EXPECT_EQ(material::ColorGetPacked(m, 1), 0xFFFFFF);
    // This 0 is copied from the template at creation. ShininessSet itself never stores less than
    // 1.
    EXPECT_EQ(material::ShininessGet(m), 0.0f);
    // The engine material carries the id of its object, so the lookup works in this direction too.
    EXPECT_EQ(GetMaterialPqObject(ItemOf<SwMaterial>(m)), m);
    material::Kill(m);
    EXPECT_EQ(material::ShadeModeGet(m), 1);
    EXPECT_EQ(material::AlphaLevelGet(m), 255);
    EXPECT_EQ(material::RenderModeGet(m), 0x700000);
    EXPECT_EQ(material::AlphaModeGet(m), 0);
    EXPECT_EQ(material::TextureGet(m, 0), 0u);
}

TEST_F(Materials, ShininessAndSpecularLevelAreClampedNowAndOnLaterFrames) {
    struct Case {
        float given, shininess;
    };
    // The accepted range is 1 to 128: 0 and 0.5 rise to 1, 500 falls to 128, and 40 passes
    // unchanged. One material serves all cases, since each set replaces the value before it.
    const Case cases[] = {{0, 1}, {0.5f, 1}, {500, 128}, {40, 40}};
    const PqObjectId m = material::Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        material::ShininessSet(m, c.given);
        RunFrame();
        EXPECT_EQ(material::ShininessGet(m), c.shininess);
    }
    material::SpecularLevelSet(m, -3);
    EXPECT_EQ(material::SpecularLevelGet(m), 0.0f);
    ItemOf<SwMaterial>(m)->specularLevel = 9;  // the stored value wins every frame
    RunFrame();
    EXPECT_EQ(material::SpecularLevelGet(m), 0.0f);
}

TEST_F(Materials, ColoursPackWithAlphaOnTopAndSlotsOutsideTheFourStoreNothing) {
    const PqObjectId m = material::Create();
    material::ColorSetPacked(m, 2, 0x12FF80);
    // The fourth component is written straight into the engine record because the colour setters
    // take only three. It rounds to 128, or 0x80, and becomes the top byte of the packed value.
    ItemOf<SwMaterial>(m)->colors[2][3] = 127.6f;
    EXPECT_EQ(static_cast<uint32_t>(material::ColorGetPacked(m, 2)), 0x8012FF80u);
    float r = -1, g = -1, b = -1;
    material::ColorGet(m, 2, &r, &g, &b);
    // 0x12FF80 was unpacked as 0x12 = 18, 0xFF = 255 and 0x80 = 128.
    EXPECT_EQ(r, 18.0f);
    EXPECT_EQ(b, 128.0f);
    RunFrame();
    EXPECT_EQ(material::ColorGreenGet(m, 2), 255.0f);

    material::ColorSet(m, 7, 1, 2, 3);  // reaches the engine, which refuses it
    material::ColorGet(m, 7, &r, &g, &b);
    EXPECT_EQ(r, 18.0f) << "no colour comes back, the variables keep theirs";
    EXPECT_EQ(material::ColorGetPacked(m, 7), 0);
    EXPECT_EQ(material::ColorRedGet(m, 7), 0.0f);
}

TEST_F(Materials, ATextureSlotHoldsItsPictureUntilReplacedOrCleared) {
    const PqObjectId m = material::Create();
    const PqObjectId empty = CreatePictureObject(0);  // no pixels: width 0
    // The picture object exists but has no size, so the slot refuses it and stays empty.
    material::TextureSet(m, 0, empty);
    EXPECT_EQ(material::TextureGet(m, 0), 0u);

    const PqObjectId first = CreateSurfaceObject(4, 4);
    const PqObjectId second = CreateSurfaceObject(8, 8);
    material::TextureSet(m, 0, first);
    EXPECT_EQ(material::TextureGet(m, 0), first);
    // The engine texture points at the picture object's own image data and not at a copy, which is
    // why the slot must keep the object alive.
    EXPECT_EQ(GetMaterialTexture(ItemOf<SwMaterial>(m), 0)->image, Object(first)->info);
    DeletePqObject(first);  // held by the slot: only marked
    ASSERT_NE(Object(first), nullptr);
    // Replacing the picture drops the slot's reference, the last thing that kept the deleted
    // object in existence.
    material::TextureSet(m, 0, second);
    EXPECT_EQ(Object(first), nullptr) << "the slot let go of the picture it showed before";
    // The slot must take the new reference before dropping the old one. In the other order the
    // count could reach zero in between.
    material::TextureSet(m, 0, second);  // the same picture again keeps it
    DeletePqObject(second);
    EXPECT_NE(Object(second), nullptr);
    material::TextureSet(m, 0, 0);
    EXPECT_EQ(Object(second), nullptr);
    EXPECT_EQ(material::TextureGet(m, 0), 0u);
    // A reference is taken before the slot is looked up, so the refusal of slot 9 has to give it
    // back.
    material::TextureSet(m, 9, CreateSurfaceObject(2, 2));  // no such slot: nothing held
}

TEST_F(Materials, AKilledMaterialLeavesEveryMeshSceneAndViewportBeforeItGoes) {
    const PqObjectId v = pq3d::viewport::CreateOnLayer();
    const PqObjectId cube = pq3d::mesh::CubeCreate(10);
    const PqObjectId s = pq3d::scene::Create();
    const PqObjectId m = material::Create();
    const PqObjectId picture = CreateSurfaceObject(2, 2);
    material::TextureSet(m, 1, picture);
    pq3d::mesh::MaterialSet(cube, m, 0);
    pq3d::mesh::FaceMaterialSet(cube, 3, m, 0, 2);
    pq3d::viewport::MaterialSet(v, m);
    // The material is put into the scene through the engine call, using the engine scene kept in
    // the scene object's extra data.
    auto* engineScene = static_cast<SwScene*>(reinterpret_cast<pq3d::SceneExtra*>(Object(s)->info)->engineScene);
    AssignMaterialToScene(engineScene, ItemOf<SwMaterial>(m));
    ASSERT_EQ(pq3d::mesh::MaterialGet(cube, 3), m);
    ASSERT_EQ(pq3d::viewport::MaterialGet(v, 2), m);
    ASSERT_EQ(pq3d::scene::MaterialNumberGet(s), 1);

    material::Kill(m);
    EXPECT_EQ(Object(m), nullptr);
    EXPECT_NE(pq3d::mesh::MaterialGet(cube, 0), m);
    EXPECT_EQ(pq3d::mesh::MaterialGet(cube, 3), 0u);
    EXPECT_EQ(pq3d::viewport::MaterialGet(v, 2), 0u);
    EXPECT_EQ(pq3d::scene::MaterialNumberGet(s), 0);
    // With the material gone nothing else refers to the picture, so this delete destroys it at
    // once instead of only marking it.
    DeletePqObject(picture);
    EXPECT_EQ(Object(picture), nullptr) << "the texture's reference went with the material";
    RunFrame();  // nothing draws from the freed material
}

}  // namespace
