// The camera: its angles and the options that bound and steer it. The
// camera keys and the follow camera change the angles every frame; the
// camera options reset them. Main thread only.
#ifndef QV_WORLD_CAMERA_H
#define QV_WORLD_CAMERA_H

// Per frame: the tilt (a negative angle, in degrees), the rotation about
// the vertical axis, and the follow camera's angle, its last value and the
// angle it holds the camera at.
extern float camera_tilt;
extern float camera_rotation;
extern float follow_cam_angle;
extern float follow_cam_last_angle;
extern float follow_cam_hold_angle;

// Options: the tilt stays between -max_tilt_angle and -min_tilt_angle.
extern float min_tilt_angle;
extern float max_tilt_angle;
// Options: the camera follows the player, stays behind the player, or
// zooms out with the scene (the extended camera).
extern int follow_cam;
extern int fol_cam_behind;
extern int extended_cam;

// Options: how far the camera zooms out; the extended camera zooms in when
// the ground rises between it and the player.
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

// Per frame: the next camera update jumps onto the own actor at once.
extern int camera_jump_pending;

#endif
