// The values the Light and Material classes keep in their objects' records
// and push to the engine items every frame: what the Track rows' field
// functions hand the Sequencer, so keys recorded for a light or material
// move the object's own values and the next update carries them on.
#ifndef ORBELIN_PLUGINS_PQ3D_KEYED_FIELDS_H
#define ORBELIN_PLUGINS_PQ3D_KEYED_FIELDS_H

#include <cstdint>

#include "plugins/pq3d/object_extra.h"

namespace pq3d {

// A light object's (kind 7) class fields.
struct LightKeyedFields {
    float intensity;
    float nearAttenuation;
    float farAttenuation;
    // The four status switches: 0x1, 0x4, 0x10 and 0x40, set when on.
    uint32_t mode;
};

// A material object's (kind 5) class fields: the four colours on the
// engine's 0 ... 255 scale (red, green, blue, alpha), by colour number.
struct MaterialKeyedFields {
    float colors[4][4];
    int32_t alphaLevel;
    float shininess;
    float specularLevel;
};

}  // namespace pq3d

#endif
