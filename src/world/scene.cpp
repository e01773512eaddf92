#include "world/scene.h"

// Per frame.
float camera_x = 0.0f;
float camera_y = 0.0f;

// Whole run.
float zoom_level = 3.0f;
float camera_distance = 2.5f;
