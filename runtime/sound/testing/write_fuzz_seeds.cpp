// Writes one small module of each kind and a WAV file into the folder named
// on the command line: the seeds of the readers' fuzz runs.
#include <cstdio>
#include <string>

#include "sound/testing/module_builder.h"

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_fuzz_seeds <folder>\n");
        return 2;
    }
    using namespace sound::testing;
    ModuleSpec spec;
    spec.sample = SquareWave(32, 9000, 8);
    spec.orders = {0, 1};
    PatternSpec a, b;
    a.cells = {{0, 0, 60, 1, Fx::kSpeed, 3}, {1, 1, 64, 1, Fx::kArpeggio, 0x37}, {2, 2, 48, 1, Fx::kLoop, 0},
               {3, 2, -1, 0, Fx::kLoop, 2}, {4, 3, -1, 0, Fx::kDelay, 1}, {5, 0, -1, 0, Fx::kVibrato, 0x44}};
    b.cells = {{0, 0, 72, 1, Fx::kVolume, 20}, {1, 1, -1, 0, Fx::kTempo, 200}, {8, 1, -1, 0, Fx::kJump, 0}};
    spec.patterns = {a, b};
    const std::string folder = argv[1];
    const char* names[] = {"", "song.mod", "song.s3m", "song.xm", "song.it"};
    bool ok = true;
    for (int kind = 1; kind <= 4; ++kind) {
        ok = ok && WriteFile(folder + "/" + names[kind], WriteModule(static_cast<sound::ModuleType>(kind), spec));
    }
    // The other layouts: the old 15-sample files, and instruments with
    // envelopes, sustain loops and vibrato, in both Impulse Tracker layouts.
    ModuleSpec old = spec;
    old.fifteenSamples = true;
    ok = ok && WriteFile(folder + "/old.mod", WriteModule(sound::ModuleType::kProtracker, old));
    for (const bool oldInstrument : {false, true}) {
        ModuleSpec instruments = WithFullInstrument(spec, oldInstrument);
        instruments.patterns[1].cells.push_back({2, 2, kKeyOff, 0, Fx::kTremor, 0x21});
        instruments.patterns[1].cells.push_back({3, 3, 60, 1, Fx::kRetrigger, 0x92});
        ok = ok && WriteFile(folder + (oldInstrument ? "/old_instruments.it" : "/instruments.it"),
                             WriteModule(sound::ModuleType::kImpulseTracker, instruments));
        if (!oldInstrument) {
            ok = ok && WriteFile(folder + "/instruments.xm", WriteModule(sound::ModuleType::kFastTracker2, instruments));
        }
    }
    const std::vector<int16_t> frames = SquareWave(64, 5000, 8);
    ok = ok && WriteFile(folder + "/tone.wav", WriteWav(22050, 1, 16, frames));
    return ok ? 0 : 1;
}
