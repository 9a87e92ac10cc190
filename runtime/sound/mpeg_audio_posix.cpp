// MPEG audio is decoded by the platform's codecs, which only Windows has.
#include "sound/pcm_clip.h"

namespace sound {

base::Result<std::unique_ptr<PcmClip>> DecodeMpegAudio(std::span<const uint8_t>) {
    return base::Status::Error("MP3 and MP2 sound needs the Windows audio codecs, which this build does not have");
}

}  // namespace sound
