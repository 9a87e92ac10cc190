// The test encoder: headers, macroblock decisions, the forward transform,
// quantisation and the variable-length codes.
#include "mpeg/testing/test_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "mpeg/bit_writer.h"
#include "mpeg/block.h"
#include "mpeg/motion.h"
#include "mpeg/syntax.h"
#include "mpeg/vlc.h"

namespace pqmpeg::testing {

namespace {

// Appends byte by byte: inserting a list into a vector that may be empty
// draws a false overflow warning from the optimiser.
void Append(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) out.push_back(b);
}

// In half samples. The default is the zero vector, and equality serves to test for it and for a
// match with a predictor.
struct Vector {
    int x = 0;
    int y = 0;
    bool operator==(const Vector&) const = default;
};

// A macroblock's samples: 16 x 16 luminance, then 8 x 8 of each colour
// difference.
struct MacroblockSamples {
    uint8_t y[256];
    uint8_t cb[64];
    uint8_t cr[64];
    // Lets the motion code write into this buffer as if it were a frame. The target points into
    // the object and must not outlive it.
    MacroblockTarget Target() { return MacroblockTarget{y, cb, cr, 16, 8}; }
};

// mx and my count macroblocks. Full 16 x 16 areas are read even at the right and bottom edges, so
// the frame must be allocated in whole macroblocks.
void CopyMacroblock(const Frame& frame, int mx, int my, MacroblockSamples& out) {
    for (int r = 0; r < 16; ++r) std::memcpy(out.y + r * 16, frame.y.Row(my * 16 + r) + mx * 16, 16);
    for (int r = 0; r < 8; ++r) {
        std::memcpy(out.cb + r * 8, frame.cb.Row(my * 8 + r) + mx * 8, 8);
        std::memcpy(out.cr + r * 8, frame.cr.Row(my * 8 + r) + mx * 8, 8);
    }
}

int LumaSad(const MacroblockSamples& a, const MacroblockSamples& b) {
    int sad = 0;
    for (int i = 0; i < 256; ++i) sad += std::abs(a.y[i] - b.y[i]);
    return sad;
}

// The block (0-3 luminance, 4 Cb, 5 Cr) of a macroblock as 64 numbers.
void BlockOf(const MacroblockSamples& m, int block, int out[64]) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            if (block < 4) {
                // For block 3 the first sample is at (8 + 0) * 16 + 8 = 136, row 8 and column 8 of
                // the macroblock.
                out[r * 8 + c] = m.y[((block >> 1) * 8 + r) * 16 + (block & 1) * 8 + c];
            } else {
                out[r * 8 + c] = (block == 4 ? m.cb : m.cr)[r * 8 + c];
            }
        }
}

// What the encoder decided for one macroblock. Decide fills in the mode, vectors and quantiser,
// Quantise the pattern and levels; PutMacroblock and Reconstruct then read the same values, which
// keeps the stream and the reconstruction in step.
struct Macroblock {
    bool intra = false;
    int directions = 0;  // kMbForward | kMbBackward for inter macroblocks
    Vector forward, backward;
    int quantScale = 0;
    int pattern = 0;
    // Writing and reconstructing both go through kZigzag to visit these in scan order.
    int levels[6][64] = {};  // in block order; intra DC as its level 0-255
};

// Encodes one picture and at the same time builds the frame a decoder would get from it. For each
// macroblock EncodeSlice runs Decide, Predict, Quantise, then PutMacroblock unless it is skipped,
// then Reconstruct. Later pictures predict from recon_, so any difference from the decoder's
// arithmetic or state would spread from picture to picture.
class PictureEncoder {
public:
    PictureEncoder(const SequenceHeader& sequence, const EncoderOptions& options, int type, int fCode,
                   const Frame& source, Frame& recon, const Frame* forward, const Frame* backward)
        : sequence_(sequence),
          options_(options),
          type_(type),
          fCode_(fCode),
          source_(source),
          recon_(recon),
          forward_(forward),
          backward_(backward),
          wide_(sequence.MacroblocksWide()),
          count_(sequence.MacroblocksWide() * sequence.MacroblocksHigh()) {}

    void Encode(BitWriter& writer);
    void EncodeSlice(BitWriter& writer, int sliceStart, int sliceEnd);

private:
    Vector Search(const Frame& reference, int mx, int my, const MacroblockSamples& source,
                  int* bestSad) const;
    Macroblock Decide(int address, int sliceQuant);
    void Quantise(Macroblock& mb, const MacroblockSamples& source, const MacroblockSamples& prediction) const;
    void Reconstruct(const Macroblock& mb, int address, const MacroblockSamples& prediction);
    void PutVector(BitWriter& writer, int component, int& predictor) const;
    void PutMacroblock(BitWriter& writer, const Macroblock& mb, int increment, bool quantChanged);
    void Predict(const Macroblock& mb, int mx, int my, MacroblockSamples& out) const;

    const SequenceHeader& sequence_;
    const EncoderOptions& options_;
    const int type_;
    const int fCode_;
    const Frame& source_;
    Frame& recon_;
    const Frame* forward_;
    const Frame* backward_;
    const int wide_;
    const int count_;

    // These and the vector predictors mirror the decoder's state and must be reset at the same
    // points: slice start, intra and non-intra macroblocks, skipped ones.
    int dcPredictor_[3] = {1024, 1024, 1024};
    Vector forwardPredictor_, backwardPredictor_;
};

// Tries each whole-sample vector within the range, then the eight half-sample neighbours of the
// best. The zero vector lies inside the frame, so a range of 0 or more yields a match; -1 in
// bestSad means none so far.
Vector PictureEncoder::Search(const Frame& reference, int mx, int my, const MacroblockSamples& source,
                              int* bestSad) const {
    const int range = options_.searchRange;
    const int limit = 16 * (1 << (fCode_ - 1)) - 1;  // the largest vector the code can carry, in half samples
    Vector best;
    *bestSad = -1;
    MacroblockSamples candidate;
    auto tryVector = [&](Vector v) {
        // The shift rounds down, also for negative vectors: -3 half samples become -2 whole ones
        // plus a half-sample step, which is -1.5.
        const int x = mx * 16 + (v.x >> 1);
        const int y = my * 16 + (v.y >> 1);
        // A half-sample position interpolates with one more column or row, so the odd bit extends
        // the area that must lie inside the reference.
        if (x < 0 || y < 0 || x + 16 + (v.x & 1) > reference.y.width ||
            y + 16 + (v.y & 1) > reference.y.height)
            return;
        if (std::abs(v.x) > limit || std::abs(v.y) > limit) return;
        ::pqmpeg::Predict(reference.y, x, y, (v.x & 1) != 0, (v.y & 1) != 0, 16, candidate.y, 16, false);
        const int sad = LumaSad(source, candidate);
        // On a tie the earlier candidate stays, which keeps the result deterministic.
        if (*bestSad < 0 || sad < *bestSad) {
            *bestSad = sad;
            best = v;
        }
    };
    // Offsets are doubled because vectors count half samples.
    for (int dy = -range; dy <= range; ++dy)
        for (int dx = -range; dx <= range; ++dx) tryVector(Vector{dx * 2, dy * 2});
    // A copy, because best moves during the refinement while the eight neighbours must stay
    // centred on the same vector.
    const Vector whole = best;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0) tryVector(Vector{whole.x + dx, whole.y + dy});
    return best;
}

// Forward first, then backward with filled set, as in the decoder. For an intra macroblock, which
// has no directions, out would stay unset.
void PictureEncoder::Predict(const Macroblock& mb, int mx, int my, MacroblockSamples& out) const {
    bool filled = false;
    if (mb.directions & kMbForward) {
        PredictMacroblock(*forward_, mx, my, mb.forward.x, mb.forward.y, out.Target(), false);
        filled = true;
    }
    if (mb.directions & kMbBackward)
        PredictMacroblock(*backward_, mx, my, mb.backward.x, mb.backward.y, out.Target(), filled);
}

// Chooses quantiser, intra or inter, and direction for one macroblock, but computes no levels.
// sliceQuant is the scale in force at this point of the slice, not necessarily the one from the
// options.
Macroblock PictureEncoder::Decide(int address, int sliceQuant) {
    const int mx = address % wide_;
    const int my = address / wide_;
    MacroblockSamples source;
    CopyMacroblock(source_, mx, my, source);
    Macroblock mb;
    mb.quantScale = sliceQuant;
    // Changes the scale at every fifth macroblock, by -2, 0 and +2 in turn: addresses 2, 7 and 12
    // with a scale of 8 get 6, 8 and 10. The clamp keeps it within 5 bits and away from 0, which
    // the decoder refuses.
    if (options_.varyQuant && address % 5 == 2)
        mb.quantScale = std::clamp(sliceQuant + (address / 5) % 3 * 2 - 2, 1, 31);
    if (type_ == kIntraPicture) {
        mb.intra = true;
    } else {
        // Intra when no prediction comes near the block's own spread.
        int mean = 0;
        for (uint8_t s : source.y) mean += s;
        mean /= 256;
        int spread = 0;
        // The sum of distances from the mean, in the same units as the SAD, so the two can be
        // compared directly.
        for (uint8_t s : source.y) spread += std::abs(s - mean);
        int forwardSad = 0;
        mb.forward = Search(*forward_, mx, my, source, &forwardSad);
        int bestSad = forwardSad;
        mb.directions = kMbForward;
        if (type_ == kBidirectionalPicture) {
            int backwardSad = 0;
            mb.backward = Search(*backward_, mx, my, source, &backwardSad);
            // Strictly smaller, so forward wins a tie.
            if (backwardSad < bestSad) {
                bestSad = backwardSad;
                mb.directions = kMbBackward;
            }
            // Combines the best vector of each direction; the pair is not searched jointly.
            Macroblock both = mb;
            both.directions = kMbForward | kMbBackward;
            MacroblockSamples prediction;
            Predict(both, mx, my, prediction);
            const int bothSad = LumaSad(source, prediction);
            if (bothSad < bestSad) {
                bestSad = bothSad;
                mb.directions = both.directions;
            }
        }
        // The margin favours inter coding: with a spread of 500, a best SAD of 2400 stays inter
        // and 2600 turns intra.
        if (bestSad > spread + 2000) mb.intra = true;
    }
    if (mb.intra) mb.directions = 0;
    return mb;
}

// Transforms the source, or its difference from the prediction, and sets the pattern bits. For an
// intra macroblock the prediction is never read, so the caller may leave it unset.
void PictureEncoder::Quantise(Macroblock& mb, const MacroblockSamples& source,
                              const MacroblockSamples& prediction) const {
    mb.pattern = 0;
    for (int block = 0; block < 6; ++block) {
        int samples[64];
        BlockOf(source, block, samples);
        if (!mb.intra) {
            int predicted[64];
            BlockOf(prediction, block, predicted);
            for (int i = 0; i < 64; ++i) samples[i] -= predicted[i];
        }
        double coefficients[64];
        ForwardDct(samples, coefficients);
        int* levels = mb.levels[block];
        bool any = false;
        for (int i = 0; i < 64; ++i) {
            const double c = coefficients[i];
            int level;
            if (mb.intra && i == 0) {
                // The DC step is always 8. A coefficient of 1030 gives 128.75 and so level 129;
                // the clamp fits the 8 bits of an intra DC level.
                level = std::clamp(static_cast<int>(std::lround(c / 8)), 0, 255);
            } else if (mb.intra) {
                // Intra levels are rounded to the nearest. With scale 8 and weight 16 the step is
                // 16, so a coefficient of 120 gives 7.5 and level 8.
                level = static_cast<int>(
                    std::lround(c * 8 / (mb.quantScale * sequence_.intraMatrix[static_cast<size_t>(i)])));
            } else {
                // Non-intra levels are cut towards zero: the same 120 gives 7, and anything below
                // one step vanishes, which leaves more blocks uncoded.
                level = static_cast<int>(c * 8 /
                                         (mb.quantScale * sequence_.nonIntraMatrix[static_cast<size_t>(i)]));
            }
            // An escape code carries levels only up to this magnitude.
            if (!(mb.intra && i == 0)) level = std::clamp(level, -255, 255);
            levels[i] = level;
            if (level != 0 && !(mb.intra && i == 0)) any = true;
        }
        // Intra blocks are coded even when flat, since the decoder expects all six. A non-intra
        // block needs at least one level, because an empty one cannot be written.
        if (mb.intra || any) mb.pattern |= 32 >> block;
    }
}

// Repeats the decoder's dequantisation and transform calls on the chosen levels, including its
// shortcuts for DC-only blocks, so that recon_ holds the samples the decoder will produce.
void PictureEncoder::Reconstruct(const Macroblock& mb, int address, const MacroblockSamples& prediction) {
    const int mx = address % wide_;
    const int my = address / wide_;
    for (int block = 0; block < 6; ++block) {
        uint8_t* destination;
        int stride;
        const uint8_t* predicted;
        int predictedStride;
        if (block < 4) {
            destination = recon_.y.Row(my * 16 + (block >> 1) * 8) + mx * 16 + (block & 1) * 8;
            stride = recon_.y.width;
            predicted = prediction.y + (block >> 1) * 8 * 16 + (block & 1) * 8;
            predictedStride = 16;
        } else {
            Plane& plane = block == 4 ? recon_.cb : recon_.cr;
            destination = plane.Row(my * 8) + mx * 8;
            stride = plane.width;
            predicted = block == 4 ? prediction.cb : prediction.cr;
            predictedStride = 8;
        }
        // Comes before the pattern test, since an uncoded block consists of its prediction alone,
        // and before the Add calls, which work on the samples in place.
        if (!mb.intra)
            for (int r = 0; r < 8; ++r)
                std::memcpy(destination + r * stride, predicted + r * predictedStride, 8);
        if (!(mb.pattern & (32 >> block))) continue;
        int16_t coefficients[64] = {};
        int last = 0;
        // Goes in scan order so that last ends up as the scan index of the final nonzero level, as
        // the decoder counts it.
        for (int i = 0; i < 64; ++i) {
            const int position = kZigzag[static_cast<size_t>(i)];
            const int level = mb.levels[block][position];
            if (mb.intra && position == 0) {
                coefficients[0] = static_cast<int16_t>(level * 8);
                // Leaves last at 0: for an intra block only coefficients after the DC count.
                continue;
            }
            if (level == 0) continue;
            coefficients[position] = static_cast<int16_t>(
                mb.intra
                    ? DequantIntra(level, mb.quantScale, sequence_.intraMatrix[static_cast<size_t>(position)])
                    : DequantNonIntra(level, mb.quantScale,
                                      sequence_.nonIntraMatrix[static_cast<size_t>(position)]));
            last = i;
        }
        if (mb.intra) {
            if (last == 0) {
                DcPut(coefficients[0], destination, stride);
            } else {
                IdctPut(coefficients, destination, stride);
            }
        } else if (last == 0) {
            // A set pattern bit guarantees a nonzero level, so 0 here means the only one is at
            // index 0.
            DcAdd(coefficients[0], destination, stride);
        } else {
            IdctAdd(coefficients, destination, stride);
        }
    }
}

// The inverse of DecodeVector. With fCode 2, f is 2: going from predictor 30 to -28 is -58, which
// wraps to 6; the magnitude 6 gives code 5 / 2 + 1 = 3 and residual 5 % 2 = 1. The decoder reaches
// 36 from these and wraps it back to -28.
void PictureEncoder::PutVector(BitWriter& writer, int component, int& predictor) const {
    const int f = 1 << (fCode_ - 1);
    int delta = component - predictor;
    if (delta > 16 * f - 1) delta -= 32 * f;
    if (delta < -16 * f) delta += 32 * f;
    // Set before the early return, and to the full component, not the wrapped difference.
    predictor = component;
    if (delta == 0) {
        writer.PutCode(CodeOf(MotionCodes(), 0));
        return;
    }
    const int magnitude = std::abs(delta);
    const int code = (magnitude - 1) / f + 1;
    writer.PutCode(CodeOf(MotionCodes(), delta < 0 ? -code : code));
    // With f equal to 1 the decoder reads no residual bits, so none may be written.
    if (f > 1) writer.Put(static_cast<uint32_t>((magnitude - 1) % f), fCode_ - 1);
}

// Writes one macroblock in exactly the order DecodeMacroblock reads it and updates the predictors
// as the decoder will. increment is the distance from the last macroblock written, so it must be
// at least 1.
void PictureEncoder::PutMacroblock(BitWriter& writer, const Macroblock& mb, int increment,
                                   bool quantChanged) {
    // The largest increment with a code of its own is 33. A distance of 40 becomes one escape and
    // 7, and 66 one escape and 33.
    while (increment > 33) {
        writer.PutCode(CodeOf(AddressIncrementCodes(), kMbaEscape));
        increment -= 33;
    }
    writer.PutCode(CodeOf(AddressIncrementCodes(), increment));
    int flags = mb.intra ? kMbIntra : mb.directions;
    // Intra macroblocks get no pattern flag: the decoder takes all six blocks as coded.
    if (!mb.intra && mb.pattern != 0) flags |= kMbPattern;
    if (quantChanged) flags |= kMbQuant;
    // A P macroblock with a zero vector and coded blocks needs no vector.
    if (type_ == kPredictedPicture && !mb.intra && mb.forward == Vector{} && mb.pattern != 0)
        flags &= ~kMbForward;
    writer.PutCode(CodeOf(MacroblockTypeCodes(type_), flags));
    if (quantChanged) writer.Put(static_cast<uint32_t>(mb.quantScale), 5);
    // Tests flags, not mb.directions, because the forward flag may have been dropped just above.
    if (flags & kMbForward) {
        PutVector(writer, mb.forward.x, forwardPredictor_.x);
        PutVector(writer, mb.forward.y, forwardPredictor_.y);
    }
    if (flags & kMbBackward) {
        PutVector(writer, mb.backward.x, backwardPredictor_.x);
        PutVector(writer, mb.backward.y, backwardPredictor_.y);
    }
    if (mb.intra) {
        forwardPredictor_ = {};
        backwardPredictor_ = {};
    } else {
        for (int& p : dcPredictor_) p = 1024;
        // The decoder restarts vector prediction when a P macroblock comes without a vector, so
        // the encoder must too.
        if (type_ == kPredictedPicture && !(flags & kMbForward)) forwardPredictor_ = {};
        if (flags & kMbPattern) writer.PutCode(CodeOf(BlockPatternCodes(), mb.pattern));
    }
    for (int block = 0; block < 6; ++block) {
        if (!(mb.pattern & (32 >> block))) continue;
        const int* levels = mb.levels[block];
        int start = 0;
        if (mb.intra) {
            const int component = block < 4 ? 0 : block - 3;
            // Differences are in level units: the first intra level of a slice, say 130, is
            // compared with 1024 / 8 = 128 and coded as 2.
            const int difference = levels[0] - dcPredictor_[component] / 8;
            dcPredictor_[component] = levels[0] * 8;
            PutDcDifference(writer, component == 0, difference);
            // The DC is already written, so the scan goes on at index 1.
            start = 1;
        }
        int run = 0;
        // The first coefficient of a non-intra block has its own code table. Intra blocks begin
        // with the DC and use the other table throughout.
        bool first = !mb.intra;
        for (int i = start; i < 64; ++i) {
            // Zeros are only counted until a level follows: 5, 0, 0, -1 is written as run 0 level
            // 5, then run 2 level -1. Zeros after the last level are covered by the end of block.
            const int level = levels[kZigzag[static_cast<size_t>(i)]];
            if (level == 0) {
                ++run;
                continue;
            }
            PutCoefficient(writer, first, run, level);
            first = false;
            run = 0;
        }
        writer.PutCode("10");  // end of block
    }
}

void PictureEncoder::Encode(BitWriter& writer) {
    // With 0 or less, each macroblock row becomes one slice.
    const int perSlice = options_.macroblocksPerSlice > 0 ? options_.macroblocksPerSlice : wide_;
    for (int sliceStart = 0; sliceStart < count_;) {
        // A slice of a row per row, or a run of macroblocks across rows.
        const int sliceEnd = options_.macroblocksPerSlice > 0
                                 ? std::min(sliceStart + perSlice, count_)
                                 : std::min((sliceStart / wide_ + 1) * wide_, count_);
        EncodeSlice(writer, sliceStart, sliceEnd);
        sliceStart = sliceEnd;
    }
}

// Codes the macroblocks from sliceStart up to but not including sliceEnd, which may lie in a later
// row.
void PictureEncoder::EncodeSlice(BitWriter& writer, int sliceStart, int sliceEnd) {
    {
        const int row = sliceStart / wide_;
        // Slice codes count rows from 1.
        writer.StartCode(static_cast<uint8_t>(row + 1));
        writer.Put(static_cast<uint32_t>(options_.quantScale), 5);
        writer.PutBit(false);  // no extra information
        int sliceQuant = options_.quantScale;
        for (int& p : dcPredictor_) p = 1024;
        forwardPredictor_ = {};
        backwardPredictor_ = {};
        // The decoder starts from the same place, one before the row. With 22 per row, a slice
        // starting at 30 is in row 1, so this is 21 and the first increment is 9.
        int previousAddress = row * wide_ - 1;
        Macroblock previous;
        bool previousCoded = false;
        for (int address = sliceStart; address < sliceEnd; ++address) {
            Macroblock mb = Decide(address, sliceQuant);
            MacroblockSamples source;
            MacroblockSamples prediction;
            CopyMacroblock(source_, address % wide_, address / wide_, source);
            // Must precede Quantise, which codes the difference from this prediction.
            if (!mb.intra) Predict(mb, address % wide_, address / wide_, prediction);
            Quantise(mb, source, prediction);
            // The first macroblock gives the slice its position. The last must be written because
            // skipped ones show only through the increment of a coded one after them.
            const bool edge = address == sliceStart || address == sliceEnd - 1;
            bool skip = false;
            if (!mb.intra && mb.pattern == 0 && !edge) {
                if (type_ == kPredictedPicture) {
                    // The decoder predicts a skipped P macroblock with a zero vector, so no other
                    // vector can be skipped.
                    skip = mb.forward == Vector{};
                } else {
                    // A skipped B macroblock repeats the one before it.
                    skip = previousCoded && !previous.intra && previous.directions == mb.directions &&
                           (!(mb.directions & kMbForward) || mb.forward == forwardPredictor_) &&
                           (!(mb.directions & kMbBackward) || mb.backward == backwardPredictor_);
                }
            }
            if (skip) {
                // The same changes of state as in PredictSkipped; without them the next difference
                // would be coded against the wrong predictor.
                for (int& p : dcPredictor_) p = 1024;
                if (type_ == kPredictedPicture) forwardPredictor_ = {};
                // The pattern is 0 here, so this only copies the prediction. Later pictures still
                // need those samples.
                Reconstruct(mb, address, prediction);
                continue;
            }
            // A macroblock without coded blocks has no use for a quantiser, so a change is not
            // written for it.
            const bool quantChanged = (mb.intra || mb.pattern != 0) && mb.quantScale != sliceQuant;
            if (!quantChanged) {
                if (mb.quantScale != sliceQuant) {
                    mb.quantScale = sliceQuant;  // nothing coded: the quantiser played no part
                }
            } else {
                // The decoder keeps a new scale for the rest of the slice, so later macroblocks
                // must be compared with this one.
                sliceQuant = mb.quantScale;
            }
            // The distance covers the skipped ones: after three skipped macroblocks it is 4.
            PutMacroblock(writer, mb, address - previousAddress, quantChanged);
            Reconstruct(mb, address, prediction);
            previousAddress = address;
            previous = mb;
            previousCoded = true;
        }
    }
}

// Fields follow the order in which ParseSequenceHeader reads them.
void PutSequenceHeader(BitWriter& writer, const SequenceHeader& sequence, bool loadMatrices) {
    writer.StartCode(kSequenceHeaderCode);
    writer.Put(static_cast<uint32_t>(sequence.width), 12);
    writer.Put(static_cast<uint32_t>(sequence.height), 12);
    writer.Put(1, 4);  // square pixels
    writer.Put(static_cast<uint32_t>(sequence.rateCode), 4);
    writer.Put(0x3FFFF, 18);  // variable bit rate
    writer.PutBit(true);
    writer.Put(20, 10);
    writer.PutBit(false);
    for (const auto* matrix : {&sequence.intraMatrix, &sequence.nonIntraMatrix}) {
        // Without loading, the decoder uses its default matrices, so sequence must then hold the
        // defaults too, or the two sides would dequantise differently.
        writer.PutBit(loadMatrices);
        if (loadMatrices)
            for (int i = 0; i < 64; ++i) writer.Put((*matrix)[kZigzag[static_cast<size_t>(i)]], 8);
    }
}

// Packs of one video packet each, with an audio packet whose bytes look
// like start codes and a padding packet now and then.
std::vector<uint8_t> WrapInSystemStream(const std::vector<uint8_t>& video) {
    std::vector<uint8_t> out;
    // Lengths are written high byte first.
    auto put16 = [&](size_t value) {
        out.push_back(static_cast<uint8_t>(value >> 8));
        out.push_back(static_cast<uint8_t>(value));
    };
    auto packHeader = [&] { Append(out, {0, 0, 1, 0xBA, 0x21, 0x00, 0x01, 0x00, 0x01, 0x80, 0x00, 0x03}); };
    packHeader();
    Append(out, {0, 0, 1, 0xBB});
    // Packet lengths count the bytes after the length field, here the six appended next.
    put16(6);
    Append(out, {0x80, 0x00, 0x03, 0x04, 0xE1, 0xFF});
    constexpr size_t kChunk = 1500;
    for (size_t at = 0, packet = 0; at < video.size(); at += kChunk, ++packet) {
        if (packet > 0) packHeader();
        const size_t length = std::min(kChunk, video.size() - at);
        Append(out, {0, 0, 1, 0xE0});
        if (packet == 0) {
            // The length includes the header bytes before the payload, 2 of stuffing and 5 of time
            // stamp: a full chunk gives 1507.
            put16(length + 2 + 5);
            Append(out, {0xFF, 0xFF});                    // stuffing
            Append(out, {0x21, 0x00, 0x01, 0x00, 0x01});  // time stamp
        } else {
            // Two bytes of buffer size and one marker byte precede the payload.
            put16(length + 3);
            Append(out, {0x40 | 0x20, 0x10});  // buffer size
            out.push_back(0x0F);               // no time stamp
        }
        // Chunks are cut without regard to content, so a start code may be split between two
        // packets and becomes whole only after joining.
        out.insert(out.end(), video.begin() + static_cast<std::ptrdiff_t>(at),
                   video.begin() + static_cast<std::ptrdiff_t>(at + length));
        if (packet % 2 == 0) {
            Append(out, {0, 0, 1, 0xC0});
            put16(9);
            // Nine bytes with two start code prefixes inside. A reader that steps by packet length
            // passes over them, while one that scans for prefixes would be misled.
            Append(out, {0x0F, 0x00, 0x00, 0x01, 0xB3, 0x00, 0x00, 0x01, 0x00});
        } else {
            Append(out, {0, 0, 1, 0xBE});
            put16(4);
            Append(out, {0xFF, 0xFF, 0xFF, 0xFF});
        }
    }
    Append(out, {0, 0, 1, 0xB9});
    return out;
}

}  // namespace

// Assigns a type to each picture, then codes them in the order a decoder needs, references before
// the B pictures that use them. The reconstructed frames stay in display order. Neither pictures
// nor the group pattern may be empty, since the first type is set directly and the pattern is
// indexed modulo its length.
EncodedVideo Encode(const std::vector<Frame>& pictures, int width, int height,
                    const EncoderOptions& options) {
    SequenceHeader sequence;
    sequence.width = width;
    sequence.height = height;
    sequence.rateCode = options.rateCode;
    sequence.intraMatrix = kDefaultIntraMatrix;
    sequence.nonIntraMatrix = kDefaultNonIntraMatrix;
    if (options.loadMatrices) {
        for (size_t i = 0; i < 64; ++i) {
            // Weights differ by position so that a mix-up of scan and block order shows. They
            // range from 8 to 49 here and from 12 to 31 below, never the 0 that the parser
            // refuses.
            sequence.intraMatrix[i] = static_cast<uint8_t>(i == 0 ? 8 : 10 + (i * 7) % 40);
            sequence.nonIntraMatrix[i] = static_cast<uint8_t>(12 + (i * 5) % 20);
        }
    }
    const int count = static_cast<int>(pictures.size());
    std::vector<char> types(pictures.size());
    for (int i = 0; i < count; ++i)
        types[static_cast<size_t>(i)] =
            options.groupPattern[static_cast<size_t>(i) % options.groupPattern.size()];
    // The first picture has nothing to predict from, whatever the pattern says.
    types[0] = 'I';
    // B pictures at the end have no later reference, so IBBPBB becomes IBBPPP.
    for (int i = count - 1; i > 0 && types[static_cast<size_t>(i)] == 'B'; --i)
        types[static_cast<size_t>(i)] = 'P';
    // The smallest f code that covers the search range plus the half-sample step: a range of 7
    // needs 15 half samples and fits code 1, a range of 8 needs 17 and takes code 2.
    int fCode = 1;
    while (16 * (1 << (fCode - 1)) - 1 < 2 * options.searchRange + 1) ++fCode;

    EncodedVideo result;
    // Sized once before coding starts, because the encoders are given pointers into this vector.
    result.reconstructed.resize(pictures.size());
    for (Frame& frame : result.reconstructed)
        frame.Allocate(sequence.MacroblocksWide(), sequence.MacroblocksHigh());

    BitWriter writer;
    int groupFirst = 0;
    // Codes the picture at a display index. Its references must already be reconstructed, which
    // the order of calls below ensures.
    auto encodePicture = [&](int index) {
        const char kind = types[static_cast<size_t>(index)];
        const int type =
            kind == 'I' ? kIntraPicture : (kind == 'P' ? kPredictedPicture : kBidirectionalPicture);
        // The references: the nearest I or P pictures before and after.
        const Frame* forward = nullptr;
        const Frame* backward = nullptr;
        for (int i = index - 1; i >= 0; --i)
            if (types[static_cast<size_t>(i)] != 'B') {
                forward = &result.reconstructed[static_cast<size_t>(i)];
                break;
            }
        if (type == kBidirectionalPicture)
            for (int i = index + 1; i < count; ++i)
                if (types[static_cast<size_t>(i)] != 'B') {
                    backward = &result.reconstructed[static_cast<size_t>(i)];
                    break;
                }
        writer.StartCode(kPictureStart);
        // The position in display order within the group, modulo 1024.
        writer.Put(static_cast<uint32_t>(index - groupFirst) & 0x3FF, 10);
        writer.Put(static_cast<uint32_t>(type), 3);
        writer.Put(0xFFFF, 16);
        // The f code fields must match the type, since the parser reads them only for P and B
        // pictures. Both directions use the same code.
        if (type != kIntraPicture) {
            writer.PutBit(false);
            writer.Put(static_cast<uint32_t>(fCode), 3);
        }
        if (type == kBidirectionalPicture) {
            writer.PutBit(false);
            writer.Put(static_cast<uint32_t>(fCode), 3);
        }
        writer.PutBit(false);  // no extra information
        PictureEncoder encoder(sequence, options, type, fCode, pictures[static_cast<size_t>(index)],
                               result.reconstructed[static_cast<size_t>(index)], forward, backward);
        encoder.Encode(writer);
    };

    int previousReference = -1;
    for (int index = 0; index < count; ++index) {
        // Passed over here and coded right after the next reference: I B B P goes out as pictures
        // 0, 3, 1, 2.
        if (types[static_cast<size_t>(index)] == 'B') continue;
        if (types[static_cast<size_t>(index)] == 'I') {
            // The B pictures between the last reference and this I picture
            // are coded after it, in its group, which is then open.
            groupFirst = previousReference + 1;
            const bool closed = groupFirst == index;
            PutSequenceHeader(writer, sequence, options.loadMatrices);
            writer.StartCode(kGroupStart);
            writer.Put(0, 25);  // time code
            writer.PutBit(closed);
            writer.PutBit(false);  // no broken link
        }
        encodePicture(index);
        // Runs before previousReference moves on, since it needs the old value to find the B
        // pictures in between.
        for (int b = previousReference + 1; b < index; ++b) encodePicture(b);
        previousReference = index;
    }
    writer.StartCode(kSequenceEnd);
    result.bytes = writer.Take();
    if (options.systemLayer) result.bytes = WrapInSystemStream(result.bytes);
    return result;
}

// Draws a gradient, a moving square and a patch of noise, which depend only on the arguments, so
// each call with the same ones gives the same picture. The whole allocated area is filled,
// including the part beyond width and height.
Frame MakeTestPicture(int width, int height, int index) {
    Frame frame;
    frame.Allocate((width + 15) / 16, (height + 15) / 16);
    // The square moves 1.5 samples right and 1 down per picture, so motion
    // vectors need half samples.
    const int squareX = 4 + index * 3 / 2;
    const int squareY = 4 + index;
    // Seeded by the index, so the patch differs between pictures and motion search finds no good
    // match for it. Unsigned arithmetic wraps, as the generator needs.
    uint32_t noise = 12345u + static_cast<uint32_t>(index) * 7919u;
    for (int y = 0; y < frame.y.height; ++y)
        for (int x = 0; x < frame.y.width; ++x) {
            int value = 40 + (x * 2 + y + index * 3) % 150;
            if (x >= squareX && x < squareX + 12 && y >= squareY && y < squareY + 10)
                value = 230 - (x - squareX) * 4;
            // An 8 x 8 area that ends 8 samples short of the right and bottom edges. It is drawn
            // last and covers the square where they meet.
            if (x >= width - 16 && x < width - 8 && y >= height - 16 && y < height - 8) {
                noise = noise * 1103515245u + 12345u;
                value = static_cast<int>((noise >> 16) % 220) + 16;
            }
            frame.y.Row(y)[x] = static_cast<uint8_t>(value);
        }
    for (int y = 0; y < frame.cb.height; ++y)
        for (int x = 0; x < frame.cb.width; ++x) {
            frame.cb.Row(y)[x] = static_cast<uint8_t>(96 + (x * 3 + y + index) % 64);
            frame.cr.Row(y)[x] =
                static_cast<uint8_t>(70 + (x / 8 % 4) * 35 + (y > frame.cr.height / 2 ? 10 : 0));
        }
    return frame;
}

std::vector<Frame> MakeTestPictures(int width, int height, int count) {
    std::vector<Frame> pictures;
    for (int i = 0; i < count; ++i) pictures.push_back(MakeTestPicture(width, height, i));
    return pictures;
}

// Pools the squared errors of all three planes into one figure, so luminance, with about four
// times the samples of each colour plane, weighs most. Only the visible width and height count,
// not the padding up to whole macroblocks.
double Psnr(const Frame& a, const Frame& b, int width, int height) {
    double squared = 0;
    long samples = 0;
    auto add = [&](const Plane& pa, const Plane& pb, int w, int h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double d = pa.Row(y)[x] - pb.Row(y)[x];
                squared += d * d;
                ++samples;
            }
    };
    add(a.y, b.y, width, height);
    // Colour planes are half size, rounded up: a width of 35 has 18 colour samples.
    add(a.cb, b.cb, (width + 1) / 2, (height + 1) / 2);
    add(a.cr, b.cr, (width + 1) / 2, (height + 1) / 2);
    // Identical pictures would divide by zero, so they get a fixed value. A mean squared error of
    // 1 gives about 48.1.
    if (squared == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 * static_cast<double>(samples) / squared);
}

bool SamePicture(const Frame& a, const Frame& b, int width, int height) {
    // Comparing doubles exactly works here because Psnr returns this very constant when no visible
    // sample differs.
    return Psnr(a, b, width, height) == 99;
}

}  // namespace pqmpeg::testing
