// Instruments, envelopes, the notes left ringing under new ones and the
// effects that shape a note tick by tick, each heard in the mix of a module
// written byte by byte. A sample of one constant value makes a tick's level
// readable from any frame of it; a square wave makes its pitch readable from
// the spacing of its zero crossings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sound/module_player.h"
#include "sound/module_reader.h"
#include "sound/testing/module_builder.h"

namespace sound {
namespace {

using testing::Fx;
using testing::InstrumentSpec;
using testing::kKeyOff;
using testing::ModuleSpec;
using testing::PatternSpec;

constexpr int kRate = 44100;
constexpr size_t kTickFrames = 882;  // at tempo 125

std::unique_ptr<ModulePlayer> Open(ModuleType type, const ModuleSpec& spec) {
    auto song = ReadModule(testing::WriteModule(type, spec));
    EXPECT_TRUE(song) << song.Message();
    if (!song) return nullptr;
    return std::make_unique<ModulePlayer>(std::shared_ptr<const Song>(std::move(*song)), kRate);
}

// The left side of the next ticks of the mix.
std::vector<int32_t> PlayTicks(ModulePlayer& player, int ticks) {
    std::vector<int32_t> out(static_cast<size_t>(ticks) * kTickFrames * 2);
    testing::PlayInto(player, out);
    std::vector<int32_t> left(out.size() / 2);
    for (size_t i = 0; i < left.size(); ++i) left[i] = out[2 * i];
    return left;
}

// The level in the middle of each tick.
std::vector<int> TickLevels(const std::vector<int32_t>& left) {
    std::vector<int> levels;
    for (size_t at = kTickFrames / 2; at < left.size(); at += kTickFrames) levels.push_back(std::abs(left[at]));
    return levels;
}

// The pitch in Hz over frames [from, from + count), from the spacing of the
// zero crossings.
double PitchOf(const std::vector<int32_t>& left, size_t from, size_t count) {
    size_t first = 0, last = 0;
    int crossings = 0;
    for (size_t i = from; i + 1 < from + count && i + 1 < left.size(); ++i) {
        if ((left[i] < 0) == (left[i + 1] < 0)) continue;
        if (crossings++ == 0) first = i;
        last = i;
    }
    return crossings < 3 ? 0.0 : (crossings - 1) / 2.0 * kRate / static_cast<double>(last - first);
}

std::vector<double> TickPitches(const std::vector<int32_t>& left, int ticksPerWindow = 1) {
    std::vector<double> pitches;
    const size_t window = kTickFrames * static_cast<size_t>(ticksPerWindow);
    for (size_t at = 0; at + window <= left.size(); at += window) pitches.push_back(PitchOf(left, at, window));
    return pitches;
}

// How many different values, counting those within step (a fraction) of
// their neighbour as one.
size_t DistinctValues(std::vector<double> values, double step) {
    std::sort(values.begin(), values.end());
    size_t distinct = values.empty() ? 0 : 1;
    for (size_t i = 1; i < values.size(); ++i) distinct += values[i] > values[i - 1] * (1 + step) ? 1 : 0;
    return distinct;
}

// One channel of a constant value, looping; the note at the middle C
// plays at 8363 Hz.
ModuleSpec ConstantSong(int speed) {
    ModuleSpec spec;
    spec.channels = 1;
    spec.speed = speed;
    spec.sample.assign(64, 16000);
    spec.orders = {0};
    spec.patterns = {PatternSpec{}};
    return spec;
}

// A square wave of 16 frames a period: 523 Hz at the middle C.
ModuleSpec SquareSong(int speed) {
    ModuleSpec spec = ConstantSong(speed);
    spec.sample = testing::SquareWave(256, 16000, 16);
    return spec;
}

constexpr double kMiddleCHz = 8363.0 / 16;

TEST(Instruments, BothImpulseLayoutsShapeTheNoteByTheirEnvelope) {
    for (const bool old : {false, true}) {
        SCOPED_TRACE(old ? "old layout" : "new layout");
        ModuleSpec spec = ConstantSong(1);
        InstrumentSpec instrument;
        instrument.oldFormat = old;
        instrument.volumeEnvelope = {{0, 64}, {4, 32}, {8, 0}};
        spec.instrument = instrument;
        spec.patterns[0].cells = {{0, 0, 60, 1, Fx::kNone, 0}};
        auto player = Open(ModuleType::kImpulseTracker, spec);
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(player->GetSong().instruments.size(), 1u);
        const std::vector<int> levels = TickLevels(PlayTicks(*player, 12));
        EXPECT_GT(levels[0], 1000);
        EXPECT_NEAR(levels[4] * 2, levels[0], levels[0] / 50);
        EXPECT_EQ(levels[10], 0);
    }
}

TEST(Instruments, SustainLoopsHoldWhileTheKeyIsDown) {
    // The first half of the sample is positive and loops while the key is
    // held; the envelope goes round its first two nodes. Released at tick
    // 8, the note plays into the negative half and its loop, and the
    // envelope runs on to silence.
    ModuleSpec spec = ConstantSong(1);
    spec.sample.assign(200, 16000);
    std::fill(spec.sample.begin() + 100, spec.sample.end(), int16_t{-16000});
    spec.loopStart = 100;
    spec.sustainStart = 0;
    spec.sustainEnd = 100;
    InstrumentSpec instrument;
    instrument.volumeEnvelope = {{0, 64}, {4, 16}, {12, 0}};
    instrument.sustainStart = 0;
    instrument.sustainEnd = 1;
    spec.instrument = instrument;
    spec.patterns[0].cells = {{0, 0, 60, 1, Fx::kNone, 0}, {8, 0, kKeyOff, 0, Fx::kNone, 0}};
    auto player = Open(ModuleType::kImpulseTracker, spec);
    ASSERT_NE(player, nullptr);
    const std::vector<int32_t> left = PlayTicks(*player, 24);
    const std::vector<int> levels = TickLevels(left);
    for (size_t tick = 0; tick < 8; ++tick) EXPECT_GT(left[tick * kTickFrames + kTickFrames / 2], 0) << tick;
    for (size_t tick = 10; tick < 16; ++tick) EXPECT_LT(left[tick * kTickFrames + kTickFrames / 2], 0) << tick;
    EXPECT_LT(levels[4], levels[0] / 3);
    EXPECT_EQ(levels[5], levels[0]) << "the envelope went round its sustain loop";
    EXPECT_EQ(levels[23], 0);
}

TEST(Instruments, NewNoteActionsLeaveTheOldNoteAsTheyName) {
    // Two notes on one channel, four ticks apart; the instrument fades out
    // in eight ticks once its note is let go.
    struct Case { NewNoteAction action; int voicesLater; int levelLater; bool louderAtOnce; };
    const Case cases[] = {
        {NewNoteAction::kCut, 0, 1, false},
        {NewNoteAction::kContinue, 1, 2, true},
        {NewNoteAction::kNoteOff, 0, 1, true},
        {NewNoteAction::kFade, 0, 1, true},
    };
    int single = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        ModuleSpec spec = ConstantSong(1);
        InstrumentSpec instrument;
        instrument.newNoteAction = c.action;
        instrument.fadeOut = 128;
        spec.instrument = instrument;
        spec.patterns[0].cells = {{0, 0, 60, 1, Fx::kNone, 0}, {4, 0, 60, 1, Fx::kNone, 0}};
        auto player = Open(ModuleType::kImpulseTracker, spec);
        ASSERT_NE(player, nullptr);
        const std::vector<int> levels = TickLevels(PlayTicks(*player, 20));
        if (single == 0) single = levels[19];
        EXPECT_EQ(player->BackgroundVoices(), c.voicesLater);
        EXPECT_NEAR(levels[19], c.levelLater * single, single / 50);
        EXPECT_EQ(levels[5] > single * 11 / 10, c.louderAtOnce);
    }
}

TEST(Instruments, NotesLeftRingingStayInsideTheVoiceBudget) {
    ModuleSpec spec = ConstantSong(1);
    InstrumentSpec instrument;
    instrument.newNoteAction = NewNoteAction::kContinue;
    spec.instrument = instrument;
    spec.patterns[0].cells = {{0, 0, 60, 1, Fx::kNone, 0}, {2, 0, 60, 1, Fx::kNone, 0}, {4, 0, 60, 1, Fx::kNone, 0},
                              {6, 0, 60, 1, Fx::kNone, 0}};
    auto player = Open(ModuleType::kImpulseTracker, spec);
    ASSERT_NE(player, nullptr);
    player->SetVoiceBudget(player->GetSong().channels + 2);
    const std::vector<int> levels = TickLevels(PlayTicks(*player, 10));
    EXPECT_EQ(player->BackgroundVoices(), 2);
    EXPECT_NEAR(levels[9], 3 * levels[0], levels[0] / 50);
}

TEST(Instruments, PitchEnvelopeMovesTheNoteAndAFilterEnvelopeIsLeftAlone) {
    struct Case { std::vector<EnvelopePoint> points; bool filters; double ratio; };
    const Case cases[] = {
        {{}, false, 1.0},
        {{{0, 24}, {10, 24}}, false, 2.0},  // twelve semitones up
        {{{0, -24}, {10, -24}}, false, 0.5},
        {{{0, 24}, {10, 24}}, true, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        ModuleSpec spec = SquareSong(1);
        InstrumentSpec instrument;
        instrument.pitchEnvelope = c.points;
        instrument.pitchEnvelopeFilters = c.filters;
        spec.instrument = instrument;
        spec.patterns[0].cells = {{0, 0, 60, 1, Fx::kNone, 0}};
        auto player = Open(ModuleType::kImpulseTracker, spec);
        ASSERT_NE(player, nullptr);
        const std::vector<int32_t> left = PlayTicks(*player, 8);
        EXPECT_NEAR(PitchOf(left, 2 * kTickFrames, 6 * kTickFrames), kMiddleCHz * c.ratio, kMiddleCHz * c.ratio / 200);
    }
}

TEST(Instruments, AutoVibratoSwingsThePitchOfEveryNote) {
    // Impulse Tracker: 64/64 of a semitone, which takes 64 ticks to grow;
    // FastTracker 2: 15/64 at once. A cycle lasts 32 ticks.
    struct Case { ModuleType type; int depth; int note; double widest; };
    const Case cases[] = {
        {ModuleType::kImpulseTracker, 0, 72, 1.002},
        {ModuleType::kImpulseTracker, 64, 72, 1.08},
        {ModuleType::kFastTracker2, 0, 84, 1.002},
        {ModuleType::kFastTracker2, 15, 84, 1.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.depth);
        ModuleSpec spec = SquareSong(1);
        spec.vibrato.depth = c.depth;
        spec.vibrato.speed = 8;
        spec.instrument = InstrumentSpec{};
        spec.patterns[0].cells = {{0, 0, c.note, 1, Fx::kNone, 0}};
        auto player = Open(c.type, spec);
        ASSERT_NE(player, nullptr);
        PlayTicks(*player, 64);
        const std::vector<double> pitches = TickPitches(PlayTicks(*player, 64), 2);
        const auto [low, high] = std::minmax_element(pitches.begin(), pitches.end());
        if (c.depth == 0) {
            EXPECT_LT(*high / *low, c.widest);
        } else {
            EXPECT_GT(*high / *low, c.widest);
        }
    }
}

TEST(Effects, TremorMutesTheNoteForThePartOfItsCycle) {
    // On for three ticks, off for two.
    for (const ModuleType type : {ModuleType::kScreamTracker3, ModuleType::kFastTracker2, ModuleType::kImpulseTracker}) {
        SCOPED_TRACE(static_cast<int>(type));
        ModuleSpec spec = ConstantSong(10);
        spec.patterns[0].cells = {{0, 0, 60, 1, Fx::kTremor, 0x21}};
        auto player = Open(type, spec);
        ASSERT_NE(player, nullptr);
        const std::vector<int> levels = TickLevels(PlayTicks(*player, 10));
        const int on = levels[0];
        EXPECT_GT(on, 1000);
        EXPECT_EQ(levels, (std::vector<int>{on, on, on, 0, 0, on, on, on, 0, 0}));
    }
}

TEST(Effects, RetriggerChangesTheVolumeEachTime) {
    // Every second tick, at half the volume.
    for (const ModuleType type : {ModuleType::kScreamTracker3, ModuleType::kFastTracker2, ModuleType::kImpulseTracker}) {
        SCOPED_TRACE(static_cast<int>(type));
        ModuleSpec spec = ConstantSong(6);
        spec.patterns[0].cells = {{0, 0, 60, 1, Fx::kRetrigger, 0x72}};
        auto player = Open(type, spec);
        ASSERT_NE(player, nullptr);
        const std::vector<int> levels = TickLevels(PlayTicks(*player, 6));
        EXPECT_EQ(levels[1], levels[0]);
        EXPECT_NEAR(levels[2] * 2, levels[0], levels[0] / 50);
        EXPECT_NEAR(levels[5] * 4, levels[0], levels[0] / 50);
    }
}

TEST(Effects, SetEnvelopePositionMovesTheEnvelopeOn) {
    // The envelope falls from 64 to 0 over 20 ticks; at tick 5 it is moved
    // to its tick 10.
    ModuleSpec spec = ConstantSong(1);
    InstrumentSpec instrument;
    instrument.volumeEnvelope = {{0, 64}, {20, 0}};
    spec.instrument = instrument;
    spec.patterns[0].cells = {{0, 0, 60, 1, Fx::kNone, 0}, {5, 0, -1, 0, Fx::kEnvelopePosition, 10}};
    auto player = Open(ModuleType::kFastTracker2, spec);
    ASSERT_NE(player, nullptr);
    const std::vector<int> levels = TickLevels(PlayTicks(*player, 7));
    EXPECT_NEAR(levels[4], levels[0] * 52 / 64, levels[0] / 50);
    EXPECT_NEAR(levels[5] * 2, levels[0], levels[0] / 20);
}

TEST(Effects, WaveformsShapeTremoloAndVibrato) {
    // One row of 16 ticks; the oscillation goes round every 8. A square
    // wave takes two values, a sine more; a ramp falls through its cycle.
    struct Case { Fx effect; int param; int wave; size_t distinct; };
    const Case cases[] = {
        {Fx::kTremolo, 0x84, 0, 5},
        {Fx::kTremolo, 0x84, 2, 2},
        {Fx::kTremolo, 0x84, 1, 8},
        {Fx::kVibrato, 0x8F, 0, 5},
        {Fx::kVibrato, 0x8F, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave + (c.effect == Fx::kVibrato ? 10 : 0));
        ModuleSpec spec = c.effect == Fx::kVibrato ? SquareSong(16) : ConstantSong(16);
        spec.sampleVolume = 32;
        spec.patterns[0].cells = {{0, 0, 60, 1, Fx::kVibratoWave, 0}, {1, 0, -1, 0, c.effect, c.param}};
        spec.patterns[0].cells[0].effect = c.effect == Fx::kVibrato ? Fx::kVibratoWave : Fx::kTremoloWave;
        spec.patterns[0].cells[0].param = c.wave;
        auto player = Open(ModuleType::kScreamTracker3, spec);
        ASSERT_NE(player, nullptr);
        PlayTicks(*player, 16);
        const std::vector<int32_t> left = PlayTicks(*player, 16);
        std::vector<double> values;
        if (c.effect == Fx::kVibrato) {
            values = TickPitches(left);
            values.erase(values.begin());  // the row's first tick has no vibrato
        } else {
            for (const int level : TickLevels(left)) values.push_back(level);
            values.erase(values.begin());
        }
        EXPECT_EQ(DistinctValues(values, 0.01), c.distinct);
    }
}

TEST(Effects, GlissandoMovesTheSlideInWholeSemitones) {
    // From the middle C up to the C above, slowly, with glissando on and off.
    for (const bool glissando : {true, false}) {
        SCOPED_TRACE(glissando);
        ModuleSpec spec = SquareSong(16);
        spec.patterns[0].cells = {{0, 0, 60, 1, Fx::kGlissando, glissando ? 1 : 0},
                                  {1, 0, 72, 1, Fx::kTonePorta, 2},
                                  {2, 0, -1, 0, Fx::kTonePorta, 0}};
        auto player = Open(ModuleType::kScreamTracker3, spec);
        ASSERT_NE(player, nullptr);
        PlayTicks(*player, 16);
        const std::vector<double> pitches = TickPitches(PlayTicks(*player, 32));
        double furthest = 0;  // from the nearest semitone, in semitones
        for (const double hz : pitches) {
            const double semitones = 12 * std::log2(hz / kMiddleCHz);
            furthest = std::max(furthest, std::abs(semitones - std::round(semitones)));
        }
        EXPECT_GT(pitches.back(), pitches.front() * 1.1);
        if (glissando) {
            EXPECT_LT(furthest, 0.08);
        } else {
            EXPECT_GT(furthest, 0.3);
        }
    }
}

}  // namespace
}  // namespace sound
