/*
 * Unpacks a production appended to the player program and turns the command line into options for
 * it. The constructor reads the bundle, makes a fresh folder and writes the file there; the
 * destructor removes the folder. The object must therefore outlive the run that plays the path.
 */
#include "player/own_production.h"

#include <filesystem>
#include <optional>
#include <random>
#include <system_error>

#include "base/file_system.h"
#include "runtime/tarnwick/appended_bundle.h"

namespace player {
namespace {

// A folder nobody else has made: created here, so no other program's file
// can stand in for the production.
std::string MakeFreshFolder(std::error_code& error) {
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return {};
    std::random_device seed;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::filesystem::path folder = base / ("orbelin-" + std::to_string(seed()));
        // A name already taken gives false without an error, so another random name is tried, up
        // to 16 times.
        if (std::filesystem::create_directory(folder, error)) return folder.string();
        if (error) return {};
    }
    error = std::make_error_code(std::errc::file_exists);
    return {};
}

}  // namespace

OwnProduction::OwnProduction(const std::string& programPath) {
    base::Result<std::optional<std::string>> bundle = tarnwick::ReadAppendedBundle(programPath);
    if (!bundle) {
        // A program that cannot read itself is played as a plain player.
        return;
    }
    if (!bundle->has_value()) return;
    std::error_code error;
    folder_ = MakeFreshFolder(error);
    if (folder_.empty()) {
        error_ = "cannot make a temporary folder for the production: " + error.message();
        return;
    }
    // The production takes the program's name: intro.exe gives intro.pqd.
    std::string name = std::filesystem::path(programPath).stem().string();
    if (name.empty()) name = "production";
    const std::string path = (std::filesystem::path(folder_) / (name + ".pqd")).string();
    if (base::Status written = base::RealFileSystem().WriteAll(path, **bundle); !written) {
        // folder_ stays set, so the destructor still removes a partly written file.
        error_ = written.Message();
        return;
    }
    // Set last, so Carried() is true only after a complete write.
    path_ = path;
}

OwnProduction::~OwnProduction() {
    if (folder_.empty()) return;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

ParsedCommandLine ProductionCommandLine(const std::string& productionPath, std::span<const std::string_view> args) {
    ParsedCommandLine parsed;
    parsed.options.scriptPath = productionPath;
    for (std::string_view word : args) {
        // Words are joined by single spaces; without words the option stays unset, not empty.
        if (parsed.options.commandLine) {
            *parsed.options.commandLine += ' ';
            *parsed.options.commandLine += word;
        } else {
            parsed.options.commandLine = std::string(word);
        }
    }
    return parsed;
}

}  // namespace player
