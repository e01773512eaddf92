// The walk cell under the mouse in the 3D view, two ways: marching the
// mouse ray over the ground's height boxes (use_old_clicker), or reading
// the depth buffer under the mouse and unprojecting it with the view saved
// after the frame's 3D set-up. Main thread only.
#ifndef QV_HUD_PICK_CELL_H
#define QV_HUD_PICK_CELL_H

#include "world/scene.h"

// Lowest and highest ground heights of any walk cell.
const float PICK_GROUND_LOW = -2.2f;
const float PICK_GROUND_HIGH = 4.0f;

// Per frame: keeps the modelview and projection matrices and the viewport
// of the 3D view just set up, for pick_cell_by_depth.
void save_view_matrices();
// The cell where the mouse ray (world/scene.h mouse_ray) first meets the
// ground, or where it reaches height 0 when it meets none.
void pick_cell_by_ray(short *x, short *y);
// The same ray given as an argument.
void pick_cell_along(const picking_ray &ray, short *x, short *y);
// The cell under the mouse from the depth buffer (scaled by 256 with
// ati_click_workaround at 32 bits).
void pick_cell_by_depth(short *x, short *y);
// The ray passes the box (x1, y1, z1)-(x2, y2, z2): the separating-axis
// test of its segment against the box.
int ray_hits_box(const picking_ray &ray, float x1, float y1, float z1, float x2, float y2, float z2);

#endif
