// Plays a Song: the rows, ticks and effects that decide timing, the sound
// effects of each channel, envelopes and fades, mixed into a stereo 32-bit
// accumulator. Render stops just after a row begins, so the caller can run
// its row callback while the song reports that row. Notes an instrument lets
// ring on under a new one move to background voices, as many as the voice
// budget leaves beside the song's own channels.
#ifndef ORBELIN_RUNTIME_SOUND_MODULE_PLAYER_H
#define ORBELIN_RUNTIME_SOUND_MODULE_PLAYER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/song.h"
#include "sound/voice.h"

namespace sound {

class ModulePlayer {
public:
    ModulePlayer(std::shared_ptr<const Song> song, int mixRateHz);

    // Back to the first order, row 0, time 0, the song's own speed and tempo.
    void Restart();

    // Adds up to frames stereo frames to out (left, right, ...); returns how
    // many it mixed, fewer when a row began (TakeRowStart is then true).
    size_t Render(int32_t* out, size_t frames);

    // True once for each row that began since the last call.
    bool TakeRowStart();

    int Order() const { return order_; }
    int Row() const { return row_; }
    int Pattern() const;
    int Speed() const { return speed_; }
    int Tempo() const { return tempo_; }
    uint64_t FramesPlayed() const { return framesPlayed_; }
    uint32_t TimeMs() const;
    void SetMasterVolume(int volume) { masterVolume_ = volume; }  // 0-256
    void SetMixRate(int mixRateHz) { mixRate_ = mixRateHz; }
    // The voices the song may sound at once, its channels included; not
    // while rendering.
    void SetVoiceBudget(int voices);
    int BackgroundVoices() const;  // sounding now
    const Song& GetSong() const { return *song_; }

private:
    struct Channel {
        const SampleData* sample = nullptr;
        const Instrument* instrument = nullptr;
        VoiceCursor cursor;
        int note = kMiddleC;
        int period = 0;
        int targetPeriod = 0;
        int volume = 0;  // 0-64
        int pan = 128;   // 0-255
        bool keyOn = true;
        bool fading = false;
        int fade = 65536;
        int volumeEnvelopeTick = 0;
        int panEnvelopeTick = 0;
        int pitchEnvelopeTick = 0;
        int autoVibratoTicks = 0;
        uint8_t autoVibratoPosition = 0;

        Cell cell;  // this row's
        Cell delayed;
        int arpeggio = 0;        // semitones added this tick
        int periodOffset = 0;    // vibrato
        int volumeOffset = 0;    // tremolo
        bool tremorMute = false;
        int tremorCount = 0;
        bool glissando = false;
        uint8_t vibratoWave = 0, tremoloWave = 0;
        int loopRow = 0, loopCount = 0;

        uint8_t portaMemory = 0, tonePortaSpeed = 0, volumeSlideMemory = 0, offsetMemory = 0, retriggerMemory = 0;
        uint8_t finePortaMemory = 0, panSlideMemory = 0, globalSlideMemory = 0, arpeggioMemory = 0, tremorMemory = 0;
        uint8_t vibratoSpeed = 0, vibratoDepth = 0, vibratoPosition = 0;
        uint8_t tremoloSpeed = 0, tremoloDepth = 0, tremoloPosition = 0;

        uint64_t step = 0;
        int32_t gainLeft = 0, gainRight = 0;
    };

    const struct Pattern* PatternAt(int order) const;
    int PlayableOrder(int order) const;
    void RunTick();
    void StartRow();
    void AdvanceRow();
    void TriggerCell(Channel& channel, const Cell& cell);
    void RowEffects(Channel& channel, const Cell& cell);
    void TickEffects(Channel& channel, int tick);
    void VolumeColumnTick(Channel& channel, bool firstTick);
    void UpdateVoice(Channel& channel);
    void SlidePeriod(Channel& channel, int amount);
    void SlideVolume(Channel& channel, uint8_t param, bool firstTick);
    void TonePorta(Channel& channel);
    void KeyOff(Channel& channel);
    void ReleaseKey(Channel& channel);
    void MoveToBackground(const Channel& channel, NewNoteAction action);
    void Retrigger(Channel& channel);
    int Oscillate(uint8_t wave, uint8_t position);
    int SnapToSemitone(int period, const SampleData& sample) const;
    void MixChannel(Channel& channel, int32_t* out, size_t frames) const;
    int PeriodOf(int note, const SampleData& sample) const;
    double RateOf(int period, const SampleData& sample) const;
    int TickFrames();

    std::shared_ptr<const Song> song_;
    int mixRate_;
    std::vector<Channel> channels_;
    std::vector<Channel> background_;
    uint32_t random_ = 1;
    int order_ = 0, row_ = 0, tick_ = 0;
    int speed_ = 6, tempo_ = 125, globalVolume_ = 128;
    int patternDelay_ = 0;
    int breakRow_ = -1, jumpOrder_ = -1, loopRow_ = -1;
    int masterVolume_ = 256;
    size_t tickFramesLeft_ = 0;
    uint32_t tickRemainder_ = 0;
    uint64_t framesPlayed_ = 0;
    bool rowStarted_ = false;
    bool rowDone_ = false;  // the last tick of the row has run
    int32_t mixScale_ = kUnityGain;
};

}  // namespace sound

#endif
