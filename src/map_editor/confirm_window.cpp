#include "map_editor/confirm_window.h"

int confirm_window_win = -1;
int quit_request = 0;

void display_confirm_window()
{
}
