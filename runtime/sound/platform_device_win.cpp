// The machine's sound output through waveOut: a ring of buffers, the device
// signalling an event as it finishes each. A device that fails while
// playing leaves the thread paced by the clock instead.
#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <cstring>
#include <vector>

#include "sound/audio_device.h"

namespace sound {
namespace {

constexpr size_t kBufferCount = 4;

// Takes over both handles and releases them in the destructor. The buffers are used in turn, so
// the one at next_ is the oldest, and a Write that finds it still playing blocks; that wait is
// what paces the caller.
class WaveOutDevice final : public AudioDevice {
public:
    WaveOutDevice(HWAVEOUT device, HANDLE event, int mixRateHz)
        : device_(device), event_(event), fallback_(OpenSilentDevice(mixRateHz)) {}

    ~WaveOutDevice() override {
        // The reset stops playback and hands back the queued buffers as done. Without it,
        // unpreparing a queued header and closing the device would both be refused. The event goes
        // last because the device signals it.
        waveOutReset(device_);
        for (Buffer& buffer : buffers_) {
            if (buffer.prepared) waveOutUnprepareHeader(device_, &buffer.header, sizeof buffer.header);
        }
        waveOutClose(device_);
        CloseHandle(event_);
    }

    void Write(std::span<const int16_t> stereoFrames) override {
        if (failed_) return fallback_->Write(stereoFrames);
        // The done flag ends the wait, not the event: a wake may come from another buffer or from
        // the opening of the device, so the flag is read again after each wake or 200 ms.
        Buffer& buffer = buffers_[next_];
        while (buffer.prepared && (buffer.header.dwFlags & WHDR_DONE) == 0) WaitForSingleObject(event_, 200);
        if (buffer.prepared) {
            waveOutUnprepareHeader(device_, &buffer.header, sizeof buffer.header);
            buffer.prepared = false;
        }
        // The samples may move when the vector grows, so this comes after the unprepare and before
        // lpData is taken.
        buffer.frames.assign(stereoFrames.begin(), stereoFrames.end());
        buffer.header = WAVEHDR{};
        buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.frames.data());
        buffer.header.dwBufferLength = static_cast<DWORD>(buffer.frames.size() * sizeof(int16_t));
        if (waveOutPrepareHeader(device_, &buffer.header, sizeof buffer.header) != MMSYSERR_NOERROR) {
            // From here on every block goes to the silent device, this one included.
            failed_ = true;
            return fallback_->Write(stereoFrames);
        }
        buffer.prepared = true;
        if (waveOutWrite(device_, &buffer.header, sizeof buffer.header) != MMSYSERR_NOERROR) {
            waveOutUnprepareHeader(device_, &buffer.header, sizeof buffer.header);
            buffer.prepared = false;
            failed_ = true;
            return fallback_->Write(stereoFrames);
        }
        next_ = (next_ + 1) % kBufferCount;
    }

private:
    struct Buffer {
        WAVEHDR header{};
        std::vector<int16_t> frames;
        bool prepared = false;
    };

    HWAVEOUT device_;
    HANDLE event_;
    // Its clock starts at its first Write, so a late failure leaves no backlog to catch up.
    std::unique_ptr<AudioDevice> fallback_;
    std::array<Buffer, kBufferCount> buffers_;
    size_t next_ = 0;
    bool failed_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenPlatformDevice(int mixRateHz) {
    // Asking for the default device where there is none can take seconds
    // (wine probes its drivers in turn); the count comes at once.
    if (waveOutGetNumDevs() == 0) return nullptr;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = static_cast<DWORD>(mixRateHz);
    format.wBitsPerSample = 16;
    // Two channels of two bytes each: at 44100 Hz that makes 176400 bytes a second.
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (event == nullptr) return nullptr;
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(event), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR) {
        CloseHandle(event);
        return nullptr;
    }
    return std::make_unique<WaveOutDevice>(device, event, mixRateHz);
}

}  // namespace sound
