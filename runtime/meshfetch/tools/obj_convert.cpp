/*
 * Turns an OBJ text into one mesh with its materials, in a single pass from top to bottom.
 * Libraries named by mtllib lines gather in a map, and usemtl copies a material from there into
 * the result. Each face takes the material and smoothing in force at its line, and its indices
 * reach only the vertices and texture coordinates read before it, so the order of the lines
 * matters. Bad input leaves through LineError's Fail, which the code after each check relies on
 * not to return.
 */
#include "meshfetch/tools/obj_convert.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "meshfetch/tools/text_lines.h"

namespace meshfetch {

namespace {

using text::Failure;
using text::Folder;
using text::Integer;
using text::LineError;
using text::Name;
using text::Number;
using text::Open;
using text::Words;

// MTL colours are 0..1; the engine's are 0..255.
void Color(const LineError& where, const std::vector<std::string>& words, float (&out)[3]) {
    // The keyword counts as a word, so three numbers make four.
    if (words.size() < 4) where.Fail("a colour needs three numbers");
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(Number(where, words[static_cast<size_t>(i) + 1]), 0.0f, 1.0f) * 255;
}

// Adds to the library, so several MTL files merge into one. A name defined again starts over from
// the defaults, and the later definition wins. Keywords not handled here are skipped.
void ReadMtl(const std::string& path, std::map<std::string, MshMaterial>& library) {
    std::ifstream in = Open(path);
    LineError where(path);
    MshMaterial* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        where.Next();
        const auto words = Words(line);
        if (words.empty()) continue;
        const std::string& key = words[0];
        if (key == "newmtl") {
            if (words.size() < 2) where.Fail("newmtl without a name");
            const std::string name = Name(where, words[1]);
            // Points into the map, whose entries stay in place as others are inserted, so it holds
            // until the next newmtl.
            current = &library[name];
            *current = MshMaterial{};
            current->name = name;
            continue;
        }
        // Properties ahead of the first newmtl belong to no material and are dropped.
        if (current == nullptr) continue;
        if (key == "Ka") {
            Color(where, words, current->colors[0]);
        } else if (key == "Kd") {
            Color(where, words, current->colors[1]);
        } else if (key == "Ks") {
            Color(where, words, current->colors[2]);
        } else if (key == "Ke") {
            Color(where, words, current->colors[3]);
        } else if (key == "Ns" && words.size() >= 2) {
            current->shininess = std::max(0.0f, Number(where, words[1]));
        } else if ((key == "d" || key == "Tr") && words.size() >= 2) {
            // The last word is the value, so an option before it does no harm. Tr is the reverse
            // of d: "Tr 0.25" is an opacity of 0.75, which is 191.25 of 255 and is stored as 191.
            float opacity = std::clamp(Number(where, words.back()), 0.0f, 1.0f);
            if (key == "Tr") opacity = 1 - opacity;
            current->alphaLevel = static_cast<int32_t>(std::lround(opacity * 255));
        } else if (key == "map_Kd" && words.size() >= 2) {
            // Options come before the file name, which is the last word.
            current->textureName = Name(where, words.back());
        }
    }
}

// The texture coordinates stay 0, 0 when the face names none.
struct Corner {
    uint32_t vertex;
    float u = 0, v = 0;
};

// "v", "v/t", "v//n" or "v/t/n", 1-based or negative from the end.
Corner ParseCorner(const LineError& where, const std::string& word, std::size_t vertices,
                   const std::vector<std::array<float, 2>>& uvs) {
    // Gives a 0-based index below count. With 6 vertices read so far, "6" and "-1" both give 5 and
    // "-6" gives 0, while "0", "7" and "-7" are refused.
    const auto resolve = [&where](const std::string& text, std::size_t count) {
        const long index = Integer(where, text);
        const long resolved = index < 0 ? static_cast<long>(count) + index : index - 1;
        if (index == 0 || resolved < 0 || resolved >= static_cast<long>(count)) {
            std::string what = "index out of range: ";
            what += text;
            where.Fail(what);
        }
        return static_cast<std::size_t>(resolved);
    };
    const auto slash = word.find('/');
    Corner corner{static_cast<uint32_t>(resolve(word.substr(0, slash), vertices))};
    if (slash != std::string::npos) {
        // In "3/7/2" the text between the slashes is "7"; in "3//2" it is empty and the corner
        // keeps its default coordinates; in "3/7" there is no second slash and the rest of the
        // word is taken. The normal's index is never read.
        const auto next = word.find('/', slash + 1);
        const std::string uvText =
            word.substr(slash + 1, next == std::string::npos ? next : next - slash - 1);
        if (!uvText.empty()) {
            const auto& uv = uvs[resolve(uvText, uvs.size())];
            corner.u = uv[0];
            // Flipped here, so that 0.25 up from the bottom becomes 0.75 down from the top.
            corner.v = 1 - uv[1];
        }
    }
    return corner;
}

MshFile Convert(const std::string& objPath) {
    std::ifstream in = Open(objPath);
    LineError where(objPath);
    MshFile file;
    std::map<std::string, MshMaterial> library;
    std::vector<std::array<float, 2>> uvs;
    uint32_t material = kNoMaterial;
    uint32_t smoothing = 0;
    for (std::string line; std::getline(in, line);) {
        where.Next();
        const auto words = Words(line);
        if (words.empty()) continue;
        const std::string& key = words[0];
        if (key == "v") {
            if (words.size() < 4) where.Fail("a vertex needs three numbers");
            for (int i = 1; i <= 3; ++i)
                file.mesh.positions.push_back(Number(where, words[static_cast<size_t>(i)]));
        } else if (key == "vt") {
            if (words.size() < 2) where.Fail("a texture coordinate needs a number");
            // A coordinate of one number gets a v of 0, which the flip in ParseCorner turns into
            // 1.
            uvs.push_back({Number(where, words[1]), words.size() > 2 ? Number(where, words[2]) : 0.0f});
        } else if (key == "f") {
            if (words.size() < 4) where.Fail("a face needs three corners");
            std::vector<Corner> corners;
            for (std::size_t i = 1; i < words.size(); ++i) {
                // Positions are stored as single floats, three to a vertex.
                corners.push_back(ParseCorner(where, words[i], file.mesh.positions.size() / 3, uvs));
            }
            // A face of n corners gives n - 2 triangles that share its first corner: four corners
            // become 0 1 2 and 0 2 3.
            for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
                MshTriangle triangle;
                const Corner* fan[3] = {&corners[0], &corners[i], &corners[i + 1]};
                for (int k = 0; k < 3; ++k) {
                    triangle.corners[k] = fan[k]->vertex;
                    triangle.uv[k][0] = fan[k]->u;
                    triangle.uv[k][1] = fan[k]->v;
                }
                triangle.material = material;
                triangle.smoothingGroups = smoothing;
                file.mesh.triangles.push_back(triangle);
            }
        } else if (key == "mtllib") {
            for (std::size_t i = 1; i < words.size(); ++i) ReadMtl(Folder(objPath) + words[i], library);
        } else if (key == "usemtl") {
            if (words.size() < 2) where.Fail("usemtl without a name");
            const auto found = library.find(words[1]);
            if (found == library.end()) {
                std::string what = "material not in any mtllib: ";
                what += words[1];
                where.Fail(what);
            }
            // A material joins the mesh at its first usemtl, not when its library is read, so
            // unused library entries take none of the limited places. The limit applies to new
            // names only; going back to an earlier material works with a full list.
            const auto used = std::find_if(file.materials.begin(), file.materials.end(),
                                           [&](const MshMaterial& m) { return m.name == words[1]; });
            if (used == file.materials.end() && file.materials.size() == kMaxMaterials) {
                where.Fail("more than 15 materials");
            }
            if (used == file.materials.end()) file.materials.push_back(found->second);
            // Searched again because push_back may have moved the list and left the first iterator
            // dangling.
            const auto index = std::find_if(file.materials.begin(), file.materials.end(),
                                            [&](const MshMaterial& m) { return m.name == words[1]; });
            material = static_cast<uint32_t>(index - file.materials.begin());
        } else if (key == "s") {
            // Numbered groups become one bit each, as the engine blends the
            // normals of faces that share a bit.
            const long group = words.size() < 2 || words[1] == "off" ? 0 : Integer(where, words[1]);
            // Group 1 sets bit 0 and group 3 bit 2. Group 33 wraps around to bit 0 and so blends
            // with group 1. "off", 0 and negative numbers set no bit.
            smoothing = group <= 0 ? 0 : 1u << ((group - 1) % 32);
        } else if (key == "o" && file.mesh.name.empty() && words.size() >= 2) {
            // The first named object names the mesh. Later "o" lines change nothing, and their
            // faces join the same mesh.
            file.mesh.name = Name(where, words[1]);
        }
    }
    if (file.mesh.triangles.empty()) where.Fail("no faces");
    return file;
}

}  // namespace

std::optional<MshFile> ConvertObj(const std::string& objPath, std::string& error) {
    return text::Converted<MshFile>(
        objPath, Convert,
        [](const MshFile& file) {
            // The limit is on written bytes, so the mesh is written once just to be measured. Null
            // means no objection.
            return WriteMsh(file).size() > kMaxFileBytes ? "larger than a mesh file may be" : nullptr;
        },
        error);
}

}  // namespace meshfetch
