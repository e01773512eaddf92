#include "client/multiplayer.h"

// Option.
int always_pathfinding = 0;
