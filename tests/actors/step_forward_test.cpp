// The key that steps the player's own actor one cell forward, against our
// scripted server: the MOVE_TO sent for each facing (rounded to the nearest
// eighth of a turn), nothing at the map's edges or without an own actor,
// and path walking stopped first.
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_net.h>
#include <gtest/gtest.h>

#include "actors/actor_scripts.h"
#include "actors/actors.h"
#include "base/qvloggingwrapper.h"
#include "client/multiplayer.h"
#include "client/protocol.h"
#include "io/qvpathwrapper.h"
#include "platform/clock.h"
#include "support/client_connection.h"
#include "world/pathfinder.h"
#include "world/tiles.h"

namespace
{

using qvtest::announce_steps;
using qvtest::frame;

// The injected clock: each step comes a second after the previous one, past
// the filter that drops a repeated MOVE_TO within 600 ms.
uint32_t ticks = 1000;
uint32_t tick_source()
{
	return ticks;
}

std::string expect_move(int x, int y)
{
	std::vector<uint8_t> payload = {static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(x >> 8),
					static_cast<uint8_t>(y & 0xFF), static_cast<uint8_t>(y >> 8)};
	return qvtest::expect_frame(frame(MOVE_TO, payload));
}

class StepForward : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_NO_FATAL_FAILURE(qvtest::start_headless_client());
	}
	static void TearDownTestSuite()
	{
		qvtest::stop_headless_client();
	}
	void SetUp() override
	{
		me = actor();
		qv_set_tick_source(tick_source);
		tile_map_size_x = 4; // 24 x 24 walk cells
		tile_map_size_y = 4;
	}
	void TearDown() override
	{
		own_actor = nullptr;
		qv_set_tick_source(nullptr);
	}

	void step_from(int x, int y, float rot_z)
	{
		me.tile_x = static_cast<short>(x);
		me.tile_y = static_cast<short>(y);
		me.rot_z = rot_z;
		ticks += 1000;
		step_own_actor_forward();
	}

	actor me;
};

TEST_F(StepForward, EachFacingStepsToItsNeighbourAndTheEdgesSendNothing)
{
	struct {
		float rot_z;
		int dx, dy;
	} facings[] = {
		{0, 0, 1},     {45, 1, 1},     {90, 1, 0},   {135, 1, -1},  {180, 0, -1}, {225, -1, -1},
		{270, -1, 0},  {315, -1, 1},   {360, 0, 1},  {22.4f, 0, 1}, {22.6f, 1, 1}, {-90, -1, 0},
		{-22.6f, -1, 1}, {337.6f, 0, 1},
	};
	std::vector<std::string> steps(std::begin(announce_steps), std::end(announce_steps));
	for (const auto &f : facings)
		steps.push_back(expect_move(10 + f.dx, 10 + f.dy));
	// The last cells inside the map, in both directions.
	steps.push_back(expect_move(23, 23));
	steps.push_back(expect_move(0, 0));
	steps.push_back(R"({"expect_none_ms": 300})");
	qvtest::ScriptedServer server(steps);
	qvtest::connect_client(server);

	step_own_actor_forward(); // no own actor yet: nothing
	own_actor = &me;
	for (const auto &f : facings)
		step_from(10, 10, f.rot_z);
	step_from(22, 22, 45);
	step_from(1, 1, 225);
	// Off every edge of the 24 x 24 cells: nothing.
	step_from(23, 10, 90);
	step_from(10, 23, 0);
	step_from(0, 10, 270);
	step_from(10, 0, 180);
	step_from(0, 0, 225);
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

TEST_F(StepForward, AStepStopsPathWalkingFirst)
{
	std::vector<std::string> steps(std::begin(announce_steps), std::end(announce_steps));
	steps.push_back(expect_move(5, 6));
	steps.push_back(R"({"expect_none_ms": 300})");
	qvtest::ScriptedServer server(steps);
	qvtest::connect_client(server);
	own_actor = &me;
	path_walking = 1;
	step_from(5, 5, 0);
	EXPECT_EQ(0, path_walking);
	my_tcp_flush(server_socket);
	EXPECT_EQ("scenario passed", server.finish());
}

} // namespace
