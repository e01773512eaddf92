// Clicks on the demo's creatures and people, as a player makes them, in the
// demo's rain (tests/client/play_demo.h): the guard clicked in walk mode is
// talked to (TOUCH_ACTOR, his dialogue opens) instead of walked into; in
// attack mode ("Attaquer" on the icon bar) the wolf and the crow clicked
// are attacked (ATTACK_ACTOR with their ids), never harvested nor walked
// to. The pointer rests on each for a few frames first, as a player's
// does, so that the selection pass has seen it there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/types.h>

#include "client/play_demo.h"

namespace
{

// Client frames.
const int MOVE_TO = 1;
const int TOUCH_ACTOR = 28;
const int ATTACK_ACTOR = 40;
const int HARVEST = 21;
const char guard_id[] = "02000000", wolf_id[] = "03000000", crow_id[] = "04000000";

// Where the demo's actors stand at the start, in the view of 1024 x 768:
// their bodies' middles.
const int guard_x = 183, guard_y = 340;
const int wolf_x = 600, wolf_y = 590;
const int crow_x = 815, crow_y = 430;
// The attack icon of the icon bar, the seventh of 32 pixels.
const int attack_icon_x = 6 * 32 + 16, icon_y = 768 - 16;

class PlaySelect : public qvtest::PlayDemo
{
protected:
	// The pointer rests there until the selection pass has run a few
	// times, then clicks; the client frames that followed, from line
	// `*before`.
	void rest_and_click(const std::string &x, int px, int py, size_t *before)
	{
		xdotool(x, "mousemove " + std::to_string(px) + " " + std::to_string(py));
		ASSERT_TRUE(frames_drawn_after_now(25, stage_timeout_s)) << client_report();
		*before = client_frames().size();
		xdotool(x, "click 1");
	}
	// No frame of that type among the lines after `from` (checked once the
	// expected answer came, so that it would have come before it).
	bool none_of_type_since(size_t from, int type) const
	{
		const std::string prefix = std::to_string(type) + " ";
		std::vector<std::string> lines = client_frames();
		for (size_t i = from; i < lines.size(); i++)
			if (lines[i].compare(0, prefix.size(), prefix) == 0)
				return false;
		return true;
	}
};

TEST_F(PlaySelect, TheGuardIsTalkedToAndTheCreaturesAttackedWhereTheyAreClicked)
{
	ASSERT_TRUE(enter_demo());
	const std::string &x = demo_display();
	screenshot(x, "play_select_start");

	// Walk mode: a first click on the guard talks to him.
	size_t before = 0;
	rest_and_click(x, guard_x, guard_y, &before);
	std::string payload;
	ASSERT_TRUE(frame_came_since(before, TOUCH_ACTOR, stage_timeout_s, &payload)) << "the guard was not talked to; the client sent:" << lines_since(before) << client_report();
	EXPECT_EQ(guard_id, payload);
	EXPECT_TRUE(none_of_type_since(before, MOVE_TO)) << "the click walked into the guard";
	ASSERT_TRUE(frames_drawn_after_now(5, stage_timeout_s));
	screenshot(x, "play_select_guard_dialogue");
	xdotool(x, "key Escape");

	// Attack mode from the icon bar, then the wolf.
	xdotool(x, "mousemove " + std::to_string(attack_icon_x) + " " + std::to_string(icon_y) + " click 1");
	ASSERT_TRUE(frames_drawn_after_now(2, stage_timeout_s));
	rest_and_click(x, wolf_x, wolf_y, &before);
	ASSERT_TRUE(frame_came_since(before, ATTACK_ACTOR, stage_timeout_s, &payload)) << "the wolf was not attacked; the client sent:" << lines_since(before);
	EXPECT_EQ(wolf_id, payload);
	EXPECT_TRUE(none_of_type_since(before, MOVE_TO)) << "the click on the wolf walked";
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	screenshot(x, "play_select_wolf_attacked");

	// The crow, still in attack mode.
	rest_and_click(x, crow_x, crow_y, &before);
	ASSERT_TRUE(frame_came_since(before, ATTACK_ACTOR, stage_timeout_s, &payload)) << "the crow was not attacked; the client sent:" << lines_since(before);
	EXPECT_EQ(crow_id, payload);
	EXPECT_TRUE(none_of_type_since(before, HARVEST)) << "the click on the crow harvested";
	EXPECT_TRUE(none_of_type_since(before, MOVE_TO)) << "the click on the crow walked";
	ASSERT_TRUE(frames_drawn_after_now(3, stage_timeout_s));
	screenshot(x, "play_select_crow_attacked");

	leave_demo();
}

} // namespace
