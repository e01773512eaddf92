// Water, reflections and sky: the water test of the tiles in view, the
// mirrored 3D objects drawn below the water surface, the rippling lake
// tiles and the sky behind the terrain (the time of day's gradient, or a
// fixed dark blue in dungeons).
//
// Tile types: 0 and 231..254 are water, of which 0 and 231..239 reflect;
// 255 is no tile. The scene drawing decides the order of the steps; the
// timer refills the noise and drifts the water (main_loop.h). Main thread.
#ifndef QV_MAP_EDITOR_REFLECTION_H
#define QV_MAP_EDITOR_REFLECTION_H

const int WATER_NOISE_SIZE = 16;
// Mirrored objects are drawn up to this many cells from the camera.
const int REFLECTION_CELLS = 21;

// Whole run: the height of the water surface.
extern float water_deepth_offset;
// Per timer step: texture-coordinate offsets {u, v} of the water, row
// r, column c at r x 16 + c.
extern float noise_array[WATER_NOISE_SIZE * WATER_NOISE_SIZE][2];

int is_water_tile(int type);
int is_reflecting_tile(int type);

// (a random integer 0..7) x scale.
float mrandom(float scale);
// Refills the water's texture-coordinate noise (a timer step).
void make_lake_water_noise();
// 0 no water in view, 1 water without reflection, 2 reflective water.
int find_reflection();
// The same test around (x, y) within range tiles, without the frustum.
int find_local_reflection(float x, float y, int range);
// Every water tile near the camera, and one of them by its lower corner.
void draw_lake_tiles();
void draw_lake_water_tile(float x, float y);
void draw_sky_background();
void draw_dungeon_sky_background();
// The live 3D objects with normals within 21 cells, mirrored in z = 0
// and clipped at the water surface.
void display_3d_reflection();
struct object3d;
void draw_3d_reflection(object3d *object);

#endif
