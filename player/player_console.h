// Making the player's output visible when nobody reads it: a Windows
// program started from the desktop has no standard output at all.
#ifndef ORBELIN_PLAYER_PLAYER_CONSOLE_H
#define ORBELIN_PLAYER_PLAYER_CONSOLE_H

namespace player {

// When standard output leads nowhere, sends it and standard error to the
// console of the program that started the player, or to a console window of
// the player's own. Leaves a pipe, a file or a console as it is.
void ShowOutput();

}  // namespace player

#endif
