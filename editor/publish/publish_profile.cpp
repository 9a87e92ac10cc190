/*
 * Writes a publish profile as INI text and reads it back. SaveProfile has ProfileText build the
 * whole text before it touches the file, with paths made relative to the profile's folder;
 * LoadProfile reads through ProfileReader and expands them again, so a profile can move together
 * with its files. Box numbers become "cb" keys, and the two file lists become a count "n" with
 * numbered entries. Reading stops at the first damaged value with a message that names the
 * profile.
 */
#include "editor/publish/publish_profile.h"

#include <charconv>

#include "base/ascii.h"
#include "editor/publish/publish_plan.h"
#include "ui/model/ini_file.h"

namespace publish {
namespace {

// The option boxes in the order their keys are written; box 19 follows the
// picture.
constexpr int kBoxOrder[] = {10, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 20};

std::string BoxKey(int box) { return "cb" + std::to_string(box); }

// "C:" for a drive path, "\\" for a network path, the separator for a
// POSIX path; empty for a relative one.
std::string_view RootOf(std::string_view path) {
    if (path.size() >= 2 && base::AsciiIsLetter(path[0]) && path[1] == ':') return path.substr(0, 2);
    // Two separators must be tested before one, or a network path would get the root of a POSIX
    // path.
    if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) return path.substr(0, 2);
    if (!path.empty() && IsPathSeparator(path[0])) return path.substr(0, 1);
    return {};
}

// Empty parts are dropped, so leading, doubled and closing separators leave no trace: "a\\b/"
// gives "a" and "b". The parts are views into path, which must outlive them.
std::vector<std::string_view> Components(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        // The round at i == path.size() closes the last part, which has no separator behind it.
        if (i == path.size() || IsPathSeparator(path[i])) {
            if (i > start) parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Roots are equal whichever separator they use and without regard to case, so "C:" matches "c:".
// Two relative paths have empty roots and match as well.
bool SameRoot(std::string_view a, std::string_view b) {
    const std::string_view rootA = RootOf(a);
    const std::string_view rootB = RootOf(b);
    if (rootA.size() != rootB.size()) return false;
    for (size_t i = 0; i < rootA.size(); ++i) {
        if (IsPathSeparator(rootA[i]) != IsPathSeparator(rootB[i])) return false;
        if (!IsPathSeparator(rootA[i]) && base::AsciiLower(rootA[i]) != base::AsciiLower(rootB[i])) return false;
    }
    return true;
}

std::string_view FolderOfProfile(std::string_view path) { return FolderOf(path); }

std::optional<int64_t> WholeNumber(std::string_view text) {
    // std::from_chars takes a minus sign but no plus, so a plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "12x" is refused, as are an empty text and a value
    // too large for 64 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Reads values from a loaded INI file and words the errors about them. It keeps a reference to the
// file and a view of the path, so both must outlive it.
class ProfileReader {
public:
    ProfileReader(const ui::IniFile& ini, std::string_view path) : ini_(ini), path_(path) {}

    std::optional<std::string> Text(std::string_view section, std::string_view key) const {
        // Keeps a missing key apart from an empty value; List and Number treat the two differently
        // from a plain read.
        if (!ini_.ValueExists(section, key)) return std::nullopt;
        std::string value = ini_.ReadString(section, key);
        if (value.size() > kMaxProfileValue) value.resize(kMaxProfileValue);
        return value;
    }

    base::Result<int64_t> Number(std::string_view section, std::string_view key) const {
        const std::optional<std::string> text = Text(section, key);
        const std::optional<int64_t> number = text ? WholeNumber(*text) : std::nullopt;
        if (!number) return Damaged(Where(section, key, " is missing or not a number"));
        return *number;
    }

    // Nothing when the section has no count; an error when its count or
    // its entries are damaged.
    base::Result<std::optional<std::vector<std::string>>> List(std::string_view section) const {
        // The count is read as text first, since Number would report a missing or empty one as
        // damage, while here it means there is no list.
        const std::optional<std::string> count = Text(section, "n");
        if (!count || count->empty()) return std::optional<std::vector<std::string>>();
        const base::Result<int64_t> n = Number(section, "n");
        if (!n) return n.GetStatus();
        if (*n < 0) return Damaged(Where(section, "n", " is negative"));
        std::vector<std::string> entries;
        // The count comes from the file and nothing is reserved for it: a count of 5 with 2
        // entries ends at i = 2 with "[first] holds 2 of its 5 entries".
        for (int64_t i = 0; i < *n; ++i) {
            std::optional<std::string> entry = Text(section, std::to_string(i));
            if (!entry) {
                std::string what = Where(section, "", "holds ");
                what += std::to_string(i);
                what += " of its ";
                what += std::to_string(*n);
                what += " entries";
                return Damaged(what);
            }
            entries.push_back(std::move(*entry));
        }
        return std::optional<std::vector<std::string>>(std::move(entries));
    }

    base::Status Damaged(const std::string& what) const {
        std::string message(path_);
        message += ": the publish profile is damaged (";
        message += what;
        message += "); nothing was loaded";
        return base::Status::Error(message);
    }

private:
    // "[section] key" followed by what; built by appending, as the cross
    // compiler wants.
    static std::string Where(std::string_view section, std::string_view key, std::string_view what) {
        std::string text = "[";
        text += section;
        text += "] ";
        text += key;
        text += what;
        return text;
    }

    const ui::IniFile& ini_;
    std::string_view path_;
};

// An empty list writes nothing, not even its count, so it reads back as no list. The count and the
// entries go under two spellings of the section name, while List looks for both under the
// lower-case one; loading thus relies on IniFile matching section names without case.
bool WriteList(ui::IniFile& ini, std::string_view section, std::string_view entrySection,
               const std::vector<std::string>& list) {
    if (list.empty()) return true;
    bool written = ini.WriteInteger(section, "n", static_cast<int32_t>(list.size()));
    for (size_t i = 0; i < list.size() && written; ++i)
        written = ini.WriteString(entrySection, std::to_string(i), list[i]);
    return written;
}

}  // namespace

std::string RelativePath(std::string_view folder, std::string_view path) {
    // A path that is already relative, or that lies on another root than the folder, cannot be
    // written with ".." steps and is kept as it is.
    if (RootOf(path).empty() || !SameRoot(folder, path)) return std::string(path);
    const std::vector<std::string_view> from = Components(folder.substr(RootOf(folder).size()));
    const std::vector<std::string_view> to = Components(path.substr(RootOf(path).size()));
    size_t common = 0;
    // The last part of the path is held back from the comparison, so the result still ends in the
    // file's name. From "c:\out\a" to "c:\out\pics\x.jpg" one part is common, which gives one ".."
    // and then "pics\x.jpg".
    while (common < from.size() && common + 1 < to.size() && base::AsciiEqualNoCase(from[common], to[common]))
        ++common;
    std::string relative;
    for (size_t i = common; i < from.size(); ++i) {
        relative += "..";
        relative += kPathSeparator;
    }
    for (size_t i = common; i < to.size(); ++i) {
        if (i > common) relative += kPathSeparator;
        relative += to[i];
    }
    return relative;
}

std::string ExpandPath(std::string_view folder, std::string_view path) {
    // An empty path means none was chosen; joined to the folder it would turn into the folder
    // itself.
    if (path.empty()) return {};
    // The root and the parts below are views into this string, so it must stay alive and unchanged
    // until the result is built.
    const std::string joined = RootOf(path).empty() ? JoinPath(folder, path) : std::string(path);
    const std::string_view root = RootOf(joined);
    std::vector<std::string_view> parts;
    for (std::string_view part : Components(std::string_view(joined).substr(root.size()))) {
        if (part == ".") continue;
        if (part == "..") {
            // A ".." takes back the part before it: "c:\out\a\" with "..\pics\x.jpg" gives
            // "c:\out\pics\x.jpg". At the top of a rooted path it is dropped, and in a relative
            // one it is kept, as the folder above is not known.
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (root.empty()) {
                parts.push_back(part);
            }
            continue;
        }
        parts.push_back(part);
    }
    std::string full(root);
    // RootOf returns a drive without its separator, while the other roots consist of separators
    // and need none added.
    if (root.size() == 2 && root[1] == ':') full += kPathSeparator;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) full += kPathSeparator;
        full += parts[i];
    }
    return full;
}

base::Result<std::string> ProfileText(const PublishProfile& profile, std::string_view profileFolder) {
    ui::IniFile ini;
    bool written = ini.WriteInteger("values", "SELcheck", profile.productionType) &&
                   ini.WriteString("values", "edit1", RelativePath(profileFolder, profile.scriptPath));
    // Once a write has failed, the && skips the ones after it, so the error below stands for the
    // first failure.
    for (int box : kBoxOrder) written = written && ini.WriteBool("values", BoxKey(box), profile.ticked[static_cast<size_t>(box)]);
    written = written && ini.WriteString("values", "edit2", RelativePath(profileFolder, profile.picturePath)) &&
              ini.WriteBool("Values", "cb19", profile.ticked[19]) &&
              WriteList(ini, "first", "First", profile.firstList) &&
              WriteList(ini, "second", "Second", profile.secondList);
    if (!written) return base::Status::Error("a path of the profile holds a line break");
    return ini.Text();
}

base::Status SaveProfile(base::FileSystem& files, std::string_view path, const PublishProfile& profile) {
    base::Result<std::string> text = ProfileText(profile, FolderOfProfile(path));
    if (!text) return base::Status::Error(std::string(path) + ": " + text.GetStatus().Message());
    return base::SaveReplacing(files, path, *text);
}

// Everything goes into a local profile that is returned only at the end, so an error leaves the
// caller without a half-filled one.
base::Result<PublishProfile> LoadProfile(base::FileSystem& files, std::string_view path) {
    base::Result<ui::IniFile> ini = ui::IniFile::Load(files, path);
    if (!ini) return ini.GetStatus();
    const ProfileReader reader(*ini, path);
    const std::string_view folder = FolderOfProfile(path);
    PublishProfile profile;
    const base::Result<int64_t> type = reader.Number("values", "SELcheck");
    if (!type) return type.GetStatus();
    // The range is that of ProductionType without its 0: a profile must name a kind of production.
    if (*type < 1 || *type > 4) return reader.Damaged("[values] SELcheck is not a production type");
    profile.productionType = static_cast<int>(*type);
    // A missing path is not damage: it counts as empty, and ExpandPath keeps it empty. A missing
    // box, in contrast, ends the loading.
    profile.scriptPath = ExpandPath(folder, reader.Text("values", "edit1").value_or(""));
    for (int box : kBoxOrder) {
        const base::Result<int64_t> ticked = reader.Number("values", BoxKey(box));
        if (!ticked) return ticked.GetStatus();
        // Only 1 ticks a box; any other whole number leaves it unticked.
        profile.ticked[static_cast<size_t>(box)] = *ticked == 1;
    }
    profile.picturePath = ExpandPath(folder, reader.Text("values", "edit2").value_or(""));
    const base::Result<int64_t> program = reader.Number("values", "cb19");
    if (!program) return program.GetStatus();
    profile.ticked[19] = *program == 1;
    for (bool second : {false, true}) {
        base::Result<std::optional<std::vector<std::string>>> list = reader.List(second ? "second" : "first");
        if (!list) return list.GetStatus();
        // Without a stored list the profile keeps the one it was created with.
        if (*list) (second ? profile.secondList : profile.firstList) = std::move(**list);
    }
    return profile;
}

// Reads one list without looking at the [values] section, so damage there does not stop it. An
// empty optional means that the profile holds no such list; an error means that the file or the
// list could not be read.
base::Result<std::optional<std::vector<std::string>>> LoadProfileList(base::FileSystem& files,
                                                                      std::string_view path, bool second) {
    base::Result<ui::IniFile> ini = ui::IniFile::Load(files, path);
    if (!ini) return ini.GetStatus();
    return ProfileReader(*ini, path).List(second ? "second" : "first");
}

}  // namespace publish
