/*
 * Turns a song of patterns into mixed stereo frames, one tick at a time. Render asks for a new
 * tick whenever the last one's frames are used up. The row's first tick triggers notes and sets
 * effects up; later ticks slide and bend them. After either, UpdateVoice turns each voice's state
 * into a step and two gains, which MixChannel uses until the next tick. Jumps, breaks and loops
 * are noted while a row plays and acted on when the next one begins. Notes cut short by new ones
 * can ring on in background voices, which get voice updates but no effects.
 */
#include "sound/module_player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sound {
namespace {

// The period at which a sample plays at its middle-C rate, in the Amiga
// model (rate = kAmigaClock / period); slides move it by 4 per unit.
constexpr double kAmigaClock = 14317456.0;
// The linear model: 64 periods a semitone, kLinearMiddleC at the middle C.
constexpr int kLinearMiddleC = 3840;
// The period of note 0, so that PeriodOf can subtract 64 per note and land on kLinearMiddleC at
// note kMiddleC.
constexpr int kLinearBase = kLinearMiddleC + kMiddleC * 64;

// One sine cycle in 64 steps with a peak of 255. Vibrato and tremolo scale it by their depth and
// divide.
constexpr int kSineTable[64] = {
    0,    24,   49,   74,   97,   120,  141,  161,  180,  197,  212,  224,  235,  244,  250,  253,
    255,  253,  250,  244,  235,  224,  212,  197,  180,  161,  141,  120,  97,   74,   49,   24,
    0,    -24,  -49,  -74,  -97,  -120, -141, -161, -180, -197, -212, -224, -235, -244, -250, -253,
    -255, -253, -250, -244, -235, -224, -212, -197, -180, -161, -141, -120, -97,  -74,  -49,  -24};

// The value of an envelope at tick, interpolated between its points.
int EnvelopeValue(const Envelope& envelope, int tick) {
    // The envelope needs at least one point, as front and back are read unchecked; callers here
    // test enabled first.
    const std::vector<EnvelopePoint>& p = envelope.points;
    if (tick <= p.front().tick) return p.front().value;
    for (size_t i = 1; i < p.size(); ++i) {
        if (tick <= p[i].tick) {
            // At least 1, even when points share a tick: reaching point i means tick is already
            // past point i - 1.
            const int span = p[i].tick - p[i - 1].tick;
            // Integer arithmetic, rounding toward zero: from (0, 64) to (10, 32), tick 5 gives 64
            // + -32 * 5 / 10 = 48.
            return p[i - 1].value + (p[i].value - p[i - 1].value) * (tick - p[i - 1].tick) / span;
        }
    }
    return p.back().value;
}

// Moves an envelope's tick on by one, going round the sustain loop while the
// key is down (holding, when the loop is one point) and round the loop.
void AdvanceEnvelope(const Envelope& envelope, bool keyOn, int& tick) {
    const std::vector<EnvelopePoint>& p = envelope.points;
    if (envelope.sustain && keyOn) {
        const int end = p[envelope.sustainEnd].tick;
        if (tick >= end) {
            // With points at ticks 8 and 24 as the sustain loop, tick 24 goes back to 8. A tick
            // set beyond the end is drawn back as well while the key is held.
            tick = envelope.sustainStart == envelope.sustainEnd ? end : p[envelope.sustainStart].tick;
            return;
        }
    }
    ++tick;
    // The test is for past the end, so the loop's last point is itself played before going back.
    if (envelope.loop && tick > p[envelope.loopEnd].tick) tick = p[envelope.loopStart].tick;
    // Resting on the last point keeps its value and lets UpdateVoice recognise a finished
    // envelope.
    if (tick > p.back().tick) tick = p.back().tick;
}

// The voices a song may sound when nobody says: the library's own default.
constexpr int kDefaultVoiceBudget = 32;

// Mutes the channel for the off part of the tremor's cycle.
void Tremor(uint8_t param, int& count, bool& mute) {
    // Both digits count from one: 0x31 sounds for 4 ticks, then mutes for 2. The count runs on
    // through successive tremor rows, as StartRow clears it only on a row with another effect.
    const int on = (param >> 4) + 1, off = (param & 15) + 1;
    mute = count % (on + off) >= on;
    ++count;
}

// Cells number notes from 1; TriggerCell takes one off before using a note as an index.
bool IsNote(uint8_t note) { return note >= 1 && note <= kNoteCount; }

bool IsTonePorta(const Cell& cell) {
    return cell.effect == Effect::kTonePorta || cell.effect == Effect::kTonePortaVolSlide ||
           cell.volumeCommand == VolumeCommand::kTonePorta;
}

}  // namespace

// The player shares ownership of the song because its channels hold plain pointers to the song's
// samples and instruments. The scale is kUnityGain for up to four channels and half of it for
// sixteen, 2 / sqrt(16).
ModulePlayer::ModulePlayer(std::shared_ptr<const Song> song, int mixRateHz)
    : song_(std::move(song)), mixRate_(mixRateHz), channels_(static_cast<size_t>(song_->channels)) {
    // Leaves headroom as channels add up; a full-scale four-channel song
    // stays just inside the 16-bit range.
    mixScale_ = static_cast<int32_t>(kUnityGain * 2.0 / std::sqrt(std::max(4, song_->channels)));
    SetVoiceBudget(kDefaultVoiceBudget);
    Restart();
}

// Pattern channels come out of the budget first and are kept even when it is smaller: 32 voices
// for 10 channels leave 22 to ring on, 8 voices leave none.
void ModulePlayer::SetVoiceBudget(int voices) {
    // Only instruments let notes ring on.
    const int spare = song_->instruments.empty() ? 0 : std::max(0, voices - song_->channels);
    // Replacing the whole list silences whatever was ringing in it, so a change of budget during
    // play is heard.
    background_.assign(static_cast<size_t>(spare), Channel{});
}

int ModulePlayer::BackgroundVoices() const {
    return static_cast<int>(std::count_if(background_.begin(), background_.end(),
                                          [](const Channel& voice) { return voice.cursor.active; }));
}

// Puts the song back at its first playable order. The random state and master volume are left as
// they are, so random waveforms can differ from one run to the next.
void ModulePlayer::Restart() {
    for (size_t i = 0; i < channels_.size(); ++i) {
        channels_[i] = Channel{};
        // The pan list may be shorter than the channel list; the remaining channels start in the
        // middle.
        channels_[i].pan = i < song_->channelPan.size() ? song_->channelPan[i] : 128;
    }
    for (Channel& voice : background_) voice = Channel{};
    order_ = PlayableOrder(0);
    row_ = tick_ = 0;
    speed_ = std::max(1, song_->initialSpeed);
    // The same limits as the tempo slide in TickEffects keeps to.
    tempo_ = std::clamp(song_->initialTempo, 32, 255);
    globalVolume_ = song_->globalVolume;
    patternDelay_ = 0;
    // -1 means that nothing was asked for; 0 would be a real row or order.
    breakRow_ = jumpOrder_ = loopRow_ = -1;
    // With no frames left, the next Render runs the first tick at once.
    tickFramesLeft_ = 0;
    tickRemainder_ = 0;
    framesPlayed_ = 0;
    rowStarted_ = false;
    rowDone_ = false;
}

// Finds the first order from the given one that isn't a skip mark, wrapping past the end to the
// restart order, or to 0 if that is out of range.
int ModulePlayer::PlayableOrder(int order) const {
    const int count = static_cast<int>(song_->orders.size());
    // Bounded so that a list of nothing but skip marks ends the search, with 0 as the answer.
    for (int tries = 0; tries <= count; ++tries) {
        if (order < 0 || order >= count) order = song_->restartOrder < count ? song_->restartOrder : 0;
        if (song_->orders[static_cast<size_t>(order)] != kOrderSkip) return order;
        ++order;
    }
    return 0;
}

// Null for an order out of range or a number without a pattern. StartRow and AdvanceRow then play
// 64 empty rows in its place.
const Pattern* ModulePlayer::PatternAt(int order) const {
    if (order < 0 || order >= static_cast<int>(song_->orders.size())) return nullptr;
    const uint16_t number = song_->orders[static_cast<size_t>(order)];
    return number < song_->patterns.size() ? &song_->patterns[number] : nullptr;
}

int ModulePlayer::Pattern() const {
    return order_ < static_cast<int>(song_->orders.size()) ? song_->orders[static_cast<size_t>(order_)] : 0;
}

// Derived from frames mixed, not from the place in the song, so it keeps rising through jumps and
// pattern loops until Restart.
uint32_t ModulePlayer::TimeMs() const { return static_cast<uint32_t>(framesPlayed_ * 1000 / static_cast<uint64_t>(mixRate_)); }

// Reading clears the flag, so a row start is reported once. Call it after each Render, since a
// second row beginning before then would merge with the first.
bool ModulePlayer::TakeRowStart() {
    const bool started = rowStarted_;
    rowStarted_ = false;
    return started;
}

int ModulePlayer::TickFrames() {
    // 2.5 ms times 125 / tempo per tick, the remainder carried so that no
    // time is lost over a song.
    const uint32_t numerator = static_cast<uint32_t>(mixRate_) * 5 + tickRemainder_;
    const auto denominator = static_cast<uint32_t>(tempo_ * 2);
    // At 44100 Hz and tempo 130, 220500 / 260 gives 848 frames with 20 left over for the next
    // tick. At 48000 Hz and tempo 125 it is 960 frames, or 20 ms, exactly.
    tickRemainder_ = numerator % denominator;
    return static_cast<int>(numerator / denominator);
}

// Can return fewer frames than asked for, even 0, because it stops where a row begins; callers go
// on calling for the rest. The output holds two values per frame, and Render doesn't clear it.
size_t ModulePlayer::Render(int32_t* out, size_t frames) {
    size_t done = 0;
    while (done < frames) {
        if (tickFramesLeft_ == 0) {
            // Read before RunTick, which moves tick_ on.
            const bool rowBegins = tick_ == 0;
            RunTick();
            // At least one frame, so that a tick always gives the loop something to mix.
            tickFramesLeft_ = static_cast<size_t>(std::max(1, TickFrames()));
            if (rowBegins) {
                rowStarted_ = true;
                // Nothing of the new row is mixed yet, so the caller can read its position first.
                // The tick's frames stay in tickFramesLeft_ for the next call.
                return done;
            }
        }
        // Steps and gains hold for a whole tick, so a run ends at the tick's end or the buffer's,
        // whichever comes first.
        const size_t count = std::min(frames - done, tickFramesLeft_);
        for (Channel& channel : channels_) MixChannel(channel, out + 2 * done, count);
        for (Channel& voice : background_) MixChannel(voice, out + 2 * done, count);
        done += count;
        tickFramesLeft_ -= count;
        framesPlayed_ += count;
    }
    return done;
}

void ModulePlayer::MixChannel(Channel& channel, int32_t* out, size_t frames) const {
    if (!channel.cursor.active || channel.sample == nullptr) return;
    const SampleData& s = *channel.sample;
    // Chosen anew for each run: once the key is up, the same cursor carries on with the ordinary
    // loop.
    const bool sustained = channel.keyOn && s.sustainLoop != LoopMode::kNone;
    const VoiceSource source = sustained
                                   ? VoiceSource{s.frames.data(), 1, s.length, s.sustainStart, s.sustainEnd, s.sustainLoop}
                                   : VoiceSource{s.frames.data(), 1, s.length, s.loopStart, s.loopEnd, s.loop};
    MixVoice(source, channel.cursor, channel.step, channel.gainLeft, channel.gainRight, out, frames);
}

void ModulePlayer::RunTick() {
    if (tick_ == 0) {
        // The row moves on here rather than after the last tick of the old
        // one, so the song reports the row it plays until the next begins.
        if (rowDone_) AdvanceRow();
        rowDone_ = false;
        StartRow();
    } else {
        // A pattern delay lengthens the row in multiples of its speed. At speed 6 with delay 1 it
        // has 12 ticks, and effects see 0 to 5 again from tick 6.
        for (Channel& channel : channels_) TickEffects(channel, tick_ % speed_);
    }
    // Voices come after the effects so that this tick's slides and offsets are heard in it.
    for (Channel& channel : channels_) UpdateVoice(channel);
    for (Channel& voice : background_) UpdateVoice(voice);
    // Worked out every tick, so a speed or delay set on this row already counts for its length.
    if (++tick_ >= speed_ * (1 + patternDelay_)) {
        tick_ = 0;
        rowDone_ = true;
    }
}

void ModulePlayer::StartRow() {
    patternDelay_ = 0;
    // Requests last for one row; a leftover jump would be taken again after the next.
    breakRow_ = jumpOrder_ = loopRow_ = -1;
    const struct Pattern* pattern = PatternAt(order_);
    const Cell empty;
    for (size_t c = 0; c < channels_.size(); ++c) {
        Channel& channel = channels_[c];
        // Cells lie row by row: with 4 channels, row 2 of channel 1 is cell 9. A row beyond the
        // pattern's end plays as empty.
        const Cell& cell = pattern != nullptr && row_ < pattern->rows
                               ? pattern->cells[static_cast<size_t>(row_) * channels_.size() + c]
                               : empty;
        channel.cell = cell;
        // Offsets apply to one tick and are added on top of the base period and volume, so
        // clearing them brings back the plain note.
        channel.arpeggio = channel.periodOffset = channel.volumeOffset = 0;
        channel.tremorMute = false;
        if (cell.effect != Effect::kTremor) channel.tremorCount = 0;
        if (cell.effect == Effect::kNoteDelay && cell.param > 0) {
            // TickEffects triggers it when its tick comes. The volume column's first-tick part
            // waits too, as TriggerCell runs it.
            channel.delayed = cell;
        } else {
            TriggerCell(channel, cell);
        }
        // After the trigger, which resets volume and position: a set volume or sample offset would
        // otherwise be lost.
        RowEffects(channel, cell);
    }
}

void ModulePlayer::AdvanceRow() {
    const struct Pattern* pattern = PatternAt(order_);
    const int rows = pattern != nullptr ? pattern->rows : 64;
    // A jump or break takes priority over a pattern loop asked for on the same row.
    if (jumpOrder_ >= 0 || breakRow_ >= 0) {
        const int next = jumpOrder_ >= 0 ? jumpOrder_ : order_ + 1;
        order_ = PlayableOrder(next);
        const struct Pattern* target = PatternAt(order_);
        // Both together combine: a jump to order 5 with a break to row 16 starts there. A row the
        // target pattern doesn't have becomes 0.
        row_ = breakRow_ >= 0 && breakRow_ < (target != nullptr ? target->rows : 64) ? breakRow_ : 0;
        // Loop marks are rows of the pattern being left and mean nothing in the next.
        for (Channel& channel : channels_) channel.loopRow = channel.loopCount = 0;
        return;
    }
    if (loopRow_ >= 0) {
        row_ = loopRow_;
        return;
    }
    // Reached when no channel asked to go elsewhere.
    if (++row_ >= rows) {
        row_ = 0;
        order_ = PlayableOrder(order_ + 1);
        for (Channel& channel : channels_) channel.loopRow = channel.loopCount = 0;
    }
}

// In the linear model the sample plays no part: an octave above middle C is 3840 - 768 = 3072. In
// the Amiga model, a middle-C rate of 8363 gives 1712 there and 856 an octave higher.
int ModulePlayer::PeriodOf(int note, const SampleData& sample) const {
    if (song_->linearSlides) return kLinearBase - note * 64;
    const double rate = sample.middleCRate * std::exp2((note - kMiddleC) / 12.0);
    return std::max(1, static_cast<int>(std::lround(kAmigaClock / rate)));
}

// The inverse of PeriodOf. The linear divisor 768 is 12 semitones of 64, so 3072 plays at twice
// the middle-C rate.
double ModulePlayer::RateOf(int period, const SampleData& sample) const {
    if (song_->linearSlides) return sample.middleCRate * std::exp2((kLinearMiddleC - period) / 768.0);
    return period > 0 ? kAmigaClock / period : 0.0;
}

void ModulePlayer::TriggerCell(Channel& channel, const Cell& cell) {
    const bool tonePorta = IsTonePorta(cell);
    // The note playing rings on, released or fading, when its instrument says
    // so; a slide to the new note keeps it instead.
    if (IsNote(cell.note) && !(tonePorta && channel.cursor.active) && channel.cursor.active &&
        channel.instrument != nullptr && channel.instrument->newNoteAction != NewNoteAction::kCut) {
        // Must come before anything below changes the channel, since the background voice is a
        // copy of the old note as it stands.
        MoveToBackground(channel, channel.instrument->newNoteAction);
    }
    const SampleData* sample = channel.sample;
    // -1 stands for no note; without an instrument number the channel's own sample is used again.
    int note = IsNote(cell.note) ? cell.note - 1 : -1;
    if (cell.instrument != 0) {
        const size_t index = cell.instrument - 1u;
        if (!song_->instruments.empty()) {
            // In a song with instruments the number picks an instrument, and the note then picks
            // the sample. Otherwise it names a sample directly.
            channel.instrument = index < song_->instruments.size() ? &song_->instruments[index] : nullptr;
        } else {
            sample = index < song_->samples.size() ? &song_->samples[index] : nullptr;
        }
    }
    if (channel.instrument != nullptr && note >= 0 && (cell.instrument != 0 || !song_->instruments.empty())) {
        // Sample numbers count from 1, with 0 for none. The lookup needs the note as written, so
        // the note itself is remapped only afterwards.
        const uint16_t which = channel.instrument->sampleForNote[static_cast<size_t>(note)];
        sample = which != 0 && which <= song_->samples.size() ? &song_->samples[which - 1u] : nullptr;
        note = channel.instrument->noteForNote[static_cast<size_t>(note)];
    }
    // An instrument number without a note also restores volume, key, fade and envelopes, while the
    // sample goes on from where it is.
    if (cell.instrument != 0 && sample != nullptr) {
        channel.volume = sample->volume;
        // A negative pan means none is set. The sample's comes first, then the instrument's; with
        // neither, the channel keeps its own.
        if (sample->pan >= 0) channel.pan = sample->pan;
        else if (channel.instrument != nullptr && channel.instrument->pan >= 0) channel.pan = channel.instrument->pan;
        channel.keyOn = true;
        channel.fading = false;
        channel.fade = 65536;
        channel.volumeEnvelopeTick = channel.panEnvelopeTick = channel.pitchEnvelopeTick = 0;
    }
    if (note >= 0) {
        // A note that leads to no sample silences the channel instead of letting the old one run
        // on.
        if (sample == nullptr) {
            channel.cursor.active = false;
        } else if (tonePorta && channel.cursor.active && channel.sample != nullptr) {
            // Only the goal changes; TonePorta moves toward it. It is reckoned with the sample
            // that is sounding, as that is the one its period applies to.
            channel.targetPeriod = PeriodOf(note, *channel.sample);
        } else {
            channel.sample = sample;
            channel.note = note;
            channel.period = channel.targetPeriod = PeriodOf(note, *sample);
            // Starts at the first frame, running forward; an empty sample leaves the voice
            // inactive.
            channel.cursor = VoiceCursor{0, false, sample->length > 0};
            channel.keyOn = true;
            channel.fading = false;
            channel.fade = 65536;
            channel.volumeEnvelopeTick = channel.panEnvelopeTick = channel.pitchEnvelopeTick = 0;
            channel.autoVibratoTicks = channel.autoVibratoPosition = 0;
            // Waveforms of 4 and up keep their phase from note to note.
            if (channel.vibratoWave < 4) channel.vibratoPosition = 0;
            if (channel.tremoloWave < 4) channel.tremoloPosition = 0;
        }
    }
    // Follows the instrument reset above, which puts the key down: a key-off with an instrument
    // number still ends up released.
    if (cell.note == kNoteOff) KeyOff(channel);
    // The voice stays active at volume 0, so a later volume command can bring it back.
    if (cell.note == kNoteCut) channel.volume = 0;
    // A fade lets the note die away by its instrument's fade-out.
    if (cell.note == kNoteFade && channel.instrument != nullptr) channel.fading = true;
    // Last, so that a volume in the column replaces the sample's default.
    VolumeColumnTick(channel, true);
}

void ModulePlayer::ReleaseKey(Channel& channel) {
    channel.keyOn = false;
    // Out of a sample's sustain loop the note runs on forward, into its loop
    // or to its end.
    if (channel.sample != nullptr && channel.sample->sustainLoop != LoopMode::kNone &&
        channel.sample->loop != LoopMode::kPingPong) {
        channel.cursor.backwards = false;
    }
}

void ModulePlayer::MoveToBackground(const Channel& channel, NewNoteAction action) {
    if (background_.empty()) return;
    // A free voice, or else the quietest one gives way.
    auto slot = std::find_if(background_.begin(), background_.end(), [](const Channel& v) { return !v.cursor.active; });
    if (slot == background_.end()) {
        slot = std::min_element(background_.begin(), background_.end(), [](const Channel& a, const Channel& b) {
            // Gains are those of the last tick, so this compares what was really heard, envelopes
            // and fades included.
            return a.gainLeft + a.gainRight < b.gainLeft + b.gainRight;
        });
    }
    Channel& voice = *slot;
    voice = channel;
    // TickEffects doesn't run for background voices, so a vibrato offset or tremor mute copied
    // along would stay for good. The empty cell likewise turns glissando rounding off.
    voice.cell = Cell{};
    voice.arpeggio = voice.periodOffset = voice.volumeOffset = 0;
    voice.tremorMute = false;
    // An action that is neither of these leaves the key down, and the note plays on as it was.
    if (action == NewNoteAction::kNoteOff) KeyOff(voice);
    if (action == NewNoteAction::kFade) voice.fading = true;
}

void ModulePlayer::KeyOff(Channel& channel) {
    ReleaseKey(channel);
    const bool envelope = channel.instrument != nullptr && channel.instrument->volume.enabled;
    // With a volume envelope the note plays out its release. Without one it stops at once if there
    // is no instrument or the song says so, and otherwise fades by the instrument's fade-out.
    if (!envelope && (song_->keyOffCutsWithoutEnvelope || channel.instrument == nullptr)) channel.volume = 0;
}

void ModulePlayer::SlidePeriod(Channel& channel, int amount) {
    // Positive amounts raise the pitch: both models lower the period.
    channel.period = std::clamp(channel.period - amount, 1, song_->linearSlides ? 16383 : 0x7FFFFF);
}

void ModulePlayer::TonePorta(Channel& channel) {
    // Stops exactly on the target: from 1712 to 1600 at speed 8 the period goes 1680, 1648, 1616,
    // 1600.
    const int speed = channel.tonePortaSpeed * 4;
    if (channel.period < channel.targetPeriod) {
        channel.period = std::min(channel.period + speed, channel.targetPeriod);
    } else if (channel.period > channel.targetPeriod) {
        channel.period = std::max(channel.period - speed, channel.targetPeriod);
    }
}

void ModulePlayer::SlideVolume(Channel& channel, uint8_t param, bool firstTick) {
    // Zero repeats the last slide, which is shared by the effects that combine a volume slide with
    // something else.
    if (param != 0) channel.volumeSlideMemory = param;
    param = channel.volumeSlideMemory;
    const int up = param >> 4, down = param & 15;
    int change = 0;
    if (song_->screamTrackerEffects) {
        // Dx0 and D0y slide on every tick but the first; DxF and DFy are
        // fine slides on the first tick only.
        if (down == 15 && up != 0) change = firstTick ? up : 0;
        else if (up == 15 && down != 0) change = firstTick ? -down : 0;
        else if (down == 0) change = firstTick ? 0 : up;
        else if (up == 0) change = firstTick ? 0 : -down;
    } else if (!firstTick) {
        // Up wins when both digits are set: 0x23 adds 2 a tick.
        change = up != 0 ? up : -down;
    }
    channel.volume = std::clamp(channel.volume + change, 0, 64);
}

// Sets and fine steps act on the first tick, slides on the later ones. It reads the channel's
// current cell, so that must be stored before the call.
void ModulePlayer::VolumeColumnTick(Channel& channel, bool firstTick) {
    const uint8_t p = channel.cell.volumeParam;
    switch (channel.cell.volumeCommand) {
        case VolumeCommand::kSetVolume: if (firstTick) channel.volume = std::min<int>(p, 64); break;
        case VolumeCommand::kSetPan: if (firstTick) channel.pan = p; break;
        case VolumeCommand::kFineUp: if (firstTick) channel.volume = std::min(channel.volume + p, 64); break;
        case VolumeCommand::kFineDown: if (firstTick) channel.volume = std::max(channel.volume - p, 0); break;
        case VolumeCommand::kSlideUp: if (!firstTick) channel.volume = std::min(channel.volume + p, 64); break;
        case VolumeCommand::kSlideDown: if (!firstTick) channel.volume = std::max(channel.volume - p, 0); break;
        case VolumeCommand::kPanSlideLeft: if (!firstTick) channel.pan = std::max(channel.pan - p, 0); break;
        case VolumeCommand::kPanSlideRight: if (!firstTick) channel.pan = std::min(channel.pan + p, 255); break;
        case VolumeCommand::kPortaUp: if (!firstTick) SlidePeriod(channel, 4 * p); break;
        case VolumeCommand::kPortaDown: if (!firstTick) SlidePeriod(channel, -4 * p); break;
        case VolumeCommand::kTonePorta:
            // The speed is shared with the effect column's slide, so either one can continue the
            // other.
            if (firstTick && p != 0) channel.tonePortaSpeed = p;
            if (!firstTick) TonePorta(channel);
            break;
        case VolumeCommand::kVibratoSpeed: if (firstTick && p != 0) channel.vibratoSpeed = p; break;
        case VolumeCommand::kVibratoDepth: if (firstTick && p != 0) channel.vibratoDepth = p; break;
        case VolumeCommand::kNone: break;
    }
}

// The first-tick half of the effects: it acts on those that happen once and stores parameters for
// TickEffects. Channels run in order, so for song-wide values such as speed or a jump the last one
// wins.
void ModulePlayer::RowEffects(Channel& channel, const Cell& cell) {
    const uint8_t p = cell.param;
    const int x = p >> 4, y = p & 15;
    switch (cell.effect) {
        // Never 0, because RunTick divides by the speed.
        case Effect::kSetSpeed: speed_ = std::max<int>(1, p); break;
        case Effect::kSetTempo:
            if (p >= 0x20) tempo_ = p;
            break;
        case Effect::kPositionJump: jumpOrder_ = p; break;
        case Effect::kPatternBreak: breakRow_ = p; break;
        case Effect::kPatternDelay:
            // Unlike the other song-wide effects, the first channel to ask for a delay wins.
            if (patternDelay_ == 0) patternDelay_ = p;
            break;
        case Effect::kPatternLoop:
            if (p == 0) {
                channel.loopRow = row_;
            } else if (channel.loopCount == 0) {
                channel.loopCount = p;
                loopRow_ = channel.loopRow;
            } else if (--channel.loopCount > 0) {
                loopRow_ = channel.loopRow;
            }
            break;
        case Effect::kSetVolume: channel.volume = std::min<int>(p, 64); break;
        case Effect::kSetPan: channel.pan = p; break;
        case Effect::kSetGlobalVolume: globalVolume_ = std::min<int>(p, 128); break;
        case Effect::kSampleOffset:
            if (p != 0) channel.offsetMemory = p;
            if (cell.note >= 1 && cell.note <= kNoteCount && channel.sample != nullptr) {
                const uint64_t offset = channel.offsetMemory * 256ull;
                // The position keeps whole frames in its upper 32 bits: parameter 0x10 means frame
                // 4096.
                if (offset < channel.sample->length) channel.cursor.position = offset << 32;
                else channel.cursor.active = song_->screamTrackerEffects;  // past the end: silent, or from the start
            }
            break;
        case Effect::kFinePortaUp:
            // Up and down share one memory, and a unit is 4 period steps; the extra fine slides
            // below move by 1 and remember nothing.
            if (y != 0) channel.finePortaMemory = static_cast<uint8_t>(y);
            SlidePeriod(channel, 4 * channel.finePortaMemory);
            break;
        case Effect::kFinePortaDown:
            if (y != 0) channel.finePortaMemory = static_cast<uint8_t>(y);
            SlidePeriod(channel, -4 * channel.finePortaMemory);
            break;
        case Effect::kExtraFinePortaUp: SlidePeriod(channel, y); break;
        case Effect::kExtraFinePortaDown: SlidePeriod(channel, -y); break;
        case Effect::kFineVolUp: channel.volume = std::min(channel.volume + y, 64); break;
        case Effect::kFineVolDown: channel.volume = std::max(channel.volume - y, 0); break;
        case Effect::kPortaUp:
        case Effect::kPortaDown:
            if (p != 0) channel.portaMemory = p;
            // The test is on the remembered value, so a zero parameter repeats a fine slide too.
            // 0xF3 moves by 12 and 0xE3 by 3, once a row; TickEffects leaves these values alone.
            if (song_->screamTrackerEffects && channel.portaMemory >= 0xE0) {
                const int sign = cell.effect == Effect::kPortaUp ? 1 : -1;
                const int fine = channel.portaMemory & 15;
                SlidePeriod(channel, sign * (channel.portaMemory >= 0xF0 ? 4 * fine : fine));
            }
            break;
        case Effect::kTonePorta:
        case Effect::kTonePortaVolSlide:
            if (cell.effect == Effect::kTonePorta && p != 0) channel.tonePortaSpeed = p;
            if (cell.effect == Effect::kTonePortaVolSlide) SlideVolume(channel, p, true);
            break;
        case Effect::kVibrato:
        case Effect::kFineVibrato:
            if (x != 0) channel.vibratoSpeed = static_cast<uint8_t>(x);
            // Fine vibrato has a quarter of the depth for the same digit, as both share the
            // formula in TickEffects.
            if (y != 0) channel.vibratoDepth = static_cast<uint8_t>(cell.effect == Effect::kVibrato ? y * 4 : y);
            break;
        case Effect::kVibratoVolSlide: SlideVolume(channel, p, true); break;
        case Effect::kVolSlide: SlideVolume(channel, p, true); break;
        case Effect::kTremolo:
            if (x != 0) channel.tremoloSpeed = static_cast<uint8_t>(x);
            if (y != 0) channel.tremoloDepth = static_cast<uint8_t>(y);
            break;
        case Effect::kArpeggio:
            if (p != 0) channel.arpeggioMemory = p;
            break;
        case Effect::kRetrigger:
            if (p != 0) channel.retriggerMemory = p;
            break;
        case Effect::kKeyOff:
            if (p == 0) KeyOff(channel);
            break;
        case Effect::kNoteCut:
            if (p == 0) channel.volume = 0;
            break;
        case Effect::kGlobalVolSlide:
            if (p != 0) channel.globalSlideMemory = p;
            break;
        case Effect::kTremor:
            if (p != 0) channel.tremorMemory = p;
            // Counted here as well as in TickEffects, so the cycle takes in every tick of the row.
            Tremor(channel.tremorMemory, channel.tremorCount, channel.tremorMute);
            break;
        // The pitch envelope keeps its place.
        case Effect::kSetEnvelopePosition: channel.volumeEnvelopeTick = channel.panEnvelopeTick = p; break;
        // The low two bits choose the shape in Oscillate, and bit 2 keeps the phase when a new
        // note starts.
        case Effect::kVibratoWaveform: channel.vibratoWave = p & 7; break;
        case Effect::kTremoloWaveform: channel.tremoloWave = p & 7; break;
        case Effect::kGlissando: channel.glissando = p != 0; break;
        case Effect::kPanSlide:
            if (p != 0) channel.panSlideMemory = p;
            break;
        case Effect::kNoteDelay:
        case Effect::kNone: break;
    }
}

// Runs on the ticks after a row's first. The tick wraps at the speed, so a cut, delay or key-off
// set at or beyond the speed doesn't happen.
void ModulePlayer::TickEffects(Channel& channel, int tick) {
    const Cell& cell = channel.cell;
    const uint8_t p = cell.param;
    channel.arpeggio = channel.periodOffset = channel.volumeOffset = 0;
    channel.tremorMute = false;
    switch (cell.effect) {
        case Effect::kPortaUp:
        case Effect::kPortaDown: {
            const int memory = song_->screamTrackerEffects ? channel.portaMemory : (p != 0 ? p : channel.portaMemory);
            // These were fine slides, already done on the first tick.
            if (song_->screamTrackerEffects && memory >= 0xE0) break;
            SlidePeriod(channel, (cell.effect == Effect::kPortaUp ? 4 : -4) * memory);
            break;
        }
        case Effect::kTonePorta: TonePorta(channel); break;
        case Effect::kTonePortaVolSlide:
            TonePorta(channel);
            SlideVolume(channel, p, false);
            break;
        case Effect::kVibratoVolSlide: SlideVolume(channel, p, false); [[fallthrough]];
        case Effect::kVibrato:
        case Effect::kFineVibrato:
            channel.vibratoPosition = static_cast<uint8_t>((channel.vibratoPosition + channel.vibratoSpeed) & 63);
            // At full swing with depth 16, 255 * 16 / 128 gives 31 period units, about half a
            // semitone in the linear model.
            channel.periodOffset = Oscillate(channel.vibratoWave, channel.vibratoPosition) * channel.vibratoDepth / 128;
            break;
        case Effect::kTremolo:
            channel.tremoloPosition = static_cast<uint8_t>((channel.tremoloPosition + channel.tremoloSpeed) & 63);
            channel.volumeOffset = Oscillate(channel.tremoloWave, channel.tremoloPosition) * channel.tremoloDepth / 64;
            break;
        case Effect::kTremor: Tremor(channel.tremorMemory, channel.tremorCount, channel.tremorMute); break;
        case Effect::kVolSlide: SlideVolume(channel, p, false); break;
        case Effect::kArpeggio: {
            const int phase = tick % 3;
            // 0x47 cycles through the note, 4 semitones up and 7 up.
            channel.arpeggio = phase == 1 ? channel.arpeggioMemory >> 4 : phase == 2 ? channel.arpeggioMemory & 15 : 0;
            break;
        }
        case Effect::kNoteCut:
            if (tick == p) channel.volume = 0;
            break;
        case Effect::kNoteDelay:
            if (tick == p) {
                TriggerCell(channel, channel.delayed);
                // Stops a pattern delay, which passes through the same tick numbers again, from
                // starting the note twice.
                channel.cell.effect = Effect::kNone;
            }
            break;
        case Effect::kKeyOff:
            if (tick == p) KeyOff(channel);
            break;
        case Effect::kRetrigger: {
            const int interval = channel.retriggerMemory & 15;
            // Interval 2 at speed 6 restarts the sample on ticks 2 and 4.
            if (interval != 0 && tick % interval == 0) Retrigger(channel);
            break;
        }
        case Effect::kSetTempo:
            // Below 0x20 a tempo slide: T0x down, T1x up, on every tick but the first.
            if (p < 0x10) tempo_ = std::max(32, tempo_ - p);
            else if (p < 0x20) tempo_ = std::min(255, tempo_ + (p & 15));
            break;
        case Effect::kGlobalVolSlide: {
            // Global volume runs from 0 to 128: a digit of 3 moves it by 3 in an Impulse Tracker
            // song and by 6 in the others.
            const int scale = song_->type == ModuleType::kImpulseTracker ? 1 : 2;
            const int m = channel.globalSlideMemory;
            const int change = (m >> 4) != 0 ? (m >> 4) * scale : -(m & 15) * scale;
            globalVolume_ = std::clamp(globalVolume_ + change, 0, 128);
            break;
        }
        case Effect::kPanSlide: {
            const int m = channel.panSlideMemory;
            const bool rightFirst = song_->type == ModuleType::kFastTracker2;
            // FastTracker 2 songs keep the rightward amount in the high digit, the others in the
            // low one. Right wins if both are set.
            const int right = rightFirst ? m >> 4 : m & 15, left = rightFirst ? m & 15 : m >> 4;
            channel.pan = std::clamp(channel.pan + (right != 0 ? right : -left), 0, 255);
            break;
        }
        default: break;
    }
    VolumeColumnTick(channel, false);
    // kVibrato has already moved the oscillator on this tick; moving it again would double its
    // speed.
    if (cell.volumeCommand == VolumeCommand::kVibratoDepth && cell.effect != Effect::kVibrato) {
        channel.vibratoPosition = static_cast<uint8_t>((channel.vibratoPosition + channel.vibratoSpeed) & 63);
        channel.periodOffset = Oscillate(channel.vibratoWave, channel.vibratoPosition) * channel.vibratoDepth / 128;
    }
}

void ModulePlayer::Retrigger(Channel& channel) {
    if (channel.sample == nullptr) return;
    // Only the sample starts over; pitch, envelopes and fade go on.
    channel.cursor = VoiceCursor{0, false, channel.sample->length > 0};
    // The high digit changes the volume at each retrigger.
    int& v = channel.volume;
    // Digits 1 to 5 take off 1, 2, 4, 8 or 16, and 9 to D add the same; 0 and 8 change nothing.
    // From 40, digit 6 gives 26 and E gives 60, while F gives 80, held to 64 below.
    switch (channel.retriggerMemory >> 4) {
        case 0x1: case 0x2: case 0x3: case 0x4: case 0x5: v -= 1 << ((channel.retriggerMemory >> 4) - 1); break;
        case 0x6: v = v * 2 / 3; break;
        case 0x7: v /= 2; break;
        case 0x9: case 0xA: case 0xB: case 0xC: case 0xD: v += 1 << ((channel.retriggerMemory >> 4) - 9); break;
        case 0xE: v = v * 3 / 2; break;
        case 0xF: v *= 2; break;
        default: break;
    }
    v = std::clamp(v, 0, 64);
}

// Returns a value from -255 to 255 for a position in a 64-step cycle. Shape 1 falls from 255 to
// -249, 2 is a square, 3 is random at each call whatever the position.
int ModulePlayer::Oscillate(uint8_t wave, uint8_t position) {
    position &= 63;
    switch (wave & 3) {
        case 1: return 255 - position * 8;
        case 2: return position < 32 ? 255 : -255;
        case 3:
            random_ = random_ * 1103515245u + 12345u;
            return static_cast<int>((random_ >> 16) % 511) - 255;
        default: return kSineTable[position];
    }
}

int ModulePlayer::SnapToSemitone(int period, const SampleData& sample) const {
    if (song_->linearSlides) {
        // Rounds to a whole number of 64-unit steps from note 0: 3800 is 0.625 semitones above
        // middle C and becomes 3776, one semitone up.
        return kLinearBase - static_cast<int>(std::lround((kLinearBase - period) / 64.0)) * 64;
    }
    // Amiga periods aren't evenly spaced, so the distance from middle C is measured in semitones
    // and turned back into a period.
    const double semitones = 12.0 * std::log2(RateOf(period, sample) / sample.middleCRate);
    return PeriodOf(kMiddleC + static_cast<int>(std::lround(semitones)), sample);
}

// Called once per tick for every voice, since it also moves envelopes, auto-vibrato and fade on;
// an extra call would make them run fast.
void ModulePlayer::UpdateVoice(Channel& channel) {
    if (!channel.cursor.active || channel.sample == nullptr) return;
    const SampleData& sample = *channel.sample;
    const Instrument* instrument = channel.instrument;

    // A copy, so that rounding, vibrato and arpeggio shape what is heard without building up in
    // the channel's own period.
    int period = channel.period;
    if (channel.glissando && IsTonePorta(channel.cell)) period = SnapToSemitone(period, sample);
    period += channel.periodOffset;
    if (channel.arpeggio != 0) {
        period = song_->linearSlides ? period - 64 * channel.arpeggio
                                     : static_cast<int>(period * std::exp2(-channel.arpeggio / 12.0));
    }
    // The pitch envelope and the sample's own vibrato, in 1/64 semitone.
    int shift = 0;
    if (instrument != nullptr && instrument->pitch.enabled) {
        // One unit of the envelope is 32 / 64, or half a semitone.
        shift += EnvelopeValue(instrument->pitch, channel.pitchEnvelopeTick) * 32;
        AdvanceEnvelope(instrument->pitch, channel.keyOn, channel.pitchEnvelopeTick);
    }
    const AutoVibrato& vibrato = sample.vibrato;
    if (vibrato.depth != 0) {
        // Depth grows in over the sweep: depth 8 with a sweep of 32 stands at 4 on tick 16. A
        // sweep of 0 fails the test, so nothing is divided by it.
        const int depth = channel.autoVibratoTicks < vibrato.sweepTicks
                              ? vibrato.depth * channel.autoVibratoTicks / vibrato.sweepTicks
                              : vibrato.depth;
        ++channel.autoVibratoTicks;
        static constexpr uint8_t kWaves[] = {0, 1, 2, 3, 1};  // as the vibrato effect numbers them
        // The 8-bit position holds quarter steps and wraps by itself: a speed of 4 takes 64 ticks
        // for a cycle.
        const auto phase = static_cast<uint8_t>(channel.autoVibratoPosition >> 2);
        int wave = Oscillate(kWaves[static_cast<size_t>(vibrato.waveform)], phase);
        if (vibrato.waveform == Waveform::kRampUp) wave = -wave;
        shift += wave * depth / 255;
        channel.autoVibratoPosition = static_cast<uint8_t>(channel.autoVibratoPosition + vibrato.speed);
    }
    // Offsets may have pushed the period below 1, which SlidePeriod doesn't see.
    double rate = RateOf(std::max(1, period), sample);
    // Applied to the rate, not the period, so a shift means the same interval in both models: 768
    // is an octave up.
    if (shift != 0) rate *= std::exp2(shift / (64.0 * 12.0));
    channel.step = StepFor(rate, mixRate_);

    int envelopeVolume = 64, envelopePan = 0;
    if (instrument != nullptr) {
        if (instrument->volume.enabled) {
            const Envelope& envelope = instrument->volume;
            envelopeVolume = EnvelopeValue(envelope, channel.volumeEnvelopeTick);
            // An envelope that ends in silence ends the note.
            if (envelopeVolume == 0 && !envelope.loop && channel.volumeEnvelopeTick >= envelope.points.back().tick) {
                channel.cursor.active = false;
            }
            AdvanceEnvelope(envelope, channel.keyOn, channel.volumeEnvelopeTick);
        }
        if (instrument->panning.enabled) {
            envelopePan = EnvelopeValue(instrument->panning, channel.panEnvelopeTick);
            AdvanceEnvelope(instrument->panning, channel.keyOn, channel.panEnvelopeTick);
        }
        // Fade-out runs beside the volume envelope: 1024 a tick silences a note in 64 ticks. With
        // 0 the fade never ends the note.
        if (!channel.keyOn || channel.fading) {
            channel.fade = std::max(0, channel.fade - instrument->fadeOut);
            if (channel.fade == 0) channel.cursor.active = false;
        }
    }
    const int volume = channel.tremorMute ? 0 : std::clamp(channel.volume + channel.volumeOffset, 0, 64);
    // Each quotient is 1.0 at full level, so the loudest voice comes to mixScale_ and halving one
    // factor halves the gain.
    double gain = volume / 64.0 * envelopeVolume / 64.0 * channel.fade / 65536.0 * globalVolume_ / 128.0 *
                  sample.globalVolume / 64.0 * masterVolume_ / 256.0 * mixScale_;
    if (instrument != nullptr) gain *= instrument->globalVolume / 128.0;
    // The envelope moves the pan by a share of the room left to the nearer side: 16 takes 128 to
    // 192 but 192 only to 224, and a pan of 0 stays put.
    const int pan = std::clamp(channel.pan + envelopePan * (128 - std::abs(channel.pan - 128)) / 32, 0, 255);
    // A linear split, so the two sides add up to the gain wherever the voice is placed, apart from
    // rounding.
    channel.gainLeft = static_cast<int32_t>(gain * (255 - pan) / 255.0);
    channel.gainRight = static_cast<int32_t>(gain * pan / 255.0);
}

}  // namespace sound
