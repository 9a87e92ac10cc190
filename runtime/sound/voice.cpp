/*
 * Resamples a voice's 16-bit frames into a stereo accumulator, with the position held in 32.32
 * fixed point. MixVoice cuts the request into runs that cross neither the end of the source nor a
 * loop boundary, so the inner loop needs no bounds test. Between runs it wraps, turns or stops the
 * cursor, which carries the state from one call to the next. StepFor supplies the step that these
 * runs advance by.
 */
#include "sound/voice.h"

#include <algorithm>
#include <cmath>

namespace sound {
namespace {

// Channel count and direction are template parameters, so the sample loop does not branch on them.
// Interpolation also reads the frame after the current one, which is why the source needs a guard
// frame behind its last.
template <int kChannels, bool kBackwards>
uint64_t MixRun(const int16_t* frames, uint64_t position, uint64_t step, int32_t gainLeft, int32_t gainRight,
                int32_t* out, size_t count) {
    // A silent run adds nothing but still moves the position, so a muted voice keeps its place in
    // the sound.
    if (gainLeft == 0 && gainRight == 0) return kBackwards ? position - step * count : position + step * count;
    for (size_t i = 0; i < count; ++i) {
        const auto index = static_cast<size_t>(position >> 32);
        // 15 bits, so a full-range step times the fraction stays inside 32 bits.
        const auto fraction = static_cast<int32_t>((position >> 17) & 0x7FFF);
        const int16_t* at = frames + index * kChannels;
        const int32_t left = at[0] + (((at[kChannels] - at[0]) * fraction) >> 15);
        int32_t right = left;
        if constexpr (kChannels == 2) right = at[1] + (((at[3] - at[1]) * fraction) >> 15);
        // Adds to what other voices left there. The product fits 32 bits for gains below 65536,
        // sixteen times unity.
        out[2 * i] += (left * gainLeft) >> kGainShift;
        out[2 * i + 1] += (right * gainRight) >> kGainShift;
        position = kBackwards ? position - step : position + step;
    }
    return position;
}

template <bool kBackwards>
uint64_t Mix(const VoiceSource& source, uint64_t position, uint64_t step, int32_t gainLeft, int32_t gainRight,
             int32_t* out, size_t count) {
    return source.channels == 2
               ? MixRun<2, kBackwards>(source.frames, position, step, gainLeft, gainRight, out, count)
               : MixRun<1, kBackwards>(source.frames, position, step, gainLeft, gainRight, out, count);
}

}  // namespace

void MixVoice(const VoiceSource& source, VoiceCursor& cursor, uint64_t step, int32_t gainLeft, int32_t gainRight,
              int32_t* out, size_t frames) {
    if (step == 0 || source.frames == nullptr) return;
    const bool looping = source.loop != LoopMode::kNone && source.loopEnd > source.loopStart;
    // One past the last playable position; with a loop, frames after loopEnd are not reached.
    const uint64_t end = static_cast<uint64_t>(looping ? source.loopEnd : source.length) << 32;
    const uint64_t loopStart = static_cast<uint64_t>(source.loopStart) << 32;
    while (frames > 0 && cursor.active) {
        uint64_t& position = cursor.position;
        if (!cursor.backwards) {
            if (position >= end) {
                if (!looping) {
                    cursor.active = false;
                    break;
                }
                const uint64_t overshoot = position - end;
                const uint64_t loopLength = end - loopStart;
                if (source.loop == LoopMode::kForward) {
                    // The remainder keeps the fraction, so the pitch stays steady across the seam,
                    // and it copes with a step longer than the loop.
                    position = loopStart + overshoot % loopLength;
                } else {
                    // Turns at the last frame of the loop and runs back.
                    position = end - 1 - std::min(overshoot % loopLength, loopLength - 1);
                    cursor.backwards = true;
                }
                continue;
            }
            // Rounds up to count the reads that start before end: with 2.5 frames left and a step
            // of 1 there are three, at 0, 1 and 2 frames on.
            const uint64_t count = std::min<uint64_t>(frames, (end - position + step - 1) / step);
            position = Mix<false>(source, position, step, gainLeft, gainRight, out, count);
            out += 2 * count;
            frames -= count;
        } else {
            // Covers a cursor that arrives outside the loop while running backwards; it is put
            // inside and turned forward before anything is read.
            if (position < loopStart || position >= end) {
                const uint64_t under = position < loopStart ? loopStart - position : 0;
                position = loopStart + std::min(under, end - loopStart - 1);
                cursor.backwards = false;
                continue;
            }
            // Counts the reads at or above the loop start: 2.5 frames above it with a step of 1
            // gives three. The travelled distance is then 3, so the voice turns and resumes 0.5
            // above the start.
            const uint64_t count = std::min<uint64_t>(frames, (position - loopStart) / step + 1);
            Mix<true>(source, position, step, gainLeft, gainRight, out, count);
            // The last step may pass below the loop start (or below zero):
            // the voice turns there and runs forward again.
            const uint64_t travelled = count * step;
            if (travelled > position - loopStart) {
                const uint64_t under = travelled - (position - loopStart);
                position = loopStart + std::min(under, end - loopStart - 1);
                cursor.backwards = false;
            } else {
                position -= travelled;
            }
            out += 2 * count;
            frames -= count;
        }
    }
}

uint64_t StepFor(double rateHz, int mixRateHz) {
    // Written as a negation so that NaN is refused too. A step of 0 makes MixVoice return without
    // touching the cursor.
    if (!(rateHz > 0.0) || mixRateHz <= 0) return 0;
    // 22050 Hz into a 44100 Hz mix gives 0.5, stored as 2^31. The cap below is 256 source frames
    // per output frame, which also keeps the conversion to an integer in range.
    const double step = std::ldexp(rateHz / mixRateHz, 32);
    return step >= 0x1p40 ? uint64_t{1} << 40 : static_cast<uint64_t>(step);
}

}  // namespace sound
