/* The sound library ("audio.dll"): a software mixer with samples and streams
 * on numbered channels, and a tracker-module player that calls back at every
 * row on its playback thread.
 *
 * The library is shared: each user calls FSOUND_Init and, when done,
 * FSOUND_Close; the output runs from the first Init to the last Close, so
 * one user closing never cuts another's sound. Handles stay valid until
 * they are freed, whoever closed; a handle that was freed or never issued
 * is refused (the call returns 0 or does nothing). Files are read whole
 * when they are opened and checked against their own lengths, so a damaged
 * one is refused at the open. Booleans come back as 1 or 0; boolean
 * arguments are true when not 0.
 */
#ifndef ORBELIN_RUNTIME_SOUND_AUDIO_H
#define ORBELIN_RUNTIME_SOUND_AUDIO_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(ORBELIN_SOUND_BUILD)
#define SOUND_API __declspec(dllexport)
#else
#define SOUND_API __declspec(dllimport)
#endif
#define SOUND_CALL __stdcall
#else
#define SOUND_API __attribute__((visibility("default")))
#define SOUND_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SoundSample SoundSample;
typedef struct SoundStream SoundStream;
typedef struct SoundModule SoundModule;

/* Called on the playback thread as each row of a playing module begins,
 * with the row's number; the module's queries report that row. */
typedef void(SOUND_CALL* SoundRowCallback)(SoundModule* module, int32_t row);

/* Mode bits of samples and streams: the loop. Other bits are accepted and
 * ignored; without a loop bit a sample keeps the loop its file gives. */
#define SOUND_MODE_LOOP_OFF 0x1
#define SOUND_MODE_LOOP_NORMAL 0x2
#define SOUND_MODE_LOOP_BIDI 0x4
/* Sample slots and channels: the first free one. */
#define SOUND_ANY (-1)
/* Pan: each side of the sound at full level. */
#define SOUND_PAN_FULL_STEREO (-1)

SOUND_API float SOUND_CALL FSOUND_GetVersion(void);
/* Starts the output at mixRateHz with maxChannels sample channels (0 to
 * maxChannels - 1) for the first user; later users share it as it is. */
SOUND_API int32_t SOUND_CALL FSOUND_Init(int32_t mixRateHz, int32_t maxChannels, uint32_t flags);
SOUND_API void SOUND_CALL FSOUND_Close(void);
/* 0-255: the level of all sample and stream channels. */
SOUND_API void SOUND_CALL FSOUND_SetSFXMasterVolume(int32_t volume);

/* A WAV file into sample slot index (SOUND_ANY: a free one; a sample
 * already in the slot is freed). memoryLength must be 0. */
SOUND_API SoundSample* SOUND_CALL FSOUND_Sample_Load(int32_t index, const char* path, uint32_t mode,
                                                     int32_t memoryLength);
SOUND_API void SOUND_CALL FSOUND_Sample_Free(SoundSample* sample);
/* Plays the sample from its start on channel (SOUND_ANY: a free one) at
 * full volume, centred; returns the channel, or -1. */
SOUND_API int32_t SOUND_CALL FSOUND_PlaySound(int32_t channel, SoundSample* sample);
SOUND_API int32_t SOUND_CALL FSOUND_StopSound(int32_t channel);
SOUND_API int32_t SOUND_CALL FSOUND_SetVolume(int32_t channel, int32_t volume); /* 0-255 */
SOUND_API int32_t SOUND_CALL FSOUND_SetPan(int32_t channel, int32_t pan);       /* 0-255 or full stereo */
SOUND_API int32_t SOUND_CALL FSOUND_SetPaused(int32_t channel, int32_t paused);

/* A WAV, MP3 or MP2 file (MPEG audio on Windows only) as a stream;
 * memoryLength must be 0. */
SOUND_API SoundStream* SOUND_CALL FSOUND_Stream_OpenFile(const char* path, uint32_t mode, int32_t memoryLength);
SOUND_API int32_t SOUND_CALL FSOUND_Stream_Play(int32_t channel, SoundStream* stream);
SOUND_API int32_t SOUND_CALL FSOUND_Stream_Stop(SoundStream* stream);
SOUND_API int32_t SOUND_CALL FSOUND_Stream_Close(SoundStream* stream);

/* A Protracker, ScreamTracker 3, FastTracker 2 or Impulse Tracker module. */
SOUND_API SoundModule* SOUND_CALL FMUSIC_LoadSong(const char* path);
/* Stopping or freeing a song returns once no row callback of it runs (at
 * once when called from its own callback). */
SOUND_API int32_t SOUND_CALL FMUSIC_FreeSong(SoundModule* module);
/* From the first order; the song goes round to its restart order at its end. */
SOUND_API int32_t SOUND_CALL FMUSIC_PlaySong(SoundModule* module);
SOUND_API int32_t SOUND_CALL FMUSIC_StopSong(SoundModule* module);
SOUND_API int32_t SOUND_CALL FMUSIC_SetPaused(SoundModule* module, int32_t paused);
SOUND_API int32_t SOUND_CALL FMUSIC_SetMasterVolume(SoundModule* module, int32_t volume); /* 0-256 */
/* callback at every row whose number is a multiple of rowStep (1: every
 * row); a null callback removes it. */
SOUND_API int32_t SOUND_CALL FMUSIC_SetRowCallback(SoundModule* module, SoundRowCallback callback, int32_t rowStep);
/* The song's name, valid until the song is freed; "" for a bad handle. */
SOUND_API const char* SOUND_CALL FMUSIC_GetName(SoundModule* module);
/* 1 Protracker, 2 ScreamTracker 3, 3 FastTracker 2, 4 Impulse Tracker. */
SOUND_API int32_t SOUND_CALL FMUSIC_GetType(SoundModule* module);
SOUND_API int32_t SOUND_CALL FMUSIC_GetOrder(SoundModule* module);
SOUND_API int32_t SOUND_CALL FMUSIC_GetRow(SoundModule* module);
/* Milliseconds played since the song started, pauses not counted. */
SOUND_API uint32_t SOUND_CALL FMUSIC_GetTime(SoundModule* module);
SOUND_API int32_t SOUND_CALL FMUSIC_GetSpeed(SoundModule* module);
SOUND_API int32_t SOUND_CALL FMUSIC_GetBPM(SoundModule* module);
SOUND_API int32_t SOUND_CALL FMUSIC_GetNumOrders(SoundModule* module);
/* The pattern number at the current order. */
SOUND_API int32_t SOUND_CALL FMUSIC_GetPattern(SoundModule* module);
SOUND_API int32_t SOUND_CALL FMUSIC_GetNumPatterns(SoundModule* module);
/* The rows of the pattern at order. */
SOUND_API int32_t SOUND_CALL FMUSIC_GetPatternLength(SoundModule* module, int32_t order);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif
