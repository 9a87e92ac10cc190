// The file layout of sprites, cursors, buttons and panels (avo_format.md):
// encoding and decoding only, no files and no objects.
#ifndef ORBELIN_RUNTIME_MANAGER_AVO_FORMAT_H
#define ORBELIN_RUNTIME_MANAGER_AVO_FORMAT_H

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pqmgr {

struct AvoAction {
    int32_t framesPerSecond = 0;
    int32_t state = -1;
    int32_t hotSpotX = 0;
    int32_t hotSpotY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameCount = 0;
    std::array<int32_t, 4> marks{};  // left, right, top, bottom
    std::vector<uint32_t> pixels;    // frameCount frames of width x height, stacked
    bool operator==(const AvoAction&) const = default;
};

struct AvoFile {
    uint32_t typeLetters = 0;
    std::vector<AvoAction> actions;
    bool operator==(const AvoFile&) const = default;
};

constexpr int32_t kAvoMaxSide = 8192;
constexpr int32_t kAvoMaxFramesPerSecond = 1000;

std::vector<uint8_t> EncodeAvo(const AvoFile& file);
// The file, or an empty error text naming what was wrong.
struct DecodedAvo {
    AvoFile file;
    std::string error;
};
DecodedAvo DecodeAvo(std::span<const uint8_t> bytes);

}  // namespace pqmgr

#endif
