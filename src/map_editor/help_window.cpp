#include "map_editor/help_window.h"

int help_window_win = -1;

void display_help_window()
{
}

void load_help_document()
{
}
