// The C functions of the sound library over one shared Library that plays
// in real time and reads the machine's files.
#include "sound/audio.h"

#include <memory>

#include "base/export_guard.h"
#include "sound/library.h"

namespace {

// Never destroyed: at process exit the playback thread may already be gone,
// and a DLL being unloaded must not wait for a thread. The operating system
// takes back the memory and the device.
sound::Library& TheLibrary() {
    // The first call builds the library, and other threads that arrive meanwhile wait for it, as
    // the language promises for a function's static. If building throws, the pointer stays unset
    // and the next call tries again. release() gives up ownership, so no destructor is registered
    // for exit.
    static sound::Library* const library = std::make_unique<sound::Library>(sound::Output::kRealTime).release();
    return *library;
}

// A handle, or null when the load was refused.
template <typename T>
T* HandleOrNull(const base::Result<T*>& loaded) {
    // The C caller learns only that the load failed: whatever else the Result holds about the
    // refusal is dropped here.
    return loaded ? *loaded : nullptr;
}

// Runs body under the export guard with 0 as the other result. Construction on first use is
// covered too, because TheLibrary() is called inside the body and not before it.
template <typename Body>
int32_t Guard(Body&& body) {
    // The cast lets a body return bool: true leaves as 1 and false as 0, which is what the header
    // promises for booleans.
    return base::GuardExport(int32_t{0}, [&] { return static_cast<int32_t>(body()); });
}

// A song query: value of the song's place, or 0 for a bad handle.
template <typename Read>
int32_t PlaceOf(SoundModule* module, Read&& read) {
    // The place is fetched once and tested before read runs, so the small readers passed in need
    // no check of their own. A 0 is ambiguous to the caller: it is also the number of the first
    // order and the first row.
    return Guard([&]() -> int32_t {
        const auto place = TheLibrary().Place(module);
        return place ? static_cast<int32_t>(read(*place)) : 0;
    });
}

}  // namespace

extern "C" {

// Answers from a constant without touching TheLibrary(), so asking for the version does not create
// the library.
SOUND_API float SOUND_CALL FSOUND_GetVersion(void) { return 3.70f; }

// The flags argument is unnamed because it is accepted and ignored.
SOUND_API int32_t SOUND_CALL FSOUND_Init(int32_t mixRateHz, int32_t maxChannels, uint32_t) {
    return Guard([&] { return TheLibrary().Init(mixRateHz, maxChannels); });
}

SOUND_API void SOUND_CALL FSOUND_Close(void) {
    base::GuardExport([] { TheLibrary().Close(); });
}

SOUND_API void SOUND_CALL FSOUND_SetSFXMasterVolume(int32_t volume) {
    base::GuardExport([&] { TheLibrary().SetSfxMasterVolume(volume); });
}

SOUND_API SoundSample* SOUND_CALL FSOUND_Sample_Load(int32_t index, const char* path, uint32_t mode,
                                                     int32_t memoryLength) {
    // The return type is spelled out because the body returns both nullptr and a SoundSample*,
    // from which a lambda cannot deduce one type.
    return base::GuardExport(static_cast<SoundSample*>(nullptr), [&]() -> SoundSample* {
        // Both refusals come before the library is asked, so a call with a nonzero memoryLength
        // opens no file even when its path is good.
        if (path == nullptr || memoryLength != 0) return nullptr;
        return HandleOrNull(TheLibrary().LoadSampleFile(index, path, mode));
    });
}

SOUND_API void SOUND_CALL FSOUND_Sample_Free(SoundSample* sample) {
    base::GuardExport([&] { TheLibrary().FreeSample(sample); });
}

SOUND_API int32_t SOUND_CALL FSOUND_PlaySound(int32_t channel, SoundSample* sample) {
    // Does not use Guard, whose 0 would name a real channel: channels run from 0, so failure has
    // to be -1.
    return base::GuardExport(int32_t{-1}, [&] { return static_cast<int32_t>(TheLibrary().PlaySound(channel, sample)); });
}

SOUND_API int32_t SOUND_CALL FSOUND_StopSound(int32_t channel) {
    return Guard([&] { return TheLibrary().StopSound(channel); });
}

SOUND_API int32_t SOUND_CALL FSOUND_SetVolume(int32_t channel, int32_t volume) {
    return Guard([&] { return TheLibrary().SetVolume(channel, volume); });
}

SOUND_API int32_t SOUND_CALL FSOUND_SetPan(int32_t channel, int32_t pan) {
    return Guard([&] { return TheLibrary().SetPan(channel, pan); });
}

SOUND_API int32_t SOUND_CALL FSOUND_SetPaused(int32_t channel, int32_t paused) {
    // Any nonzero value pauses, so 2 acts like 1; only 0 resumes.
    return Guard([&] { return TheLibrary().SetPaused(channel, paused != 0); });
}

SOUND_API SoundStream* SOUND_CALL FSOUND_Stream_OpenFile(const char* path, uint32_t mode, int32_t memoryLength) {
    return base::GuardExport(static_cast<SoundStream*>(nullptr), [&]() -> SoundStream* {
        if (path == nullptr || memoryLength != 0) return nullptr;
        return HandleOrNull(TheLibrary().OpenStreamFile(path, mode));
    });
}

SOUND_API int32_t SOUND_CALL FSOUND_Stream_Play(int32_t channel, SoundStream* stream) {
    // The result is a channel number as in FSOUND_PlaySound, so here too -1 stands for failure and
    // 0 is a valid answer.
    return base::GuardExport(int32_t{-1}, [&] { return static_cast<int32_t>(TheLibrary().PlayStream(channel, stream)); });
}

SOUND_API int32_t SOUND_CALL FSOUND_Stream_Stop(SoundStream* stream) {
    return Guard([&] { return TheLibrary().StopStream(stream); });
}

SOUND_API int32_t SOUND_CALL FSOUND_Stream_Close(SoundStream* stream) {
    return Guard([&] { return TheLibrary().CloseStream(stream); });
}

SOUND_API SoundModule* SOUND_CALL FMUSIC_LoadSong(const char* path) {
    return base::GuardExport(static_cast<SoundModule*>(nullptr), [&]() -> SoundModule* {
        // A null path never reaches LoadSongFile; the caller gets the same null as for a file that
        // was refused.
        return path != nullptr ? HandleOrNull(TheLibrary().LoadSongFile(path)) : nullptr;
    });
}

SOUND_API int32_t SOUND_CALL FMUSIC_FreeSong(SoundModule* module) {
    return Guard([&] { return TheLibrary().FreeSong(module); });
}

SOUND_API int32_t SOUND_CALL FMUSIC_PlaySong(SoundModule* module) {
    return Guard([&] { return TheLibrary().PlaySong(module); });
}

SOUND_API int32_t SOUND_CALL FMUSIC_StopSong(SoundModule* module) {
    return Guard([&] { return TheLibrary().StopSong(module); });
}

SOUND_API int32_t SOUND_CALL FMUSIC_SetPaused(SoundModule* module, int32_t paused) {
    return Guard([&] { return TheLibrary().SetSongPaused(module, paused != 0); });
}

SOUND_API int32_t SOUND_CALL FMUSIC_SetMasterVolume(SoundModule* module, int32_t volume) {
    return Guard([&] { return TheLibrary().SetSongMasterVolume(module, volume); });
}

SOUND_API int32_t SOUND_CALL FMUSIC_SetRowCallback(SoundModule* module, SoundRowCallback callback, int32_t rowStep) {
    return Guard([&] { return TheLibrary().SetRowCallback(module, callback, rowStep); });
}

SOUND_API const char* SOUND_CALL FMUSIC_GetName(SoundModule* module) {
    return base::GuardExport("", [&] {
        const sound::Song* song = TheLibrary().SongOf(module);
        // Hands out the song's own characters, not a copy, so anything that changes or destroys
        // song->name ends the pointer's life. The literal for a bad handle has static storage and
        // stays valid.
        return song ? song->name.c_str() : "";
    });
}

SOUND_API int32_t SOUND_CALL FMUSIC_GetType(SoundModule* module) {
    return Guard([&] {
        const sound::Song* song = TheLibrary().SongOf(module);
        // The enumerator's number goes straight to the caller, so the values of ModuleType are
        // part of the C interface: FastTracker 2 must stay 3, for example.
        return song ? static_cast<int32_t>(song->type) : 0;
    });
}

SOUND_API int32_t SOUND_CALL FMUSIC_GetOrder(SoundModule* module) {
    return PlaceOf(module, [](const auto& p) { return p.order; });
}

SOUND_API int32_t SOUND_CALL FMUSIC_GetRow(SoundModule* module) {
    return PlaceOf(module, [](const auto& p) { return p.row; });
}

SOUND_API uint32_t SOUND_CALL FMUSIC_GetTime(SoundModule* module) {
    // Stays unsigned instead of going through PlaceOf, whose int32_t would show times above
    // 2147483647 ms, about 24.8 days, as negative.
    return base::GuardExport(uint32_t{0}, [&] {
        const auto place = TheLibrary().Place(module);
        return place ? place->timeMs : 0u;
    });
}

SOUND_API int32_t SOUND_CALL FMUSIC_GetSpeed(SoundModule* module) {
    return PlaceOf(module, [](const auto& p) { return p.speed; });
}

SOUND_API int32_t SOUND_CALL FMUSIC_GetBPM(SoundModule* module) {
    // What the C interface calls BPM is the place's tempo field.
    return PlaceOf(module, [](const auto& p) { return p.tempo; });
}

SOUND_API int32_t SOUND_CALL FMUSIC_GetPattern(SoundModule* module) {
    return PlaceOf(module, [](const auto& p) { return p.pattern; });
}

SOUND_API int32_t SOUND_CALL FMUSIC_GetNumOrders(SoundModule* module) {
    return Guard([&] {
        const sound::Song* song = TheLibrary().SongOf(module);
        return song ? static_cast<int32_t>(song->orders.size()) : 0;
    });
}

SOUND_API int32_t SOUND_CALL FMUSIC_GetNumPatterns(SoundModule* module) {
    return Guard([&] {
        const sound::Song* song = TheLibrary().SongOf(module);
        return song ? static_cast<int32_t>(song->patterns.size()) : 0;
    });
}

SOUND_API int32_t SOUND_CALL FMUSIC_GetPatternLength(SoundModule* module, int32_t order) {
    return Guard([&] {
        const sound::Song* song = TheLibrary().SongOf(module);
        // The null test must come first, since the size is read through song. The test for a
        // negative order comes before the cast, which would turn -1 into a huge index.
        if (song == nullptr || order < 0 || static_cast<size_t>(order) >= song->orders.size()) return 0;
        const uint16_t pattern = song->orders[static_cast<size_t>(order)];
        // An order may name a pattern the file does not hold, as the FastTracker 2 reader copies
        // orders without comparing them with the pattern count. Such an order counts as 64 rows:
        // with 3 patterns, an order entry of 7 gives 64.
        return pattern < song->patterns.size() ? song->patterns[pattern].rows : 64;
    });
}

}  // extern "C"
