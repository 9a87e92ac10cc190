// Timing and sound of songs, played through the library's buffer output: the
// same song written as each of the four kinds must reach the same rows at
// the same times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <vector>

#include "sound/library.h"
#include "sound/module_reader.h"
#include "sound/testing/module_builder.h"

namespace sound {
namespace {

using testing::Fx;
using testing::ModuleSpec;
using testing::NoteSpec;
using testing::PatternSpec;

// Builds small modules in memory, plays them through a Library with buffer output and checks which
// rows were reached, when, and how loud the result is. SongTest owns the library, the module bytes
// and the record list; SetUp points two globals at the library and the list so that RecordRow can
// append where the song stands. A test sets the callback before PlaySong, so row 0 is caught, then
// pulls sound with RenderMs, which is what moves the song's clock. The last test drives a
// ModulePlayer directly with a hand-made Song.
struct RowRecord {
    int order, row;
    uint32_t timeMs;
    bool operator==(const RowRecord&) const = default;
};

// gtest prints records through this operator, so a failed comparison shows (order,row,ms) instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const RowRecord& r) {
    return out << "(" << r.order << "," << r.row << "," << r.timeMs << ")";
}

// The row callback is a C function: it finds its library and record list here.
Library* gLibrary = nullptr;
std::vector<RowRecord>* gRecords = nullptr;

// Place is asked from inside the callback, so it must already report the row that is beginning.
// ASSERT_TRUE returns from this function alone: a missing place adds no record, and the comparison
// of the lists then fails as well.
void SOUND_CALL RecordRow(SoundModule* module, int32_t row) {
    const auto place = gLibrary->Place(module);
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->row, row);
    gRecords->push_back({place->order, place->row, place->timeMs});
}

class SongTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library_.Init(44100, 32));
        gLibrary = &library_;
        gRecords = &records_;
    }
    // Without this the globals would dangle once the fixture is destroyed.
    void TearDown() override {
        gLibrary = nullptr;
        gRecords = nullptr;
    }

    SoundModule* Load(ModuleType type, const ModuleSpec& spec) {
        bytes_ = testing::WriteModule(type, spec);
        const base::Result<SoundModule*> module = library_.LoadSong(bytes_);
        EXPECT_TRUE(module) << module.Message();
        return module ? *module : nullptr;
    }

    std::vector<int16_t> RenderMs(int ms) {
        // Two values a frame: 600 ms gives 26460 frames, 52920 values. A block of 2048 values is
        // 1024 frames, so no block splits a frame; the last one may be shorter.
        std::vector<int16_t> out(static_cast<size_t>(44100 * ms / 1000) * 2);
        // Blocks as the playback thread would take them.
        for (size_t at = 0; at < out.size(); at += 2048) {
            library_.Render(std::span<int16_t>(out).subspan(at, std::min<size_t>(2048, out.size() - at)));
        }
        return out;
    }

    Library library_{Output::kBuffer};
    std::vector<RowRecord> records_;
    std::vector<uint8_t> bytes_;
};

// Speed 3 and tempo 250 on the first rows, a break into the next order's row
// 4, a pattern delay, a pattern loop played twice, a jump over an order,
// speed 6 and tempo 125 again, and a break past the last order, which goes
// round to order 0.
ModuleSpec TimingSong() {
    ModuleSpec spec;
    spec.sample = testing::SquareWave(64, 12000, 16);
    spec.orders = {0, 1, 2, 3};
    PatternSpec p0, p1, p2, p3;
    // A cell is row, channel, note, instrument, effect and parameter; note -1 means none. A tick
    // lasts 2500 / tempo ms, so row 0 takes 3 * 20 = 60 ms, and from row 1 on, at tempo 250, a row
    // takes 3 * 10 = 30 ms.
    p0.cells = {{0, 0, 60, 1, Fx::kSpeed, 3}, {1, 1, -1, 0, Fx::kTempo, 250}, {2, 1, -1, 0, Fx::kBreak, 4}};
    // The delay of 1 doubles row 4 to 60 ms. Row 5 marks the loop start and row 6 goes back to it
    // once, so the two rows begin at 180, 210, 240 and 270 ms. Row 7 then jumps to order 3.
    p1.cells = {{4, 0, -1, 0, Fx::kDelay, 1}, {5, 1, -1, 0, Fx::kLoop, 0}, {6, 1, -1, 0, Fx::kLoop, 1},
                {7, 2, -1, 0, Fx::kJump, 3}};
    // Order 2 is the one jumped over: a record that names it means the jump failed.
    p2.cells = {{0, 0, 72, 1, Fx::kNone, 0}};
    // Both commands take effect within row 0, so it already lasts 6 * 20 = 120 ms, from 330 to
    // 450.
    p3.cells = {{0, 1, -1, 0, Fx::kSpeed, 6}, {0, 2, -1, 0, Fx::kTempo, 125}, {1, 3, -1, 0, Fx::kBreak, 0}};
    spec.patterns = {p0, p1, p2, p3};
    return spec;
}

// Where TimingSong is at each row, and when, over its first 600 ms.
const std::vector<RowRecord> kTimingSongRows = {{0, 0, 0},   {0, 1, 60},  {0, 2, 90},  {1, 4, 120},
                                                {1, 5, 180}, {1, 6, 210}, {1, 5, 240}, {1, 6, 270},
                                                {1, 7, 300}, {3, 0, 330}, {3, 1, 450}, {0, 0, 570}};

class EveryKind : public SongTest, public ::testing::WithParamInterface<ModuleType> {};

TEST_P(EveryKind, ReachesEachRowAtItsTime) {
    SoundModule* module = Load(GetParam(), TimingSong());
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(library_.SetRowCallback(module, RecordRow, 1));
    ASSERT_TRUE(library_.PlaySong(module));
    // The end falls inside the second pass's row 0, which began at 570 ms and, at speed 3 again,
    // lasts until 630.
    RenderMs(600);
    EXPECT_EQ(records_, kTimingSongRows);
}

TEST_P(EveryKind, ReportsItsKindAndShape) {
    ModuleSpec spec = TimingSong();
    spec.name = "shape";
    SoundModule* module = Load(GetParam(), spec);
    ASSERT_NE(module, nullptr);
    const Song* song = library_.SongOf(module);
    EXPECT_EQ(song->type, GetParam());
    EXPECT_EQ(song->name, "shape");
    EXPECT_EQ(song->orders.size(), 4u);
    EXPECT_EQ(song->patterns.size(), 4u);
    EXPECT_EQ(song->patterns[1].rows, 64);
}

TEST_P(EveryKind, PlaysTheNoteAtItsPitchAndVolume) {
    // A square wave of 16 frames a period at 8363 Hz: about 523 periods a
    // second; at volume 32 the level is half that of volume 64.
    ModuleSpec spec;
    spec.channels = 4;
    spec.sample = testing::SquareWave(256, 16000, 16);
    spec.orders = {0};
    PatternSpec p;
    // At the usual 120 ms a row, the volume command on row 32 comes at 3840 ms.
    p.cells = {{0, 0, 60, 1, Fx::kNone, 0}, {32, 0, -1, 0, Fx::kVolume, 32}};
    spec.patterns = {p};
    SoundModule* module = Load(GetParam(), spec);
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(library_.PlaySong(module));
    const std::vector<int16_t> out = RenderMs(2 * 32 * 120);
    // There are 44.1 frames in a millisecond, kept in whole numbers as 441 / 10. Left values of
    // neighbouring frames are compared, and a change of sign counts as a crossing, two for each
    // period of the wave.
    auto measure = [&out](size_t fromMs, size_t toMs, int& crossings, int& peak) {
        crossings = peak = 0;
        for (size_t i = fromMs * 441 / 10; i + 1 < toMs * 441 / 10; ++i) {
            const int a = out[i * 2], b = out[i * 2 + 2];
            peak = std::max(peak, std::abs(a));
            if ((a < 0) != (b < 0)) ++crossings;
        }
    };
    int crossings = 0, loud = 0, quiet = 0;
    measure(1000, 2000, crossings, loud);
    // 1045 crossings in whole numbers; a tolerance of 12 is about one percent, far less than the
    // six percent of a semitone.
    EXPECT_NEAR(crossings, 2 * 8363 / 16, 12);
    // Begins 500 ms after the volume change, so no loud frame can set the peak.
    measure(32 * 120 + 500, 32 * 120 + 1500, crossings, quiet);
    EXPECT_GT(loud, 4000);
    EXPECT_NEAR(quiet * 2, loud, loud / 20);
}

std::string KindName(const ::testing::TestParamInfo<ModuleType>& kind) {
    // Indexed by the kind's numeric value. gtest allows only letters, digits and underscores in
    // these names, hence no spaces.
    static const char* const kNames[] = {"", "Protracker", "ScreamTracker3", "FastTracker2", "ImpulseTracker"};
    return kNames[static_cast<int>(kind.param)];
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind,
                         ::testing::Values(ModuleType::kProtracker, ModuleType::kScreamTracker3,
                                           ModuleType::kFastTracker2, ModuleType::kImpulseTracker),
                         KindName);

TEST_F(SongTest, OldFifteenSampleFilesPlayLikeTheOthers) {
    ModuleSpec spec = TimingSong();
    spec.fifteenSamples = true;
    SoundModule* module = Load(ModuleType::kProtracker, spec);
    ASSERT_NE(module, nullptr);
    const Song* song = library_.SongOf(module);
    EXPECT_EQ(song->type, ModuleType::kProtracker);
    EXPECT_EQ(song->samples.size(), 15u);
    EXPECT_EQ(song->channels, 4);
    ASSERT_TRUE(library_.SetRowCallback(module, RecordRow, 1));
    ASSERT_TRUE(library_.PlaySong(module));
    const std::vector<int16_t> out = RenderMs(600);
    EXPECT_EQ(records_, kTimingSongRows);
    // The rows would match even if no sample sounded, so the output is checked for sound too.
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](int16_t v) { return std::abs(v) > 4000; }));
}

TEST_F(SongTest, PatternsOfOtherLengthsAndRowSteps) {
    // FastTracker 2 patterns may have any length; a row step of 4 calls back
    // at rows 0, 4, 8 ...
    ModuleSpec spec;
    spec.sample = testing::SquareWave(64, 8000, 16);
    // One tick a row makes a row 20 ms: pattern a lasts 120 ms and b 60 ms.
    spec.speed = 1;
    spec.orders = {0, 1};
    PatternSpec a, b;
    a.rows = 6;
    b.rows = 3;
    a.cells = {{0, 0, 60, 1, Fx::kNone, 0}};
    spec.patterns = {a, b};
    SoundModule* module = Load(ModuleType::kFastTracker2, spec);
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(library_.SetRowCallback(module, RecordRow, 4));
    ASSERT_TRUE(library_.PlaySong(module));
    RenderMs(20 * 10 - 1);
    // Pattern a calls back at rows 0 and 4. The three rows of b reach row 0 alone, and at 180 ms
    // the song is back at order 0.
    const std::vector<RowRecord> want = {{0, 0, 0}, {0, 4, 80}, {1, 0, 120}, {0, 0, 180}};
    EXPECT_EQ(records_, want);
}

TEST_F(SongTest, PauseHoldsTheSongAndItsClock) {
    SoundModule* module = Load(ModuleType::kProtracker, TimingSong());
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(library_.PlaySong(module));
    RenderMs(100);
    const auto before = library_.Place(module);
    ASSERT_TRUE(library_.SetSongPaused(module, true));
    const std::vector<int16_t> silent = RenderMs(200);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](int16_t v) { return v == 0; }));
    EXPECT_EQ(library_.Place(module)->timeMs, before->timeMs);
    ASSERT_TRUE(library_.SetSongPaused(module, false));
    RenderMs(100);
    // 100 ms before the pause and 100 ms after it; the 200 ms of silence do not count.
    EXPECT_EQ(library_.Place(module)->timeMs, 200u);
}

TEST_F(SongTest, MasterVolumeScalesTheSong) {
    ModuleSpec spec;
    spec.sample = testing::SquareWave(64, 16000, 16);
    spec.orders = {0};
    PatternSpec p;
    p.cells = {{0, 0, 60, 1, Fx::kNone, 0}};
    spec.patterns = {p};
    SoundModule* module = Load(ModuleType::kScreamTracker3, spec);
    ASSERT_NE(module, nullptr);
    auto peak = [this] {
        const std::vector<int16_t> out = RenderMs(100);
        int most = 0;
        for (const int16_t v : out) most = std::max(most, std::abs(static_cast<int>(v)));
        return most;
    };
    ASSERT_TRUE(library_.PlaySong(module));
    const int full = peak();
    ASSERT_TRUE(library_.SetSongMasterVolume(module, 64));
    // 64 of 256 is a quarter. This peak comes from the next 100 ms of the same note, not from a
    // restart.
    const int quarter = peak();
    EXPECT_GT(full, 4000);
    EXPECT_NEAR(quarter * 4, full, full / 20);
}

TEST(ModulePlayer, VolumeEnvelopeAndFadeShapeTheNote) {
    // An instrument whose envelope falls from 64 to 0 over 10 ticks, sustained
    // at its first point until the key is released.
    auto song = std::make_shared<Song>();
    song->type = ModuleType::kFastTracker2;
    song->channels = 1;
    song->orders = {0};
    song->channelPan = {128};
    song->linearSlides = true;
    song->initialSpeed = 1;
    SampleData sample;
    // A constant level makes the output follow the gain alone, so one value a tick shows the
    // envelope and the fade.
    sample.frames.assign(1000, 20000);
    sample.loop = LoopMode::kForward;
    sample.loopEnd = 1000;
    // Comes after the frames and loop are set, because it takes the length from the frames and
    // checks the loop against it.
    FinishSample(sample);
    song->samples = {sample};
    Instrument instrument;
    // Sample numbers count from 1, so each note uses the one sample; the loop below maps each note
    // to itself.
    instrument.sampleForNote.fill(1);
    for (int n = 0; n < kNoteCount; ++n) instrument.noteForNote[static_cast<size_t>(n)] = static_cast<uint8_t>(n);
    instrument.volume.points = {{0, 64}, {10, 0}};
    instrument.volume.enabled = true;
    instrument.volume.sustain = true;
    instrument.fadeOut = 65536 / 4;
    song->instruments = {instrument};
    Pattern pattern;
    pattern.rows = 64;
    pattern.cells.resize(64);
    pattern.cells[0] = Cell{kMiddleC + 1, 1, VolumeCommand::kNone, 0, Effect::kNone, 0};
    pattern.cells[5].note = kNoteOff;
    song->patterns = {pattern};

    ModulePlayer player(song, 44100);
    // One tick: 20 ms at tempo 125 is 882 frames. At speed 1 a tick is also a row, so the note-off
    // in cell 5 falls in the sixth buffer.
    std::vector<int32_t> out(882 * 2);
    auto tickLevel = [&] {
        testing::PlayInto(player, out);
        // The left value halfway through the tick, away from its edges.
        return out[2 * 441];
    };
    const int sustained = tickLevel();
    for (int tick = 1; tick < 5; ++tick) EXPECT_EQ(tickLevel(), sustained) << "tick " << tick;
    // Released: the envelope falls and the fade runs out within four ticks.
    const int released = tickLevel();
    EXPECT_GT(sustained, 0);
    EXPECT_LT(released, sustained);
    for (int tick = 0; tick < 4; ++tick) tickLevel();
    // The envelope alone, losing 6.4 a tick, would still be well above 0 here, so silence shows
    // that the fade ran out.
    EXPECT_EQ(tickLevel(), 0);
}

}  // namespace
}  // namespace sound
