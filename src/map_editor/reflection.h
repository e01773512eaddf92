// Water, reflections and sky.
//
// Least form: no water is ever found, so the scene draws neither water,
// reflections nor sky, until the editor has the water. Main thread.
#ifndef QV_MAP_EDITOR_REFLECTION_H
#define QV_MAP_EDITOR_REFLECTION_H

// Refills the water's texture-coordinate noise (a timer step).
void make_lake_water_noise();
// 0 no water in view, 1 water without reflection, 2 reflective water.
int find_reflection();
void draw_lake_tiles();
void draw_sky_background();
void draw_dungeon_sky_background();
void display_3d_reflection();

#endif
