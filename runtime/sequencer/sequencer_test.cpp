/*
 * Drives the sequencer's C interface through GoogleTest, and the key track beneath it directly.
 * Most tests follow one path: an object is made, a sequence is keyed through a field function that
 * turns the object's id into a field address, a play or context ties the two, time is moved by
 * hand or by the Manager's frame, and the field is read back from the object. Sequences, groups
 * and plays live in the Manager's shared state, so the fixture deletes objects before each test
 * and releases the Manager after it.
 */
#include "sequencer/sequencer.h"

#include <gtest/gtest.h>

#include <array>

#include "sequencer/key_track.h"

namespace {

// The field the tests animate: the object's position x (and y, z).
void** PositionField(void** out, int32_t, int32_t, PqObjectId id) {
    PqObject* object = GetPqObject(id);
    if (object == nullptr) return nullptr;
    *out = object->position;
    return out;
}

// The integer counterpart of PositionField. It pairs with kKfValueInteger, since the track's kind
// decides how the bytes at this address are written.
void** ActionField(void** out, int32_t, int32_t, PqObjectId id) {
    PqObject* object = GetPqObject(id);
    if (object == nullptr) return nullptr;
    *out = &object->action;
    return out;
}

class Sequencer : public ::testing::Test {
protected:
    void SetUp() override { DeleteAllObject(1); }
    void TearDown() override { ReleaseManager(); }

    // A sequence keyed 0 -> 0 and 30 -> 10 on position x.
    static KfSequence ZeroToTen() {
        // Frame 30 is one second here, and the value climbs by 1 every 3 frames. No interpolation
        // is set because the tests count on new tracks being linear.
        const KfSequence sequence = KfSequenceCreateByFramesPerSec(kKfFramesPerSecond);
        const int32_t track = KfCreateKey(sequence, kKfValueFloat, PositionField);
        // Keys are read through an address, so the variables must have the type of the track's
        // kind: float here, int32_t for an integer track.
        const float from = 0, to = 10;
        KfAddKey(sequence, track, &from, 0);
        KfAddKey(sequence, track, &to, 30);
        return sequence;
    }
    // Needs the id of a live object, as the pointer is used unchecked.
    static float X(PqObjectId id) { return GetPqObject(id)->position[0]; }
};

// A key track is a plain value that needs no Manager, hence TEST without the fixture. The keys
// form a peak: 0 at time 0, 10 at 10, 0 at 20.
TEST(KeyTrack, InterpolatesByType) {
    pqseq::KeyTrack track;
    for (const auto& [time, value] : {std::pair{0.0f, 0.0f}, {10.0f, 10.0f}, {20.0f, 0.0f}}) {
        pqseq::Key key;
        key.time = time;
        key.value[0] = value;
        track.Add(key);
    }
    struct Case {
        int32_t type;
        float time;
        float want;
    };
    // Linear at 5 and at 15 is halfway up and halfway down the peak, so both want 5. Step at 5
    // still holds the first key. Times -3 and 99 lie outside the keys and take the nearest end's
    // value.
    const Case cases[] = {
        {kKfStep, 5, 0},    {kKfStep, 10, 10},    {kKfLinear, 5, 5},    {kKfLinear, 15, 5},
        {kKfLinear, -3, 0}, {kKfLinear, 99, 0},   {kKfSpline, 10, 10},  {kKfSpline, 0, 0},
    };
    // Four floats, the width of the largest kind (a color); a single number uses the first.
    std::array<float, 4> value{};
    for (const Case& c : cases) {
        track.interpolation = c.type;
        // Stops on failure, because value would still hold the previous case's result.
        ASSERT_TRUE(track.ValueAt(c.time, value));
        EXPECT_FLOAT_EQ(value[0], c.want) << c.type << " at " << c.time;
    }
    // The spline passes through the peak smoothly: above the straight line
    // near it, never beyond the peak's neighbours' range by much.
    track.interpolation = kKfSpline;
    // The straight line from 0 to 10 gives exactly 8 at time 8, which is why 8 is the lower bound.
    track.ValueAt(8, value);
    EXPECT_GT(value[0], 8.0f);
    EXPECT_LT(value[0], 10.5f);
    // A key at an existing time replaces it.
    pqseq::Key again;
    again.time = 10;
    again.value[0] = 4;
    track.Add(again);
    EXPECT_EQ(track.keys.size(), 3u);
    EXPECT_TRUE(pqseq::KeyTrack{}.keys.empty());
}

TEST_F(Sequencer, AFloatKeyedZeroToTenOverThirtyFramesReadsFiveAtFrameFifteen) {
    const PqObjectId object = CreateObject();
    const KfSequence sequence = ZeroToTen();
    const KfPlay play = KfSequencePlay(sequence, object, 0);
    ASSERT_NE(play, 0u);
    EXPECT_EQ(KfSequenceGetFromContext(object), sequence);
    KfUpdate(0.5f);  // 15 frames at 30 a second
    EXPECT_FLOAT_EQ(KfPlayGetTime(play), 15.0f);
    EXPECT_FLOAT_EQ(X(object), 5.0f);
    // 15 + 300 frames is far past the last key at 30, so the value stays at 10.
    KfUpdate(10.0f);  // holds at its end
    EXPECT_FLOAT_EQ(X(object), 10.0f);

    // Stopping writes the field at once: x is back at 0 before any update.
    KfSequenceStop(sequence);
    EXPECT_FLOAT_EQ(X(object), 0.0f);
    KfUpdate(0.5f);
    EXPECT_FLOAT_EQ(X(object), 0.0f);  // stopped
    KfSequenceResume(sequence);
    // Resumed from frame 0, 0.1 seconds is 3 frames, a tenth of the way to 10.
    KfUpdate(0.1f);
    EXPECT_FLOAT_EQ(X(object), 1.0f);
}

TEST_F(Sequencer, TheManagerFrameMovesTime) {
    const PqObjectId object = CreateObject();
    KfSequencePlay(ZeroToTen(), object, 0);
    // 0.25 seconds is 7.5 frames, and 7.5 / 30 * 10 = 2.5, so fractions of a frame count.
    ManagerRunFrame(0.25f);
    EXPECT_FLOAT_EQ(X(object), 2.5f);
}

TEST_F(Sequencer, GroupsLoopAndScaleTime) {
    const PqObjectId object = CreateObject();
    const KfSequence sequence = ZeroToTen();
    // The play is made before the group exists, so the group has to reach plays that its sequence
    // already had.
    const KfPlay play = KfSequenceSetContext(sequence, object, 0);
    const KfGroup group = KfGroupCreate();
    ASSERT_EQ(KfGroupAssignSequence(group, sequence, 1), 1);
    // The last key at frame 30, at 30 frames a second, is one second.
    EXPECT_FLOAT_EQ(KfGroupGetTotalTime(group), 1.0f);
    KfUpdate(0.5f);
    EXPECT_FLOAT_EQ(KfPlayGetTime(play), 0.0f);  // waits for its group

    KfGroupSetTimeScale(group, 2.0f);
    KfGroupSetLoop(group, 1);
    EXPECT_EQ(KfGroupGetLoop(group), 1);
    KfGroupPlay(group, 0);
    KfUpdate(0.25f);  // 15 frames at double speed
    EXPECT_FLOAT_EQ(X(object), 5.0f);
    KfUpdate(0.5f);  // 30 more: frame 45 wraps to 15
    EXPECT_FLOAT_EQ(KfPlayGetTime(play), 15.0f);

    KfGroupStop(group);
    KfUpdate(0.25f);
    EXPECT_FLOAT_EQ(KfPlayGetTime(play), 0.0f);

    // Freeing the group frees the sequence it owns once its play ends.
    KfGroupFree(group);
    EXPECT_EQ(CheckObject(group), 0);
    EXPECT_EQ(CheckObject(sequence), 1);
    // The play was the last hold on the sequence, so this one call ends the object, the play and
    // the sequence.
    DeletePqObject(object);
    EXPECT_EQ(CheckObject(play), 0);
    EXPECT_EQ(CheckObject(sequence), 0);
}

TEST_F(Sequencer, ASequenceFreedWhilePlayingStaysUntilThePlayEnds) {
    const PqObjectId first = CreateObject();
    const PqObjectId second = CreateObject();
    const KfSequence sequence = ZeroToTen();
    EXPECT_EQ(KfGetLastSequence(), sequence);
    const KfPlay playOne = KfSequencePlay(sequence, first, 0);
    const KfPlay playTwo = KfSequencePlay(sequence, second, 0);
    KfSequenceFree(sequence);
    // The last sequence reads 0 from the moment of the free, although the plays still keep the
    // sequence alive.
    EXPECT_EQ(KfGetLastSequence(), 0u);
    EXPECT_EQ(CheckObject(sequence), 1);
    EXPECT_EQ(KfSequencePlay(sequence, CreateObject(), 0), 0u);  // freed: no new plays
    KfUpdate(0.5f);
    EXPECT_FLOAT_EQ(X(first), 5.0f);

    DeletePqObject(first);  // ends its play
    EXPECT_EQ(CheckObject(playOne), 0);
    EXPECT_EQ(CheckObject(sequence), 1);
    KfPlayEnd(playTwo);
    // This object outlives its play, so its context words must be cleared or they would keep stale
    // ids.
    EXPECT_EQ(KfSequenceGetFromContext(second), 0u);
    EXPECT_EQ(GetPqObject(second)->playHandle, 0u);
    EXPECT_EQ(CheckObject(sequence), 0);
    EXPECT_EQ(KfPlayEnd(playTwo), 0);  // stale
}

TEST_F(Sequencer, ANewPlayReplacesTheObjectsContext) {
    const PqObjectId object = CreateObject();
    const KfSequence a = ZeroToTen();
    const KfSequence b = ZeroToTen();
    const KfPlay first = KfSequencePlay(a, object, 0);
    // With a already freed, the first play is its only hold; a can then vanish only if replacing
    // the context really ends that play.
    KfSequenceFree(a);
    KfSequencePlay(b, object, 0);
    EXPECT_EQ(CheckObject(first), 0);
    EXPECT_EQ(CheckObject(a), 0);  // its only play ended
    EXPECT_EQ(KfSequenceGetFromContext(object), b);
}

TEST_F(Sequencer, DuplicatesAndIntegerFieldsAndBadHandles) {
    const PqObjectId object = CreateObject();
    const KfSequence sequence = KfSequenceCreateByFramesPerSec(10);
    const int32_t track = KfCreateKey(sequence, kKfValueInteger, ActionField);
    ASSERT_EQ(track, 1);
    // Step keeps the integer on its keys; a linear track would pass through 4.6 at frame 9.
    EXPECT_EQ(KfSetInterpolationType(sequence, track, kKfStep), 1);
    const int32_t one = 1, five = 5;
    KfAddKey(sequence, track, &one, 0);
    KfAddKey(sequence, track, &five, 10);
    const KfSequence copy = KfSequenceDuplicate(sequence, 1);
    const KfSequence empty = KfSequenceDuplicate(sequence, 0);
    EXPECT_FLOAT_EQ(KfSequenceGetLength(copy), 10.0f);
    EXPECT_FLOAT_EQ(KfSequenceGetLength(empty), 0.0f);
    KfSequencePlay(copy, object, 0);
    KfUpdate(0.9f);  // frame 9: still the first key's step
    EXPECT_EQ(GetPqObject(object)->action, 1);
    // Reaches frame 10, where step already takes the key at that very time.
    KfUpdate(0.1f);
    EXPECT_EQ(GetPqObject(object)->action, 5);

    // Ids of another kind, or stale, are refused.
    EXPECT_EQ(KfCreateKey(object, kKfValueFloat, PositionField), 0);
    EXPECT_EQ(KfCreateKey(sequence, 4, PositionField), 0);
    EXPECT_EQ(KfSetInterpolationType(sequence, 2, kKfStep), 0);
    EXPECT_EQ(KfSetInterpolationType(sequence, 1, 9), 0);
    // Both arguments are checked for kind: a live object is no sequence, and a live sequence is no
    // context.
    EXPECT_EQ(KfSequencePlay(object, object, 0), 0u);
    EXPECT_EQ(KfSequencePlay(sequence, sequence, 0), 0u);
    EXPECT_EQ(KfGroupSetLoop(sequence, 1), 0);
    EXPECT_EQ(KfSequenceCreateByFramesPerSec(0), 0u);
    KfKeySetTime(12.5f);
    EXPECT_FLOAT_EQ(KfKeyGetLastTime(0), 12.5f);
    // The recording time belongs to no sequence, so it is put back to its starting 0 for later
    // tests.
    KfKeySetTime(0);
}

}  // namespace
