// Readers of the four tracker module kinds. Each checks every offset and
// length against the file, so a truncated or damaged module is refused with
// a reason and never read past its end.
#ifndef ORBELIN_RUNTIME_SOUND_MODULE_READER_H
#define ORBELIN_RUNTIME_SOUND_MODULE_READER_H

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "base/status.h"
#include "sound/song.h"

namespace sound {

// The module in bytes, whichever kind its signature shows, or the reason it
// is refused.
base::Result<std::unique_ptr<Song>> ReadModule(std::span<const uint8_t> bytes);

// The readers of each kind: null with the reason in error.

std::unique_ptr<Song> ReadProtracker(std::span<const uint8_t> bytes, std::string& error);
std::unique_ptr<Song> ReadScreamTracker3(std::span<const uint8_t> bytes, std::string& error);
std::unique_ptr<Song> ReadFastTracker2(std::span<const uint8_t> bytes, std::string& error);
std::unique_ptr<Song> ReadImpulseTracker(std::span<const uint8_t> bytes, std::string& error);

// Shared by the readers: gives the sample its guard frame and keeps its loop
// inside its frames (a loop that ends past them is cut; one of no length is
// dropped).
void FinishSample(SampleData& sample);

// Reads count signed or unsigned 8- or 16-bit frames, delta-coded or plain;
// false when the bytes run out. Stereo data is mixed down to mono.
struct SampleEncoding {
    bool sixteenBit = false;
    bool isSigned = true;
    bool delta = false;
    bool stereo = false;  // the left frames, then the right ones
};
bool ReadSampleFrames(class ByteReader& reader, uint32_t count, SampleEncoding encoding, SampleData& sample);

}  // namespace sound

#endif
