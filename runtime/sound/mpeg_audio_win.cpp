// MPEG audio (layers 2 and 3) through the Windows audio codecs: the first
// frame header describes the stream to the codec, which converts the whole
// file to 16-bit PCM in chunks.
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "sound/pcm_clip.h"

namespace sound {
namespace {

// Decodes a whole MPEG file held in memory into a PcmClip. FirstFrame skips a tag and reads one
// frame header, from which DecodeMpegAudio fills the format structure for layer 3 or layer 2. The
// codec manager proposes a PCM format for it, an AcmStream is opened between the two, and the file
// is passed through in chunks that gather in one byte buffer. That buffer is then turned into
// 16-bit values, trimmed to whole frames and finished as a clip.
constexpr size_t kChunkBytes = 64 * 1024;

// Filled by FirstFrame from a single header and taken to hold for the whole stream. frameBytes
// leaves out the padding byte a frame may carry.
struct FrameHeader {
    int layer = 0;  // 2 or 3
    bool mpeg1 = true;
    int bitrateKbps = 0;
    int rateHz = 0;
    int channelMode = 0;  // 3: mono
    int frameBytes = 0;
};

// The first frame after an ID3v2 tag, if any; nothing when the bytes hold
// no MPEG audio of layer 2 or 3.
std::optional<FrameHeader> FirstFrame(std::span<const uint8_t> bytes, size_t& offset) {
    offset = 0;
    if (bytes.size() >= 10 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') {
        // The tag's size has 7 bits in each of four bytes and leaves out the 10-byte tag header:
        // sizes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the audio starts at 267.
        offset = 10 + (static_cast<size_t>(bytes[6] & 0x7F) << 21 | static_cast<size_t>(bytes[7] & 0x7F) << 14 |
                       static_cast<size_t>(bytes[8] & 0x7F) << 7 | static_cast<size_t>(bytes[9] & 0x7F));
    }
    // The length is tested first, as a tag may claim to end past the file. The eleven sync bits
    // must stand exactly here; there is no search further on.
    if (offset + 4 > bytes.size() || bytes[offset] != 0xFF || (bytes[offset + 1] & 0xE0) != 0xE0) return std::nullopt;
    static constexpr int kMpeg1Layer3[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int kMpeg1Layer2[16] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
    static constexpr int kMpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static constexpr int kRates[3] = {44100, 48000, 32000};
    const uint8_t b1 = bytes[offset + 1], b2 = bytes[offset + 2], b3 = bytes[offset + 3];
    const int version = b1 >> 3 & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layerBits = b1 >> 1 & 3;
    const int bitrateIndex = b2 >> 4, rateIndex = b2 >> 2 & 3;
    // Version 1 and rate index 3 are reserved. Layer bits count backwards: 1 is layer 3 and 2 is
    // layer 2.
    if (version == 1 || (layerBits != 1 && layerBits != 2) || rateIndex == 3) return std::nullopt;
    FrameHeader h;
    h.layer = layerBits == 1 ? 3 : 2;
    h.mpeg1 = version == 3;
    h.bitrateKbps = !h.mpeg1 ? kMpeg2[bitrateIndex] : h.layer == 3 ? kMpeg1Layer3[bitrateIndex] : kMpeg1Layer2[bitrateIndex];
    // The later versions halve and quarter the rates: 44100 becomes 22050, then 11025.
    h.rateHz = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    h.channelMode = b3 >> 6;
    // Bitrate indexes 0 and 15 are both 0 in the tables: a free-format stream, whose frame size
    // cannot be worked out from the header, and an invalid one.
    if (h.bitrateKbps == 0) return std::nullopt;
    // A frame of 1152 samples takes 1152 / 8 = 144 times bitrate over rate in bytes; MPEG-2 layer
    // 3 frames have 576 samples, hence 72. At 128 kbps and 44100 Hz that is 144 * 128000 / 44100 =
    // 417.
    const int perFrame = h.layer == 3 && !h.mpeg1 ? 72 : 144;
    h.frameBytes = perFrame * h.bitrateKbps * 1000 / h.rateHz;
    return h;
}

// Owns one conversion stream. Open must succeed before Convert is called, and the destructor
// closes the handle on every way out of the decoder.
class AcmStream {
public:
    ~AcmStream() {
        if (stream_ != nullptr) acmStreamClose(stream_, 0);
    }
    bool Open(const WAVEFORMATEX* source, WAVEFORMATEX* pcm) {
        // The null driver lets the system pick an installed codec, and the flag allows one that is
        // slower than real time.
        return acmStreamOpen(&stream_, nullptr, const_cast<WAVEFORMATEX*>(source), pcm, nullptr, 0, 0,
                             ACM_STREAMOPENF_NONREALTIME) == 0;
    }
    // Converts input, appending to out; returns the input bytes used.
    bool Convert(std::span<const uint8_t> input, bool last, std::vector<uint8_t>& out, size_t& used) {
        DWORD outputBytes = 0;
        if (acmStreamSize(stream_, static_cast<DWORD>(input.size()), &outputBytes, ACM_STREAMSIZEF_SOURCE) != 0) return false;
        // Copied because the header wants a writable pointer and the input is read-only.
        std::vector<uint8_t> source(input.begin(), input.end());
        std::vector<uint8_t> target(std::max<DWORD>(outputBytes, 4096));
        ACMSTREAMHEADER header{};
        header.cbStruct = sizeof header;
        header.pbSrc = source.data();
        header.cbSrcLength = static_cast<DWORD>(source.size());
        header.pbDst = target.data();
        header.cbDstLength = static_cast<DWORD>(target.size());
        if (acmStreamPrepareHeader(stream_, &header, 0) != 0) return false;
        const MMRESULT result =
            acmStreamConvert(stream_, &header, last ? ACM_STREAMCONVERTF_END : ACM_STREAMCONVERTF_BLOCKALIGN);
        out.insert(out.end(), target.begin(), target.begin() + header.cbDstLengthUsed);
        used = header.cbSrcLengthUsed;
        // Unpreparing needs the buffer sizes the header was prepared with, and has to happen
        // before the two vectors are freed.
        header.cbSrcLength = static_cast<DWORD>(source.size());
        header.cbDstLength = static_cast<DWORD>(target.size());
        acmStreamUnprepareHeader(stream_, &header, 0);
        return result == 0;
    }

private:
    HACMSTREAM stream_ = nullptr;
};

}  // namespace

base::Result<std::unique_ptr<PcmClip>> DecodeMpegAudio(std::span<const uint8_t> bytes) {
    size_t offset = 0;
    const std::optional<FrameHeader> frame = FirstFrame(bytes, offset);
    if (!frame) {
        return base::Status::Error("not a sound file of a known kind");
    }
    const WORD channels = frame->channelMode == 3 ? 1 : 2;
    MPEGLAYER3WAVEFORMAT layer3{};
    MPEG1WAVEFORMAT layer2{};
    WAVEFORMATEX* source = nullptr;
    if (frame->layer == 3) {
        layer3.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
        layer3.wfx.nChannels = channels;
        layer3.wfx.nSamplesPerSec = static_cast<DWORD>(frame->rateHz);
        layer3.wfx.nAvgBytesPerSec = static_cast<DWORD>(frame->bitrateKbps * 1000 / 8);
        layer3.wfx.nBlockAlign = 1;
        layer3.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
        layer3.wID = MPEGLAYER3_ID_MPEG;
        layer3.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
        // The frame size without padding, in keeping with the flag above.
        layer3.nBlockSize = static_cast<WORD>(frame->frameBytes);
        layer3.nFramesPerBlock = 1;
        layer3.nCodecDelay = 0;
        source = &layer3.wfx;
    } else {
        layer2.wfx.wFormatTag = WAVE_FORMAT_MPEG;
        layer2.wfx.nChannels = channels;
        layer2.wfx.nSamplesPerSec = static_cast<DWORD>(frame->rateHz);
        layer2.wfx.nAvgBytesPerSec = static_cast<DWORD>(frame->bitrateKbps * 1000 / 8);
        layer2.wfx.nBlockAlign = static_cast<WORD>(frame->frameBytes);
        // The size of what follows the basic format structure.
        layer2.wfx.cbSize = sizeof layer2 - sizeof(WAVEFORMATEX);
        layer2.fwHeadLayer = ACM_MPEG_LAYER2;
        layer2.dwHeadBitrate = static_cast<DWORD>(frame->bitrateKbps * 1000);
        // Joint stereo and dual channel are passed as plain stereo too.
        layer2.fwHeadMode = frame->channelMode == 3 ? ACM_MPEG_SINGLECHANNEL : ACM_MPEG_STEREO;
        layer2.wHeadEmphasis = 1;
        layer2.fwHeadFlags = frame->mpeg1 ? ACM_MPEG_ID_MPEG1 : 0;
        source = &layer2.wfx;
    }
    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    // Only the format tag is fixed, so the codec chooses rate, channels and sample size. The
    // checks hold it to what the conversion to frames below can take.
    if (acmFormatSuggest(nullptr, source, &pcm, sizeof pcm, ACM_FORMATSUGGESTF_WFORMATTAG) != 0 ||
        pcm.wBitsPerSample != 16 || pcm.nChannels < 1 || pcm.nChannels > 2) {
        return base::Status::Error("the Windows audio codecs cannot decode this MPEG audio");
    }
    AcmStream stream;
    if (!stream.Open(source, &pcm)) {
        return base::Status::Error("the Windows audio codecs cannot decode this MPEG audio");
    }
    std::vector<uint8_t> decoded;
    std::span<const uint8_t> rest = bytes.subspan(offset);
    while (!rest.empty()) {
        const std::span<const uint8_t> chunk = rest.first(std::min(rest.size(), kChunkBytes));
        // True once the chunk reaches the end of the file. If the codec still leaves input over,
        // the loop sends the rest again with the end flag.
        const bool last = chunk.size() == rest.size();
        size_t used = 0;
        if (!stream.Convert(chunk, last, decoded, used)) {
            return base::Status::Error("the MPEG audio is damaged");
        }
        if (used == 0) break;  // a partial frame at the end
        // Moves on by what was used, not by the chunk's size. With 417-byte frames, 65536 bytes
        // hold 157 whole ones, 65469 bytes, so the last 67 are sent again with the next chunk.
        rest = rest.subspan(used);
    }
    auto clip = std::make_unique<PcmClip>();
    clip->rateHz = static_cast<int>(pcm.nSamplesPerSec);
    clip->channels = pcm.nChannels;
    clip->frames.resize(decoded.size() / 2);
    for (size_t i = 0; i < clip->frames.size(); ++i) {
        // PCM bytes come low byte first. An odd byte at the end was dropped by the halving above.
        clip->frames[i] = static_cast<int16_t>(decoded[2 * i] | decoded[2 * i + 1] << 8);
    }
    // Drops an incomplete last frame: 7 values in stereo become 6. The test for emptiness comes
    // after this, so a lone half frame counts as no sound.
    clip->frames.resize(clip->frames.size() / static_cast<size_t>(clip->channels) * static_cast<size_t>(clip->channels));
    if (clip->frames.empty()) {
        return base::Status::Error("the MPEG audio holds no sound");
    }
    FinishClip(*clip);
    return base::Result<std::unique_ptr<PcmClip>>(std::move(clip));
}

}  // namespace sound
