// Natively the player always inherits its standard output from the program
// that started it, so there is nothing to open.
#include "player/player_console.h"

namespace player {

void ShowOutput() {}

}  // namespace player
