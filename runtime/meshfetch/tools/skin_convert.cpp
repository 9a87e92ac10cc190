/*
 * Turns text descriptions of skinned meshes and bone motions into file structures, one line at a
 * time. Each converter handles its lines in a single pass, so a line can refer only to what stands
 * above it: parents before children, the mesh before its weights, a track before its keys. Names
 * are resolved to indices on the way through a list that grows in step with the file's bones. Any
 * bad line throws Failure, which text::Converted turns into nullopt with the message. A finished
 * structure is then written and parsed again as a last check.
 */
#include "meshfetch/tools/skin_convert.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "meshfetch/meshfetch.h"
#include "meshfetch/tools/obj_convert.h"
#include "meshfetch/tools/track_lines.h"

namespace meshfetch {

namespace {

using text::Failure;
using text::LineError;
using Words = std::vector<std::string>;

// The names the lines use for the bones, in file order.
using BoneNames = std::vector<std::string>;

// The position in names is also the index into the file's bones, since both converters append one
// bone for each name ReadBone adds. Fail throws, so the end iterator never becomes an index.
uint32_t BoneNamed(const LineError& where, const BoneNames& names, const std::string& name) {
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
        std::string what = "no bone named ";
        what += name;
        where.Fail(what);
    }
    return static_cast<uint32_t>(found - names.begin());
}

// "bone <name> <parent|-> <x y z> <qx qy qz qw>" and what follows it.
SknBone ReadBone(const LineError& where, const Words& words, BoneNames& names) {
    if (words.size() < 10) where.Fail("bone <name> <parent|-> <x y z> <qx qy qz qw>");
    if (std::find(names.begin(), names.end(), words[1]) != names.end())
        where.Fail("a second bone of that name");
    // Checked before the bone is added, so the highest index is 255 and still fits the uint8_t
    // that a weight line stores.
    if (names.size() == kMaxBones) where.Fail("more than 256 bones");
    SknBone bone;
    // The bone's own name is not in the list yet, so a bone cannot be its own parent, nor name one
    // further down. With "-" the parent keeps its default.
    if (words[2] != "-") bone.parent = static_cast<int32_t>(BoneNamed(where, names, words[2]));
    text::Numbers(where, words, 3, bone.position, 3);
    text::Numbers(where, words, 6, bone.orientation, 4);
    float length = 0;
    for (float q : bone.orientation) length += q * q;
    length = std::sqrt(length);
    // Written as a negated comparison and a finite test: zero would divide by zero below, and huge
    // components can overflow the sum to infinity. Otherwise 0 0 0 2 becomes 0 0 0 1.
    if (!(length > 0) || !std::isfinite(length)) where.Fail("an orientation of length 0");
    for (float& q : bone.orientation) q /= length;
    // Added last, once nothing more can fail and the parent lookup is done.
    names.push_back(words[1]);
    return bone;
}

SknFile ConvertSkin(const std::string& path) {
    SknFile file;
    bool haveMesh = false;
    BoneNames names;
    const LineError end = text::ForEachLine(path, [&](const LineError& where, const Words& words) {
        const std::string& key = words[0];
        // A second mesh line fails this test and ends in the last branch as an unknown line.
        if (key == "mesh" && words.size() == 2 && !haveMesh) {
            std::string error;
            auto model = ConvertObj(text::Folder(path) + words[1], error);
            // The OBJ converter's message is passed on as it is, without this description's path
            // and line.
            if (!model) throw Failure{error};
            file.model = std::move(*model);
            haveMesh = true;
        } else if (key == "bone" && (words.size() == 10 || (words.size() == 11 && words[10] == "moves"))) {
            SknBone& bone = file.bones.emplace_back(ReadBone(where, words, names));
            if (words.size() == 11) bone.flags = kBonePositionAnimated;
        } else if (key == "weight" && words.size() == 4) {
            SknInfluence& influence = file.influences.emplace_back();
            const long vertex = text::Integer(where, words[1]);
            // Three floats a vertex. Before the mesh line the count is 0, so a weight placed there
            // fails as "no such vertex".
            const std::size_t vertices = file.model.mesh.positions.size() / 3;
            if (vertex < 1 || static_cast<unsigned long>(vertex) > vertices) where.Fail("no such vertex");
            // From counting at 1 to counting at 0: vertex 1 is stored as 0.
            influence.vertex = static_cast<uint32_t>(vertex - 1);
            influence.bone = static_cast<uint8_t>(BoneNamed(where, names, words[2]));
            influence.weight = text::Number(where, words[3]);
        } else {
            std::string what = "not a skinned mesh line: ";
            what += key;
            where.Fail(what);
        }
    });
    // Known only after the whole file is read, so the message carries the number of the last line.
    if (!haveMesh) end.Fail("no mesh line");
    return file;
}

MotFile ConvertMotion(const std::string& path) {
    MotFile file;
    BoneNames names;
    text::ForEachLine(path, [&](const LineError& where, const Words& words) {
        const std::string& key = words[0];
        if (key == "rate" && words.size() == 2) {
            const long rate = text::Integer(where, words[1]);
            if (rate < 1 || rate > static_cast<long>(kMaxMotionRate)) where.Fail("a rate of 1 to 1000");
            file.rate = static_cast<uint32_t>(rate);
        } else if (key == "bone" && words.size() == 10) {
            file.bones.push_back(ReadBone(where, words, names));
        } else if (key == "track" && words.size() == 4) {
            ScnTrack& track = file.tracks.emplace_back();
            track.target = ScnTarget::kBone;
            track.index = BoneNamed(where, names, words[1]);
            if (words[2] == "position") {
                track.field = kImporterFieldBonePosition;
                // The track's index is valid in file.bones because the name was found, so the bone
                // line needs no "moves" word here.
                file.bones[track.index].flags = kBonePositionAnimated;
            } else if (words[2] == "orientation") {
                track.field = kImporterFieldBoneOrientation;
            } else {
                where.Fail("a bone track animates position or orientation");
            }
            track.interpolation = text::Interpolation(where, words[3]);
        } else if (key == "key") {
            // The values go to the latest track, and its field, set by the track line, decides how
            // many there must be.
            text::AddKey(where, words, file.tracks);
        } else {
            std::string what = "not a bone motion line: ";
            what += key;
            where.Fail(what);
        }
    });
    return file;
}

}  // namespace

// Whatever the reader would refuse (a weight of 0, a key at a negative
// frame, a track without keys) is refused here too.
std::optional<SknFile> ConvertSkinText(const std::string& path, std::string& error) {
    // The round trip runs only when every line was accepted; its message names the path but no
    // line.
    return text::Converted<SknFile>(
        path, ConvertSkin,
        [](const SknFile& file) {
            return ParseSkn(WriteSkn(file)) ? nullptr : "a bone or weight is out of range";
        },
        error);
}

std::optional<MotFile> ConvertMotionText(const std::string& path, std::string& error) {
    return text::Converted<MotFile>(
        path, ConvertMotion,
        [](const MotFile& file) {
            return ParseMot(WriteMot(file)) ? nullptr : "a bone or track is out of range";
        },
        error);
}

}  // namespace meshfetch
