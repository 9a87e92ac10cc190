// The pictures of an MPEG-1 video elementary stream in the order they are
// shown: an index of the stream made once at the open (its size, rate,
// picture count and groups of pictures, where decoding can start afresh),
// and a decoder that turns the coded order of I, P and B pictures into
// display order.
#ifndef ORBELIN_RUNTIME_MPEG_VIDEO_DECODER_H
#define ORBELIN_RUNTIME_MPEG_VIDEO_DECODER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "mpeg/frame.h"
#include "mpeg/syntax.h"

namespace pqmpeg {

struct GroupEntry {
    size_t offset;        // of the group's start code
    int64_t firstNumber;  // display number of the group's first picture shown
    bool closed;          // its pictures need nothing from the group before
};

struct StreamIndex {
    SequenceHeader sequence;  // the first one; the stream ends where the size changes
    size_t sequenceOffset = 0;
    int64_t pictureCount = 0;
    std::vector<GroupEntry> groups;
};

// The index of an MPEG-1 video stream; nothing when the stream has no
// sequence header before its first picture, is MPEG-2, or holds no picture.
std::optional<StreamIndex> IndexStream(std::span<const uint8_t> stream);

struct DecodedPicture {
    const Frame* frame;  // valid until the next call of Next or Restart
    int64_t number;      // from 0, in display order
};

class VideoDecoder {
public:
    // Keeps views of both; they must outlive the decoder.
    VideoDecoder(std::span<const uint8_t> stream, const StreamIndex& index);

    // Decodes from the start code at offset on, numbering the first picture
    // shown from there firstNumber, with no reference picture in hand.
    void Restart(size_t offset, int64_t firstNumber);

    // The next picture in display order, or nothing at the end. B pictures
    // numbered below wantFrom are passed over without decoding; I and P
    // pictures are always decoded, as later pictures need them.
    std::optional<DecodedPicture> Next(int64_t wantFrom);

    // The number the next picture from Next will carry.
    int64_t NextNumber() const { return nextNumber_; }
    size_t Position() const { return position_; }

private:
    std::optional<DecodedPicture> TakeHeld();

    std::span<const uint8_t> stream_;
    SequenceHeader sequence_;
    std::array<Frame, 3> frames_;
    Frame* forward_ = &frames_[0];   // the older reference picture
    Frame* backward_ = &frames_[1];  // the newer one, shown after the B pictures that follow it
    Frame* bidirectional_ = &frames_[2];
    bool forwardValid_ = false;
    bool backwardValid_ = false;
    bool held_ = false;  // the newer reference picture is decoded and not yet shown
    size_t position_ = 0;
    int64_t nextNumber_ = 0;
};

}  // namespace pqmpeg

#endif
