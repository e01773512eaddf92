#include "world/pathfinder.h"

void path_walk_step()
{
}

// Without the walk grid of a loaded map there is never a path: callers
// send the plain walk instead.
int find_path(int, int)
{
	return 0;
}
