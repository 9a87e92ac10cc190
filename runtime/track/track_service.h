/* The service the Track plug-in publishes under the name "Track" for other
 * plug-ins that record keys into the sequence being recorded (the
 * Sequencer's last sequence). Found with FindService("Track", 0).
 */
#ifndef ORBELIN_RUNTIME_TRACK_TRACK_SERVICE_H
#define ORBELIN_RUNTIME_TRACK_TRACK_SERVICE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { kTrackServiceVersion = 1 };

typedef struct TrackService {
    uint32_t version; /* kTrackServiceVersion */
    uint32_t reserved;
    /* Called before a key row records: makes sure there is a sequence being
     * recorded (a new one of 30 frames a second when there is none). */
    void (*PrepareKey)(void);
} TrackService;
#ifdef __cplusplus
static_assert(offsetof(TrackService, PrepareKey) == 8, "callers call the third word");
#endif

/* The service the Event plug-in publishes under the name "Event". */
enum { kEventServiceVersion = 1 };
typedef struct EventService {
    uint32_t version; /* kEventServiceVersion */
    uint32_t reserved;
    /* Runs the pick events raised since the last call (the Event class does
     * it after every message pump); returns how many ran. */
    int32_t (*RunRaisedPicks)(void);
} EventService;

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
