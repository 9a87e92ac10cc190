// The sound library's state behind its C functions: the users' count, the
// sample channels, the loaded samples, streams and songs, and the mix. One
// mutex guards it all; the thread that mixes drops it only while a row
// callback runs, so the callback may query, stop or free its own song.
#ifndef ORBELIN_RUNTIME_SOUND_LIBRARY_H
#define ORBELIN_RUNTIME_SOUND_LIBRARY_H

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/file_system.h"
#include "base/status.h"
#include "sound/audio.h"
#include "sound/module_player.h"
#include "sound/pcm_clip.h"

namespace sound {

// A handle is the number of what it names, issued once and never again, so
// a handle kept after its free can never reach a later sample, stream or
// song.
struct SampleEntry {
    std::shared_ptr<const PcmClip> clip;
    int slot = 0;
    uint32_t mode = 0;
};

struct StreamEntry {
    std::shared_ptr<const PcmClip> clip;
    uint32_t mode = 0;
};

struct SongEntry {
    SongEntry(std::shared_ptr<const Song> song, int mixRateHz) : player(std::move(song), mixRateHz) {}
    SoundModule* handle = nullptr;
    ModulePlayer player;
    bool playing = false;
    bool paused = false;
    SoundRowCallback callback = nullptr;
    int rowStep = 1;
    int callbacksRunning = 0;
};

enum class Output {
    kRealTime,  // a playback thread feeds the machine's output, or the clock when there is none
    kBuffer,    // nothing plays until Render is called (tests)
};

class Library {
public:
    // Files are read through fs.
    explicit Library(Output output, base::FileSystem& fs = base::RealFileSystem()) : output_(output), fs_(fs) {}
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The first user's call sets the rate and channel count; every call
    // counts one user more.
    bool Init(int mixRateHz, int maxChannels);
    // One user fewer; the last one stops the output and every sound, but
    // frees nothing: handles live until their owners free them.
    void Close();
    int Users() const;
    void SetSfxMasterVolume(int volume);

    // Loads from a file's bytes say why they refuse it; those from a path
    // read the file whole first, and their reasons start with the path.
    base::Result<SoundSample*> LoadSample(int slot, std::span<const uint8_t> file, uint32_t mode);
    base::Result<SoundSample*> LoadSampleFile(int slot, std::string_view path, uint32_t mode);
    bool FreeSample(SoundSample* sample);
    int PlaySound(int channel, SoundSample* sample);
    bool StopSound(int channel);
    bool SetVolume(int channel, int volume);
    bool SetPan(int channel, int pan);
    bool SetPaused(int channel, bool paused);
    bool IsPlaying(int channel) const;

    base::Result<SoundStream*> OpenStream(std::span<const uint8_t> file, uint32_t mode);
    base::Result<SoundStream*> OpenStreamFile(std::string_view path, uint32_t mode);
    int PlayStream(int channel, SoundStream* stream);
    bool StopStream(SoundStream* stream);
    bool CloseStream(SoundStream* stream);

    base::Result<SoundModule*> LoadSong(std::span<const uint8_t> file);
    base::Result<SoundModule*> LoadSongFile(std::string_view path);
    bool FreeSong(SoundModule* module);
    bool PlaySong(SoundModule* module);
    bool StopSong(SoundModule* module);
    bool SetSongPaused(SoundModule* module, bool paused);
    bool SetSongMasterVolume(SoundModule* module, int volume);
    bool SetRowCallback(SoundModule* module, SoundRowCallback callback, int rowStep);

    // A snapshot of a song's place; nullopt for a bad handle.
    struct SongPlace {
        int order, row, pattern, speed, tempo;
        uint32_t timeMs;
    };
    std::optional<SongPlace> Place(SoundModule* module) const;
    // The song's fixed facts; null for a bad handle. Valid until freed.
    const Song* SongOf(SoundModule* module) const;

    // Mixes the next stereo frames (left, right, ...). The playback thread
    // calls it; with Output::kBuffer tests do.
    void Render(std::span<int16_t> stereoFrames);
    int MixRate() const;

private:
    struct Channel {
        std::shared_ptr<const PcmClip> clip;
        uint32_t owner = 0;  // the sample or stream playing
        VoiceCursor cursor;
        uint64_t step = 0;
        VoiceSource source;
        int volume = 255;
        int pan = 128;  // or SOUND_PAN_FULL_STEREO
        bool paused = false;
    };

    Channel* ChannelAt(int channel);
    int StartClip(int channel, std::shared_ptr<const PcmClip> clip, uint32_t mode, uint32_t owner);
    void StopOwner(uint32_t owner);
    std::shared_ptr<SongEntry> FindSong(SoundModule* module) const;
    void WaitForCallbacks(std::unique_lock<std::mutex>& lock, const SongEntry& song);
    void MixChannels(int32_t* out, size_t frames);
    void MixSong(std::unique_lock<std::mutex>& lock, const std::shared_ptr<SongEntry>& song, int32_t* out,
                 size_t frames);
    void StopPlaybackThread(std::unique_lock<std::mutex>& lock);

    const Output output_;
    base::FileSystem& fs_;
    mutable std::mutex mutex_;
    std::condition_variable callbacksDone_;
    int users_ = 0;
    int mixRate_ = 44100;
    int sfxVolume_ = 255;
    std::vector<Channel> channels_;
    uint32_t lastHandle_ = 0;
    std::map<uint32_t, SampleEntry> samples_;
    std::map<uint32_t, StreamEntry> streams_;
    std::map<uint32_t, std::shared_ptr<SongEntry>> songs_;
    std::thread::id callbackThread_;
    std::thread playback_;
    bool stopping_ = false;
    uint64_t playbackGeneration_ = 0;
};

}  // namespace sound

#endif
