// The camera: one per client, global. It looks at a point above the own
// actor from zoom_level x camera_distance away, tilted by rx and turned by
// rz (degrees; those angles, the zoom and the rotation, tilt and follow
// motion are declared in scene.h). Input handlers never move it directly: they set speeds and
// durations (in ms) that update_camera integrates over the elapsed time, so
// the motion does not depend on the frame rate; move_camera glides the
// look-at point towards the actor and loads the transform. The camera
// options bound and steer it. Main thread only.
#ifndef QV_WORLD_CAMERA_H
#define QV_WORLD_CAMERA_H

#include "world/scene.h"

// The look-at point when the views were last invalidated (camera_x,
// camera_y and camera_z are in scene.h).
extern float old_camera_x, old_camera_y, old_camera_z;
// Glides of the look-at coordinates: units per ms and remaining ms.
extern double camera_x_speed, camera_y_speed, camera_z_speed;
extern int camera_x_frames, camera_y_frames, camera_z_frames;
// Zoom: +1 zooms out, anything else in; the remaining ms; 1, or 10 with the
// modifier key.
extern int camera_zoom_dir;
extern int camera_zoom_frames;
extern int camera_zoom_step;
// Camera changes found by the current update.
extern int camera_moved;
// Whole run: raised by every switch into or out of the first-person view,
// so that a reader can tell the view changed since it last looked.
extern int camera_change_count;
// The angles and zoom at the start of the latest update.
extern float old_rx, old_rz, old_zoom_level;
// The next move_camera jumps onto the own actor instead of gliding.
extern int camera_snap_pending;
// The user is turning the camera, which suspends the follow camera.
extern int camera_held_by_user;
// cur_time of the previous update.
extern unsigned int last_camera_update;

// Per frame: the follow camera's angles as the option callbacks keep them.
extern float follow_cam_angle;
extern float follow_cam_last_angle;
extern float follow_cam_hold_angle;

// Options: the tilt of the extended camera stays between -max_tilt_angle
// and -min_tilt_angle.
extern float min_tilt_angle;
extern float max_tilt_angle;
// Options: the camera follows the player, stays behind the player, or
// zooms out with the scene (the extended camera).
extern int follow_cam;
extern int fol_cam_behind;
extern int extended_cam;

// Options: how far the camera zooms out (the lower bound is 0.5); the
// extended camera zooms in when the ground rises between it and the player.
extern float max_zoom_level;
extern int ext_cam_auto_zoom;
// Options: the speeds of the rotation keys and how quickly the rotation
// dies away once a key is released.
extern float normal_camera_rotation_speed;
extern float fine_camera_rotation_speed;
extern float normal_camera_deceleration;
// Options: how the follow camera catches up: its snappiness and the
// constant, linear and quadratic parts of its speed.
extern float follow_strength;
extern float const_speed;
extern float lin_speed;
extern float quad_speed;

// The player turns the camera: a follow camera that does not stay behind
// the player takes the current angle as its reference.
void follow_camera_takes_current_angle();
// Integrates the camera motion for the time since the previous call, then
// applies the tilt and zoom limits and the follow camera.
void update_camera();
// Sets the glide towards the own actor and multiplies the camera transform
// onto the current modelview matrix; nothing without an own actor.
void move_camera();

#endif
