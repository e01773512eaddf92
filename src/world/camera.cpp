#include "world/camera.h"

// Per frame.
float camera_tilt = -60.0f;
float camera_rotation = 45.0f;
float follow_cam_angle = 0.0f;
float follow_cam_last_angle = 0.0f;
float follow_cam_hold_angle = 0.0f;

// Options.
float min_tilt_angle = 30.0f;
float max_tilt_angle = 90.0f;
int follow_cam = 0;
int fol_cam_behind = 0;
int extended_cam = 0;
float max_zoom_level = 4.0f;
int ext_cam_auto_zoom = 0;
float normal_camera_rotation_speed = 15.0f;
float fine_camera_rotation_speed = 1.0f;
float normal_camera_deceleration = 0.2f;
float follow_strength = 0.1f;
float const_speed = 7.0f;
float lin_speed = 1.0f;
float quad_speed = 1.0f;

int camera_jump_pending = 0;
