// Scene drawing and camera. The camera looks at a point above the own actor;
// the scene is translated by the negated look-at point, which the camera
// update writes once per frame and the culling reads. Main thread only.
#ifndef QV_WORLD_SCENE_H
#define QV_WORLD_SCENE_H

// Per frame: the negated ground position of the camera's look-at point.
extern float camera_x;
extern float camera_y;

// Whole run: the camera's zoom (3.0 at start) and its distance factor
// (2.5), read by the projection.
extern float zoom_level;
extern float camera_distance;

#endif
