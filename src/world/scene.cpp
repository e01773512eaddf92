#include "world/scene.h"

// Per frame.
float camera_x = 0.0f;
float camera_y = 0.0f;

float rz = 0.0f;
// Whole run.
float zoom_level = 3.0f;
float camera_distance = 2.5f;

// Option.
int use_ray_picking = 0;
// Per frame.
picking_ray mouse_ray;
