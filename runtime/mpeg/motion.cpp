// Half-sample interpolation of prediction blocks.
#include "mpeg/motion.h"

#include <algorithm>

namespace pqmpeg {

namespace {

// The flags are template parameters, so each of the eight variants runs its loop without testing
// them per sample. A variant with halfX reads one column past the block and one with halfY one row
// below it, so PredictSized must have checked that these lie in the plane.
template <int kSize, bool kAverage, bool halfX, bool halfY>
void PredictInside(const uint8_t* source, int sourceStride, uint8_t* destination, int stride) {
    for (int r = 0; r < kSize; ++r, source += sourceStride, destination += stride) {
        const uint8_t* below = source + sourceStride;
        for (int c = 0; c < kSize; ++c) {
            int value;
            if constexpr (!halfX && !halfY) {
                value = source[c];
            } else if constexpr (halfX && !halfY) {
                // The added 1 rounds halves up: samples 10 and 13 give (10 + 13 + 1) >> 1 = 12.
                value = (source[c] + source[c + 1] + 1) >> 1;
            } else if constexpr (!halfX) {
                value = (source[c] + below[c] + 1) >> 1;
            } else {
                // One rounding for all four samples: 10, 11, 12 and 13 sum to 46, and (46 + 2) >>
                // 2 = 12. Averaging in pairs would round twice and could drift from this result.
                value = (source[c] + source[c + 1] + below[c] + below[c + 1] + 2) >> 2;
            }
            // The destination must already hold the first prediction here. The interpolated value
            // is rounded before this step and the average is rounded up again, so the two steps
            // cannot be merged.
            if constexpr (kAverage) value = (destination[c] + value + 1) >> 1;
            destination[c] = static_cast<uint8_t>(value);
        }
    }
}

// The rare block that reaches outside the plane: every sample position is
// clamped to the plane.
void PredictClamped(const Plane& reference, int x, int y, bool halfX, bool halfY, int size,
                    uint8_t* destination, int stride, bool average) {
    // Clamps each coordinate on its own, so a position past a corner reads the corner sample: in a
    // plane 16 wide, column 20 reads column 15.
    auto at = [&](int sx, int sy) {
        sx = std::clamp(sx, 0, reference.width - 1);
        sy = std::clamp(sy, 0, reference.height - 1);
        return int{reference.Row(sy)[sx]};
    };
    for (int r = 0; r < size; ++r, destination += stride) {
        for (int c = 0; c < size; ++c) {
            // Positions stay plane coordinates until at() has clamped them; a pointer to the
            // block's start could lie outside the plane.
            const int sx = x + c;
            const int sy = y + r;
            int value = at(sx, sy);
            if (halfX && halfY) {
                value = (value + at(sx + 1, sy) + at(sx, sy + 1) + at(sx + 1, sy + 1) + 2) >> 2;
            } else if (halfX) {
                value = (value + at(sx + 1, sy) + 1) >> 1;
            } else if (halfY) {
                value = (value + at(sx, sy + 1) + 1) >> 1;
            }
            if (average) value = (destination[c] + value + 1) >> 1;
            destination[c] = static_cast<uint8_t>(value);
        }
    }
}

template <int kSize>
void PredictSized(const Plane& reference, int x, int y, bool halfX, bool halfY, uint8_t* destination,
                  int stride, bool average) {
    // The extra column or row counts only with its half flag. In a plane 352 wide, a 16-sample
    // block at x = 336 ends at 352 and is inside, but with halfX it needs 353 and takes the
    // clamped path.
    const bool inside = x >= 0 && y >= 0 && x + kSize + (halfX ? 1 : 0) <= reference.width &&
                        y + kSize + (halfY ? 1 : 0) <= reference.height;
    if (!inside) {
        PredictClamped(reference, x, y, halfX, halfY, kSize, destination, stride, average);
        return;
    }
    const uint8_t* source = reference.Row(y) + x;
    // Rows of the reference are taken to lie exactly width samples apart.
    const int s = reference.width;
    // Packs the flags into 0 to 7, in the order of the template arguments: averaging with halfX
    // alone gives 4 + 2 = 6. The default branch is therefore 7.
    switch ((average ? 4 : 0) | (halfX ? 2 : 0) | (halfY ? 1 : 0)) {
        case 0:
            PredictInside<kSize, false, false, false>(source, s, destination, stride);
            break;
        case 1:
            PredictInside<kSize, false, false, true>(source, s, destination, stride);
            break;
        case 2:
            PredictInside<kSize, false, true, false>(source, s, destination, stride);
            break;
        case 3:
            PredictInside<kSize, false, true, true>(source, s, destination, stride);
            break;
        case 4:
            PredictInside<kSize, true, false, false>(source, s, destination, stride);
            break;
        case 5:
            PredictInside<kSize, true, false, true>(source, s, destination, stride);
            break;
        case 6:
            PredictInside<kSize, true, true, false>(source, s, destination, stride);
            break;
        default:
            PredictInside<kSize, true, true, true>(source, s, destination, stride);
            break;
    }
}

}  // namespace

// Any size but 16 is predicted as 8, so callers must pass one of the two.
void Predict(const Plane& reference, int x, int y, bool halfX, bool halfY, int size, uint8_t* destination,
             int stride, bool average) {
    if (size == 16) {
        PredictSized<16>(reference, x, y, halfX, halfY, destination, stride, average);
    } else {
        PredictSized<8>(reference, x, y, halfX, halfY, destination, stride, average);
    }
}

void PredictMacroblock(const Frame& reference, int macroblockX, int macroblockY, int vectorX, int vectorY,
                       const MacroblockTarget& target, bool average) {
    // Shifts of negative vectors round down, which keeps the half-sample
    // flag right; the colour vector is half the luminance one, rounded
    // towards zero.
    Predict(reference.y, macroblockX * 16 + (vectorX >> 1), macroblockY * 16 + (vectorY >> 1),
            (vectorX & 1) != 0, (vectorY & 1) != 0, 16, target.y, target.yStride, average);
    // Division rounds towards zero where a shift would round down. A vector of -3 moves luminance
    // by -2 plus a half, that is -1.5 samples; its colour vector is -3 / 2 = -1, which below
    // becomes -1 plus a half, that is -0.5 colour samples.
    const int chromaX = vectorX / 2;
    const int chromaY = vectorY / 2;
    const int x = macroblockX * 8 + (chromaX >> 1);
    const int y = macroblockY * 8 + (chromaY >> 1);
    Predict(reference.cb, x, y, (chromaX & 1) != 0, (chromaY & 1) != 0, 8, target.cb, target.chromaStride,
            average);
    Predict(reference.cr, x, y, (chromaX & 1) != 0, (chromaY & 1) != 0, 8, target.cr, target.chromaStride,
            average);
}

}  // namespace pqmpeg
