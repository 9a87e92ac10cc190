// Decoded sound for the sample channels: 16-bit frames, mono or stereo
// interleaved, at the file's own rate, with the loop the file gives.
#ifndef ORBELIN_RUNTIME_SOUND_PCM_CLIP_H
#define ORBELIN_RUNTIME_SOUND_PCM_CLIP_H

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/status.h"
#include "sound/song.h"

namespace sound {

struct PcmClip {
    int rateHz = 44100;
    int channels = 1;
    uint32_t length = 0;              // frames
    std::vector<int16_t> frames;      // (length + 1) x channels: one guard frame
    LoopMode loop = LoopMode::kNone;  // the file's own loop
    uint32_t loopStart = 0, loopEnd = 0;
};

// Appends the guard frame and sets length; call once the frames are in.
void FinishClip(PcmClip& clip);

// A RIFF WAVE file of PCM data, 8 to 32 bits, one or two channels, with the
// first loop of its "smpl" chunk, or the reason it is refused.
base::Result<std::unique_ptr<PcmClip>> ReadWav(std::span<const uint8_t> bytes);

// MPEG audio (layer 2 or 3), through the platform's codecs: Windows has
// them, other builds refuse with the reason.
base::Result<std::unique_ptr<PcmClip>> DecodeMpegAudio(std::span<const uint8_t> bytes);

}  // namespace sound

#endif
