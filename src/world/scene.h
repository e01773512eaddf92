// Scene drawing and camera. The camera looks at a point above the own actor;
// the scene is translated by the negated look-at point, which the camera
// update writes once per frame and the culling reads. Main thread only.
#ifndef QV_WORLD_SCENE_H
#define QV_WORLD_SCENE_H

#include <cstdint>

// Per frame: the negated ground position of the camera's look-at point.
extern float camera_x;
extern float camera_y;

// Per frame: the camera's rotation about the vertical axis, in degrees.
extern float rz;

// Whole run: the camera's zoom (3.0 at start) and its distance factor
// (2.5), read by the projection.
extern float zoom_level;
extern float camera_distance;

// The picking ray: the mouse position unprojected at the near plane, the
// unit direction towards the far plane, and the distance between the two.
struct picking_ray {
	float origin_x, origin_y, origin_z;
	float dir_x, dir_y, dir_z;
	float length;
};

// Option: the object selection picks along the mouse ray, which is then
// recomputed every frame (base/misc.h update_mouse_ray).
extern int use_ray_picking;
// Per frame, while use_ray_picking is set.
extern picking_ray mouse_ray;

// Draws one frame: clears (with the fog colour), draws every window (the
// game root window draws the world inside), applies the frame's cursor,
// swaps the buffers and runs the 500 ms periodic pass.
void draw_scene();
// The world passes of one frame, run by the game root window's display
// handler in 3D with the modelview pushed: the camera, the frustum and the
// pick, the lights, the reflection, and the plain or the shadowed scene.
// Nothing without a map or an own actor.
void draw_world_passes();
// Per frame: the game or new-character root window is shown; ms to sleep
// once after the next swap; ticks of the last periodic pass.
extern uint8_t scene_root_shown;
extern int post_swap_delay;
extern unsigned int last_periodic_tick;

#endif
