/*
 * Keeps loaded samples, streams and songs under numeric handles and mixes those that play into
 * 16-bit stereo. Loading decodes a file into memory and enters it in a map; starting a clip hands
 * its shared frames to a channel, while a song plays through its own player. Render sums channels
 * and songs, called by the playback thread in real time or else from outside. One mutex guards all
 * this state, and the helpers without a lock of their own expect it held. It is released while a
 * row callback runs, so stopping or freeing a song waits for its callbacks. Channels exist only
 * after the first Init.
 */
#include "sound/library.h"

#include <algorithm>
#include <cstring>

#include "sound/audio_device.h"
#include "sound/module_reader.h"

namespace sound {
namespace {

// The playback thread looks whether to stop once a block, so a longer block also makes closing
// slower.
constexpr size_t kBlockFrames = 1024;  // about 23 ms at 44.1 kHz

bool StartsWith(std::span<const uint8_t> bytes, const char* text) {
    const size_t length = std::strlen(text);
    // The length is tested first, so input shorter than the text is a plain mismatch and is not
    // read past its end.
    return bytes.size() >= length && std::memcmp(bytes.data(), text, length) == 0;
}

// Handles are numbers dressed as the C pointer types; 0 is none.
template <typename Handle>
uint32_t IdOf(Handle* handle) {
    const auto value = reinterpret_cast<uintptr_t>(handle);
    // A wider value is no handle from here and becomes none; cut to 32 bits, 0x100000005 would
    // pass for handle 5.
    return value <= UINT32_MAX ? static_cast<uint32_t>(value) : 0;
}

// The result only carries the number and points at nothing, so it must not be dereferenced.
template <typename Handle>
Handle* HandleOf(uint32_t id) {
    return reinterpret_cast<Handle*>(static_cast<uintptr_t>(id));
}

template <typename Map, typename Handle>
auto Find(Map& map, Handle* handle) {
    // A null or unknown handle gives end(), which callers turn into a failure result.
    const uint32_t id = IdOf(handle);
    return id == 0 ? map.end() : map.find(id);
}

// The sample's mode bits over the file's own loop.
VoiceSource SourceFor(const PcmClip& clip, uint32_t mode) {
    // The source points into the clip's frames, so whoever keeps it must keep the clip alive too;
    // a channel holds both.
    VoiceSource source{clip.frames.data(), clip.channels, clip.length, clip.loopStart, clip.loopEnd, clip.loop};
    const bool ownLoop = clip.loop != LoopMode::kNone;
    // Off wins over the other loop bits, and back-and-forth over forward. With no bits set the
    // file's loop stays as it is.
    if (mode & SOUND_MODE_LOOP_OFF) {
        source.loop = LoopMode::kNone;
    } else if (mode & (SOUND_MODE_LOOP_NORMAL | SOUND_MODE_LOOP_BIDI)) {
        source.loop = (mode & SOUND_MODE_LOOP_BIDI) ? LoopMode::kPingPong : LoopMode::kForward;
        // A clip with a loop keeps its own loop points and changes only the kind; one without
        // loops over its whole length.
        if (!ownLoop) {
            source.loopStart = 0;
            source.loopEnd = clip.length;
        }
    }
    return source;
}

}  // namespace

Library::~Library() {
    std::unique_lock lock(mutex_);
    // Destroying a std::thread that is still joinable would end the program.
    StopPlaybackThread(lock);
}

// Counts its users: only the first sets the rate and the channels. Later ones get true and share
// what is running, whatever values they pass.
bool Library::Init(int mixRateHz, int maxChannels) {
    std::unique_lock lock(mutex_);
    if (users_ > 0) {
        ++users_;
        return true;
    }
    if (mixRateHz < 4000 || mixRateHz > 192000 || maxChannels < 1 || maxChannels > 1024) return false;
    mixRate_ = mixRateHz;
    channels_.assign(static_cast<size_t>(maxChannels), Channel{});
    // Songs may be loaded before the library starts, or stay loaded from an earlier run, so their
    // players are brought to the new rate and voice count.
    for (const auto& [id, song] : songs_) {
        song->player.SetMixRate(mixRate_);
        song->player.SetVoiceBudget(maxChannels);
    }
    users_ = 1;
    stopping_ = false;
    if (output_ == Output::kRealTime) {
        // Without a platform device the silent one takes its place, so the thread still has
        // something to write to.
        std::unique_ptr<AudioDevice> device = OpenPlatformDevice(mixRate_);
        if (!device) device = OpenSilentDevice(mixRate_);
        // A thread let go by a close from its own callback ends at its next
        // block, even if a new first user has started another meanwhile.
        const uint64_t generation = ++playbackGeneration_;
        // The thread owns the device and a copy of its generation number, so neither depends on a
        // later Init. It waits at the mutex until this call releases it.
        playback_ = std::thread([this, generation, device = std::move(device)] {
            std::vector<int16_t> block(kBlockFrames * 2);
            for (;;) {
                {
                    // The lock covers only this test. Render takes it again itself, which would
                    // deadlock if it were still held, and a device that blocks in Write does not
                    // hold up other calls.
                    std::lock_guard guard(mutex_);
                    if (stopping_ || playbackGeneration_ != generation) break;
                }
                Render(block);
                device->Write(block);
            }
        });
    }
    return true;
}

// Enters and returns with the lock held but drops it in between, so callers must look at the state
// afresh afterwards.
void Library::StopPlaybackThread(std::unique_lock<std::mutex>& lock) {
    if (!playback_.joinable()) return;
    stopping_ = true;
    // Moving the thread out before unlocking leaves playback_ empty: a second closer returns at
    // once, and a new Init can store its own thread there.
    std::thread thread = std::move(playback_);
    // The thread needs the mutex to see that it should stop, so joining with the lock held would
    // never end.
    lock.unlock();
    // A row callback that closes the library runs on the playback thread,
    // which cannot wait for itself: it ends after the callback instead.
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
    } else {
        thread.join();
    }
    lock.lock();
}

void Library::Close() {
    std::unique_lock lock(mutex_);
    // Only the last user's call goes further; a call without users does nothing.
    if (users_ == 0 || --users_ > 0) return;
    StopPlaybackThread(lock);
    if (users_ > 0) return;  // a user came back while the thread ended
    for (Channel& channel : channels_) channel = Channel{};
    for (const auto& [id, song] : songs_) {
        // Cleared before the wait, so that MixSong leaves its loop and starts no further callback.
        // Songs stay loaded and can play after the next Init.
        song->playing = false;
        WaitForCallbacks(lock, *song);
    }
}

int Library::Users() const {
    std::lock_guard lock(mutex_);
    return users_;
}

int Library::MixRate() const {
    std::lock_guard lock(mutex_);
    return mixRate_;
}

void Library::SetSfxMasterVolume(int volume) {
    std::lock_guard lock(mutex_);
    sfxVolume_ = std::clamp(volume, 0, 255);
}

// Null for a number out of range, and for every number before the first Init, when there are no
// channels.
Library::Channel* Library::ChannelAt(int channel) {
    return channel >= 0 && static_cast<size_t>(channel) < channels_.size() ? &channels_[static_cast<size_t>(channel)]
                                                                            : nullptr;
}

// Reads the file whole, then loads its bytes; a refusal names the path.
template <typename Load>
auto LoadFromFile(base::FileSystem& fs, std::string_view path, Load&& load) -> decltype(load(std::span<const uint8_t>())) {
    const base::Result<std::string> bytes = fs.ReadAll(path);
    if (!bytes) return bytes.GetStatus();
    // The span looks into the string read above, which goes away on return, so the loader has to
    // copy or decode what it keeps.
    auto loaded = load(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    if (!loaded) return base::Status::Error(std::string(path) + ": " + loaded.Message());
    return loaded;
}

base::Result<SoundSample*> Library::LoadSampleFile(int slot, std::string_view path, uint32_t mode) {
    return LoadFromFile(fs_, path, [&](std::span<const uint8_t> bytes) { return LoadSample(slot, bytes, mode); });
}

base::Result<SoundStream*> Library::OpenStreamFile(std::string_view path, uint32_t mode) {
    return LoadFromFile(fs_, path, [&](std::span<const uint8_t> bytes) { return OpenStream(bytes, mode); });
}

base::Result<SoundModule*> Library::LoadSongFile(std::string_view path) {
    return LoadFromFile(fs_, path, [&](std::span<const uint8_t> bytes) { return LoadSong(bytes); });
}

base::Result<SoundSample*> Library::LoadSample(int slot, std::span<const uint8_t> file, uint32_t mode) {
    // Decoding happens before the lock is taken, so a long file does not stall the mixing.
    base::Result<std::unique_ptr<PcmClip>> clip = ReadWav(file);
    if (!clip) return clip.GetStatus();
    std::lock_guard lock(mutex_);
    auto holds = [this](int s) {
        return std::any_of(samples_.begin(), samples_.end(), [s](const auto& entry) { return entry.second.slot == s; });
    };
    // A negative slot asks for the lowest free one: with 0, 1 and 3 taken it becomes 2.
    if (slot < 0) {
        slot = 0;
        while (holds(slot)) ++slot;
    }
    // Loading into a used slot replaces its sample: channels playing the old one stop, and its
    // handle no longer finds anything.
    std::erase_if(samples_, [this, slot](const auto& entry) {
        if (entry.second.slot != slot) return false;
        StopOwner(entry.first);
        return true;
    });
    // Samples, streams and songs draw from one counter, so a channel's owner number cannot mean
    // both a sample and a stream.
    const uint32_t id = ++lastHandle_;
    samples_[id] = SampleEntry{std::move(*clip), slot, mode};
    return base::Result<SoundSample*>(HandleOf<SoundSample>(id));
}

bool Library::FreeSample(SoundSample* sample) {
    std::lock_guard lock(mutex_);
    const auto found = Find(samples_, sample);
    if (found == samples_.end()) return false;
    // Channels are matched by the entry's id, so they are stopped before the entry is erased.
    StopOwner(found->first);
    samples_.erase(found);
    return true;
}

void Library::StopOwner(uint32_t owner) {
    for (Channel& channel : channels_) {
        // Resets every channel playing this owner, as one sample may play on several at once.
        if (channel.owner == owner) channel = Channel{};
    }
}

int Library::StartClip(int channel, std::shared_ptr<const PcmClip> clip, uint32_t mode, uint32_t owner) {
    if (channel == SOUND_ANY) {
        // Takes the first channel that is not active. A paused one still counts as busy, and with
        // none free the call fails instead of cutting another sound off.
        const auto free = std::find_if(channels_.begin(), channels_.end(),
                                       [](const Channel& c) { return !c.cursor.active; });
        if (free == channels_.end()) return -1;
        channel = static_cast<int>(free - channels_.begin());
    }
    Channel* target = ChannelAt(channel);
    if (target == nullptr) return -1;
    *target = Channel{};
    // Has to read the clip before it is moved into the channel below. The reset above also
    // returned volume and pan to their defaults, so callers set those after starting a sound.
    target->source = SourceFor(*clip, mode);
    target->step = StepFor(clip->rateHz, mixRate_);
    // An empty clip leaves the channel idle, though the call still returns its number.
    target->cursor.active = clip->length > 0;
    target->clip = std::move(clip);
    target->owner = owner;
    return channel;
}

int Library::PlaySound(int channel, SoundSample* sample) {
    std::lock_guard lock(mutex_);
    const auto found = Find(samples_, sample);
    if (found == samples_.end()) return -1;
    return StartClip(channel, found->second.clip, found->second.mode, found->first);
}

bool Library::StopSound(int channel) {
    std::lock_guard lock(mutex_);
    Channel* c = ChannelAt(channel);
    if (c == nullptr) return false;
    *c = Channel{};
    return true;
}

bool Library::SetVolume(int channel, int volume) {
    std::lock_guard lock(mutex_);
    Channel* c = ChannelAt(channel);
    if (c == nullptr) return false;
    // Accepted on an idle channel too, but lost when the next sound starts there.
    c->volume = std::clamp(volume, 0, 255);
    return true;
}

bool Library::SetPan(int channel, int pan) {
    std::lock_guard lock(mutex_);
    Channel* c = ChannelAt(channel);
    if (c == nullptr) return false;
    // Full stereo is a special value, not a position, so it is kept from the clamp.
    c->pan = pan == SOUND_PAN_FULL_STEREO ? pan : std::clamp(pan, 0, 255);
    return true;
}

bool Library::SetPaused(int channel, bool paused) {
    std::lock_guard lock(mutex_);
    Channel* c = ChannelAt(channel);
    if (c == nullptr) return false;
    c->paused = paused;
    return true;
}

bool Library::IsPlaying(int channel) const {
    std::lock_guard lock(mutex_);
    // A paused channel still counts as playing, since its cursor stays active.
    return channel >= 0 && static_cast<size_t>(channel) < channels_.size() &&
           channels_[static_cast<size_t>(channel)].cursor.active;
}

base::Result<SoundStream*> Library::OpenStream(std::span<const uint8_t> file, uint32_t mode) {
    // The whole stream is decoded here and then plays like a sample. Anything that does not begin
    // with RIFF goes to the MPEG decoder, which decides whether to refuse it.
    base::Result<std::unique_ptr<PcmClip>> clip = StartsWith(file, "RIFF") ? ReadWav(file) : DecodeMpegAudio(file);
    if (!clip) return clip.GetStatus();
    std::lock_guard lock(mutex_);
    const uint32_t id = ++lastHandle_;
    streams_[id] = StreamEntry{std::move(*clip), mode};
    return base::Result<SoundStream*>(HandleOf<SoundStream>(id));
}

int Library::PlayStream(int channel, SoundStream* stream) {
    std::lock_guard lock(mutex_);
    const auto found = Find(streams_, stream);
    if (found == streams_.end()) return -1;
    return StartClip(channel, found->second.clip, found->second.mode, found->first);
}

bool Library::StopStream(SoundStream* stream) {
    std::lock_guard lock(mutex_);
    const auto found = Find(streams_, stream);
    if (found == streams_.end()) return false;
    StopOwner(found->first);
    return true;
}

bool Library::CloseStream(SoundStream* stream) {
    std::lock_guard lock(mutex_);
    const auto found = Find(streams_, stream);
    if (found == streams_.end()) return false;
    StopOwner(found->first);
    streams_.erase(found);
    return true;
}

base::Result<SoundModule*> Library::LoadSong(std::span<const uint8_t> file) {
    base::Result<std::unique_ptr<Song>> song = ReadModule(file);
    if (!song) return song.GetStatus();
    std::lock_guard lock(mutex_);
    const uint32_t id = ++lastHandle_;
    // Before the first Init the rate may not be the final one; Init sets it again on every loaded
    // song.
    auto entry = std::make_shared<SongEntry>(std::shared_ptr<const Song>(std::move(*song)), mixRate_);
    entry->handle = HandleOf<SoundModule>(id);
    // Without channels there is no voice count to pass on yet, so the player keeps its default
    // until Init.
    if (!channels_.empty()) entry->player.SetVoiceBudget(static_cast<int>(channels_.size()));
    songs_[id] = std::move(entry);
    return base::Result<SoundModule*>(HandleOf<SoundModule>(id));
}

// Hands out a shared owner, so the entry outlives its removal from the map while a caller still
// uses it.
std::shared_ptr<SongEntry> Library::FindSong(SoundModule* module) const {
    const auto found = Find(songs_, module);
    return found == songs_.end() ? nullptr : found->second;
}

void Library::WaitForCallbacks(std::unique_lock<std::mutex>& lock, const SongEntry& song) {
    // A callback that stops or frees its own song would wait for itself here, so it returns at
    // once and the callback ends later.
    if (song.callbacksRunning > 0 && callbackThread_ == std::this_thread::get_id()) return;
    // The wait releases the lock, which MixSong needs to count its callback as done.
    callbacksDone_.wait(lock, [&song] { return song.callbacksRunning == 0; });
}

bool Library::FreeSong(SoundModule* module) {
    std::unique_lock lock(mutex_);
    const std::shared_ptr<SongEntry> song = FindSong(module);
    if (!song) return false;
    song->playing = false;
    WaitForCallbacks(lock, *song);
    // Erased by number and not by an iterator, since the map may have changed during the wait; a
    // number already gone is harmless.
    songs_.erase(IdOf(module));
    return true;
}

bool Library::PlaySong(SoundModule* module) {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<SongEntry> song = FindSong(module);
    if (!song) return false;
    // Starting again goes back to the beginning and also lifts a pause, but keeps the callback and
    // its row step.
    song->player.Restart();
    song->playing = true;
    song->paused = false;
    return true;
}

bool Library::StopSong(SoundModule* module) {
    std::unique_lock lock(mutex_);
    const std::shared_ptr<SongEntry> song = FindSong(module);
    if (!song) return false;
    song->playing = false;
    // Once this returns, no callback of the song is still running, unless the call came from that
    // callback itself.
    WaitForCallbacks(lock, *song);
    return true;
}

bool Library::SetSongPaused(SoundModule* module, bool paused) {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<SongEntry> song = FindSong(module);
    if (!song) return false;
    song->paused = paused;
    return true;
}

bool Library::SetSongMasterVolume(SoundModule* module, int volume) {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<SongEntry> song = FindSong(module);
    if (!song) return false;
    // The scale goes to 256 here, while channel and effects volumes end at 255.
    song->player.SetMasterVolume(std::clamp(volume, 0, 256));
    return true;
}

bool Library::SetRowCallback(SoundModule* module, SoundRowCallback callback, int rowStep) {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<SongEntry> song = FindSong(module);
    if (!song) return false;
    song->callback = callback;
    // MixSong takes the row modulo this step, so it must not be 0. A null callback switches the
    // calls off.
    song->rowStep = std::max(1, rowStep);
    return true;
}

std::optional<Library::SongPlace> Library::Place(SoundModule* module) const {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<SongEntry> song = FindSong(module);
    if (!song) return std::nullopt;
    const ModulePlayer& p = song->player;
    return SongPlace{p.Order(), p.Row(), p.Pattern(), p.Speed(), p.Tempo(), p.TimeMs()};
}

const Song* Library::SongOf(SoundModule* module) const {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<SongEntry> song = FindSong(module);
    // The pointer is good only while the song stays loaded, as the lock is gone once this returns.
    return song ? &song->player.GetSong() : nullptr;
}

void Library::MixChannels(int32_t* out, size_t frames) {
    for (Channel& channel : channels_) {
        if (!channel.cursor.active || channel.paused) continue;
        // Both volumes scale each other: 128 of 255 in each leaves about a quarter of full gain.
        const double level = channel.volume / 255.0 * sfxVolume_ / 255.0 * kUnityGain;
        // Centre plays both sides at full level; towards a side the other fades.
        const int pan = channel.pan == SOUND_PAN_FULL_STEREO ? 128 : channel.pan;
        // Position 0 gives left 1 and right 0, 64 gives 1 and 0.5, 128 gives 1 and 1, and 255
        // gives 0 and 1.
        const double left = std::min(1.0, (255 - pan) / 127.0), right = std::min(1.0, pan / 128.0);
        MixVoice(channel.source, channel.cursor, channel.step, static_cast<int32_t>(level * left),
                 static_cast<int32_t>(level * right), out, frames);
        // A clip that has run out frees its channel and drops its hold on the frames.
        if (!channel.cursor.active) channel = Channel{};
    }
}

// Renders a song in pieces, stopping where a row starts so that its callback runs at that point of
// the block. The flags are tested again each time round, because the callback may have stopped or
// paused the song.
void Library::MixSong(std::unique_lock<std::mutex>& lock, const std::shared_ptr<SongEntry>& song, int32_t* out,
                      size_t frames) {
    size_t done = 0;
    while (done < frames && song->playing && !song->paused) {
        done += song->player.Render(out + 2 * done, frames - done);
        if (!song->player.TakeRowStart()) continue;
        const int row = song->player.Row();
        const SoundRowCallback callback = song->callback;
        // With a step of 4 the callback runs on rows 0, 4, 8 and so on, counted within the
        // pattern.
        if (callback == nullptr || row % song->rowStep != 0) continue;
        // Counted and tied to this thread before the lock is dropped, so that WaitForCallbacks
        // already sees it.
        ++song->callbacksRunning;
        callbackThread_ = std::this_thread::get_id();
        // The callback may call back into the library, whose functions take this mutex themselves.
        lock.unlock();
        try {
            callback(song->handle, row);
        } catch (...) {
            // A callback's failure must not end the playback thread.
        }
        lock.lock();
        --song->callbacksRunning;
        callbackThread_ = {};
        callbacksDone_.notify_all();
    }
}

void Library::Render(std::span<int16_t> stereoFrames) {
    std::unique_lock lock(mutex_);
    // Two samples make a frame; an odd one at the end would be left unwritten.
    const size_t frames = stereoFrames.size() / 2;
    // Sums are kept in 32 bits and cut to 16 only at the end, so loud parts may cancel out between
    // sources: 40000 - 10000 stays 30000, while a final 40000 becomes 32767.
    std::vector<int32_t> mix(frames * 2, 0);
    MixChannels(mix.data(), frames);
    // A copy, as a callback may load or free songs while the lock is down.
    std::vector<std::shared_ptr<SongEntry>> songs;
    for (const auto& [id, song] : songs_) songs.push_back(song);
    for (const std::shared_ptr<SongEntry>& song : songs) {
        // Tested afresh for each song, since a callback of an earlier one may have stopped or
        // freed it; a freed song is no longer marked as playing.
        if (song->playing && !song->paused) MixSong(lock, song, mix.data(), frames);
    }
    for (size_t i = 0; i < frames * 2; ++i) {
        stereoFrames[i] = static_cast<int16_t>(std::clamp(mix[i], int32_t{-32768}, int32_t{32767}));
    }
}

}  // namespace sound
