// The statistics window's counters tab drawn for real (Mesa under Xvfb,
// read back): the rows of the first category with the kill-text entries in
// red, the total line, a click on "Total" twice sorting it descending, a
// row chosen by a click, another category chosen by its button with its
// dashes, and the context menu deleting a row. The screens are kept under
// build/screens/.
#include <gtest/gtest.h>

#include "character/counters.h"
#include "gui/context_menu.h"
#include "gui/tabs.h"
#include "gui/window_fixture.h"

namespace
{

using wintest::count_colour;

class CountersScreen : public wintest::Gui
{
protected:
	void SetUp() override
	{
		wintest::Gui::SetUp();
		tab_stats.window_id = -1;
		cleanup_counters();
		counter_tables[COUNTER_KILLS - 1].entries = {{"Rat", 1, 1, 3, 0},
							    {"Loup gris", 2, 2, 9, 1},
							    {"Ours", 0, 0, 3, 0}};
		counter_tables[COUNTER_EVENTS - 1].entries = {{"Adonis", 1, 1, 4, 0}};
		display_tab_stats();
		ASSERT_GE(tab_stats.window_id, 0);
		tab_group_select(tab_stats.window_id, static_cast<uint32_t>(tab_stats.group_id), 3);
		win = get_window_record(counters_win);
		ASSERT_NE(nullptr, win);
		x = win->screen_x;
		y = win->screen_y;
	}
	void TearDown() override
	{
		wintest::Gui::TearDown();
		tab_stats.window_id = -1;
		counters_win = -1;
	}
	std::vector<std::string> kills()
	{
		std::vector<std::string> out;
		for (const counter_entry &e : counter_tables[COUNTER_KILLS - 1].entries)
			out.push_back(e.name);
		return out;
	}
	// Over a spot (the hover is taken by the next drawing), then a click.
	int click(int wx, int wy)
	{
		mouse_at(x + wx, y + wy);
		wintest::draw_all(0.0f);
		return left_click_at(x + wx, y + wy);
	}
	const window_record *win = nullptr;
	int x = 0, y = 0;
};

TEST_F(CountersScreen, RowsTotalsAndSortingByTheTotalHeader)
{
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "counters_tab"));
	// Row 1 (the kill text's entry) in red, row 0 in white.
	EXPECT_GT(count_colour(f, x + 130, y + 46, x + 380, y + 62, 204, 51, 51), 20);
	EXPECT_GT(count_colour(f, x + 130, y + 30, x + 380, y + 46, 255, 255, 255, 30), 20);
	EXPECT_EQ(0, count_colour(f, x + 130, y + 30, x + 380, y + 46, 204, 51, 51));
	EXPECT_GT(count_colour(f, x + 121, y + 24, x + 550, y + 27, 196, 145, 99, 20), 200) << "the line under the headers";
	click(530, 10);
	EXPECT_EQ(4, counter_tables[COUNTER_KILLS - 1].sort_order);
	click(530, 10);
	EXPECT_EQ(-4, counter_tables[COUNTER_KILLS - 1].sort_order);
	EXPECT_EQ((std::vector<std::string>{"Loup gris", "Rat", "Ours"}), kills()) << "ties: session, current";
	click(200, 50);
	wintest::draw_all(0.0f);
	wintest::frame sorted = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(sorted, "counters_tab_sorted"));
	EXPECT_GT(count_colour(sorted, x + 130, y + 30, x + 380, y + 46, 204, 51, 51), 20) << "the red row on top";
}

TEST_F(CountersScreen, AnotherCategoryShowsDashesInItsTotalLine)
{
	wintest::draw_all(0.0f);
	wintest::frame kills_frame = wintest::read_frame();
	// "Ev\xe8nement" is the fourth button from the top.
	click(60, 2 + 75 + 10);
	wintest::draw_all(0.0f);
	wintest::frame events = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(events, "counters_tab_events"));
	const int total_y = y + win->height - 20;
	EXPECT_NE(count_colour(kills_frame, x + 400, total_y, x + 560, total_y + 14, 255, 255, 255, 30),
		  count_colour(events, x + 400, total_y, x + 560, total_y + 14, 255, 255, 255, 30));
}

TEST_F(CountersScreen, TheMenuDeletesTheRowUnderTheMouse)
{
	wintest::draw_all(0.0f);
	right_click_at(x + 200, y + 50);
	ASSERT_GE(cm_shown_menu(), 0);
	window_record *menu = get_window_record(cm_window_id());
	ASSERT_NE(nullptr, menu);
	wintest::draw_all(0.0f);
	EXPECT_NE("", wintest::save_screen(wintest::read_frame(), "counters_menu"));
	// The first line, "Delete Entry", as the mouse marks it and clicks.
	const int lx = menu->screen_x + menu->width / 2, ly = menu->screen_y + 16;
	mouse_at(lx, ly);
	wintest::draw_all(0.0f);
	left_click_at(lx, ly);
	EXPECT_EQ((std::vector<std::string>{"Rat", "Ours"}), kills());
}

} // namespace
