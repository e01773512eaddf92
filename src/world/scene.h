// Scene drawing and camera. The camera looks at a point above the own actor;
// the scene is translated by the negated look-at point, which the camera
// update writes once per frame and the culling reads. Main thread only.
#ifndef QV_WORLD_SCENE_H
#define QV_WORLD_SCENE_H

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

// Per frame: milliseconds the scene drawing sleeps after the next buffer
// swap (the full-screen screens ask for 20); the drawing resets it.
extern int post_swap_delay;

// Draws one frame of the scene and swaps the buffers.
void draw_scene();

#endif
