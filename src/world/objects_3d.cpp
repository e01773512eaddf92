#include "world/objects_3d.h"

// The object table arrives with the map reader; until then no server
// object can be placed, and there is nothing to remove or mark.
int add_3d_objects_from_server(int, const uint8_t *, int)
{
	return 0;
}
void remove_3d_object_from_server(unsigned int) {}
void set_3d_objects_display(uint8_t, const uint8_t *, unsigned int) {}
void set_3d_objects_state(uint8_t, const uint8_t *, unsigned int) {}
