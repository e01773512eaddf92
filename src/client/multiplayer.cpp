#include "client/multiplayer.h"

// Option.
int always_pathfinding = 0;

// There is no connection to drop until the connection code runs.
void drop_server_connection()
{
}
