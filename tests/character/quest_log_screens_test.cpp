// The statistics window's quest log tab drawn for real (Mesa under Xvfb,
// read back): the titles with the chosen one in orange and a completed one
// in green, the chosen quest's texts, a click choosing another title, the
// scroll column's arrows and thumb, and the gradient quad's two schemes;
// the icon bar's quest icon opening the tab, and the window of its own.
// The screens are kept under build/screens/.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "character/quest_log.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "gui/window_fixture.h"
#include "hud/hud.h"
#include "hud/interface.h"
#include "io/qvpathwrapper.h"

namespace
{

using wintest::count_colour;

// Pixels brighter than the black background (texts in any colour).
int lit_pixels(const wintest::frame &f, int x0, int y0, int x1, int y1)
{
	int n = 0;
	for (int y = y0; y < y1; y++)
		for (int x = x0; x < x1; x++) {
			const unsigned char *p = f.at(x, y);
			n += p[0] + p[1] + p[2] > 150;
		}
	return n;
}

class QuestLogScreen : public wintest::Gui
{
protected:
	void SetUp() override
	{
		wintest::Gui::SetUp();
		tab_stats.window_id = -1;
		// A name of the test's own: ctest runs this file's tests side by
		// side, and each writes its quest log file in the shared folder.
		const std::string name = std::string("Ecran") +
			::testing::UnitTest::GetInstance()->current_test_info()->name();
		safe_strncpy(login_name, name.c_str(), sizeof(login_name));
		char file[256];
		quest_log_file_name(login_name, file, sizeof(file));
		remove((std::string(datadir) + file).c_str());
		load_quest_log();
		add_quest_entry("\x8b[Le loup gris/]Merci pour le loup, voici ta r\xe9" "compense.", 0);
		for (int i = 0; i < 6; i++)
			add_quest_entry(("\x8b[Qu\xeate " + std::to_string(i) + "]Premier texte de la qu\xeate, assez long pour "
					 "passer a la ligne dans la fen\xeatre du journal.")
						.c_str(),
					0);
		add_quest_entry("\x8b[La pomme d'or]Apporte-moi une pomme d'or.", 0);
		add_quest_entry("\x8b[La pomme d'or]\x8a" "Elle pousse au nord.", 0);
		load_quest_log(); // as at a login: the newest quest chosen
		display_tab_stats();
		ASSERT_GE(tab_stats.window_id, 0);
		tab_group_select(tab_stats.window_id, static_cast<uint32_t>(tab_stats.group_id), 2);
		win = get_window_record(questlog_win);
		ASSERT_NE(nullptr, win);
		x = win->screen_x;
		y = win->screen_y;
	}
	void TearDown() override
	{
		free_quest_log();
		wintest::Gui::TearDown();
		tab_stats.window_id = -1;
		questlog_win = -1;
	}
	const window_record *win = nullptr;
	int x = 0, y = 0;
};

TEST_F(QuestLogScreen, TitlesTextsAndAClickOnAnotherTitle)
{
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "quest_log_tab"));
	ASSERT_GE(selected_quest, 0);
	EXPECT_EQ("[La pomme d'or]", quest_records()[static_cast<size_t>(selected_quest)].title);
	// The chosen title (row 0) orange, texts below the line at 85.
	EXPECT_GT(count_colour(f, x, y + 2, x + win->width - 20, y + 17, 255, 128, 51), 20);
	EXPECT_GT(lit_pixels(f, x + 2, y + 86, x + win->width - 20, y + 120), 40);
	EXPECT_GT(count_colour(f, x, y + 84, x + win->width - 20, y + 87, 196, 145, 99, 20), 200);
	// Titles down four times: the completed (oldest) quest comes into view.
	for (int i = 0; i < 4; i++)
		left_click_at(x + win->width - 10, y + 76);
	wintest::draw_all(0.0f);
	wintest::frame down = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(down, "quest_log_tab_scrolled"));
	EXPECT_GT(count_colour(down, x, y + 2, x + win->width - 20, y + 84, 51, 255, 51), 20) << "completed: green";
	// A click on the green title chooses it.
	int row = -1;
	for (int r = 0; r < 5; r++)
		if (count_colour(down, x, y + 2 + 16 * r, x + win->width - 20, y + 17 + 16 * r, 51, 255, 51) > 20)
			row = r;
	ASSERT_GE(row, 0);
	left_click_at(x + win->width / 2, y + 2 + 16 * row + 8);
	ASSERT_GE(selected_quest, 0);
	EXPECT_EQ("[Le loup gris]", quest_records()[static_cast<size_t>(selected_quest)].title);
}

TEST_F(QuestLogScreen, GradientQuadsDrawTheirSchemesAndAnUnknownOneAsTheFirst)
{
	wintest::clear_windows();
	glViewport(0, 0, wintest::screen_width, wintest::screen_height);
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(0, wintest::screen_width, wintest::screen_height, 0, -1, 1);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	draw_gradient_quad(10, 10, 100, 100, 0);
	draw_gradient_quad(120, 10, 100, 100, 1);
	draw_gradient_quad(230, 10, 100, 100, 5);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "gradient_quads"));
	// Dark at the top, the scheme's colour at the bottom; scheme 5 as 0.
	const unsigned char *top = f.at(50, 12), *brown = f.at(50, 105), *blue = f.at(150, 105);
	EXPECT_TRUE(top[0] < 50 && top[1] < 50 && top[2] < 50) << f.describe(50, 12);
	EXPECT_TRUE(brown[0] > 150 && brown[0] > brown[1] && brown[1] > brown[2]) << f.describe(50, 105);
	EXPECT_TRUE(blue[2] > 140 && blue[2] > blue[1] && blue[1] > blue[0]) << f.describe(150, 105);
	for (int row : {12, 60, 105})
		EXPECT_TRUE(f.is(250, row, f.at(50, row)[0], f.at(50, row)[1], f.at(50, row)[2], 2)) << f.describe(250, row);
}

// The icon bar's "quest" icon: the statistics window on its quest log tab;
// again on that tab: closed; on another tab: the quest log tab.
TEST_F(QuestLogScreen, TheQuestIconOpensTheStatisticsWindowOnTheQuestLog)
{
	int *quest_icon = find_hud_window_by_name("quest");
	ASSERT_EQ(&questlog_win, quest_icon);
	const uint32_t group = static_cast<uint32_t>(tab_stats.group_id);
	hide_window(tab_stats.window_id);
	tab_group_select(tab_stats.window_id, group, 0);
	struct {
		int tab_before; // -1: the window hidden
		bool shown_after;
	} steps[] = {{-1, true}, {STATS_TAB_QUEST_LOG, false}, {-1, true}, {0, true}, {3, true}};
	for (const auto &step : steps) {
		if (step.tab_before < 0) {
			hide_window(tab_stats.window_id);
		} else {
			show_window(tab_stats.window_id);
			tab_group_select(tab_stats.window_id, group, step.tab_before);
		}
		open_or_toggle_window(quest_icon, 0);
		EXPECT_EQ(step.shown_after, get_show_window(tab_stats.window_id) != 0) << step.tab_before;
		if (step.shown_after) {
			EXPECT_EQ(STATS_TAB_QUEST_LOG, tab_group_get_selected(tab_stats.window_id, group)) << step.tab_before;
		}
	}
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_GT(count_colour(f, x, y + 2, x + win->width - 20, y + 17, 255, 128, 51), 20) << "the quest log shows";
}

// The window of its own: "Quest" at the configured place and size, the
// same view; opened again it is raised, not made twice; the icon then
// toggles it.
TEST_F(QuestLogScreen, TheWindowOfItsOwnShowsTheSameLog)
{
	wintest::clear_windows();
	tab_stats.window_id = questlog_win = -1;
	quest_win_x = 120;
	quest_win_y = 90;
	windows_on_top = 1;
	open_quest_log_window();
	ASSERT_GE(questlog_win, 0);
	EXPECT_TRUE(quest_log_window_standalone());
	const window_record *own = get_window_record(questlog_win);
	ASSERT_NE(nullptr, own);
	EXPECT_STREQ("Quest", own->name);
	EXPECT_EQ(120, own->screen_x);
	EXPECT_EQ(90, own->screen_y);
	EXPECT_EQ(quest_win_len_x, own->width);
	EXPECT_EQ(quest_win_len_y, own->height);
	EXPECT_EQ(QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_VISIBLE_AT_START | QVW_MOVABLE |
			  QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER | QVW_OPAQUE_OPTION,
		  own->window_flags);
	EXPECT_EQ(0x6637u, own->window_flags);
	wintest::draw_all(0.0f);
	wintest::frame f = wintest::read_frame();
	EXPECT_NE("", wintest::save_screen(f, "quest_log_window"));
	const int ox = own->screen_x, oy = own->screen_y;
	EXPECT_GT(count_colour(f, ox, oy + 2, ox + own->width - 20, oy + 17, 255, 128, 51), 20) << "chosen title";
	EXPECT_GT(count_colour(f, ox, oy + 84, ox + own->width - 20, oy + 87, 196, 145, 99, 20), 200);
	// A click in the title list goes to the same handlers.
	left_click_at(ox + own->width - 10, oy + 76);
	const int id = questlog_win;
	hide_window(id);
	open_quest_log_window();
	EXPECT_EQ(id, questlog_win);
	EXPECT_TRUE(get_show_window(id));
	open_or_toggle_window(find_hud_window_by_name("quest"), 0);
	EXPECT_FALSE(get_show_window(id)) << "the icon toggles the window of its own";
	EXPECT_EQ(-1, tab_stats.window_id);
	windows_on_top = 0;
	quest_win_x = 150;
	quest_win_y = 70;
}

} // namespace
