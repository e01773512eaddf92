// The editor's camera: its tilt, turn and target follow the keys and the mouse, one step per timer tick.
//
// Least form: only what the start-up and the main loop call, until the editor has
// the camera. Main thread.
#ifndef QV_MAP_EDITOR_CAMERA_H
#define QV_MAP_EDITOR_CAMERA_H

void update_camera();

#endif
