// RIFF WAVE files of plain PCM, read chunk by chunk with every length
// checked against the file.
#include <algorithm>
#include <cstring>

#include "sound/byte_reader.h"
#include "sound/pcm_clip.h"

namespace sound {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Keeps the frame count well within the 32-bit length of a clip.
constexpr uint32_t kMaxFrames = 1u << 28;

}  // namespace

// Completes a clip whose frames, channels and loop are set: derives the length, appends the guard
// frame and drops a loop that does not fit. It must run once per clip, since a second call would
// count the guard frame as sound. The channel count must not be zero.
void FinishClip(PcmClip& clip) {
    const auto channels = static_cast<size_t>(clip.channels);
    clip.length = static_cast<uint32_t>(clip.frames.size() / channels);
    for (size_t c = 0; c < channels; ++c) {
        // Repeats the last frame, one sample per channel, so that interpolating at the end of the
        // sound has a neighbour to read. An empty clip gets silence.
        clip.frames.push_back(clip.length > 0 ? clip.frames[(clip.length - 1) * channels + c] : int16_t{0});
    }
    if (clip.loop != LoopMode::kNone && (clip.loopEnd > clip.length || clip.loopStart >= clip.loopEnd)) {
        clip.loop = LoopMode::kNone;
    }
}

base::Result<std::unique_ptr<PcmClip>> ReadWav(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    if (reader.Text(4) != "RIFF") {
        return base::Status::Error("not a WAV file");
    }
    // The overall RIFF size is not used; the chunk sizes are checked instead.
    reader.Skip(4);
    if (reader.Text(4) != "WAVE") {
        return base::Status::Error("not a WAV file");
    }
    auto clip = std::make_unique<PcmClip>();
    int bits = 0;
    bool haveFormat = false;
    std::span<const uint8_t> data;
    bool haveData = false;
    while (reader.Left() >= 8) {
        const std::string id = reader.Text(4);
        const uint32_t size = reader.U32();
        const std::span<const uint8_t> body = reader.Bytes(size);
        if (!reader.Ok()) {
            return base::Status::Error("the WAV file is cut short");
        }
        // Limited to what is left, so a file that lacks the padding byte after its last odd chunk
        // is still accepted.
        reader.Skip(std::min<size_t>(size & 1, reader.Left()));  // chunks are padded to even sizes
        ByteReader chunk(body);
        if (id == "fmt") {
            uint16_t format = chunk.U16();
            clip->channels = chunk.U16();
            const uint32_t rate = chunk.U32();
            chunk.Skip(6);
            bits = chunk.U16();
            // The extensible header stores the real format in the first two bytes of its
            // subformat, eight bytes after the bit depth.
            if (format == kFormatExtensible) {
                chunk.Skip(8);
                format = chunk.U16();
            }
            if (!chunk.Ok() || format != kFormatPcm) {
                return base::Status::Error("the WAV file holds compressed sound, which is not supported");
            }
            if (clip->channels < 1 || clip->channels > 2 || rate < 1000 || rate > 192000 || bits < 8 || bits > 32 ||
                bits % 8 != 0) {
                return base::Status::Error("the WAV file's format is not supported");
            }
            clip->rateHz = static_cast<int>(rate);
            haveFormat = true;
        } else if (id == "data") {
            // Only remembered here, because decoding needs the format and the chunks may come in
            // either order.
            data = body;
            haveData = true;
        } else if (id == "smpl") {
            chunk.Skip(28);
            const uint32_t loops = chunk.U32();
            chunk.Skip(4 + 4);
            const uint32_t type = chunk.U32();
            const uint32_t start = chunk.U32(), end = chunk.U32();
            // A short chunk or an unknown loop type leaves the clip unlooped rather than failing
            // the file. The test on end keeps the + 1 below from wrapping to 0. Whether the loop
            // fits the sound is decided in FinishClip, once the length is known.
            if (chunk.Ok() && loops > 0 && type <= 1 && end < UINT32_MAX) {
                clip->loop = type == 0 ? LoopMode::kForward : LoopMode::kPingPong;
                clip->loopStart = start;
                clip->loopEnd = end + 1;  // the file names the last frame of the loop
            }
        }
    }
    if (!haveFormat || !haveData) {
        return base::Status::Error(haveFormat ? "the WAV file has no sound data" : "the WAV file has no format chunk");
    }
    const size_t bytesPerFrame = static_cast<size_t>(bits / 8 * clip->channels);
    // Rounds down, so an incomplete last frame is dropped: 7 bytes of 16-bit mono give 3 frames.
    const size_t frames = data.size() / bytesPerFrame;
    if (frames > kMaxFrames) {
        return base::Status::Error("the WAV file is too long");
    }
    clip->frames.resize(frames * static_cast<size_t>(clip->channels));
    const size_t width = static_cast<size_t>(bits / 8);
    for (size_t i = 0; i < clip->frames.size(); ++i) {
        // Values are little-endian, so the last two bytes are the top ones: 99 34 12 in 24 bits
        // becomes 0x1234. The 8-bit value 0xFF becomes 127 * 256.
        const uint8_t* at = data.data() + i * width;
        // The top 16 bits of each value; 8-bit data is unsigned.
        clip->frames[i] = width == 1 ? static_cast<int16_t>((at[0] - 128) * 256)
                                     : static_cast<int16_t>(at[width - 2] | at[width - 1] << 8);
    }
    FinishClip(*clip);
    return base::Result<std::unique_ptr<PcmClip>>(std::move(clip));
}

}  // namespace sound
