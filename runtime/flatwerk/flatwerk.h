/* Flatwerk: the 2D blitter. ClearBlt fills a rectangle of a pixel surface,
 * a layer or the frame an object shows, with one 32-bit value written as it
 * is (0x80000000 makes cleared pixels). The rectangle is clipped to the
 * surface; a surface without pixels or with impossible sizes is left alone.
 * One thread, no state of its own. */
#ifndef ORBELIN_RUNTIME_FLATWERK_FLATWERK_H
#define ORBELIN_RUNTIME_FLATWERK_FLATWERK_H

#include <cstdint>

#include "manager/manager.h"

/* The frame the manager draws for the object: frameOffset rows into its
 * buffer, imageWidth x imageHeight pixels within the buffer. */
void ClearBlt(PqObject* object, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color);
void ClearBlt(LayerRecord* layer, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color);

#endif
