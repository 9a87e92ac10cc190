// Writes small modules of the four kinds and WAV files byte by byte from one
// format-neutral description, so tests can play the same song from each
// kind and expect the same timing.
#ifndef ORBELIN_RUNTIME_SOUND_TESTING_MODULE_BUILDER_H
#define ORBELIN_RUNTIME_SOUND_TESTING_MODULE_BUILDER_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sound/module_player.h"
#include "sound/song.h"

namespace sound::testing {

// Effects as a song author thinks of them; each writer picks its kind's
// letters. Params are plain numbers (a break's row in decimal).
enum class Fx { kNone, kSpeed, kTempo, kJump, kBreak, kLoop, kDelay, kVolume, kVolSlide, kPortaUp, kVibrato, kArpeggio, kOffset };

struct NoteSpec {
    int row = 0;
    int channel = 0;
    int note = -1;  // 60 is the middle C; -1 none
    int instrument = 0;
    Fx effect = Fx::kNone;
    int param = 0;
};

struct PatternSpec {
    int rows = 64;  // Protracker and ScreamTracker 3 patterns have 64
    std::vector<NoteSpec> cells;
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
};

std::vector<uint8_t> WriteModule(ModuleType type, const ModuleSpec& spec);

// A square wave of the given length and amplitude.
std::vector<int16_t> SquareWave(size_t frames, int16_t amplitude, size_t period);

// A PCM WAV file; frames interleaved when channels is 2; bits 8 or 16.
std::vector<uint8_t> WriteWav(int rateHz, int channels, int bits, std::span<const int16_t> frames);

// Mixes the next stereo frames of a song into out (cleared first), passing
// over the row starts that a library would call back at.
void PlayInto(ModulePlayer& player, std::span<int32_t> out);

}  // namespace sound::testing

#endif
