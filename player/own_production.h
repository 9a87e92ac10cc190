// A stand-alone program is this player with a production appended to its
// file (runtime/tarnwick/appended_bundle.h). Such a program plays that
// production: it is written out to a fresh temporary folder, so the engine
// opens it by name as any production, and removed again afterwards.
#ifndef ORBELIN_PLAYER_OWN_PRODUCTION_H
#define ORBELIN_PLAYER_OWN_PRODUCTION_H

#include <span>
#include <string>
#include <string_view>

#include "player/player_options.h"

namespace player {

class OwnProduction {
public:
    explicit OwnProduction(const std::string& programPath);
    ~OwnProduction();
    OwnProduction(const OwnProduction&) = delete;
    OwnProduction& operator=(const OwnProduction&) = delete;

    // Whether the program carries a production that was written out.
    bool Carried() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    // Why a production the program carries could not be written out; empty
    // otherwise.
    const std::string& Error() const { return error_; }

private:
    std::string folder_;
    std::string path_;
    std::string error_;
};

// The options of a stand-alone program: its production, with every word of
// its command line handed to the script.
ParsedCommandLine ProductionCommandLine(const std::string& productionPath, std::span<const std::string_view> args);

}  // namespace player

#endif
