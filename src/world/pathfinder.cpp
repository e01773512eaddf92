#include "world/pathfinder.h"

void path_walk_step()
{
}
