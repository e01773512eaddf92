// The ground highlight markers: a cell marked twice keeps one slot, an
// eleventh marker has no room, a long frame ends them all, and a marker is
// drawn for real: green chevrons around the cell's centre, which close in
// as the marker ages.
#include <GL/gl.h>

#include "client/main.h"
#include "gui/window_fixture.h"
#include "hud/highlight.h"
#include "world/tiles.h"

namespace
{

class Highlight : public wintest::Gui
{
protected:
	void SetUp() override
	{
		Gui::SetUp();
		memset(highlight_markers, 0, sizeof(highlight_markers));
		cur_time = last_time = 1000;
	}
	int active() const
	{
		int n = 0;
		for (const highlight_marker &m : highlight_markers)
			n += m.active;
		return n;
	}
	// A camera straight down on cell (10, 10): world 5..5.5 spans 100 pixels
	// around the window centre.
	void top_view()
	{
		glViewport(0, 0, wintest::screen_width, wintest::screen_height);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		const float cx = 5.25f, cy = 5.25f;
		const float half_w = 4.0f * 0.5f, half_h = 3.0f * 0.5f;
		glOrtho(cx - half_w, cx + half_w, cy - half_h, cy + half_h, -10, 10);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		glDisable(GL_DEPTH_TEST);
	}
	// Window pixel (from the top) of world (x, y) in top_view.
	static int px(float x) { return static_cast<int>((x - 3.25f) / 4.0f * wintest::screen_width); }
	static int py(float y) { return wintest::screen_height - static_cast<int>((y - 3.75f) / 3.0f * wintest::screen_height); }
};

TEST_F(Highlight, MarkingACellTwiceRestartsItsMarkerWithTheNewType)
{
	add_highlight_marker(3, 4, HIGHLIGHT_TYPE_WALK_DESTINATION);
	highlight_markers[0].time_left = 100;
	add_highlight_marker(3, 4, HIGHLIGHT_TYPE_ATTACK_TARGET);
	EXPECT_EQ(1, active());
	EXPECT_EQ(HIGHLIGHT_TYPE_ATTACK_TARGET, highlight_markers[0].type);
	EXPECT_EQ(HIGHLIGHT_MARKER_LIFE, highlight_markers[0].time_left);
}

TEST_F(Highlight, AnEleventhMarkerOnAnotherCellHasNoRoom)
{
	for (short i = 0; i < 10; i++)
		add_highlight_marker(i, 0, HIGHLIGHT_TYPE_WALK_DESTINATION);
	add_highlight_marker(50, 50, HIGHLIGHT_TYPE_ATTACK_TARGET);
	EXPECT_EQ(10, active());
	for (const highlight_marker &m : highlight_markers)
		EXPECT_NE(50, m.x);
}

TEST_F(Highlight, AFrameLongerThanHalfASecondEndsEveryMarker)
{
	add_highlight_marker(1, 1, 1);
	add_highlight_marker(2, 2, 2);
	top_view();
	cur_time = last_time + 200;
	display_highlight_markers();
	EXPECT_EQ(2, active());
	EXPECT_EQ(300, highlight_markers[0].time_left);
	last_time = cur_time;
	cur_time += 501;
	display_highlight_markers();
	EXPECT_EQ(0, active());
}

TEST_F(Highlight, AMarkerIsDrawnAsGreenChevronsClosingInOnTheCell)
{
	top_view();
	add_highlight_marker(10, 10, HIGHLIGHT_TYPE_WALK_DESTINATION);
	// Almost at the end (f = 0.02): the chevrons hug the cell centre; the
	// tip of the lower-left one lies just below-left of it.
	highlight_markers[0].time_left = 250;
	display_highlight_markers();
	wintest::frame young = wintest::read_frame();
	// f = 0.5: spread 1/16; the lower-left chevron's arm corner lies at
	// centre - (1/6 + 1/16) - a little inside.
	int arm_x = px(5.25f - 1.0f / 6.0f - 1.0f / 16.0f + 0.02f);
	int arm_y = py(5.25f - 1.0f / 6.0f - 1.0f / 16.0f + 0.02f);
	EXPECT_GT(young.at(arm_x, arm_y)[1], 40) << young.describe(arm_x, arm_y);
	EXPECT_LT(young.at(arm_x, arm_y)[0], 10) << "green only";
	// The centre itself is open.
	EXPECT_TRUE(young.is(px(5.25f), py(5.25f), 0, 0, 0)) << young.describe(px(5.25f), py(5.25f));
	wintest::save_screen(young, "highlight_marker");

	top_view();
	highlight_markers[0].time_left = 10; // f = 0.02, spread ~0
	display_highlight_markers();
	wintest::frame old = wintest::read_frame();
	EXPECT_TRUE(old.is(arm_x, arm_y, 0, 0, 0)) << "moved in: " << old.describe(arm_x, arm_y);
}

} // namespace
