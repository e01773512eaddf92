#include "map_editor/edit_window.h"

int edit_window_win = -1;

void display_edit_window()
{
}
