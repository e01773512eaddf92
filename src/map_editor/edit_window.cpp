#include "map_editor/edit_window.h"

int edit_window_win = -1;
int ew_selected_object = -1;
int ew_object_type = 0;
object3d o3t;
obj_2d o2t;

void display_edit_window()
{
}
