#include "world/pathfinder.h"

// Without the walk grid of a loaded map there is never a path: callers
// send the plain walk instead.
int find_path(int, int)
{
	return 0;
}

int pf_follow_path = 0;

// Without a path being walked no cell can repeat one of it.
int path_check_stuck(int, int)
{
	return 0;
}

void stop_path_walking()
{
	pf_follow_path = 0;
}
