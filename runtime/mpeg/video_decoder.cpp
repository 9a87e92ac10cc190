// Stream index and display ordering.
#include "mpeg/video_decoder.h"

#include <utility>

#include "mpeg/picture_decoder.h"

namespace pqmpeg {

namespace {

bool SameSize(const SequenceHeader& a, const SequenceHeader& b) {
    return a.width == b.width && a.height == b.height;
}

// A picture that takes part in display order: I, P or B (D pictures, which
// only fast-forward browsers use, are passed over).
bool IsShownPicture(std::span<const uint8_t> stream, size_t afterStartCode) {
    const std::optional<PictureHeader> header = ParsePictureHeader(stream.subspan(afterStartCode));
    return header && header->type != kDcPicture;
}

}  // namespace

std::optional<StreamIndex> IndexStream(std::span<const uint8_t> stream) {
    StreamIndex index;
    bool haveSequence = false;
    // A group right after a sequence header restarts from that header, so
    // matrices it loads apply again after a seek.
    std::optional<size_t> headerBeforeGroup;
    for (size_t at = FindStartCode(stream, 0); at + 3 < stream.size(); at = FindStartCode(stream, at + 4)) {
        const uint8_t code = stream[at + 3];
        if (code == kSequenceHeaderCode) {
            const std::optional<SequenceHeader> header = ParseSequenceHeader(stream.subspan(at + 4));
            if (!haveSequence) {
                if (!header) return std::nullopt;
                index.sequence = *header;
                index.sequenceOffset = at;
                haveSequence = true;
                // MPEG-2 follows its sequence header with an extension.
                const size_t next = FindStartCode(stream, at + 4);
                if (next + 3 < stream.size() && stream[next + 3] == kExtensionStart) return std::nullopt;
            } else if (!header || !SameSize(*header, index.sequence)) {
                break;  // the decoder stops here too
            }
            headerBeforeGroup = at;
        } else if (code == kGroupStart && haveSequence) {
            const bool closed = at + 7 < stream.size() && (stream[at + 7] & 0x40) != 0;
            index.groups.push_back(GroupEntry{headerBeforeGroup.value_or(at), index.pictureCount, closed});
            headerBeforeGroup.reset();
        } else if (code == kPictureStart) {
            if (!haveSequence) return std::nullopt;
            if (IsShownPicture(stream, at + 4)) ++index.pictureCount;
            headerBeforeGroup.reset();
            at = SkipPicture(stream, at + 4) - 4;
        }
    }
    if (index.pictureCount == 0) return std::nullopt;
    if (index.groups.empty() || index.groups.front().firstNumber != 0)
        index.groups.insert(index.groups.begin(), GroupEntry{index.sequenceOffset, 0, true});
    return index;
}

VideoDecoder::VideoDecoder(std::span<const uint8_t> stream, const StreamIndex& index)
    : stream_(stream), sequence_(index.sequence) {
    Restart(index.sequenceOffset, 0);
}

void VideoDecoder::Restart(size_t offset, int64_t firstNumber) {
    position_ = offset;
    nextNumber_ = firstNumber;
    forwardValid_ = false;
    backwardValid_ = false;
    held_ = false;
}

std::optional<DecodedPicture> VideoDecoder::TakeHeld() {
    if (!held_) return std::nullopt;
    held_ = false;
    return DecodedPicture{backward_, nextNumber_++};
}

std::optional<DecodedPicture> VideoDecoder::Next(int64_t wantFrom) {
    // The pictures are made when first needed, so opening a large video to
    // read its size costs nothing.
    if (frames_[0].y.samples.empty())
        for (Frame& frame : frames_) frame.Allocate(sequence_.MacroblocksWide(), sequence_.MacroblocksHigh());
    for (;;) {
        const size_t at = FindStartCode(stream_, position_);
        if (at + 3 >= stream_.size()) {
            position_ = stream_.size();
            return TakeHeld();
        }
        const uint8_t code = stream_[at + 3];
        position_ = at + 4;
        if (code == kSequenceHeaderCode) {
            const std::optional<SequenceHeader> header = ParseSequenceHeader(stream_.subspan(position_));
            if (!header || !SameSize(*header, sequence_)) {
                position_ = stream_.size();
                return TakeHeld();
            }
            sequence_ = *header;  // it may load other matrices
        } else if (code == kGroupStart) {
            // A broken link: the B pictures leading the group lost the
            // picture they predict from.
            if (position_ + 3 < stream_.size() && (stream_[position_ + 3] & 0x20) != 0)
                backwardValid_ = false;
        } else if (code == kPictureStart) {
            const std::optional<PictureHeader> picture = ParsePictureHeader(stream_.subspan(position_));
            if (!picture || picture->type == kDcPicture) {
                position_ = SkipPicture(stream_, position_);
                continue;
            }
            if (picture->type == kBidirectionalPicture) {
                const int64_t number = nextNumber_++;
                if (!forwardValid_ || !backwardValid_ || number < wantFrom) {
                    position_ = SkipPicture(stream_, position_);
                    continue;
                }
                position_ = DecodePicture(sequence_, *picture, stream_, position_, *bidirectional_, *forward_,
                                          *backward_);
                return DecodedPicture{bidirectional_, number};
            }
            // A new reference picture: the newer one becomes the older, and
            // is shown now that the B pictures before it are done.
            std::swap(forward_, backward_);
            forwardValid_ = backwardValid_;
            position_ =
                DecodePicture(sequence_, *picture, stream_, position_, *backward_, *forward_, *forward_);
            backwardValid_ = true;
            const bool showPrevious = held_;
            held_ = true;
            if (showPrevious) return DecodedPicture{forward_, nextNumber_++};
        }
    }
}

}  // namespace pqmpeg
