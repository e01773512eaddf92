// The cluster the player's own actor stands in (its map_cluster): what the
// world draws this frame (current_cluster, render/cluster.h) and what the
// effect engine keeps active (the binding hands it over before each step).
// Main thread only; the editor builds the same module.
#ifndef QV_WORLD_OWN_CLUSTER_H
#define QV_WORLD_OWN_CLUSTER_H

#include <cstdint>

// Cluster of the player's own actor, 0 when there is none (always so in the
// editor, which has no player).
uint16_t get_own_actor_cluster();

#endif
