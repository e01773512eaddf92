// The editor's camera: its tilt, turn and target follow the keys and the
// mouse, one step per timer tick.
//
// Least form: only what the start-up and the main loop call, until the editor has
// the camera. Main thread.
#ifndef QV_MAP_EDITOR_CAMERA_H
#define QV_MAP_EDITOR_CAMERA_H

// The translation of the scene: the camera looks at (-camera_x,
// -camera_y); camera_z stays 0.
extern float camera_x;
extern float camera_y;
extern float camera_z;
// The camera's turn about the vertical axis, in degrees (plants face it).
extern float rz;
// The camera's target, a map point in world units.
extern float mx;
extern float my;

void update_camera();

#endif
