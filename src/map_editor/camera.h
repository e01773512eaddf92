// The editor's camera and its view frustum.
//
// The view is orthographic (map_editor/main.h sets the projection), turned
// by rz about the vertical axis and tilted by rx about x around the point
// the camera looks at. The camera follows its target (mx, my) one timer
// tick after each drawn frame; turning and tilting run for the ticks that
// the middle-button drag armed. Keys change rx and rz directly.
//
// The frustum planes are kept as a module of their own; nothing in the
// editor extracts them, so they stay zero and every tile passes
// check_tile_in_frustrum. Main thread only.
#ifndef QV_MAP_EDITOR_CAMERA_H
#define QV_MAP_EDITOR_CAMERA_H

#include "world/view_camera.h"

// The translation of the scene (camera_x, camera_y, camera_z of
// world/view_camera.h): the camera looks at (-camera_x, -camera_y);
// camera_z stays 0.
// The camera's target, a map point in world units; mz stays 0.
extern float mx;
extern float my;
extern float mz;
// The tilt about x (initial -60, within -180..0) and the turn about the
// vertical axis rz (world/view_camera.h; initial 45, within 0..360), in
// degrees.
extern float rx;
// The animation: degrees per tick and the ticks left, for turning and
// tilting; the moves towards the target with their ticks left.
extern float camera_rotation_speed;
extern int camera_rotation_frames;
extern float camera_tilt_speed;
extern int camera_tilt_frames;
extern double camera_x_speed;
extern double camera_y_speed;
extern double camera_z_speed;
extern int camera_x_frames;
extern int camera_y_frames;
extern int camera_z_frames;
// The middle button's turning speed factor.
const int normal_camera_rotation_speed = 10;

// Arms the one-tick move to the target, then applies the view transform.
void move_camera();
// One timer tick of turning, moving and tilting.
void update_camera();
// The view transform alone: rx about x, rz about z, then the translation.
void Move();

// The six clip planes (a, b, c, d): right, left, bottom, top, far, near.
extern float m_Frustum[6][4];
void CalculateFrustum();
void NormalizePlane(float frustum[6][4], int side);
int PointInFrustum(float x, float y, float z);
int SphereInFrustum(float x, float y, float z, float radius);
int CubeInFrustum(float x, float y, float z, float half_x, float half_y, float half_z);
// The sphere around the tile whose corner is (x, y).
int check_tile_in_frustrum(float x, float y);

#endif
