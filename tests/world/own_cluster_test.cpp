/*
 * Checks that the own actor's cluster is 0 while own_actor is null and the actor's map_cluster
 * otherwise.
 */
#include <gtest/gtest.h>

#include "actors/actors.h"
#include "world/own_cluster.h"

namespace
{

TEST(OwnCluster, ZeroWithoutAnActorElseTheActorsCluster)
{
	own_actor = nullptr;
	EXPECT_EQ(0, get_own_actor_cluster());
	actor player = {};
	player.map_cluster = 12;
	own_actor = &player;
	EXPECT_EQ(12, get_own_actor_cluster());
	own_actor = nullptr;
}

}
