// The quick-item bar's window among the others: made draggable by a
// ctrl+right click it leaves the windows kept behind, so that a click
// raises it over a window that covered it and its title strip drags it;
// made fixed again it goes back behind.
#include <gtest/gtest.h>

#include "gui/window_fixture.h"
#include "hud/quickbar.h"

namespace
{

class QuickBarWindow : public wintest::Gui
{
protected:
	void SetUp() override
	{
		wintest::Gui::SetUp();
		quickbar_win = -1;
		quickbar_draggable = 0;
		quickbar_shown_anywhere = 1;
		quickbar_orientation = 1;
		quickbar_offset_right = 33;
		quickbar_top = 64;
		init_quickbar_window();
		show_window(quickbar_win);
		bar = get_window_record(quickbar_win);
		ASSERT_NE(nullptr, bar);
	}
	void TearDown() override
	{
		quickbar_draggable = 0;
		wintest::Gui::TearDown();
		quickbar_win = -1;
	}
	window_record *bar = nullptr;
};

TEST_F(QuickBarWindow, ADraggableBarIsRaisedByAClickAndDraggedByItsTitle)
{
	ASSERT_LT(bar->z_order, 0) << "a fixed bar starts behind";
	// A window over the left part of the bar's top.
	const int cover = create_window("Sac", -1, 0, bar->screen_x - 60, bar->screen_y - 20, 70, 120, 0);
	show_window(cover);
	const int free_x = bar->screen_x + bar->width - 6, free_y = bar->screen_y + 150;
	ASSERT_LT(bar->screen_x + 10, free_x);
	mouse_at(free_x, free_y);
	click_in_windows(free_x, free_y, QV_MOUSE_RIGHT | KEY_MOD_CTRL);
	ASSERT_EQ(1, quickbar_draggable);
	EXPECT_GT(bar->z_order, 0) << "still kept behind";
	left_click_at(free_x, free_y);
	EXPECT_GT(bar->z_order, get_window_record(cover)->z_order) << "not raised over the covering window";
	// A press on the title strip, then a move.
	const int x0 = bar->screen_x, y0 = bar->screen_y;
	left_click_count = 2;
	const int title_x = free_x, title_y = bar->screen_y - 5;
	mouse_at(title_x, title_y);
	EXPECT_EQ(quickbar_win, drag_windows(title_x, title_y, -100, 50));
	EXPECT_EQ(x0 - 100, bar->screen_x);
	EXPECT_EQ(y0 + 50, bar->screen_y);
	end_drag_windows();
	left_click_count = 0;
	// Fixed again: behind the others.
	click_in_windows(bar->screen_x + 5, bar->screen_y + 150, QV_MOUSE_RIGHT | KEY_MOD_CTRL);
	EXPECT_EQ(0, quickbar_draggable);
	EXPECT_LT(bar->z_order, 0);
}

} // namespace
