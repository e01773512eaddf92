// The first gesture of play, as a player makes it in the demo: the real
// valdrune program on a private display, in French, against the scripted
// server playing the demo's own scenario (tools/scenarios/demo.json: its
// rain, its actors with their names and health bars, the HUD and the chat
// drawn over the view). The pointer rests on open ground around the player
// for a frame, then a click walks there: the cell the depth picker names
// (the plain click) must be the cell the ray picker names at the same
// pointer (a right click just after it, ctrl held, in the same batch of
// events): the walks the server receives. Each walk is saved under
// build/screens/ as the player saw it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

#include "client/play_demo.h"

namespace
{

class PlayWalk : public qvtest::PlayDemo
{
protected:
	// Waits until the walk asked for after the server's marks stood at
	// `marks_before` characters is over: the server marked where the
	// player stands, and the client has played the last step (its time
	// moved on by more than a step's 360 ms). A click made while she walks
	// would meet a scene that differs with the machine's speed.
	testing::AssertionResult await_standing(size_t marks_before)
	{
		if (!qvtest::await("the walk over", stage_timeout_s, [&](std::string &seen) {
			    const std::string marks = demo_server_->marks();
			    seen = marks.size() > marks_before ? marks.substr(marks_before) : "no mark since the click";
			    return marks.find("\nstands ", marks_before > 0 ? marks_before - 1 : 0) != std::string::npos;
		    }))
			return testing::AssertionFailure() << "the server did not end the walk";
		return frames_.await_settled(400);
	}
};

struct cell {
	int x = -1, y = -1;
};

int distance(const cell &a, const cell &b)
{
	return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// The ten places around the player, in the 3D view of 960 x 719 beside the
// HUD: below the fence that runs above the start, away from the chat lines.
const struct {
	int x, y;
} ground_points[] = {{500, 600}, {800, 600}, {250, 600}, {760, 620}, {300, 300},
		     {700, 250}, {200, 450}, {650, 500}, {480, 650}, {350, 200}};

TEST_F(PlayWalk, TenClicksOnTheGroundInTheRainWalkToTheCellUnderThePointer)
{
	ASSERT_TRUE(enter_demo());
	const std::string &x = demo_display();

	int checked = 0;
	for (const auto &p : ground_points) {
		SCOPED_TRACE("pointer at " + std::to_string(p.x) + "," + std::to_string(p.y));
		// Ctrl is pressed first and held over drawn frames (SDL reads the
		// modifiers when it takes the events in, not when the program
		// handles them): ctrl with the right button walks by ray, ctrl
		// with the left one is a plain click on the ground.
		xdotool(x, "keydown ctrl");
		// The pointer rests on the place for more frames than the
		// selection pass lets pass between two reads, as a player's does:
		// the frames read the ground under it, and the pass sees that no
		// one stands there.
		xdotool(x, "mousemove " + std::to_string(p.x) + " " + std::to_string(p.y));
		ASSERT_TRUE(frames_drawn_after_now(25, stage_timeout_s)) << client_report();
		const size_t before = client_frames().size();
		const size_t marks_before = demo_server_->marks().size();
		// Both clicks in one burst: they are handled in the same frame,
		// with the same view, before the walk moves the camera.
		xdotool(x, "click 1 click 3");
		cell by_ray, by_depth;
		const bool walked = wait_for_click_and_ray_since(before, &by_depth.x, &by_depth.y, &by_ray.x, &by_ray.y);
		xdotool(x, "keyup ctrl");
		ASSERT_TRUE(walked) << "the click did not walk; the client sent:" << lines_since(before) << client_report();
		EXPECT_LE(distance(by_depth, by_ray), 1)
			<< "depth picker " << by_depth.x << "," << by_depth.y << ", ray picker " << by_ray.x << "," << by_ray.y;
		// The next click is made from where she stands.
		ASSERT_TRUE(await_standing(marks_before)) << client_report();
		screenshot(x, "play_walk_" + std::to_string(checked));
		checked++;
	}
	EXPECT_EQ(10, checked);

	leave_demo();
}

} // namespace
