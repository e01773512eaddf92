#include "world/pathfinder.h"

// Without the walk grid of a loaded map there is never a path: callers
// send the plain walk instead.
int find_path(int, int)
{
	return 0;
}
