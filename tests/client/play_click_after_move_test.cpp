// A click that comes with the pointer's move, as a quick player's hand (or
// the demo's tour) makes it: the pointer rests on the player herself, then
// one burst of X events moves it onto open ground and clicks. The click
// must walk to the ground under it, not act on what the last selection
// pass found under the pointer's old place. The cell under the pointer is
// named by a ctrl+right click (the walk by ray) in the same burst, after
// the plain click: both are handled in the same frame, with the same view.
// The demo's own scenario (tests/client/play_demo.h); the screens are saved
// under build/screens/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/types.h>

#include "client/play_demo.h"

namespace
{

// The player's chest in the view once the camera has come to rest on her
// (about where the login's click into the name field leaves the pointer),
// and the places clicked: the tour's walk and a click below right of her.
const int player_x = 480, player_y = 330;
const struct {
	int x, y;
	const char *name;
} clicks[] = {{230, 560, "tour"}, {760, 620, "below_right"}};

class PlayClickAfterMove : public qvtest::PlayDemo
{
};

TEST_F(PlayClickAfterMove, AClickTakenInWithTheMoveWalksToTheGroundUnderIt)
{
	ASSERT_TRUE(enter_demo());
	const std::string &x = demo_display();

	// Ctrl held over drawn frames (SDL reads the modifiers when it takes
	// the events in): ctrl with the right button walks by ray; with the
	// left one it is a plain click.
	xdotool(x, "keydown ctrl");
	for (const auto &c : clicks) {
		SCOPED_TRACE(std::string("click ") + c.name);
		// The pointer on the player, still, until her last walk has played
		// out by the client's clock and the selection pass has read her
		// there more than once.
		xdotool(x, "mousemove " + std::to_string(player_x) + " " + std::to_string(player_y));
		ASSERT_TRUE(frames_.await_settled(4000, 25, stage_timeout_s)) << client_report();
		const size_t before = client_frames().size();
		xdotool(x, "mousemove " + std::to_string(c.x) + " " + std::to_string(c.y) + " click 1 click 3");
		int clicked_x = -1, clicked_y = -1, under_x = -1, under_y = -1;
		ASSERT_TRUE(wait_for_click_and_ray_since(before, &clicked_x, &clicked_y, &under_x, &under_y))
			<< "the click did not walk; the client sent:" << lines_since(before) << client_report();
		EXPECT_LE(std::max(std::abs(clicked_x - under_x), std::abs(clicked_y - under_y)), 1)
			<< "the click walked to " << clicked_x << "," << clicked_y << ", the pointer was over " << under_x
			<< "," << under_y;
		ASSERT_TRUE(frames_.await_settled(1500, 3, stage_timeout_s)) << client_report();
		screenshot(x, std::string("play_click_after_move_") + c.name);
	}
	xdotool(x, "keyup ctrl");

	leave_demo();
}

} // namespace
