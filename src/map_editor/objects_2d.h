// 2D objects: their definitions cache and the object table.
//
// Least form: only what the start-up and the main loop call, until the editor has
// the 2D objects. Main thread.
#ifndef QV_MAP_EDITOR_OBJECTS_2D_H
#define QV_MAP_EDITOR_OBJECTS_2D_H

// Empties the definition cache.
void init_2d_obj_cache();

#endif
