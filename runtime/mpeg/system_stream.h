// MPEG-1 files come either as a bare video stream or as a system stream
// that interleaves packets of video, audio and padding in packs. The
// decoder reads video only, so a system stream is reduced to the payload of
// its first video stream, in order.
#ifndef ORBELIN_RUNTIME_MPEG_SYSTEM_STREAM_H
#define ORBELIN_RUNTIME_MPEG_SYSTEM_STREAM_H

#include <cstdint>
#include <optional>
#include <vector>

namespace pqmpeg {

// The video stream of the file: the file itself when it starts with a
// sequence header, the joined video packets when it starts with a pack.
// Nothing for anything else. A last packet cut short gives what it holds.
std::optional<std::vector<uint8_t>> VideoStreamOf(std::vector<uint8_t> file);

}  // namespace pqmpeg

#endif
