// Script floats turned into the engine's integers: rounded to the nearest
// integer with ties to even, saturated at the ends of the 32-bit range, NaN
// as 0, so no script value reaches an undefined conversion.
#ifndef ORBELIN_PLUGINS_PQ3D_SCRIPT_NUMBERS_H
#define ORBELIN_PLUGINS_PQ3D_SCRIPT_NUMBERS_H

#include <cmath>
#include <cstdint>
#include <limits>

namespace pq3d {

inline int32_t RoundedInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::nearbyint(value));
}

}  // namespace pq3d

#endif
