/*
 * Translates raw tracker command numbers and parameter bytes into the player's effect and
 * parameter, written into a pattern cell. Two switches do the work, one for each command
 * numbering, and both end in one small helper that stores the result. Parameters are normalised on
 * the way, so a volume, a pan position or a break row means the same to the player whichever
 * numbering it came from. A command that no case handles leaves the cell as the caller passed it,
 * so the caller must hand in a cell whose effect already holds a sensible default.
 */
#include "sound/tracker_effects.h"

#include <algorithm>

namespace sound {
namespace {

// Stores both halves together and replaces what the cell held. The parameter is narrowed to eight
// bits, so a computed value must already lie within 0 to 255.
void Set(Cell& cell, Effect effect, int param) {
    cell.effect = effect;
    cell.param = static_cast<uint8_t>(param);
}

}  // namespace

void SetProtrackerEffect(Cell& cell, int command, int param) {
    // High and low nibble: 0x5A gives x = 5 and y = 10. This expects param to be one byte, since a
    // larger one would push x past 15.
    const int x = param >> 4, y = param & 15;
    switch (command) {
        // Command 0 with parameter 0 is how an empty effect column looks, so it must not become an
        // arpeggio.
        case 0x0: if (param != 0) Set(cell, Effect::kArpeggio, param); break;
        case 0x1: Set(cell, Effect::kPortaUp, param); break;
        case 0x2: Set(cell, Effect::kPortaDown, param); break;
        case 0x3: Set(cell, Effect::kTonePorta, param); break;
        case 0x4: Set(cell, Effect::kVibrato, param); break;
        case 0x5: Set(cell, Effect::kTonePortaVolSlide, param); break;
        case 0x6: Set(cell, Effect::kVibratoVolSlide, param); break;
        case 0x7: Set(cell, Effect::kTremolo, param); break;
        case 0x8: Set(cell, Effect::kSetPan, param); break;
        case 0x9: Set(cell, Effect::kSampleOffset, param); break;
        case 0xA: Set(cell, Effect::kVolSlide, param); break;
        case 0xB: Set(cell, Effect::kPositionJump, param); break;
        // Volumes end at 64, so 0x50 (80) is stored as 64.
        case 0xC: Set(cell, Effect::kSetVolume, std::min(param, 64)); break;
        // The row is written as two decimal digits in the nibbles: 0x15 means row 15, not 21.
        case 0xD: Set(cell, Effect::kPatternBreak, x * 10 + y); break;
        case 0xE:
            // The high nibble picks the subcommand and the low one is its argument, so 0xE with
            // 0x93 retriggers with 3. Values of x without a case leave the cell alone.
            switch (x) {
                case 0x1: Set(cell, Effect::kFinePortaUp, y); break;
                case 0x2: Set(cell, Effect::kFinePortaDown, y); break;
                case 0x3: Set(cell, Effect::kGlissando, y); break;
                case 0x4: Set(cell, Effect::kVibratoWaveform, y); break;
                case 0x6: Set(cell, Effect::kPatternLoop, y); break;
                case 0x7: Set(cell, Effect::kTremoloWaveform, y); break;
                // Multiplying by 17 spreads 0-15 evenly over 0-255: 0 stays 0, 8 becomes 136 and
                // 15 becomes 255.
                case 0x8: Set(cell, Effect::kSetPan, y * 17); break;
                case 0x9: Set(cell, Effect::kRetrigger, y); break;
                case 0xA: Set(cell, Effect::kFineVolUp, y); break;
                case 0xB: Set(cell, Effect::kFineVolDown, y); break;
                case 0xC: Set(cell, Effect::kNoteCut, y); break;
                case 0xD: Set(cell, Effect::kNoteDelay, y); break;
                case 0xE: Set(cell, Effect::kPatternDelay, y); break;
                default: break;
            }
            break;
        case 0xF:
            // One command carries two settings, split at 0x20: 0x1F sets the speed to 31, while
            // 0x20 sets the tempo to 32. Zero is dropped, so neither is ever set to 0 here.
            if (param != 0) Set(cell, param < 0x20 ? Effect::kSetSpeed : Effect::kSetTempo, param);
            break;
        // The cap at 64 and the doubling bring this to the 0-128 scale that SetScreamTrackerEffect
        // stores for the same effect: 0x40 becomes 128.
        case 0x10: Set(cell, Effect::kSetGlobalVolume, std::min(param, 64) * 2); break;  // G
        case 0x11: Set(cell, Effect::kGlobalVolSlide, param); break;                     // H
        case 0x14: Set(cell, Effect::kKeyOff, param); break;                             // K
        case 0x15: Set(cell, Effect::kSetEnvelopePosition, param); break;               // L
        case 0x19: Set(cell, Effect::kPanSlide, param); break;                           // P
        // Unlike the 0xE9 form, which passes a single nibble, this hands over the whole byte, so
        // the high nibble may be non-zero.
        case 0x1B: Set(cell, Effect::kRetrigger, param); break;                          // R
        case 0x1D: Set(cell, Effect::kTremor, param); break;                             // T
        case 0x21:                                                                       // X
            // x selects the direction and y the amount; with another x neither test holds and the
            // cell stays unchanged.
            if (x == 1) Set(cell, Effect::kExtraFinePortaUp, y);
            if (x == 2) Set(cell, Effect::kExtraFinePortaDown, y);
            break;
        default: break;
    }
}

void SetScreamTrackerEffect(Cell& cell, int command, int param, bool decimalBreak) {
    const int x = param >> 4, y = param & 15;
    switch (command) {
        // Speed has its own command here, so values of 0x20 and above remain speeds. Zero is
        // ignored, as in the other numbering.
        case 1: if (param != 0) Set(cell, Effect::kSetSpeed, param); break;  // A
        case 2: Set(cell, Effect::kPositionJump, param); break;              // B
        // With decimalBreak 0x12 means row 12; without it the same byte means row 18.
        case 3: Set(cell, Effect::kPatternBreak, decimalBreak ? x * 10 + y : param); break;
        case 4: Set(cell, Effect::kVolSlide, param); break;            // D
        case 5: Set(cell, Effect::kPortaDown, param); break;           // E
        case 6: Set(cell, Effect::kPortaUp, param); break;             // F
        case 7: Set(cell, Effect::kTonePorta, param); break;           // G
        case 8: Set(cell, Effect::kVibrato, param); break;             // H
        case 9: Set(cell, Effect::kTremor, param); break;              // I
        // A zero parameter is passed on here, because an empty column has command 0 in this
        // numbering and cannot be mistaken for an arpeggio.
        case 10: Set(cell, Effect::kArpeggio, param); break;           // J
        case 11: Set(cell, Effect::kVibratoVolSlide, param); break;    // K
        case 12: Set(cell, Effect::kTonePortaVolSlide, param); break;  // L
        case 15: Set(cell, Effect::kSampleOffset, param); break;       // O
        case 17: Set(cell, Effect::kRetrigger, param); break;          // Q
        case 18: Set(cell, Effect::kTremolo, param); break;            // R
        case 19:                                                       // S
            // The subcommand numbers differ from those under 0xE above: 0xB is the pattern loop
            // here and 0x6 there, so the two tables cannot be merged.
            switch (x) {
                case 0x1: Set(cell, Effect::kGlissando, y); break;
                case 0x3: Set(cell, Effect::kVibratoWaveform, y); break;
                case 0x4: Set(cell, Effect::kTremoloWaveform, y); break;
                case 0x8: Set(cell, Effect::kSetPan, y * 17); break;
                case 0xB: Set(cell, Effect::kPatternLoop, y); break;
                case 0xC: Set(cell, Effect::kNoteCut, y); break;
                case 0xD: Set(cell, Effect::kNoteDelay, y); break;
                case 0xE: Set(cell, Effect::kPatternDelay, y); break;
                default: break;
            }
            break;
        case 20: Set(cell, Effect::kSetTempo, param); break;                                // T
        case 21: Set(cell, Effect::kFineVibrato, param); break;                             // U
        // Already on the 0-128 scale, so it is capped but not doubled.
        case 22: Set(cell, Effect::kSetGlobalVolume, std::min(param, 128)); break;         // V
        case 23: Set(cell, Effect::kGlobalVolSlide, param); break;                          // W
        case 24: Set(cell, Effect::kSetPan, param); break;                                  // X
        case 16: Set(cell, Effect::kPanSlide, param); break;                                // P
        default: break;
    }
}

}  // namespace sound
