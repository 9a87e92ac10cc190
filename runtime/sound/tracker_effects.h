// The effect columns of the four kinds, turned into the player's effects.
// Protracker and FastTracker 2 share digits and letters; ScreamTracker 3
// and Impulse Tracker share letters A-Z.
#ifndef ORBELIN_RUNTIME_SOUND_TRACKER_EFFECTS_H
#define ORBELIN_RUNTIME_SOUND_TRACKER_EFFECTS_H

#include <cstdint>

#include "sound/song.h"

namespace sound {

// command 0x0-0xF as in a Protracker cell; FastTracker 2's letters go on from
// 0x10 (G = 0x10, ..., X = 0x21).
void SetProtrackerEffect(Cell& cell, int command, int param);

// command 1-26 for A-Z. The pattern break's row is decimal-coded in
// ScreamTracker 3 files and plain in Impulse Tracker ones.
void SetScreamTrackerEffect(Cell& cell, int command, int param, bool decimalBreak);

}  // namespace sound

#endif
