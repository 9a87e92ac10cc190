/*
 * Turns one song description into the bytes of a Protracker, ScreamTracker 3, FastTracker 2 or
 * Impulse Tracker module, makes plain test sounds, and plays a song into a buffer. WriteModule
 * picks a writer by type, and the writer appends fields in file order to its own Bytes buffer,
 * finding the cells row by row with CellAt. ProtrackerEffect gives the command numbers for the
 * first and third kinds, ScreamTrackerEffect for the other two. Sizes and offsets not yet known go
 * in as zeros and are patched once the part they describe is placed, so the order of the writes is
 * the file's layout. The description isn't checked: a value too wide for its field loses its high
 * bits.
 */
#include "sound/testing/module_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sound::testing {
namespace {

// A growing byte buffer. Multi-byte values go in low byte first, except through U16BigEndian,
// which the Protracker headers need. To fill in a field later, note Size() before writing its
// placeholder and pass that position to Patch16 or Patch32.
class Bytes {
public:
    // Keeps the low 8 bits, so negative values come out in two's complement: -36 is stored as 220.
    void U8(int v) { out_.push_back(static_cast<uint8_t>(v)); }
    void U16(int v) { U8(v & 0xFF), U8(v >> 8 & 0xFF); }
    void U16BigEndian(int v) { U8(v >> 8 & 0xFF), U8(v & 0xFF); }
    void U32(uint32_t v) { U16(static_cast<int>(v & 0xFFFF)), U16(static_cast<int>(v >> 16)); }
    // Writes exactly width bytes: longer text is cut and shorter text is filled with zeros. Text
    // that fills the width gets no terminator, which is what four-letter tags need.
    void Text(const std::string& text, size_t width) {
        for (size_t i = 0; i < width; ++i) U8(i < text.size() ? text[i] : 0);
    }
    // Alignment counts from the start of the buffer, and nothing is added when the size is already
    // a multiple. The multiple must not be zero.
    void PadTo(size_t multiple) {
        while (out_.size() % multiple != 0) U8(0);
    }
    // Overwrites bytes already written, with no bounds check: both at and at + 1 must lie below
    // Size().
    void Patch16(size_t at, int v) {
        out_[at] = static_cast<uint8_t>(v & 0xFF);
        out_[at + 1] = static_cast<uint8_t>(v >> 8 & 0xFF);
    }
    void Patch32(size_t at, uint32_t v) {
        Patch16(at, static_cast<int>(v & 0xFFFF));
        Patch16(at + 2, static_cast<int>(v >> 16));
    }
    size_t Size() const { return out_.size(); }
    // Moves the buffer out, so this comes last in each writer.
    std::vector<uint8_t> Take() { return std::move(out_); }

private:
    std::vector<uint8_t> out_;
};

// Puts the decimal digits in separate nibbles, so row 12 becomes 0x12. Holds for 0 to 99.
int Bcd(int value) { return (value / 10) << 4 | value % 10; }

// Keeps the high byte, which rounds down and not toward zero: 9000 gives 35, but -9000 gives -36.
int8_t Sample8(int16_t v) { return static_cast<int8_t>(v >> 8); }

// Scans in list order, so of two cells at the same row and channel the first wins. The pointer
// leads into pattern.cells and lasts only while that vector stays unchanged.
const NoteSpec* CellAt(const PatternSpec& pattern, int row, int channel) {
    for (const NoteSpec& cell : pattern.cells) {
        if (cell.row == row && cell.channel == channel) return &cell;
    }
    return nullptr;
}

// Protracker and FastTracker 2 share the effect digits.
void ProtrackerEffect(const NoteSpec& cell, int& command, int& param) {
    command = 0;
    param = 0;
    switch (cell.effect) {
        // Speed and tempo share command F, and players tell them apart by the param: below 32 is a
        // speed, from 32 up a tempo.
        case Fx::kSpeed: case Fx::kTempo: command = 0xF, param = cell.param; break;
        case Fx::kJump: command = 0xB, param = cell.param; break;
        case Fx::kBreak: command = 0xD, param = Bcd(cell.param); break;
        // Command E keeps its sub-command in the param's high nibble, so the cell's own param must
        // fit in 0 to 15. Looping twice gives 0x62.
        case Fx::kLoop: command = 0xE, param = 0x60 | cell.param; break;
        case Fx::kDelay: command = 0xE, param = 0xE0 | cell.param; break;
        case Fx::kVolume: command = 0xC, param = cell.param; break;
        case Fx::kVolSlide: command = 0xA, param = cell.param; break;
        case Fx::kPortaUp: command = 0x1, param = cell.param; break;
        case Fx::kVibrato: command = 0x4, param = cell.param; break;
        case Fx::kArpeggio: command = 0x0, param = cell.param; break;
        case Fx::kOffset: command = 0x9, param = cell.param; break;
        case Fx::kTonePorta: command = 0x3, param = cell.param; break;
        case Fx::kTremolo: command = 0x7, param = cell.param; break;
        // Commands past F count on through the alphabet, T being 0x1D. They need FastTracker 2's
        // full command byte, as a Protracker cell has only four bits for the command.
        case Fx::kTremor: command = 0x1D, param = cell.param; break;
        case Fx::kRetrigger: command = 0x1B, param = cell.param; break;
        case Fx::kVibratoWave: command = 0xE, param = 0x40 | cell.param; break;
        case Fx::kTremoloWave: command = 0xE, param = 0x70 | cell.param; break;
        case Fx::kGlissando: command = 0xE, param = 0x30 | cell.param; break;
        case Fx::kEnvelopePosition: command = 0x15, param = cell.param; break;
        case Fx::kNone: break;
    }
}

// ScreamTracker 3 and Impulse Tracker share the letters (A = 1).
void ScreamTrackerEffect(const NoteSpec& cell, bool decimalBreak, int& command, int& param) {
    command = 0;
    // The param passes through unless a case below replaces it.
    param = cell.param;
    switch (cell.effect) {
        case Fx::kSpeed: command = 1; break;
        case Fx::kTempo: command = 20; break;
        case Fx::kJump: command = 2; break;
        // ScreamTracker 3 stores the row as decimal digits and Impulse Tracker as a plain number,
        // so row 12 is 0x12 in one and 0x0C in the other.
        case Fx::kBreak: command = 3, param = decimalBreak ? Bcd(cell.param) : cell.param; break;
        // Letter S (19) works like Protracker's E: the high nibble selects the sub-command and the
        // low one holds a param of 0 to 15.
        case Fx::kLoop: command = 19, param = 0xB0 | cell.param; break;
        case Fx::kDelay: command = 19, param = 0xE0 | cell.param; break;
        case Fx::kVolSlide: command = 4; break;
        case Fx::kPortaUp: command = 6; break;
        case Fx::kVibrato: command = 8; break;
        case Fx::kArpeggio: command = 10; break;
        case Fx::kOffset: command = 15; break;
        case Fx::kTonePorta: command = 7; break;
        case Fx::kTremolo: command = 18; break;
        case Fx::kTremor: command = 9; break;
        case Fx::kRetrigger: command = 17; break;
        case Fx::kVibratoWave: command = 19, param = 0x30 | cell.param; break;
        case Fx::kTremoloWave: command = 19, param = 0x40 | cell.param; break;
        case Fx::kGlissando: command = 19, param = 0x10 | cell.param; break;
        // Command 0 tells the writers to leave out the effect bytes. A volume still gets stored,
        // as both writers put it in the cell's volume field.
        case Fx::kVolume: case Fx::kEnvelopePosition: case Fx::kNone: param = 0; break;
    }
}

// Patterns are written with 64 rows whatever pattern.rows says, and cells in later rows are left
// out.
std::vector<uint8_t> WriteProtracker(const ModuleSpec& spec) {
    Bytes b;
    b.Text(spec.name, 20);
    // Protracker counts sample lengths in 16-bit words. An odd last frame is dropped here and in
    // the data at the end: 33 frames make 16 words and 32 bytes.
    const auto words = static_cast<int>(spec.sample.size() / 2);
    for (int i = 0; i < (spec.fifteenSamples ? 15 : 31); ++i) {
        b.Text(i == 0 ? "sample" : "", 22);
        b.U16BigEndian(i == 0 ? words : 0);
        b.U8(0);
        b.U8(i == 0 ? spec.sampleVolume : 0);
        b.U16BigEndian(0);
        // A repeat length of one word is the format's way of saying that the sample doesn't loop.
        b.U16BigEndian(i == 0 && spec.sampleLoops ? words : 1);
    }
    b.U8(static_cast<int>(spec.orders.size()));
    b.U8(127);
    for (size_t i = 0; i < 128; ++i) b.U8(i < spec.orders.size() ? spec.orders[i] : 0);
    char tag[16];
    if (spec.fifteenSamples) tag[0] = 0;
    else if (spec.channels == 4) std::snprintf(tag, sizeof tag, "M.K.");
    else if (spec.channels < 10) std::snprintf(tag, sizeof tag, "%dCHN", spec.channels);
    else std::snprintf(tag, sizeof tag, "%02dCH", spec.channels);
    // The signature is how readers learn the channel count: 8 channels give 8CHN, 12 give 12CH.
    // The old layout has no such field, so the patterns follow the order table directly.
    if (!spec.fifteenSamples) b.Text(tag, 4);
    for (const PatternSpec& pattern : spec.patterns) {
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < spec.channels; ++ch) {
                const NoteSpec* cell = CellAt(pattern, row, ch);
                int period = 0, instrument = 0, command = 0, param = 0;
                if (cell != nullptr) {
                    // The period is 428 at note 60 and halves with each octave up: 214 at 72, 856
                    // at 48. It has to fit in 12 bits. No note and kKeyOff are both negative and
                    // leave it at 0.
                    if (cell->note >= 0) period = static_cast<int>(std::lround(428.0 * std::exp2(-(cell->note - 60) / 12.0)));
                    instrument = cell->instrument;
                    ProtrackerEffect(*cell, command, param);
                }
                // A cell is four bytes, with the instrument split over the first and third. Note
                // 48 on instrument 1 with no effect has period 856 (0x358) and becomes 03 58 10
                // 00.
                b.U8((instrument & 0xF0) | (period >> 8 & 0x0F));
                b.U8(period & 0xFF);
                b.U8((instrument & 0x0F) << 4 | command);
                b.U8(param);
            }
        }
    }
    for (size_t i = 0; i < static_cast<size_t>(words) * 2; ++i) b.U8(Sample8(spec.sample[i]));
    return b.Take();
}

std::vector<uint8_t> WriteScreamTracker3(const ModuleSpec& spec) {
    Bytes b;
    b.Text(spec.name, 28);
    b.U8(0x1A);
    b.U8(16);
    b.U16(0);
    // Adding 2 and clearing the low bit leaves room for at least one 255 after the orders: 2
    // orders make 4 entries, and 3 also make 4.
    const size_t orderCount = (spec.orders.size() + 2) & ~size_t{1};  // even, with the end mark
    b.U16(static_cast<int>(orderCount));
    b.U16(1);
    b.U16(static_cast<int>(spec.patterns.size()));
    b.U16(0);
    b.U16(0x1320);
    b.U16(2);  // unsigned samples
    b.Text("SCRM", 4);
    b.U8(64);
    b.U8(spec.speed);
    b.U8(spec.tempo);
    b.U8(0x80 | 48);
    b.U8(0);
    b.U8(0);
    b.Text("", 10);
    // 255 marks a channel as unused.
    for (int ch = 0; ch < 32; ++ch) b.U8(ch < spec.channels ? ch : 255);
    for (size_t i = 0; i < orderCount; ++i) b.U8(i < spec.orders.size() ? spec.orders[i] : 255);
    // One slot for the sample header, then one for each pattern, which is why pattern p is patched
    // at pointers + 2 + p * 2.
    const size_t pointers = b.Size();
    for (size_t i = 0; i < 1 + spec.patterns.size(); ++i) b.U16(0);

    b.PadTo(16);
    // Pointers count 16-byte units, so each target must be padded first or the division would lose
    // its offset. With two orders and two patterns the table ends at byte 106, padding moves the
    // header to 112, and 7 is stored.
    b.Patch16(pointers, static_cast<int>(b.Size() / 16));
    const size_t header = b.Size();
    b.U8(1);
    b.Text("", 12);
    b.U8(0);
    b.U16(0);  // data pointer, patched below
    b.U32(static_cast<uint32_t>(spec.sample.size()));
    b.U32(0);
    // The loop end equals the length, so a looping sample repeats as a whole.
    b.U32(static_cast<uint32_t>(spec.sample.size()));
    b.U8(spec.sampleVolume);
    b.U8(0);
    b.U8(0);
    b.U8(spec.sampleLoops ? 1 : 0);
    b.U32(8363);
    b.Text("", 12);
    b.Text("sample", 28);
    b.Text("SCRS", 4);
    b.PadTo(16);
    // The data pointer sits 14 bytes into the header, after the type byte, 12 bytes of text and
    // one more byte. Changing the fields before it moves this offset.
    b.Patch16(header + 14, static_cast<int>(b.Size() / 16));
    // Shifts signed values into the unsigned range the header announced: -36 becomes 92 and 35
    // becomes 163.
    for (const int16_t v : spec.sample) b.U8(Sample8(v) + 128);

    for (size_t p = 0; p < spec.patterns.size(); ++p) {
        b.PadTo(16);
        b.Patch16(pointers + 2 + p * 2, static_cast<int>(b.Size() / 16));
        const size_t start = b.Size();
        b.U16(0);
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < spec.channels; ++ch) {
                const NoteSpec* cell = CellAt(spec.patterns[p], row, ch);
                if (cell == nullptr) continue;
                int command = 0, param = 0;
                ScreamTrackerEffect(*cell, true, command, param);
                const bool volume = cell->effect == Fx::kVolume;
                // Also true for kKeyOff, which is stored in the note byte.
                const bool note = cell->note != -1;
                // The low five bits hold the channel, and the rest say which fields follow: 32
                // note and instrument together, 64 volume, 128 effect. Note 64 on channel 1 with
                // an arpeggio gives 0xA1. The fields must follow in this order.
                b.U8(ch | (note || cell->instrument ? 32 : 0) | (volume ? 64 : 0) | (command ? 128 : 0));
                if (note || cell->instrument) {
                    const int n = cell->note - 12;
                    // The octave goes in the high nibble and the semitone in the low one, counted
                    // from note 12: 60 is 0x40 and 64 is 0x44. Notes must be 12 or higher. An
                    // instrument without a note stores 255 here, because the two bytes come as a
                    // pair.
                    b.U8(cell->note >= 0 ? (n / 12) << 4 | n % 12 : cell->note == kKeyOff ? 254 : 255);
                    b.U8(cell->instrument);
                }
                if (volume) b.U8(cell->param);
                if (command) b.U8(command), b.U8(param);
            }
            // Ends the row, and is written for empty rows too, since readers count rows by these
            // zeros.
            b.U8(0);
        }
        // This length includes its own two bytes, unlike the pattern sizes in the other two packed
        // formats.
        b.Patch16(start, static_cast<int>(b.Size() - start));
    }
    return b.Take();
}

std::vector<uint8_t> WriteFastTracker2(const ModuleSpec& spec) {
    Bytes b;
    b.Text("Extended Module: ", 17);
    b.Text(spec.name, 20);
    b.U8(0x1A);
    b.Text("test writer", 20);
    b.U16(0x0104);
    // The header size counts from this field on: 4 bytes here, eight 16-bit fields and the 256
    // orders.
    b.U32(276);
    b.U16(static_cast<int>(spec.orders.size()));
    b.U16(0);
    b.U16(spec.channels);
    b.U16(static_cast<int>(spec.patterns.size()));
    b.U16(1);
    b.U16(1);  // linear slides
    b.U16(spec.speed);
    b.U16(spec.tempo);
    for (size_t i = 0; i < 256; ++i) b.U8(i < spec.orders.size() ? spec.orders[i] : 0);
    for (const PatternSpec& pattern : spec.patterns) {
        // The pattern header's length, itself included: 4 + 1 + 2 + 2. The packed size patched
        // below covers only the cells after it.
        b.U32(9);
        b.U8(0);
        b.U16(pattern.rows);
        const size_t sizeAt = b.Size();
        b.U16(0);
        const size_t start = b.Size();
        for (int row = 0; row < pattern.rows; ++row) {
            for (int ch = 0; ch < spec.channels; ++ch) {
                const NoteSpec* cell = CellAt(pattern, row, ch);
                // Cells carry no channel number here, so an empty one still needs its byte: 0x80
                // with no field flags.
                if (cell == nullptr) {
                    b.U8(0x80);
                    continue;
                }
                int command = 0, param = 0;
                ProtrackerEffect(*cell, command, param);
                const bool volume = cell->effect == Fx::kVolume;
                // ProtrackerEffect has already made this a C command. Clearing it keeps the volume
                // from being stored twice, as it goes into the volume column.
                if (volume) command = param = 0;
                // The high bit marks a packed cell and the low five say which fields follow. Param
                // has a flag apart from command because an arpeggio is command 0: note 64,
                // instrument 1, arpeggio 0x37 packs as 0x93, 53, 1, 0x37.
                b.U8(0x80 | (cell->note != -1 ? 1 : 0) | (cell->instrument ? 2 : 0) | (volume ? 4 : 0) |
                     (command ? 8 : 0) | (param ? 16 : 0));
                // Notes count from 1, so 60 is stored as 49. The range 12 to 107 maps to 1 to 96,
                // and 97 is the key off.
                if (cell->note != -1) b.U8(cell->note == kKeyOff ? 97 : cell->note - 12 + 1);
                if (cell->instrument) b.U8(cell->instrument);
                // Volumes 0 to 64 take the column values 0x10 to 0x50, so 20 becomes 0x24.
                if (volume) b.U8(0x10 + cell->param);
                if (command) b.U8(command);
                if (param) b.U8(param);
            }
        }
        b.Patch16(sizeAt, static_cast<int>(b.Size() - start));
    }
    // The size of the instrument header from this field through the 22 bytes before the sample's
    // length. A field added or removed in between must change this number, or readers will look
    // for the sample header in the wrong place.
    b.U32(263);
    b.Text("instrument", 22);
    b.U8(0);
    b.U16(1);
    // The size of one sample header: three 32-bit fields, six single bytes and the 22-byte name.
    b.U32(40);
    b.Text("", 96);
    // Without an instrument the defaults give an empty envelope, which is written as switched off.
    const InstrumentSpec instrument = spec.instrument.value_or(InstrumentSpec{});
    const std::vector<EnvelopePoint>& envelope = instrument.volumeEnvelope;
    // There is room for 12 points. The count written below is the vector's own size, so a longer
    // envelope doesn't fit this format.
    for (size_t i = 0; i < 12; ++i) {
        b.U16(i < envelope.size() ? envelope[i].tick : 0);
        b.U16(i < envelope.size() ? envelope[i].value : 0);
    }
    b.Text("", 48);
    b.U8(static_cast<int>(envelope.size()));
    b.U8(0);
    b.U8(std::max(0, instrument.sustainStart));
    b.Text("", 5);  // the loop, the panning envelope's points
    // Bit 1 turns the envelope on and bit 2 its sustain. FastTracker 2 sustains at a single point,
    // so only sustainStart is stored and sustainEnd has no effect.
    b.U8(envelope.empty() ? 0 : 1 | (instrument.sustainStart >= 0 ? 2 : 0));
    b.U8(0);
    static constexpr int kWaves[] = {0, 2, 1, 0, 3};  // sine, ramp down, square, -, ramp up
    // The enum's number is the index, so reordering Waveform would change what is written here and
    // in the Impulse Tracker table.
    b.U8(kWaves[static_cast<int>(spec.vibrato.waveform)]);
    b.U8(spec.vibrato.sweepTicks);
    b.U8(spec.vibrato.depth);
    b.U8(spec.vibrato.speed);
    b.U16(instrument.fadeOut);
    b.Text("", 22);
    b.U32(static_cast<uint32_t>(spec.sample.size()));
    b.U32(0);
    b.U32(spec.sampleLoops ? static_cast<uint32_t>(spec.sample.size()) : 0);
    b.U8(spec.sampleVolume);
    b.U8(0);
    b.U8(spec.sampleLoops ? 1 : 0);
    b.U8(128);
    b.U8(0);
    b.U8(0);
    b.Text("sample", 22);
    int previous = 0;
    for (const int16_t v : spec.sample) {
        // Samples are stored as differences from the one before, wrapping at 8 bits. The run 35,
        // 35, -36 becomes 35, 0, 185, and a reader's wrapping sum restores it.
        b.U8((Sample8(v) - previous) & 0xFF);
        previous = Sample8(v);
    }
    return b.Take();
}

// Takes 82 bytes whatever the number of points, up to 25. An unset sustain node of -1 is stored as
// 0, so it is the flags that tell whether the sustain loop counts.
void WriteImpulseEnvelope(Bytes& b, const std::vector<EnvelopePoint>& points, int flags, int sustainStart,
                          int sustainEnd) {
    b.U8(points.empty() ? 0 : flags);
    b.U8(static_cast<int>(points.size()));
    b.U8(0);
    b.U8(0);
    b.U8(std::max(0, sustainStart));
    b.U8(std::max(0, sustainEnd));
    for (size_t i = 0; i < 25; ++i) {
        // The mask keeps negative pitch values in two's complement: -12 becomes 0xF4.
        b.U8(i < points.size() ? points[i].value & 0xFF : 0);
        b.U16(i < points.size() ? points[i].tick : 0);
    }
    b.U8(0);
}

// Both layouts come to 554 bytes: the two branches write 13 bytes each in the first part and 250
// each in the last. The old layout has no place for the pitch envelope and leaves it out.
void WriteImpulseInstrument(Bytes& b, const InstrumentSpec& in) {
    const int nna = static_cast<int>(in.newNoteAction);
    const bool sustain = in.sustainStart >= 0;
    b.Text("IMPI", 4);
    b.Text("", 12);
    b.U8(0);
    if (in.oldFormat) {
        b.U8(in.volumeEnvelope.empty() ? 0 : 1 | (sustain ? 4 : 0));
        b.U8(0);
        b.U8(0);
        b.U8(std::max(0, in.sustainStart));
        b.U8(std::max(0, in.sustainEnd));
        b.U16(0);
        b.U16(in.fadeOut);
        b.U8(nna);
        b.U8(0);
        b.U16(0x0100);
    } else {
        b.U8(nna);
        b.U16(0);  // duplicate check
        b.U16(in.fadeOut);
        b.U16(0);  // pitch-pan
        b.U8(128);
        b.U8(0x80 | 32);  // no panning of its own
        b.U16(0);         // random variations
        b.U16(0x0214);
    }
    b.U8(1);
    b.U8(0);
    b.Text("instrument", 26);
    b.Text("", 6);
    // The keyboard table: each of the 120 notes plays at its own pitch with sample 1.
    for (int note = 0; note < 120; ++note) b.U8(note), b.U8(1);
    if (in.oldFormat) {
        b.Text("", 200);
        for (size_t i = 0; i < 25; ++i) {
            // The old layout stores no point count. A tick of 0xFF ends the list, so real ticks
            // must stay below 255.
            b.U8(i < in.volumeEnvelope.size() ? in.volumeEnvelope[i].tick : 0xFF);
            b.U8(i < in.volumeEnvelope.size() ? in.volumeEnvelope[i].value : 0);
        }
    } else {
        WriteImpulseEnvelope(b, in.volumeEnvelope, 1 | (sustain ? 4 : 0), in.sustainStart, in.sustainEnd);
        WriteImpulseEnvelope(b, {}, 0, 0, 0);
        WriteImpulseEnvelope(b, in.pitchEnvelope, in.pitchEnvelopeFilters ? 0x81 : 1, 0, 0);
        b.U32(0);
    }
}

std::vector<uint8_t> WriteImpulseTracker(const ModuleSpec& spec) {
    const InstrumentSpec* instrument = spec.instrument ? &*spec.instrument : nullptr;
    Bytes b;
    b.Text("IMPM", 4);
    b.Text(spec.name, 26);
    b.U16(0x1004);
    // Counts the closing 255 as well as the orders.
    b.U16(static_cast<int>(spec.orders.size() + 1));
    b.U16(instrument != nullptr ? 1 : 0);
    b.U16(1);
    b.U16(static_cast<int>(spec.patterns.size()));
    b.U16(0x0214);
    // Readers choose the instrument layout by this version, so it must agree with the branch
    // WriteImpulseInstrument takes.
    b.U16(instrument != nullptr && instrument->oldFormat ? 0x0100 : 0x0214);
    b.U16(1 | 8 | (instrument != nullptr ? 4 : 0));
    b.U16(0);
    b.U8(128);
    b.U8(48);
    b.U8(spec.speed);
    b.U8(spec.tempo);
    b.U8(128);
    b.U8(0);
    b.U16(0);
    b.U32(0);
    b.U32(0);
    // The high bit switches off the channels the song doesn't use.
    for (int ch = 0; ch < 64; ++ch) b.U8(ch < spec.channels ? 32 : 0x80 | 32);
    for (int ch = 0; ch < 64; ++ch) b.U8(64);
    for (const int order : spec.orders) b.U8(order);
    b.U8(255);
    // Three offset tables follow one another: instruments, samples, patterns. The entries are
    // plain byte offsets from the start of the file, so nothing here needs padding.
    const size_t instrumentOffsetAt = b.Size();
    if (instrument != nullptr) b.U32(0);
    const size_t sampleOffsetAt = b.Size();
    b.U32(0);
    const size_t patternOffsetsAt = b.Size();
    for (size_t i = 0; i < spec.patterns.size(); ++i) b.U32(0);
    if (instrument != nullptr) {
        b.Patch32(instrumentOffsetAt, static_cast<uint32_t>(b.Size()));
        WriteImpulseInstrument(b, *instrument);
    }

    b.Patch32(sampleOffsetAt, static_cast<uint32_t>(b.Size()));
    const size_t header = b.Size();
    b.Text("IMPS", 4);
    b.Text("", 12);
    b.U8(0);
    b.U8(64);
    // Bit 1 says there is sample data, 16 turns on the loop and 32 the sustain loop. An empty
    // sustain range leaves the last one off.
    b.U8(1 | (spec.sampleLoops ? 16 : 0) | (spec.sustainEnd > spec.sustainStart ? 32 : 0));
    b.U8(spec.sampleVolume);
    b.Text("sample", 26);
    b.U8(1);
    b.U8(32);
    b.U32(static_cast<uint32_t>(spec.sample.size()));
    b.U32(static_cast<uint32_t>(spec.loopStart));
    b.U32(static_cast<uint32_t>(spec.sample.size()));
    b.U32(8363);
    b.U32(static_cast<uint32_t>(spec.sustainStart));
    b.U32(static_cast<uint32_t>(spec.sustainEnd));
    const size_t dataPointerAt = b.Size();
    b.U32(0);
    const AutoVibrato& vibrato = spec.vibrato;
    b.U8(vibrato.speed);
    b.U8(vibrato.depth);
    // The depth grows by rate/256 a tick; 255 reaches it within the depth's own count of ticks.
    b.U8(vibrato.sweepTicks == 0 ? 255 : std::clamp(vibrato.depth * 256 / vibrato.sweepTicks, 1, 255));
    static constexpr int kWaves[] = {0, 1, 2, 3, 1};
    // Waveforms 1 and 4 are both stored as 1, so the file can't tell them apart.
    b.U8(kWaves[static_cast<int>(vibrato.waveform)]);
    b.Patch32(dataPointerAt, static_cast<uint32_t>(b.Size()));
    (void)header;
    // Samples stay signed here, without the shift by 128 that ScreamTracker 3 needs.
    for (const int16_t v : spec.sample) b.U8(Sample8(v));

    for (size_t p = 0; p < spec.patterns.size(); ++p) {
        b.Patch32(patternOffsetsAt + p * 4, static_cast<uint32_t>(b.Size()));
        const PatternSpec& pattern = spec.patterns[p];
        const size_t start = b.Size();
        b.U16(0);
        b.U16(pattern.rows);
        b.U32(0);
        for (int row = 0; row < pattern.rows; ++row) {
            for (int ch = 0; ch < spec.channels; ++ch) {
                const NoteSpec* cell = CellAt(pattern, row, ch);
                if (cell == nullptr) continue;
                int command = 0, param = 0;
                ScreamTrackerEffect(*cell, false, command, param);
                const bool volume = cell->effect == Fx::kVolume;
                // Channels count from 1 because a zero byte ends the row. The high bit says a mask
                // byte follows, and it is set each time, so no cell relies on the mask of an
                // earlier one.
                b.U8((ch + 1) | 0x80);
                b.U8((cell->note != -1 ? 1 : 0) | (cell->instrument ? 2 : 0) | (volume ? 4 : 0) | (command ? 8 : 0));
                // Notes are stored unshifted, so 60 stays 60.
                if (cell->note != -1) b.U8(cell->note == kKeyOff ? 255 : cell->note);
                if (cell->instrument) b.U8(cell->instrument);
                if (volume) b.U8(cell->param);
                if (command) b.U8(command), b.U8(param);
            }
            b.U8(0);
        }
        // The size leaves out the pattern's own 8-byte header.
        b.Patch16(start, static_cast<int>(b.Size() - start - 8));
    }
    return b.Take();
}

}  // namespace

std::vector<uint8_t> WriteModule(ModuleType type, const ModuleSpec& spec) {
    switch (type) {
        case ModuleType::kProtracker: return WriteProtracker(spec);
        case ModuleType::kScreamTracker3: return WriteScreamTracker3(spec);
        case ModuleType::kFastTracker2: return WriteFastTracker2(spec);
        case ModuleType::kImpulseTracker: return WriteImpulseTracker(spec);
    }
    // Reached only when type holds a number outside the four kinds, and gives an empty file.
    return {};
}

// Works on its own copy, so the caller's song is unchanged. The sample must already be set, as the
// sustain loop is measured from it.
ModuleSpec WithFullInstrument(ModuleSpec spec, bool oldFormat) {
    InstrumentSpec instrument;
    instrument.oldFormat = oldFormat;
    instrument.newNoteAction = NewNoteAction::kFade;
    instrument.fadeOut = 32;
    instrument.volumeEnvelope = {{0, 64}, {4, 16}, {12, 0}};
    instrument.sustainStart = 0;
    // The sustain loop runs between the first two points, and the third is reached only after the
    // key is released.
    instrument.sustainEnd = 1;
    instrument.pitchEnvelope = {{0, 0}, {8, 12}};
    spec.instrument = instrument;
    // The first half of the sample: 32 frames give a loop of 0 to 16. With fewer than two frames
    // the range is empty and the loop stays off.
    spec.sustainEnd = static_cast<int>(spec.sample.size() / 2);
    spec.vibrato = {Waveform::kSine, 8, 32, 4};
    return spec;
}

std::vector<int16_t> SquareWave(size_t frames, int16_t amplitude, size_t period) {
    std::vector<int16_t> wave(frames);
    // The high part is period / 2 rounded down: period 8 gives 4 frames up and 4 down, period 5
    // gives 2 and 3. The period must not be 0 unless there are no frames.
    for (size_t i = 0; i < frames; ++i) wave[i] = (i % period) < period / 2 ? amplitude : static_cast<int16_t>(-amplitude);
    return wave;
}

std::vector<uint8_t> WriteWav(int rateHz, int channels, int bits, std::span<const int16_t> frames) {
    Bytes b;
    // The span's size already counts the samples of both channels, so channels doesn't enter here.
    const auto dataBytes = static_cast<uint32_t>(frames.size() * static_cast<size_t>(bits / 8));
    b.Text("RIFF", 4);
    // 36 is what follows this field before the data: the WAVE tag (4), the format chunk (8 + 16)
    // and the data chunk's header (8).
    b.U32(36 + dataBytes);
    b.Text("WAVE", 4);
    b.Text("fmt ", 4);
    b.U32(16);
    b.U16(1);
    b.U16(channels);
    b.U32(static_cast<uint32_t>(rateHz));
    b.U32(static_cast<uint32_t>(rateHz * channels * bits / 8));
    b.U16(channels * bits / 8);
    b.U16(bits);
    b.Text("data", 4);
    b.U32(dataBytes);
    for (const int16_t v : frames) {
        // WAV keeps 8-bit samples unsigned around 128 and 16-bit ones signed.
        if (bits == 8) b.U8((v >> 8) + 128);
        else b.U16(v & 0xFFFF);
    }
    return b.Take();
}

std::vector<uint8_t> WriteMpegLayer2(int frames) {
    constexpr size_t kFrameBytes = 144 * 128000 / 44100;  // 417, no padding
    // At this rate and bitrate the allocation table has 30 subbands: the
    // first 11 of 4 bits, 12 of 3, 7 of 2.
    constexpr int kAllocationBits = 11 * 4 + 12 * 3 + 7 * 2;
    std::vector<uint8_t> out;
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> frame(kFrameBytes, 0);
        size_t bit = 0;
        // Writes the highest bit first and moves on by width bits. It only sets ones, so it relies
        // on the frame starting out zeroed.
        auto put = [&frame, &bit](uint32_t value, int width) {
            for (int i = width - 1; i >= 0; --i, ++bit) {
                if (value >> i & 1) frame[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
            }
        };
        put(0xFFFD, 16);  // sync, MPEG-1, layer II, no checksum
        put(0x8, 4);      // 128 kbit/s
        put(0, 4);        // 44.1 kHz, no padding, no private bit
        put(0xC0, 8);     // mono
        put(3, 4);        // subband 0: 15 levels, 4 bits a sample
        put(0, kAllocationBits - 4);
        put(2, 2);   // one scale factor for the frame's three parts
        put(12, 6);  // scale factor 2^(-12/3)
        // The subband's share of a frame is three parts of 12 samples, and 14 is the highest of
        // the 15 levels numbered from 0. With 32 subbands, 36 samples each make the 1152 sound
        // frames.
        for (int sample = 0; sample < 36; ++sample) put(14, 4);  // the top level
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

void PlayInto(ModulePlayer& player, std::span<int32_t> out) {
    std::fill(out.begin(), out.end(), 0);
    const size_t frames = out.size() / 2;
    // Render may return fewer frames than asked, so the loop resumes at 2 * done, two values to a
    // stereo frame. It ends only if Render keeps making progress. With an odd out.size() the last
    // value stays 0.
    for (size_t done = 0; done < frames;) {
        done += player.Render(out.data() + 2 * done, frames - done);
        player.TakeRowStart();
    }
}

}  // namespace sound::testing
