#include "world/mapmarks.h"

// Option.
int map_3d_markers = 1;

void toggle_option_flag(int *flag)
{
	*flag = !*flag;
}
