// The options window with the French texts of the data tree, on Mesa's
// software renderer: every label fits beside its input and inside its tab,
// and a tab is saved as the player sees it.
#include <string>

#include "base/asc.h"
#include "client/screens_fixture.h"
#include "config/options_catalogue.h"
#include "config/options_window.h"
#include "config/qvconfig.h"
#include "text/translate.h"
#include "fsaa/fsaa.h"

namespace
{

class FrenchOptionsWindow : public screentest::Screens
{
protected:
	static void SetUpTestSuite()
	{
		// The window fixture has registered the texts, on the demo tree.
		screentest::Screens::SetUpTestSuite();
		init_fsaa_modes();
		options_set = 0;
		init_vars();
		options_loaded();
		my_strcp(lang, "fr");
		load_translatables();
	}
	// The window lives for the whole run, as in the client: it is built
	// once, from the option queues it consumes.
	void SetUp() override {}
	void TearDown() override {}

	static bool shown(const option_record *opt)
	{
		return opt->type >= OPT_BOOL && opt->type <= OPT_INT_FN && opt->type != OPT_PASSWORD;
	}
};

TEST_F(FrenchOptionsWindow, EveryLabelFitsBesideItsInputAndInsideItsTab)
{
	display_qvconfig_win();
	ASSERT_GE(qvconfig_win, 0);
	for (int i = 0; i < our_vars.no; i++) {
		const option_record *opt = our_vars.var[i];
		if (!shown(opt))
			continue;
		const int tab = static_cast<int>(qvconfig_tabs[opt->tab].window_id);
		const window_record *win = get_window_record(tab);
		const widget_record *label = widget_find(tab, opt->label_id);
		const widget_record *input = widget_find(tab, opt->widget_id);
		ASSERT_NE(nullptr, win);
		ASSERT_NE(nullptr, label) << opt->name;
		ASSERT_NE(nullptr, input) << opt->name;
		EXPECT_GT(label->width, 0) << opt->name;
		EXPECT_LE(label->x + label->width, win->width) << opt->name << ": " << opt->display;
		if (opt->type != OPT_BOOL && opt->type != OPT_MULTI_LIST && opt->type != OPT_MULTI_ROW) {
			EXPECT_LT(label->x + label->width, input->x) << opt->name << ": " << opt->display;
		}
	}
}

TEST_F(FrenchOptionsWindow, TheChatTabShowsItsFrenchLabels)
{
	display_qvconfig_win();
	EXPECT_STREQ("Options", w_config_str);
	tab_group_select(qvconfig_win, qvconfig_tab_collection_id, TAB_CHAT);
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "options_window_french_chat").empty());
	const option_record *timestamp = our_vars.var[find_var("show_timestamp", INI_FILE_VAR)];
	EXPECT_STREQ("Horodatage des messages", timestamp->display);
}

TEST_F(FrenchOptionsWindow, TheControlsTabShowsItsLastRowWholeAtTheEndOfItsScroll)
{
	// "Journal des \xe9changes" (the trade log) is the tab's last row: with
	// the tab scrolled to its end, its label and its choices lie inside
	// the tab.
	display_qvconfig_win();
	tab_group_select(qvconfig_win, qvconfig_tab_collection_id, TAB_CONTROL);
	const option_record *trade_log = our_vars.var[find_var("trade_log_mode", INI_FILE_VAR)];
	const int tab = static_cast<int>(qvconfig_tabs[trade_log->tab].window_id);
	const window_record *win = get_window_record(tab);
	ASSERT_NE(nullptr, win);
	set_window_scroll_pos(tab, 0);
	wintest::draw_all();
	EXPECT_FALSE(wintest::save_screen(wintest::read_frame(), "options_window_french_controls").empty());
	set_window_scroll_pos(tab, 100000);
	const int scrolled = get_window_scroll_pos(tab);
	wintest::draw_all();
	wintest::frame f = wintest::read_frame();
	EXPECT_FALSE(wintest::save_screen(f, "options_window_french_controls_end").empty());
	for (uint32_t id : {trade_log->label_id, trade_log->widget_id}) {
		const widget_record *w = widget_find(tab, id);
		ASSERT_NE(nullptr, w);
		EXPECT_LE(w->y + w->height - scrolled, win->height)
			<< "widget " << id << " at " << w->y << " + " << w->height << ", scrolled " << scrolled << " of a tab "
			<< win->height << " high";
	}
}

} // namespace
