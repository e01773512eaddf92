// The statistics window's first, second and fifth tabs and the floating
// texts over the player drawn for real (Mesa under Xvfb, read back): the
// stats of a whole record in their colours and places, a click on a skill
// name toggling its experience bar, the knowledge categories and research
// bar, the session table. The screens are kept under build/screens/.
#include <gtest/gtest.h>

#include <cstring>

#include <GL/glu.h>

#include "actors/actor_defs.h"
#include "actors/actors.h"
#include "character/counters.h"
#include "character/floating_messages.h"
#include "character/knowledge.h"
#include "character/session.h"
#include "character/stats.h"
#include "gui/tabs.h"
#include "gui/window_fixture.h"
#include "hud/stats_bar.h"

namespace
{

// Pixels of about that colour in the screen rectangle.
using wintest::count_colour;

void fill_stats()
{
	memset(&own_stats, 0, sizeof(own_stats));
	have_stats = 1;
	player_stats &s = own_stats;
	s.physique = {14, 12};
	s.coordination = {10, 10};
	s.might = {22, 20};
	s.material_points = {60, 45};
	s.ethereal_points = {50, 40};
	s.carry_capacity = {300, 120};
	s.food_level = 33;
	s.religion = 2;
	s.religion_rank = 3;
	s.attack_skill = {12, 12};
	s.nexus_combat = {4, 3}; // lowered: "Compagnon-" and the malus note
	s.attack_exp = exp_lev[12] + 10;
	s.attack_exp_next = exp_lev[13];
	s.harvesting_skill = {7, 7};
	s.researching = 2;
	s.research_completed = 20;
	s.research_total = 40;
}

class CharacterScreens : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		compute_exp_level_table();
		init_skill_exp_pointers();
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		tab_stats.window_id = -1;
		tab_selected = 0;
		fill_stats();
	}
	void TearDown() override
	{
		wintest::Gui::TearDown();
		tab_stats.window_id = -1;
	}
	static const window_record *open_tab(int index)
	{
		display_tab_stats();
		EXPECT_GE(tab_stats.window_id, 0);
		tab_group_select(tab_stats.window_id, static_cast<uint32_t>(tab_stats.group_id), index);
		return nullptr;
	}
};

TEST_F(CharacterScreens, StatisticsTabShowsTheRecordAndTogglesAnExperienceBar)
{
	open_tab(0);
	const window_record *win = get_window_record(stats_win);
	ASSERT_NE(nullptr, win);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "stats_tab"));
	int x = win->screen_x, y = win->screen_y;
	// The cross attributes' title and rows in yellow.
	EXPECT_GT(count_colour(f, x + 176, y + 5, x + 340, y + 150, 255, 255, 0), 50);
	// The extras in blue at x 350.
	EXPECT_GT(count_colour(f, x + 350, y + 24, x + 580, y + 136, 128, 128, 255), 50);
	// The skill rows in orange, the malus note in white below them.
	EXPECT_GT(count_colour(f, x + 25, y + 189, x + 560, y + 346, 255, 128, 51), 100);
	EXPECT_GT(count_colour(f, x + 200, y + 348, x + 340, y + 358, 255, 255, 255, 10), 5);
	// A click on "Attack" (row 0) gives it the experience bar, shown pink.
	EXPECT_NE(0, left_click_at(x + 60, y + 192));
	EXPECT_EQ(1, exp_bar_skills[0]);
	EXPECT_EQ(1, skill_table[0].shown);
	wintest::draw_all(0.0f);
	f = wintest::read_frame();
	EXPECT_GT(count_colour(f, x + 25, y + 189, x + 560, y + 202, 255, 128, 128, 20), 20);
	// Left of the names nothing happens.
	EXPECT_EQ(0, click_stats_handler(const_cast<window_record *>(win), 25, 250, QV_MOUSE_LEFT));
	// y 340: the overall bar.
	EXPECT_EQ(1, click_stats_handler(const_cast<window_record *>(win), 60, 340, QV_MOUSE_LEFT));
	EXPECT_EQ(11, exp_bar_skills[0]);
}

TEST_F(CharacterScreens, KnowledgeTabShowsCategoriesItemsAndTheResearchBar)
{
	memset(knowledge_list, 0, sizeof(knowledge_list));
	const struct {
		int category, id;
		const char *name;
	} entries[] = {{0, 0, "Epee courte"}, {0, 1, "Hache"}, {11, 2, "Potion de soin"}, {6, 3, "Extraction du fer"}};
	knowledge_count = 0;
	for (const auto &e : entries) {
		knowledge_entry &k = knowledge_list[knowledge_count++];
		k.category = static_cast<uint8_t>(e.category);
		k.id = static_cast<uint16_t>(e.id);
		k.listed = 1;
		strcpy(k.name, e.name);
	}
	knowledge_list[0].known = knowledge_list[1].known = 1;
	build_knowledge_categories();
	open_tab(1);
	select_knowledge_category(0);
	safe_strncpy(knowledge_string, "Une lame courte et fiable.", sizeof(knowledge_string));
	const window_record *win = get_window_record(knowledge_win);
	ASSERT_NE(nullptr, win);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "knowledge_tab"));
	int x = win->screen_x, y = win->screen_y;
	// "Armes" is fully known: pure green; the selected category is red.
	EXPECT_GT(count_colour(f, x + 4, y + 2, x + 130, y + 14, 204, 0, 0), 5) << "selected Armes";
	EXPECT_GT(count_colour(f, x + 4, y + 15, x + 130, y + 27, 255, 255, 255, 30), 5) << "Extraction, none known";
	EXPECT_EQ(0, count_colour(f, x + 4, y + 15, x + 130, y + 27, 204, 0, 0));
	// The known items in green.
	EXPECT_GT(count_colour(f, x + 137, y + 2, x + 400, y + 28, 0, 204, 0), 10);
	// The research bar half full, shaded blue.
	EXPECT_GT(count_colour(f, x + 447, y + 317, x + 505, y + 333, 64, 64, 230, 60), 300);
	EXPECT_EQ(0, count_colour(f, x + 515, y + 317, x + 569, y + 333, 64, 64, 230, 60));
	// Nothing researched: no bar.
	own_stats.researching = 51200;
	wintest::draw_all(0.0f);
	f = wintest::read_frame();
	EXPECT_EQ(0, count_colour(f, x + 447, y + 317, x + 505, y + 333, 64, 64, 230, 60));
}

// The leftmost column of the rectangle holding a pixel near white; -1
// when there is none.
int first_light_column(const wintest::frame &f, int x0, int y0, int x1, int y1)
{
	for (int x = x0; x < x1; x++)
		for (int y = y0; y < y1; y++)
			if (f.is(x, y, 255, 255, 255, 60))
				return x;
	return -1;
}

// Each column of the session table starts at its own x on every row,
// whatever the width the font draws for the skill names before it.
TEST_F(CharacterScreens, TheSessionTablesColumnsLineUp)
{
	cur_time = 1000000;
	reset_session_stats();
	for (int skill = 0; skill < SESSION_SKILLS; skill++)
		add_session_exp(skill, 100);
	cur_time += 60000;
	// The normal layout, as the tab first shows it (the test after this one
	// spreads it out).
	open_tab(4);
	const window_record *win = get_window_record(session_win);
	ASSERT_NE(nullptr, win);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "session_tab_columns"));
	const int x = win->screen_x, y = win->screen_y;
	// The "Total Exp" column, 20 cells of 8 pixels from x 10: the first
	// letter of every row at the same x.
	const int column = x + 10 + 20 * 8;
	const int first = first_light_column(f, column - 4, y + 55, column + 40, y + 55 + 14);
	ASSERT_GE(first, 0);
	for (int row = 1; row < SESSION_SKILLS; row++) {
		const int top = y + 55 + 16 * row;
		EXPECT_EQ(first, first_light_column(f, column - 4, top, column + 40, top + 14)) << "row " << row;
	}
	EXPECT_NEAR(column, first, 3);
}

TEST_F(CharacterScreens, SessionTabShowsTheGainsAndTimes)
{
	cur_time = 1000000;
	reset_session_stats();
	own_stats.attack_exp += 1234567;
	add_session_exp(0, 1234567);
	session_distance = 10;
	cur_time += 3723000; // 1:02:03
	open_tab(4);
	const window_record *win = get_window_record(session_win);
	ASSERT_NE(nullptr, win);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "session_tab"));
	int x = win->screen_x, y = win->screen_y;
	EXPECT_GT(count_colour(f, x + 10, y + 55, x + 570, y + 230, 255, 255, 255, 10), 200);
	EXPECT_GT(count_colour(f, x + 0, y + 52, x + 570, y + 54, 196, 145, 99, 20), 200) << "the line under the header";
	// "Changer" spreads the layout out.
	const widget_record *button = widget_find(session_win, 100);
	ASSERT_NE(nullptr, button);
	EXPECT_NE(0, left_click_at(x + button->x + 5, y + button->y + 5));
	wintest::draw_all(0.0f);
	wintest::frame spread = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(spread, "session_tab_spread"));
	EXPECT_NE(f.rows, spread.rows);
}

TEST_F(CharacterScreens, FloatingTextsRiseOverThePlayer)
{
	static actor me;
	me = actor();
	me.actor_id = 10;
	me.scale = 1.0f;
	actors_defs[0].actor_scale = 1.0f;
	own_actor = &me;
	cur_time = 50000;
	clear_floating_messages();
	floating_gain(10, 12, "Manufacturing");
	floating_stat_change(10, 100, 90, "man");
	cur_time += 500;
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glViewport(0, 0, wintest::screen_width, wintest::screen_height);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(40.0, 800.0 / 600.0, 0.5, 100.0);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	gluLookAt(0, -8, 4, 0, 0, 1, 0, 0, 1);
	draw_floating_messages(10, 1.8f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "floating_texts"));
	// The level in blue above the actor, the loss in red.
	EXPECT_GT(count_colour(f, 0, 0, 800, 600, 77, 77, 255, 50), 50);
	EXPECT_GT(count_colour(f, 0, 0, 800, 600, 255, 77, 77, 50), 50);
	own_actor = nullptr;
}

} // namespace
