// The Sequencer's state: sequences, plays and groups keyed by the ids of the
// Manager objects that stand for them. Each of those objects carries a
// destructor that drops its record, so deleting it by id (a script, the
// end of a run) and freeing it here end the same way.
#include "sequencer/sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/export_guard.h"
#include "sequencer/key_track.h"

namespace pqseq {
namespace {

// A freed sequence keeps its record while plays hold it, and they go on running; StartPlay just
// takes no new ones.
struct Sequence {
    float framesPerSecond = kKfFramesPerSecond;
    std::vector<KeyTrack> tracks;
    int32_t plays = 0;   // plays holding the sequence
    bool freed = false;  // goes when the last play ends
};

// Sequence, object and group are held as ids, not pointers, so each use looks them up again and
// notices when one has gone.
struct Play {
    KfSequence sequence = 0;
    PqObjectId object = 0;
    float time = 0;  // frames
    bool running = false;
    KfGroup group = 0;
};

// KfGroupAssignSequence puts every owned sequence in both lists. Owned ones are freed with the
// group, the others are only played and measured by it.
struct Group {
    std::vector<KfSequence> sequences;
    std::vector<KfSequence> owned;
    bool loop = false;
    float timeScale = 1;
};

// Pointers to records in these maps survive inserts of other records, but not the erasing of their
// own.
struct State {
    std::unordered_map<PqObjectId, Sequence> sequences;
    std::unordered_map<PqObjectId, Play> plays;
    std::unordered_map<PqObjectId, Group> groups;
    KfSequence lastSequence = 0;
    float keyTime = 0;
    bool hooked = false;
};

State& S() {
    static State state;
    return state;
}

// Both the Manager's object and the record here must exist; a stale id or one of another kind
// gives null. The pointer holds only until the record is dropped.
Sequence* FindSequence(KfSequence id) {
    if (CheckObjectType(id, kPqKindSequence) == 0) return nullptr;
    auto it = S().sequences.find(id);
    return it != S().sequences.end() ? &it->second : nullptr;
}

Play* FindPlay(KfPlay id) {
    if (CheckObjectType(id, kPqKindSequencePlay) == 0) return nullptr;
    auto it = S().plays.find(id);
    return it != S().plays.end() ? &it->second : nullptr;
}

Group* FindGroup(KfGroup id) {
    if (CheckObjectType(id, kPqKindSequenceGroup) == 0) return nullptr;
    auto it = S().groups.find(id);
    return it != S().groups.end() ? &it->second : nullptr;
}

// Looks through all plays, so it must run after any change to a running flag or to the set of
// plays. Otherwise the step could stay off with a play waiting, or stay on with none.
void UpdateActive() {
    const bool running = std::any_of(S().plays.begin(), S().plays.end(),
                                     [](const auto& entry) { return entry.second.running; });
    SetSequencerActive(running ? 1 : 0);
}

void OnObjectDeleted(PqObjectId id);

// Runs when the first handle is made, so the step and the delete listener are registered once and
// only if the sequencer is used.
void Hook() {
    if (S().hooked) return;
    S().hooked = true;
    SetSequencerStep(KfUpdate);
    AddObjectDeleteListener(OnObjectDeleted);
}

PqObjectId MakeHandle(int32_t kind, PqObjectDestructor destructor) {
    Hook();
    return CreateHandleObject(kind, destructor);
}

// Plays may still name this id afterwards. They find no sequence and are passed over when
// updating.
void DropSequence(PqObject* object) {
    S().sequences.erase(object->id);
    if (S().lastSequence == object->id) S().lastSequence = 0;
}

void ReleaseHold(KfSequence id) {
    auto it = S().sequences.find(id);
    if (it == S().sequences.end()) return;
    // A freed sequence with two plays goes from 2 to 1 and stays, then from 1 to 0 and is deleted.
    // Deleting runs DropSequence, which erases this record, so the reference must not be used
    // after that.
    Sequence& sequence = it->second;
    if (sequence.plays > 0) --sequence.plays;
    if (sequence.plays == 0 && sequence.freed) DeletePqObject(id);
}

void DropPlay(PqObject* object) {
    auto it = S().plays.find(object->id);
    if (it == S().plays.end()) return;
    // Copied and erased before the calls below, which can delete further objects and come back
    // into these maps.
    const Play play = it->second;
    S().plays.erase(it);
    // When a new play replaces this one, the object already carries the new handle, and its links
    // must then be left alone.
    if (PqObject* target = GetPqObject(play.object); target != nullptr && target->playHandle == object->id) {
        target->sequence = 0;
        target->playHandle = 0;
    }
    ReleaseHold(play.sequence);
    UpdateActive();
}

void DropGroup(PqObject* object) {
    auto it = S().groups.find(object->id);
    if (it == S().groups.end()) return;
    // The list is copied because the record goes before the sequences are freed.
    const std::vector<KfSequence> owned = it->second.owned;
    S().groups.erase(it);
    // Plays outlive their group: they go on at normal speed and without looping.
    for (auto& [id, play] : S().plays) {
        if (play.group == object->id) play.group = 0;
    }
    for (const KfSequence sequence : owned) KfSequenceFree(sequence);
}

void OnObjectDeleted(PqObjectId id) {
    // Collected first, because deleting a play erases it from the map that the loop above walks.
    std::vector<KfPlay> ending;
    for (const auto& [playId, play] : S().plays) {
        if (play.object == id) ending.push_back(playId);
    }
    for (const KfPlay play : ending) DeletePqObject(play);
}

// Puts a play at frame 0 on the object and replaces the one it had. Returns 0 for an unknown or
// freed sequence, a missing object, or one whose kind is kPqKindPickEvent or above.
KfPlay StartPlay(KfSequence sequenceId, PqObjectId objectId, bool running) {
    Sequence* sequence = FindSequence(sequenceId);
    if (sequence == nullptr || sequence->freed) return 0;
    PqObject* object = GetPqObject(objectId);
    if (object == nullptr || object->kind >= kPqKindPickEvent) return 0;
    const KfPlay id = MakeHandle(kPqKindSequencePlay, DropPlay);
    if (id == 0) return 0;
    // The record goes in before the old play ends, so ending it cannot free
    // the sequence this play is about to hold.
    ++sequence->plays;
    S().plays[id] = Play{sequenceId, objectId, 0, running, 0};
    // Read before the handle is overwritten, or the old play could no longer be found and ended.
    const KfPlay previous = object->playHandle;
    object->sequence = sequenceId;
    object->playHandle = id;
    // Replaying the same sequence takes its count from 1 to 2 and back to 1, so it does not reach
    // 0 on the way.
    if (previous != 0) DeletePqObject(previous);
    UpdateActive();
    return id;
}

// The field function supplies the address for this object at the moment of writing; if it gives
// none, the value is dropped.
void WriteField(const KeyTrack& track, PqObjectId object, const std::array<float, 4>& value) {
    void* address = nullptr;
    if (track.field(&address, 0, 0, object) == nullptr || address == nullptr) return;
    if (track.valueKind == kKfValueInteger) {
        // Rounded to the nearest whole number, halves away from zero: 2.5 writes 3 and -2.5 writes
        // -3.
        const int32_t number = static_cast<int32_t>(std::lround(value[0]));
        std::memcpy(address, &number, sizeof number);
    } else {
        std::memcpy(address, value.data(), sizeof(float) * static_cast<size_t>(ValueCount(track.valueKind)));
    }
}

void Apply(const Play& play) {
    const Sequence* sequence = FindSequence(play.sequence);
    if (sequence == nullptr || CheckObject(play.object) == 0) return;
    // Tracks are written in the order they were created, so of two that drive the same field the
    // later one wins. A track without keys leaves its field untouched.
    for (const KeyTrack& track : sequence->tracks) {
        std::array<float, 4> value{};
        if (track.ValueAt(play.time, value)) WriteField(track, play.object, value);
    }
}

// In frames, the latest last key of the tracks. Keys are in time order, so the last one is enough;
// without keys the length is 0.
float Length(const Sequence& sequence) {
    float length = 0;
    for (const KeyTrack& track : sequence.tracks) {
        if (!track.keys.empty()) length = std::max(length, track.keys.back().time);
    }
    return length;
}

// Calls body on each play of the sequence, then updates the step once. The result says whether the
// sequence exists, not whether it had plays. The body must not add or end plays, since the loop is
// walking their map.
template <typename Body>
int32_t ForPlaysOf(KfSequence sequence, Body&& body) {
    if (FindSequence(sequence) == nullptr) return 0;
    for (auto& [id, play] : S().plays) {
        if (play.sequence == sequence) body(play);
    }
    UpdateActive();
    return 1;
}

}  // namespace
}  // namespace pqseq

using base::GuardExport;
using namespace pqseq;

extern "C" {

PQSEQ_API KfSequence KfSequenceCreateByFramesPerSec(float framesPerSecond) {
    // Written this way round so that NaN is refused along with zero and negative rates.
    if (!(framesPerSecond > 0)) return 0;
    return GuardExport<KfSequence>(0, [&]() -> KfSequence {
        // Makes room before the object exists, so adding its record afterwards needs no rehash.
        S().sequences.reserve(S().sequences.size() + 1);
        const KfSequence id = MakeHandle(kPqKindSequence, DropSequence);
        if (id == 0) return 0;
        S().sequences[id].framesPerSecond = framesPerSecond;
        S().lastSequence = id;
        return id;
    });
}

// Deletes at once if nothing plays the sequence; otherwise ReleaseHold does it when the last play
// ends. Until then the id still works, but it is no longer the last sequence.
PQSEQ_API void KfSequenceFree(KfSequence id) {
    GuardExport([id] {
        Sequence* sequence = FindSequence(id);
        if (sequence == nullptr) return;
        sequence->freed = true;
        if (S().lastSequence == id) S().lastSequence = 0;
        if (sequence->plays == 0) DeletePqObject(id);
    });
}

PQSEQ_API KfSequence KfSequenceDuplicate(KfSequence id, int32_t copyKeys) {
    return GuardExport<KfSequence>(0, [&]() -> KfSequence {
        const Sequence* source = FindSequence(id);
        if (source == nullptr) return 0;
        std::vector<KeyTrack> tracks = source->tracks;
        // Only the keys go. The tracks keep their order, kind, field and interpolation, so track
        // numbers of the source also fit the copy.
        if (copyKeys == 0) {
            for (KeyTrack& track : tracks) track.keys.clear();
        }
        // Made through the public call, so the copy also becomes the last sequence.
        const KfSequence copy = KfSequenceCreateByFramesPerSec(source->framesPerSecond);
        if (copy != 0) S().sequences[copy].tracks = std::move(tracks);
        return copy;
    });
}

PQSEQ_API KfSequence KfGetLastSequence(void) {
    return S().lastSequence;
}

PQSEQ_API int32_t KfCreateKey(KfSequence id, int32_t valueKind, KfFieldFunction field) {
    return GuardExport<int32_t>(0, [&]() -> int32_t {
        Sequence* sequence = FindSequence(id);
        if (sequence == nullptr || field == nullptr || !IsValueKind(valueKind)) return 0;
        KeyTrack track;
        track.valueKind = valueKind;
        track.field = field;
        sequence->tracks.push_back(std::move(track));
        // The size after adding is the track's number counted from 1, which leaves 0 free to mean
        // failure.
        return static_cast<int32_t>(sequence->tracks.size());
    });
}

// Track 1 is element 0. An unknown type is refused and the track keeps its present one.
PQSEQ_API int32_t KfSetInterpolationType(KfSequence id, int32_t track, int32_t type) {
    Sequence* sequence = FindSequence(id);
    if (sequence == nullptr || track < 1 || track > static_cast<int32_t>(sequence->tracks.size())) return 0;
    if (type != kKfStep && type != kKfLinear && type != kKfSpline) return 0;
    sequence->tracks[static_cast<size_t>(track - 1)].interpolation = type;
    return 1;
}

PQSEQ_API int32_t KfAddKey(KfSequence id, int32_t track, const void* value, float time) {
    return GuardExport<int32_t>(0, [&]() -> int32_t {
        Sequence* sequence = FindSequence(id);
        // A time that is NaN could not be put in order and would break the search for neighbouring
        // keys.
        if (sequence == nullptr || value == nullptr || !std::isfinite(time) || track < 1 ||
            track > static_cast<int32_t>(sequence->tracks.size())) {
            return 0;
        }
        KeyTrack& keys = sequence->tracks[static_cast<size_t>(track - 1)];
        Key key;
        key.time = time;
        // The track's kind decides what value points at: one 32-bit integer, or one, three or four
        // floats. Integers are kept as floats, which are exact up to 16777216 and may round beyond
        // it.
        if (keys.valueKind == kKfValueInteger) {
            int32_t number = 0;
            std::memcpy(&number, value, sizeof number);
            key.value[0] = static_cast<float>(number);
        } else {
            std::memcpy(key.value.data(), value, sizeof(float) * static_cast<size_t>(ValueCount(keys.valueKind)));
        }
        keys.Add(key);
        return 1;
    });
}

// Returns what KfKeySetTime stored; adding keys does not change it.
PQSEQ_API float KfKeyGetLastTime(int32_t /*reserved*/) {
    return S().keyTime;
}

PQSEQ_API void KfKeySetTime(float time) {
    if (std::isfinite(time)) S().keyTime = time;
}

PQSEQ_API float KfSequenceGetLength(KfSequence id) {
    const Sequence* sequence = FindSequence(id);
    return sequence != nullptr ? Length(*sequence) : 0.0f;
}

// Nothing is written to the object yet: the first values arrive with the next KfUpdate.
PQSEQ_API KfPlay KfSequencePlay(KfSequence sequence, PqObjectId object, int32_t /*flags*/) {
    return GuardExport<KfPlay>(0, [&] { return StartPlay(sequence, object, true); });
}

// Attaches the sequence without running it. KfSequenceResume or KfGroupPlay can start it later.
PQSEQ_API KfPlay KfSequenceSetContext(KfSequence sequence, PqObjectId object, int32_t /*flags*/) {
    return GuardExport<KfPlay>(0, [&] { return StartPlay(sequence, object, false); });
}

PQSEQ_API KfSequence KfSequenceGetFromContext(PqObjectId objectId) {
    const PqObject* object = GetPqObject(objectId);
    if (object == nullptr) return 0;
    const Play* play = FindPlay(object->playHandle);
    // The object and the play must name each other, and the sequence must still exist.
    if (play == nullptr || play->object != objectId || FindSequence(play->sequence) == nullptr) return 0;
    return play->sequence;
}

// The time is kept, so KfSequenceResume goes on from the same frame.
PQSEQ_API int32_t KfSequencePause(KfSequence sequence) {
    return ForPlaysOf(sequence, [](Play& play) { play.running = false; });
}

PQSEQ_API int32_t KfSequenceResume(KfSequence sequence) {
    return ForPlaysOf(sequence, [](Play& play) { play.running = true; });
}

// Rewinds and also writes the values of frame 0, so the objects go back to the start of the
// sequence.
PQSEQ_API int32_t KfSequenceStop(KfSequence sequence) {
    return GuardExport<int32_t>(0, [&] {
        return ForPlaysOf(sequence, [](Play& play) {
            play.running = false;
            play.time = 0;
            Apply(play);
        });
    });
}

PQSEQ_API int32_t KfPlayEnd(KfPlay play) {
    if (FindPlay(play) == nullptr) return 0;
    // Deleting the object runs DropPlay, which clears the links, releases the sequence and updates
    // the step.
    return DeletePqObject(play);
}

PQSEQ_API float KfPlayGetTime(KfPlay id) {
    const Play* play = FindPlay(id);
    return play != nullptr ? play->time : 0.0f;
}

PQSEQ_API KfGroup KfGroupCreate(void) {
    return GuardExport<KfGroup>(0, [] {
        S().groups.reserve(S().groups.size() + 1);
        const KfGroup id = MakeHandle(kPqKindSequenceGroup, DropGroup);
        // Indexing alone creates the group's record with its defaults.
        if (id != 0) S().groups[id];
        return id;
    });
}

PQSEQ_API void KfGroupFree(KfGroup group) {
    if (FindGroup(group) == nullptr) return;
    // Must come before the delete, since DropGroup clears the group from its plays and they could
    // no longer be found.
    KfGroupStop(group);
    DeletePqObject(group);
}

PQSEQ_API int32_t KfGroupAssignSequence(KfGroup id, KfSequence sequence, int32_t owned) {
    return GuardExport<int32_t>(0, [&]() -> int32_t {
        Group* group = FindGroup(id);
        if (group == nullptr || FindSequence(sequence) == nullptr) return 0;
        if (std::find(group->sequences.begin(), group->sequences.end(), sequence) == group->sequences.end()) {
            group->sequences.push_back(sequence);
        }
        // A later call can add ownership to a sequence already assigned, but passing 0 does not
        // take it away.
        if (owned != 0 && std::find(group->owned.begin(), group->owned.end(), sequence) == group->owned.end()) {
            group->owned.push_back(sequence);
        }
        return 1;
    });
}

PQSEQ_API int32_t KfGroupSetLoop(KfGroup id, int32_t loop) {
    Group* group = FindGroup(id);
    if (group == nullptr) return 0;
    group->loop = loop != 0;
    return 1;
}

PQSEQ_API int32_t KfGroupGetLoop(KfGroup id) {
    const Group* group = FindGroup(id);
    return group != nullptr && group->loop ? 1 : 0;
}

PQSEQ_API int32_t KfGroupSetTimeScale(KfGroup id, float scale) {
    Group* group = FindGroup(id);
    // Zero is refused too, so a group cannot be halted through its scale.
    if (group == nullptr || !(scale > 0) || !std::isfinite(scale)) return 0;
    group->timeScale = scale;
    return 1;
}

// The longest sequence in seconds at normal speed: 48 frames at 24 per second count as 2. The time
// scale is not applied, and sequences that no longer exist are skipped.
PQSEQ_API float KfGroupGetTotalTime(KfGroup id) {
    const Group* group = FindGroup(id);
    if (group == nullptr) return 0;
    float seconds = 0;
    for (const KfSequence sequenceId : group->sequences) {
        if (const Sequence* sequence = FindSequence(sequenceId)) {
            seconds = std::max(seconds, Length(*sequence) / sequence->framesPerSecond);
        }
    }
    return seconds;
}

// Restarts plays that already exist for the group's sequences and makes no new ones. A play has
// one group at a time, so this also takes over plays another group had claimed.
PQSEQ_API int32_t KfGroupPlay(KfGroup id, int32_t /*flags*/) {
    Group* group = FindGroup(id);
    if (group == nullptr) return 0;
    for (auto& [playId, play] : S().plays) {
        if (std::find(group->sequences.begin(), group->sequences.end(), play.sequence) == group->sequences.end()) {
            continue;
        }
        play.group = id;
        play.time = 0;
        play.running = true;
    }
    GuardExport(UpdateActive);
    return 1;
}

// Rewinds only plays that KfGroupPlay gave to this group, and unlike KfSequenceStop writes nothing
// to their objects.
PQSEQ_API int32_t KfGroupStop(KfGroup id) {
    if (FindGroup(id) == nullptr) return 0;
    for (auto& [playId, play] : S().plays) {
        if (play.group != id) continue;
        play.running = false;
        play.time = 0;
    }
    GuardExport(UpdateActive);
    return 1;
}

PQSEQ_API void KfUpdate(float seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) return;
    GuardExport([seconds] {
        // Ids are gathered first because writing a field may start or end plays and so change the
        // map.
        std::vector<KfPlay> running;
        for (const auto& [id, play] : S().plays) {
            if (play.running) running.push_back(id);
        }
        for (const KfPlay id : running) {
            Play* play = FindPlay(id);  // a field write may have ended it
            if (play == nullptr || !play->running) continue;
            const Sequence* sequence = FindSequence(play->sequence);
            if (sequence == nullptr) continue;
            const Group* group = FindGroup(play->group);
            const float scale = group != nullptr ? group->timeScale : 1.0f;
            const float length = Length(*sequence);
            // Seconds become frames: half a second at 30 frames per second and scale 2 moves the
            // play by 30.
            play->time += seconds * sequence->framesPerSecond * scale;
            // At length 40, a time of 50 wraps to 10 in a looping group and otherwise stays at 40,
            // where the play keeps running and writes its last values each step. A length of 0
            // must not reach fmod, which would give NaN.
            if (play->time > length) play->time = group != nullptr && group->loop && length > 0
                                                      ? std::fmod(play->time, length)
                                                      : length;
            Apply(*play);
        }
    });
}

}  // extern "C"
