// The camera as the code both programs share reads it (the particle
// systems, the effects' binding). Each program defines these once, in its
// own camera: the client in world/scene.cpp and world/camera.cpp (see
// world/scene.h for their lifetimes), the editor in map_editor/camera.cpp
// and map_editor/gl_window.cpp. Main thread only.
#ifndef QV_WORLD_VIEW_CAMERA_H
#define QV_WORLD_VIEW_CAMERA_H

// The negated look-at point: the scene is translated by it.
extern float camera_x;
extern float camera_y;
extern float camera_z;
// The turn about the vertical axis, in degrees (45 at start, within 0..360).
extern float rz;
// The zoom (3.0 at start).
extern float zoom_level;

#endif
