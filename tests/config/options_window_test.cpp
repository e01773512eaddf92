// The options window on Mesa's software renderer, built from the real
// option table: every tab, a row per shown option, the description under
// the mouse, and edits that go through the option's callback and reach
// vd.ini.
#include <cstring>
#include <string>

#include "client/screens_fixture.h"
#include "config/options_catalogue.h"
#include "config/options_window.h"
#include "config/qvconfig.h"
#include "fsaa/fsaa.h"

namespace
{

class OptionsWindow : public screentest::Screens
{
protected:
	static void SetUpTestSuite()
	{
		screentest::Screens::SetUpTestSuite();
		init_fsaa_modes();
		options_set = 0;
		init_vars();
		options_loaded();
	}
	void SetUp() override
	{
		screentest::Screens::SetUp();
		if (qvconfig_win >= 0 && !get_window_record(qvconfig_win))
			qvconfig_win = -1;
	}
	void TearDown() override {}
	static option_record *option(const char *name)
	{
		int index = find_var(name, INI_FILE_VAR);
		return index < 0 ? nullptr : our_vars.var[index];
	}
	static std::string ini_text()
	{
		std::string path = std::string(get_path_config()) + "vd.ini";
		return qvtest::path_exists(path) ? qvtest::read_file(path) : "";
	}
	// The screen position of a widget of an options tab.
	static void widget_centre(const option_record *opt, uint32_t id, int *x, int *y)
	{
		const int tab = static_cast<int>(qvconfig_tabs[opt->tab].window_id);
		const widget_record *w = widget_find(tab, id);
		const window_record *win = get_window_record(tab);
		ASSERT_NE(nullptr, w);
		*x = win->screen_x + w->x + w->width / 2;
		*y = win->screen_y + w->y + w->height / 2;
	}
	static void show_tab_of(const option_record *opt)
	{
		tab_group_select(qvconfig_win, qvconfig_tab_collection_id, opt->tab);
		// The group shows the selected tab's window when it is drawn.
		wintest::draw_all();
	}
};

TEST_F(OptionsWindow, EveryTabAndEveryShownOptionGetsItsRow)
{
	display_qvconfig_win();
	ASSERT_GE(qvconfig_win, 0);
	EXPECT_TRUE(get_show_window(qvconfig_win));
	EXPECT_EQ(OPTIONS_TAB_COUNT, tab_group_count_tabs(qvconfig_win, qvconfig_tab_collection_id));
	int rows = 0;
	for (int i = 0; i < our_vars.no; i++) {
		const option_record *opt = our_vars.var[i];
		const bool shown = opt->type >= OPT_BOOL && opt->type <= OPT_INT_FN && opt->type != OPT_PASSWORD;
		EXPECT_EQ(shown, opt->label_id != 0) << opt->name;
		if (opt->type == OPT_BOOL) {
			EXPECT_NE(0u, opt->widget_id) << opt->name;
		}
		rows += shown;
	}
	EXPECT_GT(rows, 100);
	// A second opening shows the same window.
	const int id = qvconfig_win;
	hide_window(qvconfig_win);
	display_qvconfig_win();
	EXPECT_EQ(id, qvconfig_win);
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "options_window").empty());
}

TEST_F(OptionsWindow, ACheckBoxClickChangesTheOptionThroughItsCallbackAndVdIniKeepsIt)
{
	display_qvconfig_win();
	option_record *opt = option("buddy_log_notice");
	ASSERT_NE(nullptr, opt);
	show_tab_of(opt);
	const int before = *static_cast<int *>(opt->var);
	ASSERT_EQ(1, opt->saved);
	int x = 0, y = 0;
	widget_centre(opt, opt->widget_id, &x, &y);
	mouse_at(x, y);
	mouseover_window(qvconfig_win, x, y);
	click_in_windows(x, y, QV_MOUSE_LEFT);
	EXPECT_EQ(!before, *static_cast<int *>(opt->var));
	EXPECT_EQ(0, opt->saved);
	ASSERT_EQ(1, write_qv_ini());
	EXPECT_NE(std::string::npos, ini_text().find("#buddy_log_notice= " + std::to_string(!before)))
		<< ini_text();

	// Its label toggles it back.
	widget_centre(opt, opt->label_id, &x, &y);
	click_in_windows(x, y, QV_MOUSE_LEFT);
	EXPECT_EQ(before, *static_cast<int *>(opt->var));
	ASSERT_EQ(1, write_qv_ini());
	EXPECT_NE(std::string::npos, ini_text().find("#buddy_log_notice= " + std::to_string(before))) << ini_text();
}

TEST_F(OptionsWindow, TheOptionUnderTheMouseShowsItsDescription)
{
	display_qvconfig_win();
	option_record *opt = option("buddy_log_notice");
	show_tab_of(opt);
	int x = 0, y = 0;
	widget_centre(opt, opt->label_id, &x, &y);
	mouse_at(x, y);
	wintest::draw_all();
	mouseover_window(qvconfig_win, x, y);
	std::string shown = qvconf_description_buffer;
	EXPECT_NE(std::string::npos, shown.find("buddies log on")) << shown;
}

} // namespace
