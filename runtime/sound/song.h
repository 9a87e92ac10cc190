// A tracker module as the player sees it, whatever file it came from: the
// readers turn each format's cells, effects, samples and instruments into
// this one model, so one player serves all four kinds. Notes count in
// semitones with 60 as the note that plays a sample at its own middle-C rate.
#ifndef ORBELIN_RUNTIME_SOUND_SONG_H
#define ORBELIN_RUNTIME_SOUND_SONG_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sound {

// The numbers the sound library reports for the kinds it reads.
enum class ModuleType : int32_t { kProtracker = 1, kScreamTracker3 = 2, kFastTracker2 = 3, kImpulseTracker = 4 };

enum class LoopMode : uint8_t { kNone, kForward, kPingPong };

constexpr int kMiddleC = 60;
constexpr int kNoteCount = 120;

// A vibrato the sample (or its instrument) applies by itself to every note,
// growing to its depth after the note starts.
enum class Waveform : uint8_t { kSine, kRampDown, kSquare, kRandom, kRampUp };

struct AutoVibrato {
    Waveform waveform = Waveform::kSine;
    int speed = 0;       // added to the 256-step position each tick
    int depth = 0;       // in 1/64 semitone at the wave's peak
    int sweepTicks = 0;  // ticks to grow to the depth; 0 at once
};

// Mono 16-bit frames. One guard frame follows the last, so interpolation
// may always read the frame after the one it stands on.
struct SampleData {
    std::vector<int16_t> frames;  // length + 1 (the guard)
    uint32_t length = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;  // exclusive
    LoopMode loop = LoopMode::kNone;
    // Played instead of the loop while the key is held; then the note runs
    // on into the loop (or to its end).
    uint32_t sustainStart = 0;
    uint32_t sustainEnd = 0;  // exclusive
    LoopMode sustainLoop = LoopMode::kNone;
    AutoVibrato vibrato;
    int volume = 64;         // 0-64
    int globalVolume = 64;   // 0-64
    int pan = -1;            // 0-255, or -1 when the sample sets none
    double middleCRate = 8363.0;
};

struct EnvelopePoint {
    int32_t tick;
    int32_t value;  // volume 0-64, panning -32..32, pitch -32..32 half-semitones
};

struct Envelope {
    std::vector<EnvelopePoint> points;
    bool enabled = false;
    bool loop = false;
    bool sustain = false;
    uint8_t loopStart = 0, loopEnd = 0, sustainStart = 0, sustainEnd = 0;
};

// What becomes of a playing note when a new one starts on its channel.
enum class NewNoteAction : uint8_t { kCut, kContinue, kNoteOff, kFade };

struct Instrument {
    // For each note the sample to play (index + 1; 0 plays nothing) and the
    // note it plays at.
    std::array<uint16_t, kNoteCount> sampleForNote{};
    std::array<uint8_t, kNoteCount> noteForNote{};
    Envelope volume;
    Envelope panning;
    Envelope pitch;
    NewNoteAction newNoteAction = NewNoteAction::kCut;
    int fadeOut = 0;         // subtracted from 65536 per tick after the key is released
    int globalVolume = 128;  // 0-128
    int pan = -1;            // 0-255, or -1
};

// Effects, named by what they do; the readers map each format's letters and
// digits here. Params stay as the format stores them where a player needs
// the format's rule (volume slides, the tracker's own slide encodings).
enum class Effect : uint8_t {
    kNone,
    kArpeggio,
    kPortaUp,  // S3M-style encodings (Ex/Fx fine, extra fine) when the song says so
    kPortaDown,
    kFinePortaUp,
    kFinePortaDown,
    kExtraFinePortaUp,
    kExtraFinePortaDown,
    kTonePorta,
    kVibrato,
    kFineVibrato,
    kTonePortaVolSlide,
    kVibratoVolSlide,
    kTremolo,
    kSetPan,  // 0-255
    kSampleOffset,
    kVolSlide,  // S3M-style fine encodings when the song says so
    kFineVolUp,
    kFineVolDown,
    kPositionJump,
    kSetVolume,
    kPatternBreak,  // param is the row, already decoded
    kSetSpeed,
    kSetTempo,  // IT: below 0x20 a tempo slide
    kPatternLoop,
    kPatternDelay,
    kNoteCut,
    kNoteDelay,
    kRetrigger,
    kSetGlobalVolume,  // 0-128
    kGlobalVolSlide,
    kKeyOff,
    kPanSlide,
    kTremor,               // on for x + 1 ticks, off for y + 1
    kSetEnvelopePosition,  // the tick the instrument's envelopes go on from
    kVibratoWaveform,      // 0 sine, 1 ramp down, 2 square, 3 random; + 4 keeps the phase at a new note
    kTremoloWaveform,
    kGlissando,            // non-zero: tone portamento moves in whole semitones
};

enum class VolumeCommand : uint8_t {
    kNone,
    kSetVolume,  // 0-64
    kSlideUp,
    kSlideDown,
    kFineUp,
    kFineDown,
    kSetPan,  // 0-255
    kPanSlideLeft,
    kPanSlideRight,
    kPortaUp,
    kPortaDown,
    kTonePorta,
    kVibratoSpeed,
    kVibratoDepth,
};

constexpr uint8_t kNoNote = 0;        // notes are stored + 1
constexpr uint8_t kNoteFade = 253;
constexpr uint8_t kNoteCut = 254;
constexpr uint8_t kNoteOff = 255;

struct Cell {
    uint8_t note = kNoNote;
    uint8_t instrument = 0;  // 1-based; 0 none
    VolumeCommand volumeCommand = VolumeCommand::kNone;
    uint8_t volumeParam = 0;
    Effect effect = Effect::kNone;
    uint8_t param = 0;
};

struct Pattern {
    int rows = 64;
    std::vector<Cell> cells;  // rows x song channels
};

constexpr uint16_t kOrderSkip = 0xFFFE;

struct Song {
    ModuleType type = ModuleType::kProtracker;
    std::string name;
    int channels = 4;
    std::vector<uint16_t> orders;  // pattern numbers, kOrderSkip to pass over
    int restartOrder = 0;
    std::vector<Pattern> patterns;
    std::vector<SampleData> samples;
    std::vector<Instrument> instruments;  // empty: instruments name samples directly
    std::vector<int> channelPan;          // 0-255 per channel
    int initialSpeed = 6;
    int initialTempo = 125;
    int globalVolume = 128;  // 0-128
    bool linearSlides = false;
    bool screamTrackerEffects = false;  // S3M and IT slide encodings and shared memories
    // Keys released with no volume envelope cut the note (FastTracker 2);
    // otherwise they start the fade.
    bool keyOffCutsWithoutEnvelope = false;
};

}  // namespace sound

#endif
