// Publish profiles (".pup"): every choice of the publishing wizard in an ini
// file, so that a production is published again the same way. Keys are
// written in a fixed order; the script and the picture are kept relative to
// the profile's folder, so a profile moved together with its script still
// finds it. The lists' entries stay as the list shows them, relative to the
// script's folder; the file list shows an entry that leaves that folder in
// red and never reads it.
//
// A profile is outside data: a key that is missing or not a number, or a
// list shorter than its count, makes the whole profile refused, so a
// damaged profile never half-loads into the wizard.
#ifndef ORBELIN_EDITOR_PUBLISH_PUBLISH_PROFILE_H
#define ORBELIN_EDITOR_PUBLISH_PUBLISH_PROFILE_H

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/status.h"
#include "editor/publish/wizard_options.h"

namespace publish {

struct PublishProfile {
    int productionType = 1;
    std::string scriptPath;  // full path
    std::array<bool, kBoxCount> ticked{};  // boxes 5 to 20
    std::string picturePath;  // full path, or empty
    std::vector<std::string> firstList;
    std::vector<std::string> secondList;
};

inline constexpr std::string_view kProfileFilter = "publish profiles (*.pup)|*.pup";
inline constexpr std::string_view kProfileExtension = ".pup";
// A value is read into a buffer of 512 characters.
constexpr size_t kMaxProfileValue = 511;

// The profile's text, lines ended by CR LF; an error when a list entry
// cannot be written (it holds a line break).
base::Result<std::string> ProfileText(const PublishProfile& profile, std::string_view profileFolder);
// Writes the profile from scratch through a temporary file; an existing
// profile stays as it was when writing fails.
base::Status SaveProfile(base::FileSystem& files, std::string_view path, const PublishProfile& profile);
// The whole profile, or an error naming the file and the first damage.
base::Result<PublishProfile> LoadProfile(base::FileSystem& files, std::string_view path);
// One list of a profile: the first ("first") or the second ("second").
// Nothing when the profile holds no such list; an error when it is damaged.
base::Result<std::optional<std::vector<std::string>>> LoadProfileList(base::FileSystem& files,
                                                                      std::string_view path, bool second);

// path relative to folder (which ends in a separator): "..\" for each
// folder to climb; path itself when it is relative already or lies on
// another drive.
std::string RelativePath(std::string_view folder, std::string_view path);
// A profile's relative path made full again against folder, with "." and
// ".." resolved; an absolute path stays as it is.
std::string ExpandPath(std::string_view folder, std::string_view path);

}  // namespace publish

#endif
