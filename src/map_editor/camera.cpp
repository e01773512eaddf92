#include "map_editor/camera.h"

void update_camera()
{
}
