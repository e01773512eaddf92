// The height map under 3D objects: dropping, lifting and deleting an
// object keeps the walkable heights under it up to date.
//
// Least form: the switch (control and h), with the updates doing
// nothing, until the editor has the height map under its objects. Main
// thread.
#ifndef QV_MAP_EDITOR_HEIGHT_MAP_3D_H
#define QV_MAP_EDITOR_HEIGHT_MAP_3D_H

#include "map_editor/objects_3d.h"

extern int calhm;
void add_q3d_heightmap(const object3d *object, int level);
void clear_q3d_heightmap(const object3d *object);

#endif
