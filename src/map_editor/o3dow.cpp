#include "map_editor/o3dow.h"

int o3dow_win = -1;

void display_o3dow()
{
}

void apply_random_placement(int)
{
}
