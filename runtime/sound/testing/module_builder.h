// Writes small modules of the four kinds and WAV files byte by byte from one
// format-neutral description, so tests can play the same song from each
// kind and expect the same timing.
#ifndef ORBELIN_RUNTIME_SOUND_TESTING_MODULE_BUILDER_H
#define ORBELIN_RUNTIME_SOUND_TESTING_MODULE_BUILDER_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sound/module_player.h"
#include "sound/song.h"

namespace sound::testing {

// Effects as a song author thinks of them; each writer picks its kind's
// letters. Params are plain numbers (a break's row in decimal).
enum class Fx {
    kNone, kSpeed, kTempo, kJump, kBreak, kLoop, kDelay, kVolume, kVolSlide, kPortaUp, kVibrato, kArpeggio, kOffset,
    kTonePorta, kTremolo, kTremor, kRetrigger, kVibratoWave, kTremoloWave, kGlissando,
    kEnvelopePosition,  // FastTracker 2 only
};

// A released key, in place of a note (a cut in ScreamTracker 3).
constexpr int kKeyOff = -2;

struct NoteSpec {
    int row = 0;
    int channel = 0;
    int note = -1;  // 60 is the middle C; -1 none, or kKeyOff
    int instrument = 0;
    Fx effect = Fx::kNone;
    int param = 0;
};

struct PatternSpec {
    int rows = 64;  // Protracker and ScreamTracker 3 patterns have 64
    std::vector<NoteSpec> cells;
};

// Impulse Tracker and FastTracker 2: instrument 1, which plays sample 1 on
// every note. FastTracker 2 takes the volume envelope alone.
struct InstrumentSpec {
    bool oldFormat = false;  // Impulse Tracker: the layout before the format's version 2
    NewNoteAction newNoteAction = NewNoteAction::kCut;
    int fadeOut = 0;  // as the file stores it
    std::vector<EnvelopePoint> volumeEnvelope;  // empty: off
    int sustainStart = -1, sustainEnd = -1;     // nodes of the volume envelope's sustain loop
    std::vector<EnvelopePoint> pitchEnvelope;
    bool pitchEnvelopeFilters = false;
};

struct ModuleSpec {
    std::string name = "test song";
    int channels = 4;
    int speed = 6;
    int tempo = 125;
    std::vector<int> orders;
    std::vector<PatternSpec> patterns;
    // Sample 1, at 8363 Hz at the middle C, stored in 8 bits.
    std::vector<int16_t> sample;
    bool sampleLoops = true;
    int sampleVolume = 64;
    // Protracker only: the old layout of 15 samples and no signature.
    bool fifteenSamples = false;
    // Impulse Tracker: where the loop of sample 1 starts.
    int loopStart = 0;
    // Impulse Tracker: the frames of sample 1 looped while the key is held.
    int sustainStart = 0, sustainEnd = 0;  // none when equal
    // Impulse Tracker and FastTracker 2: sample 1's own vibrato.
    AutoVibrato vibrato;
    std::optional<InstrumentSpec> instrument;  // Impulse Tracker: the song is in instrument mode
};

std::vector<uint8_t> WriteModule(ModuleType type, const ModuleSpec& spec);

// The song with sample 1 played through an instrument that uses all the
// Impulse Tracker layouts hold: a volume envelope with a sustain loop, a
// pitch envelope, a fading new-note action, and a sustain loop and vibrato
// of the sample.
ModuleSpec WithFullInstrument(ModuleSpec spec, bool oldFormat);

// A square wave of the given length and amplitude.
std::vector<int16_t> SquareWave(size_t frames, int16_t amplitude, size_t period);

// A PCM WAV file; frames interleaved when channels is 2; bits 8 or 16.
std::vector<uint8_t> WriteWav(int rateHz, int channels, int bits, std::span<const int16_t> frames);

// MPEG-1 layer II frames, mono, 128 kbit/s at 44.1 kHz (1152 sound frames
// each), that carry one steady level in the lowest subband and nothing in
// the others: a low hum, from the smallest encoder that makes real sound.
std::vector<uint8_t> WriteMpegLayer2(int frames);

// Mixes the next stereo frames of a song into out (cleared first), passing
// over the row starts that a library would call back at.
void PlayInto(ModulePlayer& player, std::span<int32_t> out);

}  // namespace sound::testing

#endif
