// "Protracker / FastTracker" modules: 31 samples, a 128-entry order list and
// a four-letter signature that gives the channel count ("M.K.", "6CHN",
// "16CH", ...). The older 15-sample files carry no signature and are not
// read.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "sound/byte_reader.h"
#include "sound/module_reader.h"
#include "sound/tracker_effects.h"

namespace sound {
namespace {

constexpr size_t kSignatureOffset = 1080;
constexpr size_t kPatternsOffset = 1084;
constexpr size_t kSampleCount = 31;

int ChannelsFromSignature(std::span<const uint8_t> tag) {
    const std::string text(tag.begin(), tag.end());
    if (text == "M.K." || text == "M!K!" || text == "FLT4" || text == "4CHN") return 4;
    if (text == "OKTA" || text == "CD81" || text == "FLT8") return 8;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (digit(text[0]) && text.substr(1) == "CHN") return text[0] - '0';
    if (digit(text[0]) && digit(text[1]) && text.substr(2) == "CH") return (text[0] - '0') * 10 + (text[1] - '0');
    return 0;
}

// The note of an Amiga period: the nearest of the equal-tempered periods,
// where period 428 is the middle C.
uint8_t NoteOfPeriod(int period) {
    if (period <= 0) return kNoNote;
    const double semitones = 12.0 * std::log2(428.0 / period);
    const int note = kMiddleC + static_cast<int>(std::lround(semitones));
    return note >= 0 && note < kNoteCount ? static_cast<uint8_t>(note + 1) : kNoNote;
}

}  // namespace

std::unique_ptr<Song> ReadProtracker(std::span<const uint8_t> bytes, std::string& error) {
    ByteReader reader(bytes);
    if (bytes.size() < kPatternsOffset) {
        error = "not a module of a known kind";
        return nullptr;
    }
    auto song = std::make_unique<Song>();
    song->type = ModuleType::kProtracker;
    song->channels = ChannelsFromSignature(bytes.subspan(kSignatureOffset, 4));
    if (song->channels <= 0 || song->channels > 32) {
        error = "not a module of a known kind";
        return nullptr;
    }
    song->name = reader.Text(20);

    struct Header { uint32_t lengthBytes, loopStart, loopLength; };
    std::array<Header, kSampleCount> headers{};
    song->samples.resize(kSampleCount);
    for (size_t i = 0; i < kSampleCount; ++i) {
        reader.Skip(22);
        headers[i].lengthBytes = reader.U16BigEndian() * 2u;
        const int fineTune = ((reader.U8() & 15) ^ 8) - 8;
        SampleData& sample = song->samples[i];
        sample.volume = reader.U8();
        headers[i].loopStart = reader.U16BigEndian() * 2u;
        headers[i].loopLength = reader.U16BigEndian() * 2u;
        sample.middleCRate = 8363.0 * std::exp2(fineTune / 96.0);
    }
    const int orderCount = reader.U8();
    song->restartOrder = reader.U8();
    const std::span<const uint8_t> orders = reader.Bytes(128);
    if (!reader.Ok() || orderCount == 0 || orderCount > 128) {
        error = "the order list is damaged";
        return nullptr;
    }
    // Every entry counts towards the pattern count, played or not.
    const int patternCount = *std::max_element(orders.begin(), orders.end()) + 1;
    song->orders.assign(orders.begin(), orders.begin() + orderCount);
    if (song->restartOrder >= orderCount) song->restartOrder = 0;

    reader.Seek(kPatternsOffset);
    song->patterns.resize(static_cast<size_t>(patternCount));
    for (Pattern& pattern : song->patterns) {
        pattern.rows = 64;
        const std::span<const uint8_t> data = reader.Bytes(static_cast<size_t>(64 * song->channels * 4));
        if (!reader.Ok()) {
            error = "the patterns are cut short";
            return nullptr;
        }
        pattern.cells.resize(static_cast<size_t>(64 * song->channels));
        for (size_t i = 0; i < pattern.cells.size(); ++i) {
            const uint8_t* c = &data[i * 4];
            Cell& cell = pattern.cells[i];
            cell.instrument = static_cast<uint8_t>((c[0] & 0xF0) | c[2] >> 4);
            cell.note = NoteOfPeriod((c[0] & 0x0F) << 8 | c[1]);
            SetProtrackerEffect(cell, c[2] & 0x0F, c[3]);
        }
    }

    for (size_t i = 0; i < kSampleCount; ++i) {
        SampleData& sample = song->samples[i];
        if (!ReadSampleFrames(reader, headers[i].lengthBytes, {}, sample)) {
            error = "the sample data is cut short";
            return nullptr;
        }
        if (headers[i].loopLength > 2) {
            sample.loop = LoopMode::kForward;
            sample.loopStart = headers[i].loopStart;
            sample.loopEnd = headers[i].loopStart + headers[i].loopLength;
        }
        FinishSample(sample);
    }
    song->channelPan.resize(static_cast<size_t>(song->channels));
    for (size_t ch = 0; ch < song->channelPan.size(); ++ch) song->channelPan[ch] = (ch % 4 == 0 || ch % 4 == 3) ? 64 : 192;
    return song;
}

}  // namespace sound
