// A small text scene description into a ".scn" file. One item a line,
// numbers separated by blanks, "#" to the end of a line a comment:
//   mesh <file.obj>                      its materials join the scene's
//   camera <name> <eye x y z> <target x y z> <roll> <fov> <near>
//   omni <name> <x y z> <r g b> <intensity> <near> <far>
//   direct <name> <x y z> <target x y z> <r g b> <intensity> <near> <far>
//   track <mesh|camera|light|material> <name> <field> <step|linear|spline>
//   key <frame> <values...>              for the track above
// Fields: position, rotation, hidden (meshes); position, target, roll, fov
// (cameras); position, target, color, intensity, near, far (lights);
// color0 ... color3, alpha, shininess, specular (materials, named as in
// their MTL files). Colours are 0 to 1, except colour keys, 0 to 255 and a
// fourth value 0 as the objects hold them.
#ifndef ORBELIN_RUNTIME_MESHFETCH_TOOLS_SCENE_CONVERT_H
#define ORBELIN_RUNTIME_MESHFETCH_TOOLS_SCENE_CONVERT_H

#include <optional>
#include <string>

#include "meshfetch/scn_format.h"

namespace meshfetch {

// Reads the description and the OBJ files it names (beside it). nullopt
// with error ("file:line: what") for anything a scene file cannot hold.
std::optional<ScnFile> ConvertSceneText(const std::string& path, std::string& error);

}  // namespace meshfetch

#endif
