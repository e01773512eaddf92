// A long play, as a player has one in the demo: the real valdrune program
// on a private display, in French, against the scripted server playing the
// demo's own scenario, its clock moved on by six minutes at a time (the
// program seams' QV_TICKS_JUMP_MS) while it draws, so that the caches'
// upkeep of every minute finds the meshes of the objects out of view unused
// for longer than their time limit, as in twenty minutes of play: the
// player walks to the island's far side first, leaving the village's
// meshes unseen. Then "#quit" ends the game: the map's objects and the
// caches are freed once each (a clean exit code, also under
// AddressSanitizer, and SDL ended).
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/types.h>

#include "client/play_demo.h"

namespace
{

class PlayLong : public qvtest::PlayDemo
{
protected:
	static constexpr int jump_ms = 6 * 60 * 1000;
};

TEST_F(PlayLong, TwentyMinutesOfPlayEndWithACleanQuit)
{
	environment_.push_back("QV_TICKS_JUMP_MS=" + std::to_string(jump_ms));
	ASSERT_TRUE(enter_demo());
	const std::string &x = demo_display();

	// A click on the map window walks the player to the island's far side,
	// where the village's houses, fences and lamps are out of view.
	const size_t from = client_frames().size();
	xdotool(x, "key Tab");
	settle();
	click_at(x, 400, 520);
	xdotool(x, "key Tab");
	int cell_x = -1, cell_y = -1;
	ASSERT_TRUE(wait_for_walk_target_since(from, stage_timeout_s, &cell_x, &cell_y)) << client_report();
	settle(45000);
	screenshot(x, "play_long_far_side");

	// Each jump is seen by the next main-loop pass, whose upkeep runs at
	// once (a minute has passed): the first clears the use of what was not
	// seen, the next ones find it unused for longer than the time limit.
	for (int jump = 0; jump < 4; jump++) {
		ASSERT_EQ(0, kill(client_, SIGUSR2));
		ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s)) << client_report();
	}
	settle(2000);
	screenshot(x, "play_long_after_twenty_minutes");

	leave_demo();
	EXPECT_NE(std::string::npos, child_stdout().find("done SDL_Quit")) << child_stdout() << child_stderr();
}

} // namespace
