#include "sound/library.h"

#include <algorithm>
#include <cstring>

#include "sound/audio_device.h"
#include "sound/module_reader.h"

namespace sound {
namespace {

constexpr size_t kBlockFrames = 1024;  // about 23 ms at 44.1 kHz

bool StartsWith(std::span<const uint8_t> bytes, const char* text) {
    const size_t length = std::strlen(text);
    return bytes.size() >= length && std::memcmp(bytes.data(), text, length) == 0;
}

template <typename T>
bool Owns(const std::vector<std::unique_ptr<T>>& list, const T* item) {
    return item != nullptr && std::any_of(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
}

template <typename T>
void Erase(std::vector<std::unique_ptr<T>>& list, const T* item) {
    std::erase_if(list, [item](const auto& p) { return p.get() == item; });
}

// The sample's mode bits over the file's own loop.
VoiceSource SourceFor(const PcmClip& clip, uint32_t mode) {
    VoiceSource source{clip.frames.data(), clip.channels, clip.length, clip.loopStart, clip.loopEnd, clip.loop};
    const bool ownLoop = clip.loop != LoopMode::kNone;
    if (mode & SOUND_MODE_LOOP_OFF) {
        source.loop = LoopMode::kNone;
    } else if (mode & (SOUND_MODE_LOOP_NORMAL | SOUND_MODE_LOOP_BIDI)) {
        source.loop = (mode & SOUND_MODE_LOOP_BIDI) ? LoopMode::kPingPong : LoopMode::kForward;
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
    StopPlaybackThread(lock);
}

bool Library::Init(int mixRateHz, int maxChannels) {
    std::unique_lock lock(mutex_);
    if (users_ > 0) {
        ++users_;
        return true;
    }
    if (mixRateHz < 4000 || mixRateHz > 192000 || maxChannels < 1 || maxChannels > 1024) return false;
    mixRate_ = mixRateHz;
    channels_.assign(static_cast<size_t>(maxChannels), Channel{});
    for (const std::shared_ptr<SoundModule>& song : songs_) song->player.SetMixRate(mixRate_);
    users_ = 1;
    stopping_ = false;
    if (output_ == Output::kRealTime) {
        std::unique_ptr<AudioDevice> device = OpenPlatformDevice(mixRate_);
        if (!device) device = OpenSilentDevice(mixRate_);
        playback_ = std::thread([this, device = std::move(device)] {
            std::vector<int16_t> block(kBlockFrames * 2);
            for (;;) {
                {
                    std::lock_guard guard(mutex_);
                    if (stopping_) break;
                }
                Render(block);
                device->Write(block);
            }
        });
    }
    return true;
}

void Library::StopPlaybackThread(std::unique_lock<std::mutex>& lock) {
    if (!playback_.joinable()) return;
    stopping_ = true;
    std::thread thread = std::move(playback_);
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
    if (users_ == 0 || --users_ > 0) return;
    StopPlaybackThread(lock);
    if (users_ > 0) return;  // a user came back while the thread ended
    for (Channel& channel : channels_) channel = Channel{};
    for (const std::shared_ptr<SoundModule>& song : songs_) {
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

Library::Channel* Library::ChannelAt(int channel) {
    return channel >= 0 && static_cast<size_t>(channel) < channels_.size() ? &channels_[static_cast<size_t>(channel)]
                                                                            : nullptr;
}

SoundSample* Library::LoadSample(int slot, std::span<const uint8_t> file, uint32_t mode, std::string& error) {
    std::unique_ptr<PcmClip> clip = ReadWav(file, error);
    if (!clip) return nullptr;
    std::lock_guard lock(mutex_);
    if (slot < 0) {
        slot = 0;
        while (std::any_of(samples_.begin(), samples_.end(), [slot](const auto& s) { return s->slot == slot; })) ++slot;
    }
    for (const std::unique_ptr<SoundSample>& old : samples_) {
        if (old->slot == slot) StopOwner(old.get());
    }
    std::erase_if(samples_, [slot](const auto& s) { return s->slot == slot; });
    auto sample = std::make_unique<SoundSample>();
    sample->clip = std::move(clip);
    sample->slot = slot;
    sample->mode = mode;
    samples_.push_back(std::move(sample));
    return samples_.back().get();
}

bool Library::FreeSample(SoundSample* sample) {
    std::lock_guard lock(mutex_);
    if (!Owns(samples_, sample)) return false;
    StopOwner(sample);
    Erase(samples_, sample);
    return true;
}

void Library::StopOwner(const void* owner) {
    for (Channel& channel : channels_) {
        if (channel.owner == owner) channel = Channel{};
    }
}

int Library::StartClip(int channel, std::shared_ptr<const PcmClip> clip, uint32_t mode, const void* owner) {
    if (channel == SOUND_ANY) {
        const auto free = std::find_if(channels_.begin(), channels_.end(),
                                       [](const Channel& c) { return !c.cursor.active; });
        if (free == channels_.end()) return -1;
        channel = static_cast<int>(free - channels_.begin());
    }
    Channel* target = ChannelAt(channel);
    if (target == nullptr) return -1;
    *target = Channel{};
    target->source = SourceFor(*clip, mode);
    target->step = StepFor(clip->rateHz, mixRate_);
    target->cursor.active = clip->length > 0;
    target->clip = std::move(clip);
    target->owner = owner;
    return channel;
}

int Library::PlaySound(int channel, SoundSample* sample) {
    std::lock_guard lock(mutex_);
    if (!Owns(samples_, sample)) return -1;
    return StartClip(channel, sample->clip, sample->mode, sample);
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
    c->volume = std::clamp(volume, 0, 255);
    return true;
}

bool Library::SetPan(int channel, int pan) {
    std::lock_guard lock(mutex_);
    Channel* c = ChannelAt(channel);
    if (c == nullptr) return false;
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
    return channel >= 0 && static_cast<size_t>(channel) < channels_.size() &&
           channels_[static_cast<size_t>(channel)].cursor.active;
}

SoundStream* Library::OpenStream(std::span<const uint8_t> file, uint32_t mode, std::string& error) {
    std::unique_ptr<PcmClip> clip = StartsWith(file, "RIFF") ? ReadWav(file, error) : DecodeMpegAudio(file, error);
    if (!clip) return nullptr;
    std::lock_guard lock(mutex_);
    auto stream = std::make_unique<SoundStream>();
    stream->clip = std::move(clip);
    stream->mode = mode;
    streams_.push_back(std::move(stream));
    return streams_.back().get();
}

int Library::PlayStream(int channel, SoundStream* stream) {
    std::lock_guard lock(mutex_);
    if (!Owns(streams_, stream)) return -1;
    return StartClip(channel, stream->clip, stream->mode, stream);
}

bool Library::StopStream(SoundStream* stream) {
    std::lock_guard lock(mutex_);
    if (!Owns(streams_, stream)) return false;
    StopOwner(stream);
    return true;
}

bool Library::CloseStream(SoundStream* stream) {
    std::lock_guard lock(mutex_);
    if (!Owns(streams_, stream)) return false;
    StopOwner(stream);
    Erase(streams_, stream);
    return true;
}

SoundModule* Library::LoadSong(std::span<const uint8_t> file, std::string& error) {
    std::shared_ptr<const Song> song = ReadModule(file, error);
    if (!song) return nullptr;
    std::lock_guard lock(mutex_);
    songs_.push_back(std::make_shared<SoundModule>(std::move(song), mixRate_));
    return songs_.back().get();
}

std::shared_ptr<SoundModule> Library::FindSong(const SoundModule* module) const {
    for (const std::shared_ptr<SoundModule>& song : songs_) {
        if (song.get() == module) return song;
    }
    return nullptr;
}

void Library::WaitForCallbacks(std::unique_lock<std::mutex>& lock, const SoundModule& module) {
    if (module.callbacksRunning > 0 && callbackThread_ == std::this_thread::get_id()) return;
    callbacksDone_.wait(lock, [&module] { return module.callbacksRunning == 0; });
}

bool Library::FreeSong(SoundModule* module) {
    std::unique_lock lock(mutex_);
    const std::shared_ptr<SoundModule> song = FindSong(module);
    if (!song) return false;
    song->playing = false;
    WaitForCallbacks(lock, *song);
    std::erase(songs_, song);
    return true;
}

bool Library::PlaySong(SoundModule* module) {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<SoundModule> song = FindSong(module);
    if (!song) return false;
    song->player.Restart();
    song->playing = true;
    song->paused = false;
    return true;
}

bool Library::StopSong(SoundModule* module) {
    std::unique_lock lock(mutex_);
    const std::shared_ptr<SoundModule> song = FindSong(module);
    if (!song) return false;
    song->playing = false;
    WaitForCallbacks(lock, *song);
    return true;
}

bool Library::SetSongPaused(SoundModule* module, bool paused) {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<SoundModule> song = FindSong(module);
    if (!song) return false;
    song->paused = paused;
    return true;
}

bool Library::SetSongMasterVolume(SoundModule* module, int volume) {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<SoundModule> song = FindSong(module);
    if (!song) return false;
    song->player.SetMasterVolume(std::clamp(volume, 0, 256));
    return true;
}

bool Library::SetRowCallback(SoundModule* module, SoundRowCallback callback, int rowStep) {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<SoundModule> song = FindSong(module);
    if (!song) return false;
    song->callback = callback;
    song->rowStep = std::max(1, rowStep);
    return true;
}

std::optional<Library::SongPlace> Library::Place(SoundModule* module) const {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<SoundModule> song = FindSong(module);
    if (!song) return std::nullopt;
    const ModulePlayer& p = song->player;
    return SongPlace{p.Order(), p.Row(), p.Pattern(), p.Speed(), p.Tempo(), p.TimeMs()};
}

const Song* Library::SongOf(SoundModule* module) const {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<SoundModule> song = FindSong(module);
    return song ? &song->player.GetSong() : nullptr;
}

void Library::MixChannels(int32_t* out, size_t frames) {
    for (Channel& channel : channels_) {
        if (!channel.cursor.active || channel.paused) continue;
        const double level = channel.volume / 255.0 * sfxVolume_ / 255.0 * kUnityGain;
        // Centre plays both sides at full level; towards a side the other fades.
        const int pan = channel.pan == SOUND_PAN_FULL_STEREO ? 128 : channel.pan;
        const double left = std::min(1.0, (255 - pan) / 127.0), right = std::min(1.0, pan / 128.0);
        MixVoice(channel.source, channel.cursor, channel.step, static_cast<int32_t>(level * left),
                 static_cast<int32_t>(level * right), out, frames);
        if (!channel.cursor.active) channel = Channel{};
    }
}

void Library::MixSong(std::unique_lock<std::mutex>& lock, const std::shared_ptr<SoundModule>& song, int32_t* out,
                      size_t frames) {
    size_t done = 0;
    while (done < frames && song->playing && !song->paused) {
        done += song->player.Render(out + 2 * done, frames - done);
        if (!song->player.TakeRowStart()) continue;
        const int row = song->player.Row();
        const SoundRowCallback callback = song->callback;
        if (callback == nullptr || row % song->rowStep != 0) continue;
        ++song->callbacksRunning;
        callbackThread_ = std::this_thread::get_id();
        lock.unlock();
        try {
            callback(song.get(), row);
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
    const size_t frames = stereoFrames.size() / 2;
    std::vector<int32_t> mix(frames * 2, 0);
    MixChannels(mix.data(), frames);
    // A copy, as a callback may load or free songs while the lock is down.
    const std::vector<std::shared_ptr<SoundModule>> songs = songs_;
    for (const std::shared_ptr<SoundModule>& song : songs) {
        if (song->playing && !song->paused) MixSong(lock, song, mix.data(), frames);
    }
    for (size_t i = 0; i < frames * 2; ++i) {
        stereoFrames[i] = static_cast<int16_t>(std::clamp(mix[i], int32_t{-32768}, int32_t{32767}));
    }
}

}  // namespace sound
