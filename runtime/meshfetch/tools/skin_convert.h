// Small text descriptions into ".skn" skinned mesh and ".mot" bone motion
// files. One item a line, numbers separated by blanks, "#" to the end of a
// line a comment. A skinned mesh:
//   mesh <file.obj>                      the mesh and its materials
//   bone <name> <parent name|-> <x y z> <qx qy qz qw> [moves]
//   weight <vertex> <bone name> <weight> vertices numbered from 1 as in the OBJ
// A bone motion:
//   rate <frames a second>
//   bone <name> <parent name|-> <x y z> <qx qy qz qw>
//   track <bone name> <position|orientation> <step|linear|spline>
//   key <frame> <values...>              for the track above
// Bones come parents first; a bone's place is in its parent's space, its
// orientation a quaternion (normalised here). "moves" marks a skinned
// mesh's bone whose position its motions animate; a motion's bone with a
// position track is marked by itself.
#ifndef ORBELIN_RUNTIME_MESHFETCH_TOOLS_SKIN_CONVERT_H
#define ORBELIN_RUNTIME_MESHFETCH_TOOLS_SKIN_CONVERT_H

#include <optional>
#include <string>

#include "meshfetch/skin_format.h"

namespace meshfetch {

// nullopt with error ("file:line: what") for anything the file cannot hold.
std::optional<SknFile> ConvertSkinText(const std::string& path, std::string& error);
std::optional<MotFile> ConvertMotionText(const std::string& path, std::string& error);

}  // namespace meshfetch

#endif
