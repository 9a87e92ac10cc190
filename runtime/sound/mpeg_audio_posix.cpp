// MPEG audio is decoded by the platform's codecs, which only Windows has.
#include "sound/pcm_clip.h"

namespace sound {

std::unique_ptr<PcmClip> DecodeMpegAudio(std::span<const uint8_t>, std::string& error) {
    error = "MP3 and MP2 sound needs the Windows audio codecs, which this build does not have";
    return nullptr;
}

}  // namespace sound
