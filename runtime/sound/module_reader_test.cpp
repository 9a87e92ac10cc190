// The readers refuse damaged modules and read what they accept without
// reading outside the file; the sanitizers watch every case here.
#include "sound/module_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sound/module_player.h"
#include "sound/testing/module_builder.h"

namespace sound {
namespace {

using testing::Fx;

// Feeds ReadModule whole, cut, randomly damaged and deliberately altered modules, made by the test
// builder from one small song. EveryLayout supplies a module of each kind and then the variants
// within a kind, and both the cutting and the damaging tests walk that list. Damaged modules that
// are still accepted are also played, since a bad value may do harm only once the player uses it.
// The last two tests patch bytes at known offsets to reach one error or one decoder.
const ModuleType kKinds[] = {ModuleType::kProtracker, ModuleType::kScreamTracker3, ModuleType::kFastTracker2,
                             ModuleType::kImpulseTracker};

testing::ModuleSpec SmallSong() {
    testing::ModuleSpec spec;
    spec.sample = testing::SquareWave(32, 9000, 8);
    spec.orders = {0, 1};
    testing::PatternSpec a, b;
    a.cells = {{0, 0, 60, 1, Fx::kVibrato, 0x44}, {1, 1, 64, 1, Fx::kArpeggio, 0x37}, {2, 2, 48, 1, Fx::kOffset, 1},
               {3, 3, -1, 0, Fx::kVolSlide, 0x0F}, {4, 0, -1, 0, Fx::kPortaUp, 3}};
    b.cells = {{0, 0, 72, 1, Fx::kVolume, 20}, {8, 1, -1, 0, Fx::kBreak, 0}};
    spec.patterns = {a, b};
    return spec;
}

// Plays a little of a song the readers accepted.
void PlayBriefly(std::unique_ptr<Song> song) {
    // Eight blocks of 2048 frames at 11025 Hz are about 1.5 seconds, enough to get through several
    // rows and their effects.
    ModulePlayer player(std::move(song), 11025);
    std::vector<int32_t> out(2 * 2048);
    for (int block = 0; block < 8; ++block) testing::PlayInto(player, out);
}

// Each kind, and the layouts within a kind that other code reads.
std::vector<std::pair<ModuleType, testing::ModuleSpec>> EveryLayout() {
    std::vector<std::pair<ModuleType, testing::ModuleSpec>> layouts;
    // The plain layouts go first: SurvivesDamageAnywhere takes the first std::size(kKinds) entries
    // to be these.
    for (const ModuleType kind : kKinds) layouts.emplace_back(kind, SmallSong());
    testing::ModuleSpec old = SmallSong();
    old.fifteenSamples = true;
    layouts.emplace_back(ModuleType::kProtracker, old);
    for (const bool oldInstrument : {false, true}) {
        layouts.emplace_back(ModuleType::kImpulseTracker, testing::WithFullInstrument(SmallSong(), oldInstrument));
    }
    return layouts;
}

TEST(ReadModule, RefusesEveryCutOfEachKind) {
    for (const auto& [kind, spec] : EveryLayout()) {
        const std::vector<uint8_t> bytes = testing::WriteModule(kind, spec);
        // The whole module must be accepted first, or the refusals below would prove nothing about
        // the cuts.
        const auto whole = ReadModule(bytes);
        ASSERT_TRUE(whole) << whole.Message();
        for (size_t length = 0; length < bytes.size(); ++length) {
            EXPECT_FALSE(ReadModule(std::span<const uint8_t>(bytes).first(length)))
                << static_cast<int>(kind) << " cut at " << length;
        }
    }
}

TEST(ReadModule, SurvivesDamageAnywhere) {
    // A fixed seed repeats the same damage on each run, so a failure can be reproduced.
    std::mt19937 random(36);
    const auto layouts = EveryLayout();
    for (size_t layout = 0; layout < layouts.size(); ++layout) {
        const auto& [kind, spec] = layouts[layout];
        const std::vector<uint8_t> original = testing::WriteModule(kind, spec);
        // The kinds' plain layouts more, the variants that share their code less.
        const int rounds = layout < std::size(kKinds) ? 300 : 100;
        for (int round = 0; round < rounds; ++round) {
            std::vector<uint8_t> bytes = original;
            // One to eight bytes are overwritten; a new value may equal the old one.
            const int flips = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            // Refusal is as good an outcome as playing, so nothing is expected here; a crash or a
            // sanitizer report is what fails the test.
            if (auto song = ReadModule(bytes)) PlayBriefly(std::move(*song));
        }
    }
}

TEST(ReadModule, NamesWhatIsWrong) {
    std::vector<uint8_t> mod = testing::WriteModule(ModuleType::kProtracker, SmallSong());
    // Breaks the four-letter signature at offset 1080. Fifteen-sample files carry none, so the
    // reader must also not take this one for such a file.
    mod[1080] = 'X';
    std::vector<uint8_t> it = testing::WriteModule(ModuleType::kImpulseTracker, SmallSong());
    it[192] = 255;  // the order list ends before its first entry
    std::vector<uint8_t> s3m = testing::WriteModule(ModuleType::kScreamTracker3, SmallSong());
    const std::string_view scrs = "SCRS";
    // The signature stands 0x4C bytes into the sample header, so stepping back gives the header's
    // start.
    const auto sampleHeader = std::search(s3m.begin(), s3m.end(), scrs.begin(), scrs.end()) - 0x4C;
    sampleHeader[0x1E] = 1;  // the packing the format reserves
    // Text is no module without a signature, however long.
    const std::string text(3000, 'a');
    struct Case { std::vector<uint8_t> bytes; const char* error; };
    const Case cases[] = {
        {mod, "not a module of a known kind"},
        {it, "the module has no orders to play"},
        {s3m, "a sample is stored packed, a form the format reserves but never defined"},
        {{text.begin(), text.end()}, "not a module of a known kind"},
        {{}, "not a module of a known kind"},
    };
    for (const Case& c : cases) {
        const auto song = ReadModule(c.bytes);
        EXPECT_FALSE(song);
        EXPECT_EQ(song.Message(), c.error);
    }
}

TEST(ReadModule, DecompressesImpulseTrackerSamples) {
    // Four 8-bit deltas of 9 bits each, low bits first: 10, 20, -5, 0.
    std::vector<uint8_t> bytes = testing::WriteModule(ModuleType::kImpulseTracker, SmallSong());
    // 0xFB is -5 in 8 bits. The ninth bit is clear in all four, which marks a plain delta rather
    // than a change of width.
    const uint32_t fields[] = {10, 20, 0xFB, 0};
    std::vector<uint8_t> block(5, 0);
    for (size_t i = 0; i < 4; ++i) {
        for (size_t bit = 0; bit < 9; ++bit) {
            // Field 1, the value 20, starts at bit 9. Its bits 2 and 4 land at bits 11 and 13, so
            // byte 1 becomes 0x28.
            if (fields[i] >> bit & 1) block[(i * 9 + bit) / 8] |= static_cast<uint8_t>(1 << ((i * 9 + bit) % 8));
        }
    }
    // 192 + 2 + 1 + 4 + 8 = 207, for two orders and an end mark, one sample offset and two pattern
    // offsets. The check below catches a builder that lays them out differently.
    const size_t header = 0xC0 + 2 + 1 + 4 + 2 * 4;  // after the orders and offsets
    ASSERT_EQ(std::string(bytes.begin() + static_cast<long>(header), bytes.begin() + static_cast<long>(header) + 4), "IMPS");
    const auto put32 = [&bytes](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    bytes[header + 18] = 1 | 8;  // a sample, compressed, no loop
    put32(header + 48, 4);
    // The data offset is the present end of the file, so it has to be stored before the block is
    // appended.
    put32(header + 72, static_cast<uint32_t>(bytes.size()));
    // A block starts with its length in two bytes, low byte first: 5, 0.
    bytes.push_back(static_cast<uint8_t>(block.size()));
    bytes.push_back(0);
    bytes.insert(bytes.end(), block.begin(), block.end());
    const auto read = ReadModule(bytes);
    ASSERT_TRUE(read) << read.Message();
    const std::unique_ptr<Song>& song = *read;
    // Deltas add up, 10, 30, 25, 25, and 8-bit values are scaled by 256.
    const std::vector<int16_t> want = {10 * 256, 30 * 256, 25 * 256, 25 * 256};
    EXPECT_EQ(std::vector<int16_t>(song->samples[0].frames.begin(), song->samples[0].frames.begin() + 4), want);
}

}  // namespace
}  // namespace sound
