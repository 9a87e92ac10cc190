// Packs and packets of the MPEG-1 system layer.
#include "mpeg/system_stream.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "mpeg/syntax.h"

namespace pqmpeg {

namespace {

constexpr uint8_t kPackStart = 0xBA;
constexpr uint8_t kSystemEnd = 0xB9;
constexpr uint8_t kSystemHeader = 0xBB;
constexpr uint8_t kFirstVideoStream = 0xE0;
constexpr uint8_t kLastVideoStream = 0xEF;
constexpr size_t kPackHeaderBytes = 12;

bool IsStartCodeAt(std::span<const uint8_t> bytes, size_t at) {
    return at + 4 <= bytes.size() && bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1;
}

// The payload of a packet whose header starts at from (after the length
// field); false when the header does not parse.
bool PayloadStart(std::span<const uint8_t> bytes, size_t from, size_t end, size_t* start) {
    size_t at = from;
    for (int stuffing = 0; at < end && bytes[at] == 0xFF; ++at)
        if (++stuffing > 16) return false;
    if (at < end && (bytes[at] & 0xC0) == 0x40) at += 2;  // buffer scale and size
    if (at >= end) return false;
    const uint8_t marker = bytes[at];
    if ((marker & 0xF0) == 0x20) {
        at += 5;  // presentation time stamp
    } else if ((marker & 0xF0) == 0x30) {
        at += 10;  // presentation and decoding time stamps
    } else if (marker == 0x0F) {
        at += 1;
    } else {
        return false;
    }
    if (at > end) return false;
    *start = at;
    return true;
}

std::vector<uint8_t> JoinVideoPackets(std::span<const uint8_t> bytes, size_t at) {
    std::vector<uint8_t> video;
    uint8_t videoStream = 0;
    while (at + 4 <= bytes.size()) {
        if (!IsStartCodeAt(bytes, at)) {
            at = FindStartCode(bytes, at);  // lost sync: the next start code
            continue;
        }
        const uint8_t code = bytes[at + 3];
        if (code == kSystemEnd) break;
        if (code == kPackStart) {
            if (at + kPackHeaderBytes > bytes.size() || (bytes[at + 4] & 0xF0) != 0x20) break;  // not MPEG-1
            at += kPackHeaderBytes;
            continue;
        }
        if (code < kSystemHeader) {
            at = FindStartCode(bytes, at + 4);  // a video start code out of any packet
            continue;
        }
        if (at + 6 > bytes.size()) break;
        const size_t length = size_t{bytes[at + 4]} << 8 | bytes[at + 5];
        const size_t end = std::min(at + 6 + length, bytes.size());
        const bool isVideo = code >= kFirstVideoStream && code <= kLastVideoStream;
        if (isVideo && (videoStream == 0 || videoStream == code)) {
            size_t start;
            if (PayloadStart(bytes, at + 6, end, &start)) {
                videoStream = code;
                video.insert(video.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                             bytes.begin() + static_cast<std::ptrdiff_t>(end));
            }
        }
        at = end;
    }
    return video;
}

}  // namespace

std::optional<std::vector<uint8_t>> VideoStreamOf(std::vector<uint8_t> file) {
    const std::span<const uint8_t> bytes(file);
    // Zero bytes may come before the first start code, nothing else.
    size_t first = 0;
    while (first < bytes.size() && bytes[first] == 0) ++first;
    if (first < 2 || first >= bytes.size() || bytes[first] != 1 || first + 1 >= bytes.size())
        return std::nullopt;
    const size_t at = first - 2;
    const uint8_t code = bytes[first + 1];
    if (code == kSequenceHeaderCode) return file;
    if (code != kPackStart) return std::nullopt;
    std::vector<uint8_t> video = JoinVideoPackets(bytes, at);
    if (video.empty()) return std::nullopt;
    return video;
}

}  // namespace pqmpeg
