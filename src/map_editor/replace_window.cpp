#include "map_editor/replace_window.h"

int replace_window_win = -1;

void display_replace_window()
{
}
