// A key track's keys and how a value between them is found: pure
// arithmetic, tested without objects.
#ifndef ORBELIN_RUNTIME_SEQUENCER_KEY_TRACK_H
#define ORBELIN_RUNTIME_SEQUENCER_KEY_TRACK_H

#include <array>
#include <cstdint>
#include <vector>

#include "sequencer/sequencer.h"

namespace pqseq {

struct Key {
    float time = 0;  // frames
    std::array<float, 4> value{};
};

struct KeyTrack {
    int32_t valueKind = kKfValueFloat;
    KfFieldFunction field = nullptr;
    int32_t interpolation = kKfLinear;
    std::vector<Key> keys;  // ascending time, one key per time

    // Inserts in time order, replacing a key at the same time.
    void Add(const Key& key);
    // The value at time: before the first key the first key's, after the
    // last the last key's. False without keys.
    bool ValueAt(float time, std::array<float, 4>& value) const;
};

// Floats a field of the kind holds (an integer counts as one).
int32_t ValueCount(int32_t valueKind);
bool IsValueKind(int32_t valueKind);

}  // namespace pqseq

#endif
