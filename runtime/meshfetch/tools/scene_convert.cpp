/*
 * Builds a scene from a text in which the first word of each line tells what it adds. Mesh lines
 * bring in whole OBJ files through ConvertObj and merge their materials into the scene's; camera
 * and light lines append to their lists. A track line finds its item by name and stores the index,
 * so the item's line must come before it, and the lists must keep their order afterwards. The
 * finished scene is then checked as a whole by writing it and parsing it back.
 */
#include "meshfetch/tools/scene_convert.h"

#include <algorithm>
#include <filesystem>

#include "meshfetch/meshfetch.h"
#include "meshfetch/tools/obj_convert.h"
#include "meshfetch/tools/text_lines.h"
#include "meshfetch/tools/track_lines.h"
#include "sequencer/sequencer.h"

namespace meshfetch {

namespace {

using text::Failure;
using text::LineError;
using text::Number;
using text::Numbers;
using Words = std::vector<std::string>;

// The mesh's materials join the scene's, one per name; its triangles are
// renumbered to match.
void AddMesh(const LineError& where, const std::string& objPath, ScnFile& scene) {
    std::string error;
    auto file = ConvertObj(objPath, error);
    // The error already tells the place in the OBJ or MTL file, so it is thrown as it is;
    // where.Fail would report the scene's line instead.
    if (!file) throw Failure{error};
    // Holds the scene's index for each of the mesh's own. If the scene has red and blue and the
    // mesh brings blue and green, this becomes 1, 2 and green is added to the scene.
    std::vector<uint32_t> renumbered;
    for (const MshMaterial& material : file->materials) {
        // The name alone decides. When two OBJ files define the same name differently, the scene
        // keeps the first definition and the later one is dropped.
        auto found = std::find_if(scene.materials.begin(), scene.materials.end(),
                                  [&](const MshMaterial& m) { return m.name == material.name; });
        if (found == scene.materials.end()) {
            // The limit counts the distinct names of all the scene's meshes together, so files
            // that convert well alone can fail here.
            if (scene.materials.size() == kMaxMaterials) where.Fail("more than 15 materials");
            scene.materials.push_back(material);
            // Taken anew, as push_back may have moved the list.
            found = scene.materials.end() - 1;
        }
        renumbered.push_back(static_cast<uint32_t>(found - scene.materials.begin()));
    }
    for (MshTriangle& triangle : file->mesh.triangles) {
        // kNoMaterial is a marker and not an index, so it has to pass through unchanged.
        if (triangle.material != kNoMaterial) triangle.material = renumbered[triangle.material];
    }
    // Tracks find meshes by name, so an OBJ without an "o" line is called after its file:
    // "props/crate.obj" becomes "crate".
    if (file->mesh.name.empty()) {
        const std::string stem = std::filesystem::path(objPath).stem().string();
        file->mesh.name = text::Name(where, stem);
    }
    scene.meshes.push_back(std::move(file->mesh));
}

// Names are not checked for duplicates when items are added; of two items with the same name, the
// first is the one found.
template <typename Item>
uint32_t IndexOf(const LineError& where, const std::vector<Item>& items, const std::string& name) {
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.name == name; });
    if (found == items.end()) {
        std::string what = "no item named ";
        what += name;
        where.Fail(what);
    }
    return static_cast<uint32_t>(found - items.begin());
}

// Looks up the target and the name together, as one word stands for different slots: "position" is
// a field of meshes, cameras and lights. Fail ends the function when nothing matches, so no value
// is returned there.
uint32_t FieldSlot(const LineError& where, ScnTarget target, const std::string& name) {
    struct Entry {
        ScnTarget target;
        const char* name;
        uint32_t slot;
    };
    static const Entry kFields[] = {
        {ScnTarget::kMesh, "position", kImporterFieldMeshPosition},
        {ScnTarget::kMesh, "rotation", kImporterFieldMeshRotation},
        {ScnTarget::kMesh, "hidden", kImporterFieldMeshVisibility},
        {ScnTarget::kCamera, "position", kImporterFieldCameraPosition},
        {ScnTarget::kCamera, "target", kImporterFieldCameraTarget},
        {ScnTarget::kCamera, "roll", kImporterFieldCameraRoll},
        {ScnTarget::kCamera, "fov", kImporterFieldCameraFov},
        {ScnTarget::kLight, "position", kImporterFieldLightPosition},
        {ScnTarget::kLight, "target", kImporterFieldLightTarget},
        {ScnTarget::kLight, "color", kImporterFieldLightColor},
        {ScnTarget::kLight, "intensity", kImporterFieldLightIntensity},
        {ScnTarget::kLight, "near", kImporterFieldLightNear},
        {ScnTarget::kLight, "far", kImporterFieldLightFar},
        {ScnTarget::kMaterial, "color0", kImporterFieldMaterialColor0},
        {ScnTarget::kMaterial, "color1", kImporterFieldMaterialColor1},
        {ScnTarget::kMaterial, "color2", kImporterFieldMaterialColor2},
        {ScnTarget::kMaterial, "color3", kImporterFieldMaterialColor3},
        {ScnTarget::kMaterial, "alpha", kImporterFieldMaterialAlphaLevel},
        {ScnTarget::kMaterial, "shininess", kImporterFieldMaterialShininess},
        {ScnTarget::kMaterial, "specular", kImporterFieldMaterialSpecularLevel},
    };
    for (const Entry& entry : kFields) {
        if (entry.target == target && name == entry.name) return entry.slot;
    }
    std::string what = "no such field: ";
    what += name;
    where.Fail(what);
}

void AddTrack(const LineError& where, const Words& words, ScnFile& scene) {
    if (words.size() != 5)
        where.Fail("track <mesh|camera|light|material> <name> <field> <step|linear|spline>");
    ScnTrack track;
    if (words[1] == "mesh") {
        track.target = ScnTarget::kMesh;
        // The index counts within the target's own list, so it means nothing without the target:
        // mesh 0 and camera 0 can both exist.
        track.index = IndexOf(where, scene.meshes, words[2]);
    } else if (words[1] == "camera") {
        track.target = ScnTarget::kCamera;
        track.index = IndexOf(where, scene.cameras, words[2]);
    } else if (words[1] == "light") {
        track.target = ScnTarget::kLight;
        track.index = IndexOf(where, scene.lights, words[2]);
    } else if (words[1] == "material") {
        track.target = ScnTarget::kMaterial;
        track.index = IndexOf(where, scene.materials, words[2]);
    } else {
        where.Fail("a track animates a mesh, a camera, a light or a material");
    }
    track.field = FieldSlot(where, track.target, words[3]);
    track.interpolation = text::Interpolation(where, words[4]);
    // Added without keys; the key lines that follow supply them.
    scene.tracks.push_back(track);
}

// A mesh, camera or light line with the wrong number of words matches no branch and ends as "not a
// scene line". Track lines are matched by their keyword alone, so AddTrack can answer with the
// expected form.
ScnFile Convert(const std::string& path) {
    ScnFile scene;
    text::ForEachLine(path, [&](const LineError& where, const Words& words) {
        const std::string& key = words[0];
        if (key == "mesh" && words.size() == 2) {
            AddMesh(where, text::Folder(path) + words[1], scene);
        } else if (key == "camera" && words.size() == 11) {
            ScnCamera& camera = scene.cameras.emplace_back();
            camera.name = text::Name(where, words[1]);
            // The words after the name are the eye (2 to 4), the target (5 to 7), roll, field of
            // view and near plane, 11 words with the keyword.
            Numbers(where, words, 2, camera.eye, 3);
            Numbers(where, words, 5, camera.target, 3);
            Numbers(where, words, 8, &camera.roll, 1);
            Numbers(where, words, 9, &camera.fieldOfView, 1);
            Numbers(where, words, 10, &camera.nearPlane, 1);
        } else if ((key == "omni" && words.size() == 11) || (key == "direct" && words.size() == 14)) {
            ScnLight& light = scene.lights.emplace_back();
            light.name = text::Name(where, words[1]);
            // Only a direct light has a target, which shifts what follows by three: the colour
            // starts at word 5 for omni and at 8 for direct, and the far attenuation is the last
            // word, 10 or 13.
            std::size_t at = 2;
            Numbers(where, words, at, light.position, 3);
            at += 3;
            if (key == "direct") {
                light.kind = ScnLightKind::kDirect;
                Numbers(where, words, at, light.target, 3);
                at += 3;
            }
            Numbers(where, words, at, light.color, 3);
            Numbers(where, words, at + 3, &light.intensity, 1);
            Numbers(where, words, at + 4, &light.nearAttenuation, 1);
            Numbers(where, words, at + 5, &light.farAttenuation, 1);
        } else if (key == "track") {
            AddTrack(where, words, scene);
        } else if (key == "key") {
            text::AddKey(where, words, scene.tracks);
        } else {
            std::string what = "not a scene line: ";
            what += key;
            where.Fail(what);
        }
    });
    return scene;
}

}  // namespace

std::optional<ScnFile> ConvertSceneText(const std::string& path, std::string& error) {
    // A field of view of 0, a key at a negative frame, a track without keys.
    return text::Converted<ScnFile>(
        path, Convert,
        [](const ScnFile& scene) {
            // The reader's own rules serve as the range check, so the converter accepts no scene
            // that ParseScn would refuse. The check sees the whole scene at once and so cannot
            // tell which line was at fault.
            return ParseScn(WriteScn(scene)) ? nullptr : "a camera, light, material or track is out of range";
        },
        error);
}

}  // namespace meshfetch
