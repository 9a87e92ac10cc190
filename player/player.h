// The player program: reads its command line, finds its engine and runs the
// script. Its own messages go to standard error, prefixed "orbelin: ", so
// they never stand where the editor looks for the engine's error line.
#ifndef ORBELIN_PLAYER_PLAYER_H
#define ORBELIN_PLAYER_PLAYER_H

#include <span>
#include <string_view>

#include "player/player_options.h"

namespace player {

// args are the words after the program's name.
ExitCode RunPlayer(std::span<const std::string_view> args);

}  // namespace player

#endif
