// The own actor's cluster (world/own_cluster.h).
#include "world/own_cluster.h"

#ifndef MAP_EDITOR
#include "actors/actors.h"
#endif

uint16_t get_own_actor_cluster()
{
#ifdef MAP_EDITOR
	return 0;
#else
	if (!own_actor)
		return 0;
	// The cast narrows to 16 bits, so a larger map_cluster would wrap modulo 65536.
	return static_cast<uint16_t>(own_actor->map_cluster);
#endif
}
