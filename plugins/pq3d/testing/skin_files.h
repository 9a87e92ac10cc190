// A small skinned mesh and bone motions for the tests, written as the
// importer reads them: an arm of two bones (the tip a child of the base at
// x = 2, its position animated), a wave for that arm, and a motion made for
// a skeleton of another shape.
#ifndef ORBELIN_PLUGINS_PQ3D_TESTING_SKIN_FILES_H
#define ORBELIN_PLUGINS_PQ3D_TESTING_SKIN_FILES_H

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "meshfetch/meshfetch.h"
#include "meshfetch/skin_format.h"
#include "sequencer/sequencer.h"

namespace pq3d::testing {

// Two triangles, the first on the base bone, the second on the tip.
inline meshfetch::SknFile Arm() {
    // No materials: the faces take the mesh's colour.
    meshfetch::SknFile file;
    auto& mesh = file.model.mesh;
    mesh.color = 0xD09070;
    mesh.name = "arm";
    mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 0, 3, 0, 0, 2, 1, 0};
    meshfetch::MshTriangle base;
    base.corners[1] = 1;
    base.corners[2] = 2;
    meshfetch::MshTriangle tip = base;
    tip.corners[0] = 3;
    tip.corners[1] = 4;
    tip.corners[2] = 5;
    mesh.triangles = {base, tip};
    file.bones.resize(2);
    file.bones[1].parent = 0;
    file.bones[1].flags = meshfetch::kBonePositionAnimated;
    file.bones[1].position[0] = 2;
    file.influences = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 1, 1}, {4, 1, 1}, {5, 1, 1}};
    return file;
}

// The tip rises from y 0 to y 3 over 30 frames at 30 frames a second,
// turning an eighth of a turn about z on the way.
inline meshfetch::MotFile Wave() {
    constexpr float kSin = 0.38268343f, kCos = 0.92387953f;  // of 22.5 degrees
    meshfetch::MotFile file;
    file.rate = 30;
    file.bones = Arm().bones;
    file.tracks = {{meshfetch::ScnTarget::kBone,
                    1,
                    kImporterFieldBonePosition,
                    kKfLinear,
                    {meshfetch::ScnKey{0, {2, 0, 0}}, meshfetch::ScnKey{30, {2, 3, 0}}}},
                   {meshfetch::ScnTarget::kBone,
                    1,
                    kImporterFieldBoneOrientation,
                    kKfLinear,
                    {meshfetch::ScnKey{0, {0, 0, 0, 1}}, meshfetch::ScnKey{30, {0, 0, kSin, kCos}}}}};
    return file;
}

// The wave for a skeleton of three bones in a chain.
inline meshfetch::MotFile ThreeBoneWave() {
    meshfetch::MotFile file = Wave();
    file.bones.push_back(file.bones[1]);
    file.bones[2].parent = 1;
    return file;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes "arm.skn", "wave.mot" and "three.mot" into the folder.
inline void WriteSkinFiles(const std::string& folder) {
    WriteBytes(std::string(folder).append("/arm.skn"), meshfetch::WriteSkn(Arm()));
    WriteBytes(std::string(folder).append("/wave.mot"), meshfetch::WriteMot(Wave()));
    WriteBytes(std::string(folder).append("/three.mot"), meshfetch::WriteMot(ThreeBoneWave()));
}

}  // namespace pq3d::testing

#endif
