// Reading and writing the object files field by field; every count is
// checked against the bytes left before anything is allocated.
#include "manager/avo_format.h"

#include <cstring>

#include "manager/manager.h"

namespace pqmgr {
namespace {

// Converts object files between bytes and AvoFile: a 16-byte header, then for each action a
// 44-byte header followed by its 32-bit pixels, integers low byte first. EncodeAvo and DecodeAvo
// walk the fields in the same order, so a change to one must be made in the other and in the size
// constants. Reader does not check bounds itself; DecodeAvo asks Left() before each group of
// reads. EncodeAvo validates nothing, so it will write values that DecodeAvo refuses.
constexpr char kMagic[4] = {'P', 'Q', 'A', 'V'};
constexpr uint16_t kVersion = 1;
// Magic 4, version 2, a zero word 2, type letters 4 and action count 4.
constexpr size_t kHeaderBytes = 16;
// Seven 32-bit fields take 28 bytes and the marks the other 16.
constexpr size_t kActionHeaderBytes = 44;

class Writer {
public:
    void U32(uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void U16(uint16_t value) {
        bytes_.push_back(static_cast<uint8_t>(value));
        bytes_.push_back(static_cast<uint8_t>(value >> 8));
    }
    void Bytes(const char* data, size_t count) { bytes_.insert(bytes_.end(), data, data + count); }
    // Moves the bytes out, so it must be the last call on a Writer.
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    // Reading past the end would make this subtraction wrap to a huge number, so the check has to
    // come before the read.
    size_t Left() const { return bytes_.size() - at_; }
    uint32_t U32() {
        uint32_t value = 0;
        // Widened before the shift: a plain byte would become a signed int, and shifting it by 24
        // could reach the sign bit.
        for (int i = 0; i < 4; ++i) value |= uint32_t{bytes_[at_ + size_t(i)]} << (8 * i);
        at_ += 4;
        return value;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint16_t U16() {
        const auto value = static_cast<uint16_t>(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return value;
    }
    // Steps past the four bytes whether or not they match.
    bool Magic() {
        const bool same = std::memcmp(bytes_.data() + at_, kMagic, 4) == 0;
        at_ += 4;
        return same;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

bool KnownLetters(uint32_t letters) {
    return letters == PQ_LETTERS_SPRITE || letters == PQ_LETTERS_CURSOR || letters == PQ_LETTERS_BUTTON ||
           letters == PQ_LETTERS_PANEL;
}

// Builds a fresh result, so actions decoded before the failure are not returned.
DecodedAvo Fail(const char* why) {
    DecodedAvo result;
    result.error = why;
    return result;
}

}  // namespace

std::vector<uint8_t> EncodeAvo(const AvoFile& file) {
    Writer out;
    out.Bytes(kMagic, 4);
    out.U16(kVersion);
    out.U16(0);
    out.U32(file.typeLetters);
    out.U32(static_cast<uint32_t>(file.actions.size()));
    for (const AvoAction& action : file.actions) {
        out.I32(action.framesPerSecond);
        out.I32(action.state);
        out.I32(action.hotSpotX);
        out.I32(action.hotSpotY);
        out.I32(action.width);
        out.I32(action.height);
        out.I32(action.frameCount);
        for (const int32_t mark : action.marks) out.I32(mark);
        for (const uint32_t pixel : action.pixels) out.U32(pixel);
    }
    return out.Take();
}

DecodedAvo DecodeAvo(std::span<const uint8_t> bytes) {
    Reader in(bytes);
    if (in.Left() < kHeaderBytes || !in.Magic()) return Fail("not an object file");
    if (in.U16() != kVersion || in.U16() != 0) return Fail("unknown object file version");
    DecodedAvo result;
    result.file.typeLetters = in.U32();
    if (!KnownLetters(result.file.typeLetters)) return Fail("unknown object type");
    const uint32_t actionCount = in.U32();
    // Dividing avoids an overflowing product: with 100 bytes left, at most 2 actions can follow.
    // Pixels are not counted yet, so this is only an upper bound.
    if (actionCount == 0 || actionCount > in.Left() / kActionHeaderBytes) return Fail("bad action count");
    const bool panel = result.file.typeLetters == PQ_LETTERS_PANEL;
    if (panel && actionCount != 1) return Fail("bad action count");
    for (uint32_t i = 0; i < actionCount; ++i) {
        // Repeated for each action because the pixels of earlier ones have used up part of the
        // bytes counted above.
        if (in.Left() < kActionHeaderBytes) return Fail("truncated object file");
        AvoAction action;
        action.framesPerSecond = in.I32();
        action.state = in.I32();
        action.hotSpotX = in.I32();
        action.hotSpotY = in.I32();
        action.width = in.I32();
        action.height = in.I32();
        action.frameCount = in.I32();
        for (int32_t& mark : action.marks) mark = in.I32();
        // Sizes must be known to be positive before the casts below, where a negative one would
        // turn into a huge unsigned number. A panel is held to a single frame.
        if (action.width < 1 || action.height < 1 || action.width > kAvoMaxSide || action.height > kAvoMaxSide ||
            action.frameCount < 1 || (panel && action.frameCount != 1)) {
            return Fail("bad frame size");
        }
        // A panel's rate is stored as read, without a range check.
        if (!panel && (action.framesPerSecond < 1 || action.framesPerSecond > kAvoMaxFramesPerSecond)) {
            return Fail("bad frames per second");
        }
        const uint64_t pixels = uint64_t(action.width) * uint64_t(action.height) * uint64_t(action.frameCount);
        // Tested before resize, so a false size cannot cause a large allocation. Four frames of 2
        // x 3 are 24 pixels and need 96 bytes.
        if (pixels > in.Left() / 4) return Fail("truncated object file");
        action.pixels.resize(pixels);
        for (uint32_t& pixel : action.pixels) pixel = in.U32();
        result.file.actions.push_back(std::move(action));
    }
    // The last action must end exactly at the end of the file.
    if (in.Left() != 0) return Fail("trailing bytes in object file");
    return result;
}

}  // namespace pqmgr
