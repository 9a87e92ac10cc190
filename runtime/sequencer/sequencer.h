/* The Sequencer library: keyframe sequences that move the fields of objects
 * over time.
 *
 * A sequence holds key tracks; a key track animates one field through a
 * field function that finds the field in a given object, with keys at times
 * counted in frames of the sequence's own rate. A sequence played on an
 * object (its context) moves that object's fields as the frames pass; a
 * group plays several sequences together with a loop switch and a time
 * scale. Sequences, groups and plays are objects of the Manager library
 * (kinds kPqKindSequence, kPqKindSequenceGroup, kPqKindSequencePlay), so
 * scripts hold them by id and a stale id is refused. Time moves in the
 * Manager's frame, before the objects' callbacks run; KfUpdate moves it by
 * hand.
 *
 * One thread, as the Manager. C calling convention; 0 is failure.
 */
#ifndef ORBELIN_RUNTIME_SEQUENCER_SEQUENCER_H
#define ORBELIN_RUNTIME_SEQUENCER_SEQUENCER_H

#include <stdint.h>

#include "manager/manager.h"

#if defined(_WIN32)
#if defined(ORBELIN_SEQUENCER_BUILD)
#define PQSEQ_API __declspec(dllexport)
#else
#define PQSEQ_API __declspec(dllimport)
#endif
#else
#define PQSEQ_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef PqObjectId KfSequence;
typedef PqObjectId KfGroup;
typedef PqObjectId KfPlay;

/* Finds a field in an object: writes the field's address into *out and
 * returns out when the object is a live object the function knows; null
 * otherwise. a and b are 0. */
typedef void** (*KfFieldFunction)(void** out, int32_t a, int32_t b, PqObjectId object);

/* Value kinds of a key track: what the field holds. */
enum {
    kKfValueInteger = 2, /* one int32_t */
    kKfValueFloat = 3,   /* one float */
    kKfValueVector = 5,  /* three floats */
    kKfValueColor = 7    /* four floats */
};
/* Interpolation between keys. */
enum {
    kKfStep = 1,   /* the value of the key at or before the time */
    kKfLinear = 2, /* new key tracks start linear */
    kKfSpline = 3  /* a smooth curve through the keys */
};
/* The time base of the sequences the plug-ins make. */
enum { kKfFramesPerSecond = 30 };

/* ---- Sequences and their keys ------------------------------------------ */

/* A new empty sequence whose key times count frames at framesPerSecond
 * (above 0); it becomes the last sequence, the one being recorded. */
PQSEQ_API KfSequence KfSequenceCreateByFramesPerSec(float framesPerSecond);
/* Frees the sequence; while plays use it, it stays until the last ends. */
PQSEQ_API void KfSequenceFree(KfSequence sequence);
/* A new sequence with the same rate and a copy of every key track. copyKeys
 * 0 copies the tracks without their keys. */
PQSEQ_API KfSequence KfSequenceDuplicate(KfSequence sequence, int32_t copyKeys);
/* The sequence being recorded: the last one made, 0 once it is freed. */
PQSEQ_API KfSequence KfGetLastSequence(void);

/* A new key track for the field; returns its number (from 1) in the
 * sequence, 0 for a bad sequence, kind or null function. */
PQSEQ_API int32_t KfCreateKey(KfSequence sequence, int32_t valueKind, KfFieldFunction field);
/* 1, or 0 for a bad sequence, track or type. */
PQSEQ_API int32_t KfSetInterpolationType(KfSequence sequence, int32_t track, int32_t type);
/* Adds a key at time (frames) with the value read from value (as the
 * track's kind lays it out); a key at the same time is replaced. 1 or 0. */
PQSEQ_API int32_t KfAddKey(KfSequence sequence, int32_t track, const void* value, float time);
/* The time of the keys being recorded, as KfKeySetTime last set it (0 at
 * start). reserved is 0. */
PQSEQ_API float KfKeyGetLastTime(int32_t reserved);
PQSEQ_API void KfKeySetTime(float time);
/* The time of the sequence's last key, in frames; 0 without keys. */
PQSEQ_API float KfSequenceGetLength(KfSequence sequence);

/* ---- Plays and contexts ------------------------------------------------- */

/* Plays the sequence on the object from frame 0: the object's context (its
 * sequence and play handle words) becomes this play, ending the play it had.
 * The play keeps the sequence. Returns the play, 0 for a bad sequence or
 * object. flags is 0. */
PQSEQ_API KfPlay KfSequencePlay(KfSequence sequence, PqObjectId object, int32_t flags);
/* As KfSequencePlay, but the play waits at frame 0 until its group plays. */
PQSEQ_API KfPlay KfSequenceSetContext(KfSequence sequence, PqObjectId object, int32_t flags);
/* The sequence of the object's context, 0 when it has none. */
PQSEQ_API KfSequence KfSequenceGetFromContext(PqObjectId object);
/* Every play of the sequence holds, goes on, or goes back to frame 0 and
 * holds there. 1, or 0 for a bad sequence. */
PQSEQ_API int32_t KfSequencePause(KfSequence sequence);
PQSEQ_API int32_t KfSequenceResume(KfSequence sequence);
PQSEQ_API int32_t KfSequenceStop(KfSequence sequence);
/* Ends a play: the object loses its context, the sequence its hold. */
PQSEQ_API int32_t KfPlayEnd(KfPlay play);
/* The play's time in frames; 0 for a bad play. */
PQSEQ_API float KfPlayGetTime(KfPlay play);

/* ---- Groups ------------------------------------------------------------- */

PQSEQ_API KfGroup KfGroupCreate(void);
/* Frees the group after stopping it; sequences assigned with owned 1 are
 * freed with it. */
PQSEQ_API void KfGroupFree(KfGroup group);
/* Adds the sequence; with owned 1 the group frees it. 1 or 0. */
PQSEQ_API int32_t KfGroupAssignSequence(KfGroup group, KfSequence sequence, int32_t owned);
/* Loop 1: each of the group's plays starts again from frame 0 when its
 * sequence ends; 0: they hold at their ends. */
PQSEQ_API int32_t KfGroupSetLoop(KfGroup group, int32_t loop);
PQSEQ_API int32_t KfGroupGetLoop(KfGroup group);
/* Time runs scale times as fast for the group's plays (above 0). */
PQSEQ_API int32_t KfGroupSetTimeScale(KfGroup group, float scale);
/* The longest sequence of the group, in seconds. */
PQSEQ_API float KfGroupGetTotalTime(KfGroup group);
/* Starts every play of the group's sequences from frame 0, or stops them
 * at frame 0. flags is 0. */
PQSEQ_API int32_t KfGroupPlay(KfGroup group, int32_t flags);
PQSEQ_API int32_t KfGroupStop(KfGroup group);

/* ---- Time ---------------------------------------------------------------- */

/* Moves every running play on by seconds and writes the fields. The Manager
 * calls it at the start of each frame. */
PQSEQ_API void KfUpdate(float seconds);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
