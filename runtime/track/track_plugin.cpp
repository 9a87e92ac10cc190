// The Track plug-in: the script class "Track", which records keyframe
// sequences and plays them on objects, and the "Track" service through
// which other plug-ins record keys into the same sequence.
#include <cstdint>

#include "engine/abi/plugin_api.h"
#include "sequencer/sequencer.h"
#include "track/track_service.h"

namespace {

// Creates a sequence only when the Sequencer has no last one, so repeated calls go on recording
// into the same sequence.
void PrepareKey() {
    if (KfGetLastSequence() == 0) KfSequenceCreateByFramesPerSec(kKfFramesPerSecond);
}

TrackService service = {kTrackServiceVersion, 0, PrepareKey};

// Puts the address of the object's position in out. The object is looked up by id at each call,
// and an id that names no object gives null.
void** PositionField(void** out, int32_t /*a*/, int32_t /*b*/, PqObjectId id) {
    PqObject* object = GetPqObject(id);
    if (object == nullptr) return nullptr;
    *out = object->position;
    return out;
}

// The position key track of the sequence being recorded, made once per
// sequence.
KfSequence positionSequence = 0;
// 0 means no track yet; any other number belongs to positionSequence alone.
int32_t positionTrack = 0;

PqObjectId Create() {
    return KfSequenceCreateByFramesPerSec(kKfFramesPerSecond);
}

void Kill(PqObjectId sequence) {
    KfSequenceFree(sequence);
}

void KeyTimeSet(float frame) {
    KfKeySetTime(frame);
}

void KeyPositionSet(float x, float y, float z) {
    PrepareKey();
    const KfSequence sequence = KfGetLastSequence();
    // Keys for one sequence share one track. When the last sequence is a different one, the next
    // key makes a track there; a track number of 0 makes the next key try again.
    if (sequence != positionSequence || positionTrack == 0) {
        positionTrack = KfCreateKey(sequence, kKfValueVector, PositionField);
        positionSequence = sequence;
    }
    const float value[3] = {x, y, z};
    // The row takes no time of its own: the key lands at the time the Sequencer holds.
    KfAddKey(sequence, positionTrack, value, KfKeyGetLastTime(0));
}

PqObjectId Play(PqObjectId sequence, PqObjectId object) {
    return KfSequencePlay(sequence, object, 0);
}

void Stop(PqObjectId sequence) {
    KfSequenceStop(sequence);
}

const PluginInfo kInfo = {201, 100, "Orbelin Track Plugin", "Orbelin keyframe tracks", nullptr};

const ClassDef kTrackClass = {"Track", 0, 0, 0, nullptr, nullptr, nullptr};

// The letters follow the handler's parameters in order: "fff" for the three floats of
// KeyPositionSet, "hh" for the two ids of Play. Function rows return an object id, statement rows
// nothing.
const InstructionDef kTrackRows[] = {
    {"Create", 0, 0, 0, "", kPqInstructionFunction, kPqTypeObject, pq::AdaptHandler<Create>},
    {"Kill", 0, 0, 0, "h", kPqInstructionStatement, kPqTypeNone, pq::AdaptHandler<Kill>},
    {"Key.Time.Set", 0, 0, 0, "f", kPqInstructionStatement, kPqTypeNone, pq::AdaptHandler<KeyTimeSet>},
    {"Key.Position.Set", 0, 0, 0, "fff", kPqInstructionStatement, kPqTypeNone, pq::AdaptHandler<KeyPositionSet>},
    {"Play", 0, 0, 0, "hh", kPqInstructionFunction, kPqTypeObject, pq::AdaptHandler<Play>},
    {"Stop", 0, 0, 0, "h", kPqInstructionStatement, kPqTypeNone, pq::AdaptHandler<Stop>},
};

}  // namespace

extern "C" {

ORBELIN_PLUGIN_EXPORT const PluginInfo* GetPluginInformation(void) {
    return &kInfo;
}

// The class comes first because the rows are added to its entry, and the service last, so it is
// published only once all rows are in.
ORBELIN_PLUGIN_EXPORT int32_t RegisterPlugin(const PluginHost* host) {
    ClassEntry* cls = host->AddClass(&kTrackClass);
    if (cls == nullptr) return 0;
    for (const InstructionDef& row : kTrackRows) {
        if (host->AddInstruction(cls, &row) == 0) return 0;
    }
    return host->RegisterService(&service, "Track");
}

// Forgets the cached pair, so a later sequence with the same id cannot be matched with an old
// track number.
ORBELIN_PLUGIN_EXPORT int32_t UnRegisterPlugin(int32_t /*reserved*/) {
    positionSequence = 0;
    positionTrack = 0;
    return 1;
}

}  // extern "C"
