// The one mixing loop: a voice reads 16-bit frames at a fixed-point step,
// with linear interpolation and the loop of its source, and adds them,
// scaled by two gains, into a stereo 32-bit accumulator.
#ifndef ORBELIN_RUNTIME_SOUND_VOICE_H
#define ORBELIN_RUNTIME_SOUND_VOICE_H

#include <cstddef>
#include <cstdint>

#include "sound/song.h"

namespace sound {

// Gains are in 1/4096; an accumulator frame is left then right.
constexpr int kGainShift = 12;
constexpr int32_t kUnityGain = 1 << kGainShift;

// Frames are interleaved when there are two channels, and one guard frame
// follows the last (see SampleData).
struct VoiceSource {
    const int16_t* frames = nullptr;
    int channels = 1;
    uint32_t length = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    LoopMode loop = LoopMode::kNone;
};

// Where a voice stands: frame index in the high 32 bits, fraction below.
struct VoiceCursor {
    uint64_t position = 0;
    bool backwards = false;
    bool active = false;
};

// Mixes up to frames frames; the voice goes inactive when it runs off the
// end of a source without a loop.
void MixVoice(const VoiceSource& source, VoiceCursor& cursor, uint64_t step, int32_t gainLeft, int32_t gainRight,
              int32_t* out, size_t frames);

// The step of a voice playing at rateHz into a mix at mixRateHz.
uint64_t StepFor(double rateHz, int mixRateHz);

}  // namespace sound

#endif
