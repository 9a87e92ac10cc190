// orbelin: the player program that runs a script.
#include <string_view>
#include <vector>

#include "player/player.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return static_cast<int>(player::RunPlayer(args));
}
