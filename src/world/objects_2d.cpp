#include "world/objects_2d.h"

// The 2D object table arrives with the map reader; until then there is
// nothing to show or hide.
void set_2d_objects_display(uint8_t, const uint8_t *, unsigned int) {}
void set_2d_objects_state(uint8_t, const uint8_t *, unsigned int) {}
