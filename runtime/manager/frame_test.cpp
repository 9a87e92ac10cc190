// The frame passes, references, enumeration, layers and pick events.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "manager/manager.h"
#include "system/system.h"

namespace {

// The callbacks in these tests capture nothing, so they leave their marks in this global for the
// test body to compare.
std::string trace;

// Writes the pass letter and the object's display word, such as "R254 ", so one string shows both
// which callbacks ran and in what order.
void Note(const char* pass, const PqObject* object) {
    trace += pass;
    trace += std::to_string(object->display[0]);
    trace += ' ';
}

class Frames : public ::testing::Test {
protected:
    // Objects left over from before are deleted ahead of InitManager, and the trace is emptied
    // because it outlives a single test.
    void SetUp() override {
        DeleteAllObject(1);
        InitManager();
        trace.clear();
    }
    void TearDown() override { ReleaseManager(); }

    // The display word sets the place in the render pass and also names the object in the trace.
    static PqObjectId Make(int32_t displayWord) {
        const PqObjectId id = CreateObject();
        GetPqObject(id)->display[0] = displayWord;
        return id;
    }
};

TEST_F(Frames, PassesRunInOrderAndRenderSortsByDisplayWordThenCreation) {
    const PqObjectId viewport = Make(255);
    const PqObjectId meshA = Make(254);
    const PqObjectId meshB = Make(254);
    const PqObjectId early = Make(3);
    // Added in an order unlike the wanted one.
    for (const PqObjectId id : {viewport, meshB, early, meshA}) {
        ASSERT_EQ(AddObjectRenderCallBack(id, [](PqObject* o) { Note("R", o); }, 16, 0), 1);
    }
    AddObjectPreRenderCallBack(viewport, [](PqObject* o) { Note("P", o); }, 16, 0);
    AddObjectUpdateCallBack(meshB, [](PqObject* o) { Note("U", o); }, 16, 0);
    // The callbacks are already registered when meshB drops from 254 to 1, so a list sorted at
    // registration would put it in the wrong place.
    GetPqObject(meshB)->display[0] = 1;  // the order is read when the frame runs

    EXPECT_EQ(ManagerRunFrame(1.0f / 60), 1);
    // Update runs before pre-render and pre-render before render, although the callbacks were
    // added the other way round. In the render pass meshB, now 1, comes ahead of early with 3.
    EXPECT_EQ(trace, "U1 P255 R1 R3 R254 R255 ");
    (void)meshA;
}

TEST_F(Frames, CallbacksRemovedOrDeletedInsideAPassDoNotRun) {
    // Static, so the lambda below can reach the victim without a capture.
    static PqObjectId victim;
    static PqObjectId self;
    self = Make(1);
    victim = Make(2);
    const PqObjectId later = Make(3);
    AddObjectRenderCallBack(self, [](PqObject* o) {
        Note("R", o);
        // The running callback takes itself off the list, deletes an object whose turn is still to
        // come and adds a new callback. The pass has to survive all three and still reach the
        // object after the victim.
        ReleaseAllObjectRenderCallBack(o->id);  // its own, while the pass walks the list
        DeletePqObject(victim);
        AddObjectRenderCallBack(o->id, [](PqObject* p) { Note("N", p); }, 16, 0);
    }, 16, 0);
    AddObjectRenderCallBack(victim, [](PqObject* o) { Note("R", o); }, 16, 0);
    AddObjectRenderCallBack(later, [](PqObject* o) { Note("R", o); }, 16, 0);

    ManagerRunFrame(0.0f);
    EXPECT_EQ(trace, "R1 R3 ");  // the callback added during the pass waits a frame
    trace.clear();
    ManagerRunFrame(0.0f);
    // The old callback of the first object is gone for good, and the one added during the last
    // frame now runs in its place.
    EXPECT_EQ(trace, "N1 R3 ");
    EXPECT_EQ(CheckObject(victim), 0);
}

TEST_F(Frames, AFrameStartedInsideAFrameDoesNothing) {
    // Starts at -1, so the 0 expected below shows both that the callback ran and that the inner
    // call was refused.
    static int32_t nested = -1;
    AddObjectUpdateCallBack(Make(0), [](PqObject*) { nested = ManagerRunFrame(0.0f); }, 16, 0);
    EXPECT_EQ(ManagerRunFrame(0.0f), 1);
    EXPECT_EQ(nested, 0);
}

TEST_F(Frames, TheSequencerStepRunsFirstWithTheFrameLength) {
    static float stepSeconds = 0;
    SetSequencerStep([](float seconds) {
        stepSeconds = seconds;
        trace += "S ";
    });
    AddObjectUpdateCallBack(Make(0), [](PqObject* o) { Note("U", o); }, 16, 0);
    ManagerRunFrame(0.5f);
    // The step is taken out again so that later frames do not call this test's lambda.
    SetSequencerStep(nullptr);
    EXPECT_EQ(trace, "S U0 ");
    // 0.5 is exact in binary, so comparing floats for equality works here.
    EXPECT_EQ(stepSeconds, 0.5f);
}

// Ids in the order visited; global for the same reason as the trace.
std::vector<PqObjectId> enumerated;

TEST_F(Frames, EnumObjectInsideADestructorSkipsTheDyingObject) {
    static PqObjectId dying;
    const PqObjectId other = CreateObject();
    dying = CreateObject();
    auto* info = static_cast<PqObjectInfo*>(AllocateMemory(sizeof(PqObjectInfo)));
    info->sizeBytes = sizeof(PqObjectInfo);
    // The destructor runs in the middle of DeletePqObject and walks the objects from there. The
    // dying object must already be out of the walk, or a callback could be handed something half
    // destroyed.
    info->destructor = [](PqObject*) {
        enumerated.clear();
        EnumObject([](PqObject* o) {
            enumerated.push_back(o->id);
            // Returning 1 asks the walk to go on; 0 stops it.
            return int32_t{1};
        }, 0, 0);
    };
    GetPqObject(dying)->info = info;

    EXPECT_EQ(CheckObject(dying), 1);
    EXPECT_EQ(DeletePqObject(dying), 1);
    EXPECT_EQ(CheckObject(dying), 0);
    EXPECT_EQ(CheckObjectType(dying, 0), 0);
    // Finding exactly the other object also proves that the destructor ran, since the list is
    // filled there.
    EXPECT_EQ(enumerated, std::vector<PqObjectId>{other});
}

TEST_F(Frames, EnumObjectStopsWhenTheCallbackSaysSoAndSkipsWhatItDeletes) {
    static std::array<PqObjectId, 3> ids;
    for (PqObjectId& id : ids) id = CreateObject();
    enumerated.clear();
    // The first object visited deletes the others; the objects made during
    // the walk are not visited either.
    EXPECT_EQ(EnumObject([](PqObject* o) {
        enumerated.push_back(o->id);
        for (const PqObjectId id : ids) {
            // The objects still ahead in the walk vanish here, so the walk must check that each
            // one still exists before visiting it.
            if (id != o->id) DeletePqObject(id);
        }
        // As many objects are made as were deleted, so the count alone would not show the walk
        // that the others have gone.
        CreateObject();
        CreateObject();
        return int32_t{1};
    }, 0, 0), 1);
    ASSERT_EQ(enumerated.size(), 1u);
    // Stopping early is not a failure: EnumObject returns 1 here too.
    EXPECT_EQ(EnumObject([](PqObject*) { return int32_t{0}; }, 0, 0), 1);
}

TEST_F(Frames, AReferencedObjectGoesWithItsLastReference) {
    const PqObjectId picture = CreateSurfaceObject(4, 4);
    ASSERT_NE(picture, 0u);
    EXPECT_EQ(AddObjectReference(picture), 1);
    EXPECT_EQ(AddObjectReference(picture), 2);
    // The delete reports success, but two references are held, so the object stays until both are
    // released.
    EXPECT_EQ(DeletePqObject(picture), 1);
    EXPECT_EQ(CheckObject(picture), 1);  // a texture still draws from it
    EXPECT_EQ(ReleaseObjectReference(picture), 1);
    EXPECT_EQ(CheckObject(picture), 1);
    // The result is the number of references left. At 0 the delete asked for earlier takes effect,
    // and a further release of the dead id also returns 0.
    EXPECT_EQ(ReleaseObjectReference(picture), 0);
    EXPECT_EQ(CheckObject(picture), 0);
    EXPECT_EQ(ReleaseObjectReference(picture), 0);

    const PqObjectId kept = CreateSurfaceObject(2, 2);
    AddObjectReference(kept);
    // Deleting everything with 1 does not wait for references: the object goes although one is
    // still held.
    DeleteAllObject(1);
    EXPECT_EQ(CheckObject(kept), 0);
}

TEST_F(Frames, DirtyRectanglesAreClippedAndMerged) {
    LayerRecord* layer = GetCurrentLayerAddr();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->width, kPqLayerWidth);
    EXPECT_EQ(layer->pixels[0], PQ_PIXEL_CLEARED);
    struct Case {
        std::array<int32_t, 4> paint;
        int32_t result;
    };
    // Each rectangle is x, y, width, height. The first ends at -10 + 20 = 10 and -10 + 30 = 20, so
    // clipping leaves 10 by 20; a result of 0 means nothing was left to record.
    const Case cases[] = {
        {{-10, -10, 20, 30}, 1},                     // clipped to (0, 0, 10, 20)
        {{5, 5, 10, 10}, 1},                         // overlaps the first: merged
        {{100, 100, 0, 5}, 0},                       // empty
        {{kPqLayerWidth, 0, 10, 10}, 0},             // outside
        {{600, 400, 100, 100}, 1},                   // clipped to (600, 400, 40, 80)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Paint(layer, c.paint[0], c.paint[1], c.paint[2], c.paint[3]), c.result);
    }
    std::array<int32_t, 8> rects{};
    ASSERT_EQ(GetDirtyRects(rects.data(), 2), 2);
    // The second rectangle reaches 15 to the right and 15 down, so its union with the first is 15
    // wide and 20 high. The last one stays apart.
    EXPECT_EQ(rects, (std::array<int32_t, 8>{0, 0, 15, 20, 600, 400, 40, 80}));

    // A rectangle joining both leaves one.
    Paint(layer, 10, 10, 600, 400);
    // The new rectangle spans 10 to 610 and 10 to 410 and so overlaps both stored ones. Joining
    // just the first match would leave two rectangles that overlap each other.
    EXPECT_EQ(GetDirtyRects(rects.data(), 2), 1);
    EXPECT_EQ(rects[2], kPqLayerWidth);

    ManagerRunFrame(0.0f);  // the present takes them
    // With no buffer and room for 0 the call still gives the count.
    EXPECT_EQ(GetDirtyRects(nullptr, 0), 0);
}

TEST_F(Frames, ManyRectanglesBecomeTheirBounds) {
    LayerRecord* layer = GetCurrentLayerAddr();
    // The loop paints one rectangle more than the limit. They are 2 wide and start 20 apart, so
    // none merge by overlap and the limit itself is what joins them.
    for (int32_t i = 0; i <= kPqMaxDirtyRects; ++i) Paint(layer, 20 * i, 0, 2, 2);
    std::array<int32_t, 4> rect{};
    ASSERT_EQ(GetDirtyRects(rect.data(), 1), 1);
    // The last one starts at 20 * kPqMaxDirtyRects and is 2 wide, which gives the width of the
    // bounds.
    EXPECT_EQ(rect, (std::array<int32_t, 4>{0, 0, 20 * kPqMaxDirtyRects + 2, 2}));
}

TEST_F(Frames, DisplayedPicturesDrawIntoTheirLayerEveryFrame) {
    const PqObjectId picture = CreateSurfaceObject(2, 2);
    PqObjectInfo* info = GetPqObject(picture)->info;
    info->pixels[0] = 0x00FF0000u;
    // Index 3 is the lower right pixel of the 2 x 2 picture. Placed at the last column, the
    // picture has its right half off the layer, so this pixel must not wrap into the next row.
    info->pixels[3] = 0x000000FFu;  // two stay cleared and let the layer show
    ASSERT_EQ(DisplayObject(picture, kPqLayerWidth - 1, 10), 1);
    ASSERT_EQ(DisplayObject(picture, kPqLayerWidth - 1, 10), 1);  // still one callback
    LayerRecord* layer = GetCurrentLayerAddr();
    // This layer pixel lies under the picture's lower left pixel, which is cleared, so the colour
    // must still be there after the frame.
    layer->pixels[11 * kPqLayerWidth + kPqLayerWidth - 1] = 0x00123456u;

    ManagerRunFrame(0.0f);
    EXPECT_EQ(layer->pixels[10 * kPqLayerWidth + kPqLayerWidth - 1], 0x00FF0000u);
    EXPECT_EQ(layer->pixels[11 * kPqLayerWidth + kPqLayerWidth - 1], 0x00123456u);  // cleared pixel: kept

    std::vector<uint32_t> shown(size_t{kPqLayerWidth} * kPqLayerHeight);
    // The last argument is the row length in bytes, four for each pixel.
    ASSERT_EQ(ComposeLayers(shown.data(), kPqLayerWidth, kPqLayerHeight, kPqLayerWidth * 4), 1);
    EXPECT_EQ(shown[0], 0u);  // nothing painted: black
    EXPECT_EQ(shown[10 * kPqLayerWidth + kPqLayerWidth - 1], 0x00FF0000u);

    GetPqObject(picture)->hidden = 1;
    // The pixel drawn in the earlier frame is wiped by hand; if it stays cleared after the next
    // frame, the hidden picture was not drawn.
    layer->pixels[10 * kPqLayerWidth + kPqLayerWidth - 1] = PQ_PIXEL_CLEARED;
    ManagerRunFrame(0.0f);
    EXPECT_EQ(layer->pixels[10 * kPqLayerWidth + kPqLayerWidth - 1], PQ_PIXEL_CLEARED);
}

// A script may move a picture to any float; what lies off the layer draws
// nothing, and the part on it lands where it should.
TEST_F(Frames, PicturesFarOffTheLayerDrawNothingAndTouchNothing) {
    const PqObjectId picture = CreateSurfaceObject(4, 4);
    PqObjectInfo* info = GetPqObject(picture)->info;
    // One solid colour used nowhere else in this test, so counting it on the layer counts the
    // picture's pixels.
    for (int i = 0; i < 16; ++i) info->pixels[i] = 0x00FF00FFu;
    ASSERT_EQ(DisplayObject(picture, 0, 0), 1);
    LayerRecord* layer = GetCurrentLayerAddr();
    const float nowhere = std::numeric_limits<float>::quiet_NaN();
    // Converting a float outside the range of int32_t, or NaN, to an integer is undefined in C++,
    // so positions must be tested as floats before any cast. 2147483520 is the largest float below
    // 2^31. The last two pairs put the 4-pixel-wide picture exactly one step off the right and
    // left edges.
    const float positions[][2] = {{-2147483648.0f, 0.0f}, {0.0f, -2147483648.0f}, {3.0e38f, 5.0f},
                                  {-3.0e38f, -3.0e38f}, {2147483520.0f, 2147483520.0f}, {nowhere, 0.0f},
                                  {static_cast<float>(kPqLayerWidth), 0.0f}, {-4.0f, 0.0f}};
    for (const auto& at : positions) {
        SCOPED_TRACE(testing::Message() << at[0] << ", " << at[1]);
        GetPqObject(picture)->position[0] = at[0];
        GetPqObject(picture)->position[1] = at[1];
        ManagerRunFrame(0.0f);
        const auto painted = std::count(layer->pixels, layer->pixels + size_t{kPqLayerWidth} * kPqLayerHeight,
                                        0x00FF00FFu);
        EXPECT_EQ(painted, 0);
    }
    // At (-2, -3) the picture's last two columns and last row remain on the layer, so two pixels
    // land at the start of row 0. The third pixel and the start of row 1 must stay untouched.
    GetPqObject(picture)->position[0] = -2.0f;
    GetPqObject(picture)->position[1] = -3.0f;
    ManagerRunFrame(0.0f);
    EXPECT_EQ(layer->pixels[0], 0x00FF00FFu);
    EXPECT_EQ(layer->pixels[1], 0x00FF00FFu);
    EXPECT_NE(layer->pixels[2], 0x00FF00FFu);
    EXPECT_NE(layer->pixels[kPqLayerWidth], 0x00FF00FFu);
}

TEST_F(Frames, PickEventsGoWithTheirMeshAndRefuseStaleHandles) {
    // The tests need a non-null address here; the same call with nullptr is refused further down.
    static const int label = 0;
    const PqObjectId mesh = CreateObject();
    const PqObjectId mesh2 = CreateObject();
    const PqObjectId pick = AddEventMeshPick(mesh, &label, nullptr, nullptr, 7, 0);
    const PqObjectId poly = AddEventPolyPick(mesh, &label, nullptr, nullptr, 8, 0x40000000);
    const PqObjectId other = AddEventMeshPick(mesh2, &label, nullptr, nullptr, 9, 0);
    ASSERT_NE(pick, 0u);
    ASSERT_NE(GetEventPick(poly), nullptr);
    // The two ways of adding differ in this field: the poly pick has 1.
    EXPECT_EQ(GetEventPick(poly)->polygon, 1);
    EXPECT_EQ(GetEventPick(pick)->value, 7);
    EXPECT_EQ(AddEventMeshPick(mesh, nullptr, nullptr, nullptr, 0, 0), 0u);
    EXPECT_EQ(AddEventMeshPick(0xFFFFF, &label, nullptr, nullptr, 0, 0), 0u);
    EXPECT_EQ(RemoveEventPick(mesh2), 0);  // not a pick event

    // Both events on this mesh go with it, while the one on mesh2 lives on and can still be
    // removed, once.
    DeletePqObject(mesh);
    EXPECT_EQ(CheckObject(pick), 0);
    EXPECT_EQ(CheckObject(poly), 0);
    EXPECT_EQ(GetEventPick(pick), nullptr);
    EXPECT_EQ(RemoveEventPick(other), 1);
    EXPECT_EQ(RemoveEventPick(other), 0);
}

// The taker is asked only after the word went up, so every raise sets it,
// and a word given while events wait starts up.
TEST_F(Frames, RaisingAPickEventSetsTheSignalWord) {
    static const int label = 0;
    const PqObjectId mesh = CreateObject();
    const PqObjectId pick = AddEventMeshPick(mesh, &label, nullptr, nullptr, 7, 0);
    ASSERT_NE(pick, 0u);
    volatile int32_t word = 0;
    SetPickRaisedSignal(&word);
    EXPECT_EQ(word, 0);
    // A refused raise must leave the word alone, or a reader would go looking for an event that is
    // not there.
    EXPECT_EQ(RaisePickEvent(mesh), 0) << "not a pick event";
    EXPECT_EQ(word, 0);
    ASSERT_EQ(RaisePickEvent(pick), 1);
    EXPECT_EQ(word, 1);
    // With the signal detached, the next raise has no word to set. Attaching it again must
    // therefore set the word at once, or the waiting event would go unnoticed.
    SetPickRaisedSignal(nullptr);
    word = 0;
    ASSERT_EQ(RaisePickEvent(pick), 1);
    SetPickRaisedSignal(&word);
    EXPECT_EQ(word, 1) << "an event was already waiting";
    // The word is a local variable, so the manager must let go of its address before the test
    // returns.
    SetPickRaisedSignal(nullptr);
    // Takes the waiting events until 0 says there are none, so they do not leak into another test.
    while (TakeRaisedPickEvent() != 0) {
    }
}

TEST_F(Frames, ClonesCopyThePicture) {
    const PqObjectId picture = CreateSurfaceObject(3, 2);
    GetPqObject(picture)->info->pixels[5] = 0x00ABCDEFu;
    GetPqObject(picture)->position[0] = 12.0f;
    const PqObjectId copy = CloneObject(picture);
    ASSERT_NE(copy, 0u);
    // The original is deleted before the copy is read, so the copy must own its pixels and not
    // share them.
    DeletePqObject(picture);
    const PqObject* cloned = GetPqObject(copy);
    EXPECT_EQ(cloned->position[0], 12.0f);
    EXPECT_EQ(cloned->info->pixels[5], 0x00ABCDEFu);
    EXPECT_EQ(cloned->kind, kPqKindPicture);
    // The id no longer names an object, so there is nothing to clone and the result is 0. A
    // surface with a side of 0 is refused the same way.
    EXPECT_EQ(CloneObject(picture), 0u);
    EXPECT_EQ(CreateSurfaceObject(0, 5), 0u);
}

}  // namespace
