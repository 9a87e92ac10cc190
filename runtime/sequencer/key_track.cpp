// Interpolation between keys: step, linear, and a cubic Hermite curve whose
// tangents come from the neighbouring keys (scaled for uneven spacing), so
// the curve passes through every key.
#include "sequencer/key_track.h"

#include <algorithm>

namespace pqseq {
namespace {

// The slope between the two neighbours, times the length of the segment being drawn. With keys at
// 0, 10 and 30 holding 0, 10 and 50, the middle slope is 50 / 30; the tangent is 16.7 for the
// segment of 10 frames and 33.3 for that of 20. At either end the key itself stands in for the
// missing neighbour.
float Tangent(const std::vector<Key>& keys, size_t at, size_t component, float span) {
    const size_t before = at > 0 ? at - 1 : at;
    const size_t after = at + 1 < keys.size() ? at + 1 : at;
    const float dt = keys[after].time - keys[before].time;
    if (dt <= 0) return 0;
    return (keys[after].value[component] - keys[before].value[component]) / dt * span;
}

}  // namespace

// At most 4, the size of a key's value array, so copies of this many floats fit it.
int32_t ValueCount(int32_t valueKind) {
    switch (valueKind) {
        case kKfValueVector: return 3;
        case kKfValueColor: return 4;
        default: return 1;
    }
}

bool IsValueKind(int32_t valueKind) {
    return valueKind == kKfValueInteger || valueKind == kKfValueFloat || valueKind == kKfValueVector ||
           valueKind == kKfValueColor;
}

void KeyTrack::Add(const Key& key) {
    // Finds the first key not earlier than the new one, which is also where an equal time would
    // be. ValueAt relies on the strict order this keeps.
    auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Key& k, float time) { return k.time < time; });
    if (at != keys.end() && at->time == key.time) {
        *at = key;
    } else {
        keys.insert(at, key);
    }
}

bool KeyTrack::ValueAt(float time, std::array<float, 4>& value) const {
    if (keys.empty()) return false;
    if (time <= keys.front().time) {
        value = keys.front().value;
        return true;
    }
    if (time >= keys.back().time) {
        value = keys.back().value;
        return true;
    }
    // keys[next - 1].time < time < keys[next].time
    const size_t next = static_cast<size_t>(
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; }) -
        keys.begin());
    // The end checks above leave next between 1 and the last index, so both keys exist and span is
    // above zero.
    const Key& a = keys[next - 1];
    const Key& b = keys[next];
    if (interpolation == kKfStep) {
        value = a.value;
        return true;
    }
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    for (size_t c = 0; c < 4; ++c) {
        if (interpolation == kKfSpline) {
            const float s2 = s * s;
            const float s3 = s2 * s;
            // At s = 0 only a counts and at s = 1 only b. Halfway the weights are 0.5, 0.125, 0.5
            // and -0.125.
            value[c] = (2 * s3 - 3 * s2 + 1) * a.value[c] + (s3 - 2 * s2 + s) * Tangent(keys, next - 1, c, span) +
                       (-2 * s3 + 3 * s2) * b.value[c] + (s3 - s2) * Tangent(keys, next, c, span);
        } else {
            value[c] = a.value[c] + (b.value[c] - a.value[c]) * s;
        }
    }
    return true;
}

}  // namespace pqseq
