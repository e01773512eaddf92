// The 2D objects of the current map (ground decals and flat plants). Main
// thread only.
#ifndef QV_WORLD_OBJECTS_2D_H
#define QV_WORLD_OBJECTS_2D_H

#include <cstdint>

// MAP_SET_OBJECTS and MAP_STATE_OBJECTS for 2D objects: the value for the
// first length / 4 little-endian ids, or for every object when length <= 3.
void set_2d_objects_display(uint8_t value, const uint8_t *ids, unsigned int length);
void set_2d_objects_state(uint8_t value, const uint8_t *ids, unsigned int length);

#endif
