// The track and key lines that the scene and bone motion descriptions
// share: "<...> <step|linear|spline>" and "key <frame> <values...>".
#ifndef ORBELIN_RUNTIME_MESHFETCH_TOOLS_TRACK_LINES_H
#define ORBELIN_RUNTIME_MESHFETCH_TOOLS_TRACK_LINES_H

#include <string>
#include <vector>

#include "meshfetch/scn_format.h"
#include "meshfetch/tools/text_lines.h"
#include "sequencer/sequencer.h"

namespace meshfetch::text {

inline uint32_t Interpolation(const LineError& where, const std::string& word) {
    if (word == "step") return kKfStep;
    if (word == "linear") return kKfLinear;
    if (word == "spline") return kKfSpline;
    where.Fail("interpolation is step, linear or spline");
}

// Reads count numbers from words[at...] into out.
inline void Numbers(const LineError& where, const std::vector<std::string>& words, std::size_t at, float* out,
                    std::size_t count) {
    if (words.size() < at + count) where.Fail("too few numbers");
    for (std::size_t i = 0; i < count; ++i) out[i] = Number(where, words[at + i]);
}

// A key line for the last of tracks.
inline void AddKey(const LineError& where, const std::vector<std::string>& words,
                   std::vector<ScnTrack>& tracks) {
    if (tracks.empty()) where.Fail("a key before any track");
    ScnTrack& track = tracks.back();
    ScnField field{};
    FindScnField(track.field, field);
    ScnKey key;
    key.time = Number(where, words.size() > 1 ? words[1] : std::string());
    const auto count = static_cast<std::size_t>(field.count);
    if (words.size() != 2 + count) where.Fail("the key's values do not match its field");
    Numbers(where, words, 2, key.value, count);
    track.keys.push_back(key);
}

}  // namespace meshfetch::text

#endif
