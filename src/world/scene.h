// Scene drawing and camera. The camera looks at a point above the own actor;
// the scene is translated by the negated look-at point, which the camera
// update writes once per frame and the culling reads. Main thread only.
#ifndef QV_WORLD_SCENE_H
#define QV_WORLD_SCENE_H

#include <cstdint>

#include "world/view_camera.h"

// Per frame: the negated ground position of the camera's look-at point,
// camera_x and camera_y (world/view_camera.h).

// Whole run: the camera's zoom zoom_level (3.0 at start,
// world/view_camera.h) and its distance factor (2.5), read by the
// projection.
extern float camera_distance;
// Whole run: the zoom worked on during a frame, committed to zoom_level.
extern float new_zoom_level;
// Whole run (saved in vd.cfg): the tilt about x (-60, 0 looks straight
// down), the tilt about y (kept, not drawn) and the turn about the vertical
// axis rz (45, within 0..360, world/view_camera.h), in degrees.
extern float rx;
extern float ry;
// Whole run: the camera's turn and tilt motion, in degrees per ms, their
// decay per ms and the time slices left; the mouse sets them, the camera
// update integrates them.
extern float camera_rotation_speed;
extern float camera_rotation_deceleration;
extern int camera_rotation_frames;
extern float camera_tilt_speed;
extern float camera_tilt_deceleration;
extern int camera_tilt_frames;
// Whole run: the follow camera's target angle (minus the own actor's turn),
// its smoothed angle and the camera's angle relative to it.
extern float follow_target_angle;
extern float follow_angle;
extern float follow_relative_rz;

// The picking ray: the mouse position unprojected at the near plane, the
// unit direction towards the far plane, and the distance between the two.
struct picking_ray {
	float origin_x, origin_y, origin_z;
	float dir_x, dir_y, dir_z;
	float length;
};

// Option: the object selection picks along the mouse ray, which is then
// recomputed every frame (world/mouse_ray.h update_mouse_ray).
extern int use_ray_picking;
// Per frame, while use_ray_picking is set.
extern picking_ray mouse_ray;

// Per frame: the height of the camera's look-at point, camera_z
// (world/view_camera.h).

// Draws one frame: clears (with the fog colour), hides the quick-item bar
// off the HUD while no game screen is shown, draws every window (the game
// root window draws the world inside) and the dragged item, applies the
// frame's cursor, swaps the buffers and runs the 500 ms periodic pass
// (harvesting effect, away state, HUD timer; never on the first frame).
void draw_scene();
// The world passes of one frame, run by the game root window's display
// handler in 3D with the modelview pushed (it pops it and re-enters 2D
// mode afterwards): the camera, the saved matrices, the frustum, the mouse
// ray and the pick; while the application is not active only the actors
// (and a 20 ms delay after the swap); else the lights, the sky and fog,
// the shadow map, the reflection, the plain or the shadowed scene, then
// lightning, effects, precipitation, particles and the map marks. Nothing
// without a map or an own actor.
void draw_world_passes();
// The scene without sun shadows (w: get_water_visibility()): the lakes, the
// ground tiles (picked as the ground), the 2D and 3D objects, the actors,
// then the alpha and blended objects. Also drawn by the new-character
// screen.
void draw_plain_scene(int w);
// Per frame: the game or new-character root window is shown; ms to sleep
// once after the next swap (the full-screen screens ask for 20; the
// drawing resets it); ticks of the last periodic pass.
extern uint8_t scene_root_shown;
extern int post_swap_delay;
extern unsigned int last_periodic_tick;
// Per frame: the world's modelview, projection and viewport as the camera
// left them, for projecting world points onto the screen later in the
// frame (names over heads, the HUD's markers).
extern double scene_modelview[16];
extern double scene_projection[16];
extern int scene_viewport[4];

struct window_record;
// The after-show and hide handler of the game and new-character root
// windows: scene_root_shown is 1 while the window or either root window
// is shown. Returns 0.
int check_scene_covered_handler(window_record *win);

#endif
