// The values the Light and Material classes keep in their objects' records
// and push to the engine items every frame: what the Track rows' field
// functions hand the Sequencer, so keys recorded for a light or material
// move the object's own values and the next update carries them on.
#ifndef ORBELIN_PLUGINS_PQ3D_KEYED_FIELDS_H
#define ORBELIN_PLUGINS_PQ3D_KEYED_FIELDS_H

#include "plugins/pq3d/light.h"
#include "plugins/pq3d/material.h"

namespace pq3d {

// The Track rows key the very fields the classes push every frame.
using LightKeyedFields = LightFields;
using MaterialKeyedFields = MaterialFields;

}  // namespace pq3d

#endif
