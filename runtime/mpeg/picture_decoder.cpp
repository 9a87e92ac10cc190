// Slices and macroblocks of MPEG-1 video.
#include "mpeg/picture_decoder.h"

#include <algorithm>
#include <cstdlib>

#include "mpeg/bit_reader.h"
#include "mpeg/block.h"
#include "mpeg/motion.h"
#include "mpeg/vlc.h"

namespace pqmpeg {

namespace {

// Turns the slices of one picture into samples of the output frame. DecodePicture walks the start
// codes and hands the bytes of each slice to a single SliceDecoder, whose Decode resets the
// predictors and then loops over macroblocks: address increment, type, vectors, prediction,
// residual blocks. The predictors, the quantiser scale and the coefficient buffer are shared
// between the methods, so bits must be read and state updated strictly in stream order. A failed
// read travels up as false and ends only the slice it occurred in. SkipPicture walks the start
// codes without decoding.
bool IsSliceCode(uint8_t code) {
    return code >= kFirstSlice && code <= kLastSlice;
}

// A motion vector predictor of one direction, in the units the stream
// codes (half samples, or whole samples with the full-sample flag).
struct VectorPredictor {
    int x = 0;
    int y = 0;
};

// Holds references to the headers and frames, which must outlive it. One object serves all slices
// of a picture, because Decode restores the state that must not leak from one slice to the next.
class SliceDecoder {
public:
    SliceDecoder(const SequenceHeader& sequence, const PictureHeader& picture, Frame& out,
                 const Frame& forward, const Frame& backward)
        : sequence_(sequence),
          picture_(picture),
          out_(out),
          forward_(forward),
          backward_(backward),
          tables_(Tables()),
          macroblocksWide_(sequence.MacroblocksWide()),
          macroblockCount_(sequence.MacroblocksWide() * sequence.MacroblocksHigh()) {}

    // Decodes one slice: bytes after its start code up to the next one.
    void Decode(std::span<const uint8_t> bytes, int verticalPosition);

private:
    bool DecodeMacroblock(BitReader& reader, int address, int flags);
    void PredictSkipped(int address);
    void Predict(int address, int flags, const VectorPredictor& forwardVector,
                 const VectorPredictor& backwardVector);
    bool DecodeVector(BitReader& reader, int fCode, VectorPredictor& predictor);
    bool DecodeIntraBlock(BitReader& reader, int block, int* last);
    bool DecodeNonIntraBlock(BitReader& reader, int* last);
    bool ReadCoefficient(BitReader& reader, bool first, int* run, int* level);
    MacroblockTarget TargetOf(int address) const;

    const SequenceHeader& sequence_;
    const PictureHeader& picture_;
    Frame& out_;
    const Frame& forward_;
    const Frame& backward_;
    const VlcTables& tables_;
    const int macroblocksWide_;
    const int macroblockCount_;

    // The coefficients of the block at hand. Blocks hold few coefficients,
    // so only the positions the last block wrote are cleared, not all 64.
    void SetCoefficient(int position, int32_t value) {
        coefficients_[position] = static_cast<int16_t>(value);
        // An index grows by at least 1 per coefficient and stops at 63, so a block records at most
        // 64 positions, provided ClearCoefficients ran before it.
        written_[writtenCount_++] = static_cast<uint8_t>(position);
    }
    void ClearCoefficients() {
        for (int i = 0; i < writtenCount_; ++i) coefficients_[written_[i]] = 0;
        writtenCount_ = 0;
    }
    alignas(16) int16_t coefficients_[64] = {};
    // Needs no initial value: only the first writtenCount_ entries are read.
    uint8_t written_[64];
    int writtenCount_ = 0;

    // Stays in force from macroblock to macroblock until one with kMbQuant replaces it.
    int quantScale_ = 1;
    // Luminance, Cb and Cr, in the scale of the DC coefficient: 1024 is 8 times the mid level 128.
    int dcPredictor_[3] = {1024, 1024, 1024};
    VectorPredictor forwardPredictor_;
    VectorPredictor backwardPredictor_;
    int previousFlags_ = 0;  // of the last coded macroblock, which a skipped one in a B picture repeats
};

// Maps an address in raster order to sample pointers. With 22 macroblocks per row, address 45 is
// column 1 of row 2: luminance starts at row 32, sample 16, and chrominance at row 16, sample 8.
MacroblockTarget SliceDecoder::TargetOf(int address) const {
    const int mx = address % macroblocksWide_;
    const int my = address / macroblocksWide_;
    return MacroblockTarget{out_.y.Row(my * 16) + mx * 16, out_.cb.Row(my * 8) + mx * 8,
                            out_.cr.Row(my * 8) + mx * 8, out_.y.width, out_.cb.width};
}

void SliceDecoder::Decode(std::span<const uint8_t> bytes, int verticalPosition) {
    BitReader reader(bytes);
    // Nothing predicts across a slice boundary, which is what lets a slice decode correctly after
    // a damaged one.
    for (int& predictor : dcPredictor_) predictor = 1024;
    forwardPredictor_ = {};
    backwardPredictor_ = {};
    previousFlags_ = 0;
    quantScale_ = static_cast<int>(reader.Read(5));
    // A scale of 0 is not a legal quantiser, so the slice is dropped before it touches the frame.
    if (quantScale_ == 0) return;
    while (reader.ReadFlag()) {  // extra information, which we do not use
        reader.Skip(8);
        if (reader.Overrun()) return;
    }
    // One before the first macroblock of the row, since increments count from the previous
    // address. Row 3 with 22 per row starts at 43, and an increment of 1 gives 44.
    int address = (verticalPosition - 1) * macroblocksWide_ - 1;
    bool first = true;
    for (;;) {
        // Collects escapes of 33 each plus the final code: one escape followed by 7 makes 40.
        int increment = 0;
        for (;;) {
            const int code = tables_.addressIncrement.Decode(reader);
            if (code == kVlcInvalid || reader.Overrun()) return;
            if (code == kMbaStuffing) continue;
            if (code == kMbaEscape) {
                increment += 33;
                if (increment > macroblockCount_) return;  // past the picture, however many follow
                continue;
            }
            increment += code;
            break;
        }
        // The first increment only places the slice within its row, so what it steps over is not
        // skipped and stays untouched.
        if (!first) {
            // Macroblocks the increment steps over are skipped: predicted
            // without a residual.
            if (increment > 1 && picture_.type == kIntraPicture) return;
            // The bound on macroblockCount_ is needed here because the new address is checked only
            // after this loop; without it a large increment would predict below the frame.
            for (int skipped = address + 1; skipped < address + increment && skipped < macroblockCount_;
                 ++skipped)
                PredictSkipped(skipped);
        }
        first = false;
        address += increment;
        if (address >= macroblockCount_) return;

        // The tables are ordered I, P, B, so type - 1 selects one; a D picture, type 4, reads
        // through the first.
        const int flags =
            tables_.macroblockType[picture_.type == kDcPicture ? 0 : picture_.type - 1].Decode(reader);
        if (flags == kVlcInvalid) return;
        if (!DecodeMacroblock(reader, address, flags)) return;
        // A D picture macroblock closes with a 1 bit. A 0 means the reader has lost its place.
        if (picture_.type == kDcPicture && !reader.ReadFlag()) return;  // end of macroblock
        if (reader.Overrun()) return;
        // Only zero bits are left before the next start code: the padding
        // that ends the slice (bits past the end read as zeros too).
        if (reader.Peek(23) == 0) return;
    }
}

void SliceDecoder::PredictSkipped(int address) {
    // A skipped macroblock is not intra, so DC prediction restarts just as after a coded non-intra
    // one.
    for (int& predictor : dcPredictor_) predictor = 1024;
    if (picture_.type == kPredictedPicture) {
        // In a P picture skipping means a zero vector, and the next coded vector is then relative
        // to zero. A B picture leaves both predictors as they are.
        forwardPredictor_ = {};
        Predict(address, kMbForward, {}, {});
        return;
    }
    // A B picture repeats the previous macroblock's prediction, which an
    // intact stream never leaves intra.
    const int flags = previousFlags_ & (kMbForward | kMbBackward);
    // If the macroblock before was intra, neither direction is set; forward is used so that the
    // target still gets samples.
    Predict(address, flags == 0 ? kMbForward : flags, forwardPredictor_, backwardPredictor_);
}

// Writes the whole prediction into the output frame. When both directions are set, forward goes
// first and filled tells the second call that the target already holds a prediction to combine
// with.
void SliceDecoder::Predict(int address, int flags, const VectorPredictor& forwardVector,
                           const VectorPredictor& backwardVector) {
    const MacroblockTarget target = TargetOf(address);
    const int mx = address % macroblocksWide_;
    const int my = address / macroblocksWide_;
    bool filled = false;
    if (flags & kMbForward) {
        // PredictMacroblock takes half samples, so a full-sample vector of 3 is passed as 6.
        const int scale = picture_.fullPelForward ? 2 : 1;
        PredictMacroblock(forward_, mx, my, forwardVector.x * scale, forwardVector.y * scale, target, false);
        filled = true;
    }
    if (flags & kMbBackward) {
        const int scale = picture_.fullPelBackward ? 2 : 1;
        PredictMacroblock(backward_, mx, my, backwardVector.x * scale, backwardVector.y * scale, target,
                          filled);
    }
}

// Adds a coded difference to each component, x before y, and wraps the sum into -16f to 16f - 1.
// With fCode 2, f is 2 and the range is -32 to 31: code 3 and residual 1 give (3 - 1) * 2 + 1 + 1
// = 6, and a predictor of 30 becomes 36 - 64 = -28.
bool SliceDecoder::DecodeVector(BitReader& reader, int fCode, VectorPredictor& predictor) {
    // ParsePictureHeader refuses an f code of 0 where the picture type reads one; here it would
    // make the shift negative.
    const int rSize = fCode - 1;
    const int f = 1 << rSize;
    int* components[2] = {&predictor.x, &predictor.y};
    for (int* component : components) {
        const int code = tables_.motion.Decode(reader);
        if (code == kVlcInvalid) return false;
        int delta = 0;
        // Code 0 means no change and has no residual bits after it.
        if (code != 0) {
            const int residual = f == 1 ? 0 : static_cast<int>(reader.Read(rSize));
            delta = (std::abs(code) - 1) * f + residual + 1;
            if (code < 0) delta = -delta;
        }
        int value = *component + delta;
        if (value > 16 * f - 1) value -= 32 * f;
        if (value < -16 * f) value += 32 * f;
        *component = value;
    }
    return true;
}

// Reads in the order of the stream: quantiser, vectors, block pattern, blocks. False means the
// reader's position can no longer be trusted, and Decode gives up the slice.
bool SliceDecoder::DecodeMacroblock(BitReader& reader, int address, int flags) {
    if (flags & kMbQuant) {
        quantScale_ = static_cast<int>(reader.Read(5));
        if (quantScale_ == 0) return false;
    }
    const bool intra = (flags & kMbIntra) != 0;
    if (intra) {
        // Intra macroblocks carry no vectors, so vector prediction restarts from zero after one.
        forwardPredictor_ = {};
        backwardPredictor_ = {};
    } else {
        // DC prediction runs only through consecutive intra macroblocks.
        for (int& predictor : dcPredictor_) predictor = 1024;
        if ((flags & kMbForward) && !DecodeVector(reader, picture_.forwardFCode, forwardPredictor_))
            return false;
        if ((flags & kMbBackward) && !DecodeVector(reader, picture_.backwardFCode, backwardPredictor_))
            return false;
        // In a P picture a macroblock without a vector predicts from the
        // same place and restarts the vector prediction.
        if (picture_.type == kPredictedPicture && !(flags & kMbForward)) {
            forwardPredictor_ = {};
            // Makes Predict run with the zero vector just set, since the stream's own flags ask
            // for no prediction.
            flags |= kMbForward;
        }
    }
    // Bit 32 stands for block 0 and bit 1 for block 5. Intra macroblocks code all six, hence 63; a
    // pattern of 34 codes blocks 0 and 4 only.
    int pattern = intra ? 63 : 0;
    if (flags & kMbPattern) {
        pattern = tables_.blockPattern.Decode(reader);
        if (pattern == kVlcInvalid) return false;
    }
    // Must come before the blocks, because DcAdd and IdctAdd add the residual to the samples
    // already in the frame.
    if (!intra) Predict(address, flags, forwardPredictor_, backwardPredictor_);
    previousFlags_ = flags;

    const MacroblockTarget target = TargetOf(address);
    const int16_t* const coefficients = coefficients_;
    for (int block = 0; block < 6; ++block) {
        if (!(pattern & (32 >> block))) continue;
        uint8_t* destination;
        int stride;
        if (block < 4) {
            // Blocks 0 to 3 lie left to right, top to bottom: block 3 starts 8 samples right and 8
            // rows down.
            destination = target.y + (block & 1) * 8 + (block >> 1) * 8 * target.yStride;
            stride = target.yStride;
        } else {
            destination = block == 4 ? target.cb : target.cr;
            stride = target.chromaStride;
        }
        // Without this, coefficients of the previous block would remain at positions the new one
        // does not write.
        ClearCoefficients();
        int last = 0;
        if (intra) {
            if (!DecodeIntraBlock(reader, block, &last)) return false;
            // last is the scan index of the last coefficient after the DC. At 0 the block is flat,
            // and the full inverse transform is not needed.
            if (last == 0) {
                DcPut(coefficients[0], destination, stride);
            } else {
                IdctPut(coefficients, destination, stride);
            }
        } else {
            if (!DecodeNonIntraBlock(reader, &last)) return false;
            // DecodeNonIntraBlock refuses an empty block, so 0 here means exactly one coefficient,
            // at index 0.
            if (last == 0) {
                DcAdd(coefficients[0], destination, stride);
            } else {
                IdctAdd(coefficients, destination, stride);
            }
        }
    }
    return true;
}

// Reads one run and level pair; a run of -1 marks the end of the block and leaves level unset.
// Ordinary codes pack the run above the low 8 bits, so 0x0203 is run 2, level 3, followed by a
// sign bit.
bool SliceDecoder::ReadCoefficient(BitReader& reader, bool first, int* run, int* level) {
    const int code = (first ? tables_.dctFirst : tables_.dctNext).Decode(reader);
    if (code == kVlcInvalid) return false;
    if (code == kDctEndOfBlock) {
        *run = -1;
        return true;
    }
    // An escape has a 6-bit run and an 8-bit signed level, where 0 and 128 announce a second byte
    // for larger values: 200 alone is -56, 0 then 200 is 200, 128 then 56 is -200.
    if (code == kDctEscape) {
        *run = static_cast<int>(reader.Read(6));
        const int byte = static_cast<int>(reader.Read(8));
        if (byte == 0) {
            *level = static_cast<int>(reader.Read(8));
        } else if (byte == 128) {
            *level = static_cast<int>(reader.Read(8)) - 256;
        } else {
            *level = byte < 128 ? byte : byte - 256;
        }
        // A coded zero level has no meaning and counts as damage.
        return *level != 0;
    }
    *run = code >> 8;
    *level = reader.ReadFlag() ? -(code & 0xFF) : (code & 0xFF);
    return true;
}

bool SliceDecoder::DecodeIntraBlock(BitReader& reader, int block, int* last) {
    const int component = block < 4 ? 0 : block - 3;
    const int size = (component == 0 ? tables_.dcSizeLuma : tables_.dcSizeChroma).Decode(reader);
    if (size == kVlcInvalid) return false;
    int difference = 0;
    if (size > 0) {
        const int bits = static_cast<int>(reader.Read(size));
        // A leading 1 bit means positive. With size 3, bits 101 give 5, and bits 010 give 2 - 7 =
        // -5.
        difference = (bits & (1 << (size - 1))) ? bits : bits - ((1 << size) - 1);
    }
    // An intact stream keeps the predictor within 0-2040; the clamp only
    // bounds what a damaged one can make of it.
    int& predictor = dcPredictor_[component];
    predictor = std::clamp(predictor + difference * 8, -2048, 2047);
    // The DC has a fixed step of 8, independent of the quantiser scale and the matrix.
    SetCoefficient(0, predictor);
    if (picture_.type == kDcPicture) return true;
    // The DC already occupies index 0, so a run of 0 lands on index 1.
    int index = 0;
    for (;;) {
        int run;
        int level;
        if (!ReadCoefficient(reader, false, &run, &level)) return false;
        if (run < 0) return true;
        index += run + 1;
        if (index > 63) return false;
        // The stream counts in zigzag order, while the coefficients and the matrices are in block
        // order, so position serves both.
        const int position = kZigzag[static_cast<size_t>(index)];
        SetCoefficient(
            position, DequantIntra(level, quantScale_, sequence_.intraMatrix[static_cast<size_t>(position)]));
        *last = index;
    }
}

bool SliceDecoder::DecodeNonIntraBlock(BitReader& reader, int* last) {
    // Starts before the block, so that a first run of 0 lands on index 0.
    int index = -1;
    bool first = true;
    for (;;) {
        int run;
        int level;
        if (!ReadCoefficient(reader, first, &run, &level)) return false;
        // An end of block before any coefficient is refused: the block pattern promised content.
        if (run < 0) return !first;
        first = false;
        index += run + 1;
        if (index > 63) return false;
        const int position = kZigzag[static_cast<size_t>(index)];
        SetCoefficient(position, DequantNonIntra(level, quantScale_,
                                                 sequence_.nonIntraMatrix[static_cast<size_t>(position)]));
        *last = index;
    }
}

}  // namespace

size_t DecodePicture(const SequenceHeader& sequence, const PictureHeader& picture,
                     std::span<const uint8_t> stream, size_t start, Frame& out, const Frame& forward,
                     const Frame& backward) {
    SliceDecoder slices(sequence, picture, out, forward, backward);
    size_t position = FindStartCode(stream, start);
    // Extension and user data may sit between the header and the slices.
    while (position + 3 < stream.size() &&
           (stream[position + 3] == kExtensionStart || stream[position + 3] == kUserData))
        position = FindStartCode(stream, position + 4);
    while (position + 3 < stream.size() && IsSliceCode(stream[position + 3])) {
        // Lies at or after position + 4, or is the stream size when no code follows, so the length
        // below cannot go negative and the last slice runs to the end.
        const size_t next = FindStartCode(stream, position + 4);
        const int row = stream[position + 3];
        // Slice codes reach 175 whatever the picture height; a row below the picture is passed
        // over.
        if (row <= sequence.MacroblocksHigh())
            slices.Decode(stream.subspan(position + 4, next - position - 4), row);
        position = next;
    }
    return position;
}

size_t SkipPicture(std::span<const uint8_t> stream, size_t start) {
    // FindStartCode returns the stream size when it finds nothing, which ends the loop through the
    // position + 3 test.
    size_t position = FindStartCode(stream, start);
    while (position + 3 < stream.size() &&
           (IsSliceCode(stream[position + 3]) || stream[position + 3] == kExtensionStart ||
            stream[position + 3] == kUserData))
        position = FindStartCode(stream, position + 4);
    return position;
}

}  // namespace pqmpeg
