// "Protracker / FastTracker" modules: 31 samples, a 128-entry order list and
// a four-letter signature that gives the channel count ("M.K.", "6CHN",
// "16CH", ...). The older files hold 15 samples and no signature: four
// channels, and only the plausibility of their header tells them from
// other bytes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "sound/byte_reader.h"
#include "sound/module_reader.h"
#include "sound/tracker_effects.h"

namespace sound {
namespace {

constexpr size_t kTitleBytes = 20;
constexpr size_t kSampleHeaderBytes = 30;
constexpr size_t kOrderTableBytes = 2 + 128;
constexpr size_t kSignatureOffset = kTitleBytes + 31 * kSampleHeaderBytes + kOrderTableBytes;
constexpr size_t kOldSampleCount = 15;
constexpr size_t kOldPatternsOffset = kTitleBytes + kOldSampleCount * kSampleHeaderBytes + kOrderTableBytes;
// The old trackers wrote no more than 64 patterns of 32768-word samples.
constexpr int kOldMaxPattern = 63;
constexpr uint32_t kOldMaxSampleBytes = 65536;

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
    error = "not a module of a known kind";
    const int signedChannels =
        bytes.size() >= kSignatureOffset + 4 ? ChannelsFromSignature(bytes.subspan(kSignatureOffset, 4)) : 0;
    const bool old = signedChannels == 0;
    if (!old && signedChannels > 32) return nullptr;
    const size_t sampleCount = old ? kOldSampleCount : 31;

    ByteReader reader(bytes);
    auto song = std::make_unique<Song>();
    song->type = ModuleType::kProtracker;
    song->channels = old ? 4 : signedChannels;
    song->name = reader.Text(kTitleBytes);

    struct Header { uint32_t lengthBytes, loopStart, loopLength; };
    std::vector<Header> headers(sampleCount);
    song->samples.resize(sampleCount);
    bool plausible = true;
    for (size_t i = 0; i < sampleCount; ++i) {
        reader.Skip(22);
        headers[i].lengthBytes = reader.U16BigEndian() * 2u;
        const uint8_t fineTuneByte = reader.U8();
        const int fineTune = ((fineTuneByte & 15) ^ 8) - 8;
        SampleData& sample = song->samples[i];
        sample.volume = reader.U8();
        headers[i].loopStart = reader.U16BigEndian() * 2u;
        headers[i].loopLength = reader.U16BigEndian() * 2u;
        sample.middleCRate = 8363.0 * std::exp2(fineTune / 96.0);
        plausible = plausible && sample.volume <= 64 && fineTuneByte <= 15 && headers[i].lengthBytes <= kOldMaxSampleBytes;
    }
    const int orderCount = reader.U8();
    song->restartOrder = reader.U8();
    const std::span<const uint8_t> orders = reader.Bytes(128);
    if (!reader.Ok()) return nullptr;
    const int highestOrder = *std::max_element(orders.begin(), orders.end());
    // Without a signature, a header that no tracker would write means these
    // are not a module's bytes at all.
    if (old && (!plausible || orderCount == 0 || orderCount > 128 || highestOrder > kOldMaxPattern)) return nullptr;
    if (orderCount == 0 || orderCount > 128) {
        error = "the order list is damaged";
        return nullptr;
    }
    // Every entry counts towards the pattern count, played or not.
    const int patternCount = highestOrder + 1;
    song->orders.assign(orders.begin(), orders.begin() + orderCount);
    // The old files keep the tempo of the first trackers in this byte.
    if (old || song->restartOrder >= orderCount) song->restartOrder = 0;

    reader.Seek(old ? kOldPatternsOffset : kSignatureOffset + 4);
    song->patterns.resize(static_cast<size_t>(patternCount));
    for (Pattern& pattern : song->patterns) {
        pattern.rows = 64;
        const std::span<const uint8_t> data = reader.Bytes(static_cast<size_t>(64 * song->channels * 4));
        if (!reader.Ok()) {
            if (!old) error = "the patterns are cut short";
            return nullptr;
        }
        pattern.cells.resize(static_cast<size_t>(64 * song->channels));
        for (size_t i = 0; i < pattern.cells.size(); ++i) {
            const uint8_t* c = &data[i * 4];
            Cell& cell = pattern.cells[i];
            cell.instrument = static_cast<uint8_t>((c[0] & 0xF0) | c[2] >> 4);
            cell.note = NoteOfPeriod((c[0] & 0x0F) << 8 | c[1]);
            SetProtrackerEffect(cell, c[2] & 0x0F, c[3]);
            if (old && cell.instrument > kOldSampleCount) cell.instrument = 0;
        }
    }

    for (size_t i = 0; i < sampleCount; ++i) {
        SampleData& sample = song->samples[i];
        if (!ReadSampleFrames(reader, headers[i].lengthBytes, {}, sample)) {
            error = "the sample data is cut short";
            return nullptr;
        }
        // The first of the old trackers counted the loop start in bytes, the
        // later ones in words: bytes where only they keep the loop inside.
        uint32_t loopStart = headers[i].loopStart;
        const uint32_t length = headers[i].lengthBytes, loopLength = headers[i].loopLength;
        if (old && loopStart + loopLength > length && loopStart / 2 + loopLength <= length) loopStart /= 2;
        if (headers[i].loopLength > 2) {
            sample.loop = LoopMode::kForward;
            sample.loopStart = loopStart;
            sample.loopEnd = loopStart + loopLength;
        }
        FinishSample(sample);
    }
    song->channelPan.resize(static_cast<size_t>(song->channels));
    for (size_t ch = 0; ch < song->channelPan.size(); ++ch) song->channelPan[ch] = (ch % 4 == 0 || ch % 4 == 3) ? 64 : 192;
    error.clear();
    return song;
}

}  // namespace sound
