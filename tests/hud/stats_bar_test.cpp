// The stats bar: its layout for the client window's width, the bars drawn
// on Mesa and read back, the shares guarded against zero maxima and levels
// with nothing left, the experience bar slots, and the console's "exp"
// listing.
#include "gui/window_fixture.h"

#include "character/stats.h"
#include "chat/chat_history.h"
#include "gui/icon_window.h"
#include "hud/hud_timer.h"
#include "hud/misc_window.h"
#include "hud/stats_bar.h"
#include "support/console_lines.h"

namespace
{

using wintest::frame;

class StatsBar : public wintest::Gui
{
protected:
	static void SetUpTestSuite()
	{
		wintest::Gui::SetUpTestSuite();
		init_chat_history();
		compute_exp_level_table();
		init_skill_exp_pointers();
	}
	void SetUp() override
	{
		wintest::Gui::SetUp();
		stats_bar_win = -1;
		own_stats = player_stats();
		have_stats = 0;
		for (skill_bar_entry &s : skill_table)
			s.shown = 0;
		int slots[MAX_EXP_BARS] = {SKILL_TABLE_SIZE, 0, 0, 0, 0};
		memcpy(exp_bar_skills, slots, sizeof(slots));
		exp_label_width = 20;
		food_level_max = 45;
		window_width = wintest::screen_width;
	}
};

TEST_F(StatsBar, TheLayoutFitsTheBarsToTheWindowWidth)
{
	// 1024 wide, one experience bar, a two-digit label: bars of 100, room
	// for three experience bars.
	window_width = 1024;
	exp_label_width = 28;
	init_stats_bar();
	EXPECT_EQ(100, stats_bar_width);
	EXPECT_EQ(3, exp_bar_count);
	EXPECT_EQ(36, ethereal_bar_x);
	EXPECT_EQ(172, food_bar_x);
	EXPECT_EQ(308, material_bar_x);
	EXPECT_EQ(444, carry_bar_x);
	EXPECT_EQ(28 + 544, exp_bars_x);
	// 640 wide leaves room for two of three bars: the third goes, with the
	// message, and the two get wider.
	exp_bar_skills[1] = 1;
	exp_bar_skills[2] = 2;
	window_width = 640;
	init_stats_bar();
	EXPECT_EQ(2, exp_bar_count);
	EXPECT_EQ(1, exp_bar_skills[1]);
	EXPECT_EQ(0, exp_bar_skills[2]);
	EXPECT_EQ(0, skill_table[1].shown);
	EXPECT_EQ(62, stats_bar_width);
	EXPECT_EQ("Removed exp bar as space is limited.", qvtest::console_line());
}

TEST_F(StatsBar, SharesAreGuardedWhereNothingIsLeftOrNothingCame)
{
	const struct {
		uint32_t exp, next;
		int level, fill;
		float percent;
	} cases[] = {
		{0, 0, 0, 0, 0.0f},           // before the stats
		{196, 274, 2, 0, 0.0f},       // at the level's start
		{235, 274, 2, 50, 50.0f},     // half way
		{274, 274, 2, 100, 100.0f},   // nothing left
		{300, 274, 2, 100, 100.0f},   // beyond the next level
		{196, 196, 2, 0, 0.0f},       // no range
	};
	for (const auto &c : cases) {
		EXPECT_EQ(c.fill, exp_bar_fill(c.exp, c.next, c.level, 100)) << c.exp << "/" << c.next;
		EXPECT_NEAR(c.percent, exp_bar_percent(c.exp, c.next, c.level), 0.1f) << c.exp << "/" << c.next;
	}
	EXPECT_EQ(58, misc_bar_fill(2, 274, 274));
	EXPECT_EQ(29, misc_bar_fill(0, 50, 100));
	EXPECT_EQ(0, misc_bar_fill(0, 0, 0));
	EXPECT_EQ(0, misc_bar_fill(2, 100, 196));
}

TEST_F(StatsBar, TheExpListingIsSafeBeforeTheStatsAndExactAfter)
{
	char none[1] = "";
	EXPECT_EQ(1, print_skill_levels(none, 0));
	EXPECT_NE(std::string::npos, qvtest::console_line().find("( 0%)"));
	EXPECT_NE(std::string::npos, qvtest::console_line().find("suivant dans 0 xp"));
	own_stats.attack_skill.base = 2;
	own_stats.attack_exp = 196;
	own_stats.attack_exp_next = 274;
	print_skill_levels(none, 0);
	std::string attack = qvtest::console_line(10);
	EXPECT_EQ("      Attack : niveau 2   ( 0%)       196/274       suivant dans 78 xp", attack);
	EXPECT_EQ(127 + 3, static_cast<uint8_t>(chat_history[chat_history_last].text[0]));
}

TEST_F(StatsBar, ExpBarSlotsFollowClicksOnSkills)
{
	window_width = 1024;
	exp_label_width = 28;
	init_stats_bar();
	// A plain click puts the skill into the first bar.
	toggle_exp_bar_for_skill(3, 0);
	EXPECT_EQ(3, exp_bar_skills[0]);
	EXPECT_EQ(1, skill_table[2].shown);
	EXPECT_EQ(0, skill_table[10].shown);
	// Shift adds the next ones, shift on a shown skill closes the gap.
	toggle_exp_bar_for_skill(5, KEY_MOD_SHIFT);
	toggle_exp_bar_for_skill(7, KEY_MOD_SHIFT);
	EXPECT_EQ(5, exp_bar_skills[1]);
	EXPECT_EQ(7, exp_bar_skills[2]);
	toggle_exp_bar_for_skill(5, KEY_MOD_SHIFT);
	EXPECT_EQ(7, exp_bar_skills[1]);
	EXPECT_EQ(0, exp_bar_skills[2]);
	// A plain click on a shown skill removes it too; an empty first slot
	// takes the overall skill.
	toggle_exp_bar_for_skill(3, 0);
	EXPECT_EQ(7, exp_bar_skills[0]);
	toggle_exp_bar_for_skill(7, 0);
	EXPECT_EQ(SKILL_TABLE_SIZE, exp_bar_skills[0]);
	EXPECT_EQ(1, skill_table[10].shown);
}

TEST_F(StatsBar, TheMenuOverABarChangesAddsAndRemovesBars)
{
	// 640 wide with two-digit labels: room for two bars, not three.
	window_width = 640;
	exp_label_width = 28;
	init_stats_bar();
	EXPECT_EQ(1, stats_bar_menu_handler(nullptr, -1, exp_bars_x + 5, 0, 12));
	EXPECT_EQ(1, exp_bar_skills[1]); // attack: the first skill not shown
	ASSERT_EQ(2, exp_bar_count);
	EXPECT_EQ(1, stats_bar_menu_handler(nullptr, -1, exp_bars_x + 5, 0, 12));
	EXPECT_EQ(0, exp_bar_skills[2]);
	// Skill line 4 (magic) over the second bar replaces attack.
	int second = exp_bars_x + stats_bar_width + exp_label_width + 5;
	EXPECT_EQ(1, stats_bar_menu_handler(nullptr, -1, second, 0, 4));
	EXPECT_EQ(5, exp_bar_skills[1]);
	EXPECT_EQ(0, skill_table[0].shown);
	EXPECT_EQ(1, skill_table[4].shown);
	// Removing the first bar moves the second into its place.
	EXPECT_EQ(1, stats_bar_menu_handler(nullptr, -1, exp_bars_x + 5, 0, 13));
	EXPECT_EQ(5, exp_bar_skills[0]);
	EXPECT_EQ(0, exp_bar_skills[1]);
	EXPECT_EQ(0, skill_table[10].shown);
}

TEST_F(StatsBar, TheBarsAreDrawnWithTheirShares)
{
	init_stats_bar();
	show_window(stats_bar_win);
	ASSERT_EQ(100, stats_bar_width);
	own_stats.material_points = {100, 50};
	own_stats.ethereal_points = {0, 0};
	own_stats.food_level = 60; // above the maximum of 45
	own_stats.carry_capacity = {200, 150};
	own_stats.overall_skill.base = 2;
	own_stats.overall_exp = 274;
	own_stats.overall_exp_next = 274;
	wintest::draw_all(0.0f);
	frame f = wintest::read_frame();
	wintest::save_screen(f, "stats_bar");
	const int top = wintest::screen_height - 44;
	const int y = top + 3;
	// Material: half of the bar, red.
	const unsigned char *m = f.at(material_bar_x + 20, y);
	EXPECT_GT(m[0], 150) << f.describe(material_bar_x + 20, y);
	EXPECT_LT(m[1], 80) << f.describe(material_bar_x + 20, y);
	EXPECT_TRUE(f.is(material_bar_x + 70, y, 0, 0, 0)) << f.describe(material_bar_x + 70, y);
	// Ethereal with a zero maximum: an empty frame.
	EXPECT_TRUE(f.is(ethereal_bar_x + 20, y, 0, 0, 0)) << f.describe(ethereal_bar_x + 20, y);
	// Food above the maximum: orange, capped at the bar's width.
	const unsigned char *food = f.at(food_bar_x + 95, y);
	EXPECT_GT(food[0], 150) << f.describe(food_bar_x + 95, y);
	EXPECT_GT(food[1], 40) << f.describe(food_bar_x + 95, y);
	EXPECT_LT(food[2], 40) << f.describe(food_bar_x + 95, y);
	EXPECT_TRUE(f.is(food_bar_x + 105, y, 0, 0, 0)) << f.describe(food_bar_x + 105, y);
	// Carry: three quarters of the bar.
	EXPECT_FALSE(f.is(carry_bar_x + 70, y, 0, 0, 0)) << f.describe(carry_bar_x + 70, y);
	EXPECT_TRUE(f.is(carry_bar_x + 80, y, 0, 0, 0)) << f.describe(carry_bar_x + 80, y);
	// The overall skill with nothing left to gain: a full green bar.
	const unsigned char *e = f.at(exp_bars_x + 35, y + 4);
	EXPECT_GT(e[1], 60) << f.describe(exp_bars_x + 35, y + 4);
	EXPECT_LT(e[0], 60) << f.describe(exp_bars_x + 35, y + 4);
	// The bars' frame.
	bool framed = false;
	for (int x = material_bar_x + 98; x <= material_bar_x + 101; x++)
		framed = framed || f.is(x, y + 3, 196, 145, 99, 12);
	EXPECT_TRUE(framed) << f.describe(material_bar_x + 100, y + 3);
}

// An icon bar reaching past where the first short name starts moves the
// experience bars right together, when the room right of them allows it:
// on 800 pixels with one bar, 19 icons of 32 move it by 41 pixels, 20
// would need 73 of the 71 there are.
TEST_F(StatsBar, ExpBarsMovePastTheIconBarWhenThereIsRoom)
{
	struct Case {
		size_t icons;
		int shift;
	} cases[] = {{0, 0}, {19, 41}, {20, 0}};
	own_stats.overall_skill.base = 2;
	own_stats.overall_exp = 274;
	own_stats.overall_exp_next = 274;
	for (const Case &c : cases) {
		icon_container.free_icons();
		icon_container.display_size = 32;
		for (size_t i = 0; i < c.icons; i++)
			icon_container.icons.push_back(new IconWindow::Espace_Icon());
		init_stats_bar();
		show_window(stats_bar_win);
		ASSERT_EQ(100, stats_bar_width);
		ASSERT_EQ(564, exp_bars_x);
		wintest::draw_all(0.0f);
		frame f = wintest::read_frame();
		const int y = wintest::screen_height - 44 + 7;
		const int x = exp_bars_x + c.shift;
		for (int at : {x + 25, x + 50}) {
			const unsigned char *e = f.at(at, y);
			EXPECT_GT(e[1], 60) << c.icons << " icons: " << f.describe(at, y);
			EXPECT_LT(e[0], 60) << c.icons << " icons: " << f.describe(at, y);
		}
		if (c.shift) {
			EXPECT_TRUE(f.is(exp_bars_x + 20, y, 0, 0, 0)) << f.describe(exp_bars_x + 20, y);
		}
	}
	icon_container.free_icons();
}

TEST_F(StatsBar, TheMiscWindowListsTheSkillsAndClicksPickExpBars)
{
	window_width = wintest::screen_width;
	view_analog_clock = view_digital_clock = view_knowledge_bar = 1;
	show_stats_in_hud = show_statbars_in_hud = 1;
	have_stats = 1;
	own_stats.harvesting_skill = {2, 2};
	own_stats.harvesting_exp = 235;
	own_stats.harvesting_exp_next = 274;
	init_stats_bar();
	misc_win = -1;
	init_misc_window(1);
	show_window(misc_win);
	const window_record *win = get_window_record(misc_win);
	ASSERT_NE(nullptr, win);
	EXPECT_EQ(wintest::screen_width - 64, win->x);
	EXPECT_EQ(wintest::screen_height - hud_timer_height() - 332, win->y);
	wintest::draw_all(0.0f);
	frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "misc_window").empty());
	// Above the clocks, the knowledge bar and the timer, ten rows stay
	// below the quick-item bar's bottom on this 600-pixel screen; the list
	// ends on the timer's row.
	EXPECT_EQ(10, misc_skill_rows);
	const int list_top = hud_timer.row_y - hud_timer_height() - 10 * 15;
	// The harvest row (third) is half filled in green.
	int row_y = win->screen_y + list_top + 2 * 15 + 5;
	const unsigned char *p = f.at(win->screen_x + 10, row_y);
	EXPECT_GT(p[1], p[0]) << f.describe(win->screen_x + 10, row_y);
	EXPECT_TRUE(f.is(win->screen_x + 50, row_y, 0, 0, 0, 40)) << f.describe(win->screen_x + 50, row_y);
	// A click on the third row puts the harvest skill into the first bar.
	EXPECT_EQ(1, click_in_window(misc_win, win->screen_x + 20, win->screen_y + list_top + 2 * 15 + 3, QV_MOUSE_LEFT));
	EXPECT_EQ(3, exp_bar_skills[0]);
	misc_win = -1;
}

} // namespace
