#include "map_editor/camera.h"

float camera_x = 0.0f;
float camera_y = 0.0f;
float camera_z = 0.0f;
float rz = 0.0f;
float mx = 0.0f;
float my = 0.0f;

void update_camera()
{
}
