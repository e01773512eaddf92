// The 3D objects of the current map, placed by the map file and by the
// server. Main thread only.
#ifndef QV_WORLD_OBJECTS_3D_H
#define QV_WORLD_OBJECTS_3D_H

#include <cstdint>

// GET_3D_OBJ_LIST and GET_NEW_3D_OBJ: count records in bytes[0, length);
// 1 when every record was placed, else 0.
int add_3d_objects_from_server(int count, const uint8_t *bytes, int length);
void remove_3d_object_from_server(unsigned int id);
// MAP_SET_OBJECTS and MAP_STATE_OBJECTS for 3D objects: the value for the
// first length / 4 little-endian ids, or for every object when length <= 3.
void set_3d_objects_display(uint8_t value, const uint8_t *ids, unsigned int length);
void set_3d_objects_state(uint8_t value, const uint8_t *ids, unsigned int length);

#endif
