// Builds other than Windows have no sound output of ours: the library plays
// through the silent device.
#include "sound/audio_device.h"

namespace sound {

std::unique_ptr<AudioDevice> OpenPlatformDevice(int) { return nullptr; }

}  // namespace sound
