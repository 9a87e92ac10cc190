// Feeds arbitrary bytes to the module readers (and, through the same
// bytes, the WAV reader) and plays a little of every song they accept: the
// sanitizers catch any read outside the bytes, in the readers or in the
// player following what they read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sound/module_player.h"
#include "sound/module_reader.h"
#include "sound/pcm_clip.h"
#include "sound/testing/module_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    if (auto song = sound::ReadModule(bytes)) {
        sound::ModulePlayer player(std::move(*song), 8000);
        std::vector<int32_t> out(2 * 1024);
        for (int block = 0; block < 16; ++block) sound::testing::PlayInto(player, out);
    }
    if (auto clip = sound::ReadWav(bytes)) {
        static volatile int sink = 0;
        for (const int16_t v : (*clip)->frames) sink = sink + v;
    }
    return 0;
}
