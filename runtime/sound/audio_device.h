// Where the playback thread sends mixed frames. Write returns once the
// device can take more, so the device paces the thread; a device that
// plays nothing paces it by the clock, so songs and their row callbacks go
// on at the speed they would be heard.
#ifndef ORBELIN_RUNTIME_SOUND_AUDIO_DEVICE_H
#define ORBELIN_RUNTIME_SOUND_AUDIO_DEVICE_H

#include <cstdint>
#include <memory>
#include <span>

namespace sound {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // stereoFrames: left, right, ... at the rate the device was opened with.
    virtual void Write(std::span<const int16_t> stereoFrames) = 0;
};

// The machine's sound output (waveOut on Windows); null when there is none.
std::unique_ptr<AudioDevice> OpenPlatformDevice(int mixRateHz);

// Plays nothing, taking frames as fast as the clock would play them.
std::unique_ptr<AudioDevice> OpenSilentDevice(int mixRateHz);

}  // namespace sound

#endif
