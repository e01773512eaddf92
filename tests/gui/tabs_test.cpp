// The tabbed windows: building on first opening, the selected tab saved
// in the settings word and selected again, the help window's extra tabs.
#include "books/encyclopedia.h"
#include "books/help.h"
#include "character/knowledge.h"
#include "character/quest_log.h"
#include "character/session.h"
#include "character/stats.h"
#include "client/dispatch.h"
#include "client/multiplayer.h"
#include "client/rules.h"
#include "gui/window_fixture.h"
#include "gui/tabs.h"

namespace
{

using wintest::Gui;

class Tabs : public Gui
{
protected:
	// The tab state lives in globals, so it is reset after a case; otherwise the next one would
	// start with the ids of windows that are gone. A window_id of -1 makes the next display_tab
	// call build its window afresh.
	void TearDown() override
	{
		Gui::TearDown();
		for (tabbed_window *tw : {&tab_stats, &tab_help, &tab_info})
			tw->window_id = -1;
		tab_selected = 0;
		help_window_extra_tabs = 0;
	}
};

int selected_of(const tabbed_window &tw)
{
	return tab_group_get_selected(tw.window_id, static_cast<uint32_t>(tw.group_id));
}

TEST_F(Tabs, PackingBeforeAnyWindowKeepsTheLoadedWord)
{
	// With no window open there is no selection to read, so packing falls back on the loaded word,
	// cut to its low 12 bits: 0xf321 & 0xfff is 0x321.
	tab_selected = 0x321;
	EXPECT_EQ(0x321u, pack_selected_tabs());
	tab_selected = 0xf321;
	EXPECT_EQ(0x321u, pack_selected_tabs()) << "bits above 11 are cleared";
}

TEST_F(Tabs, OpeningTheStatisticsWindowSelectsTheSavedTab)
{
	// The low four bits hold the statistics window's tab, so 0x002 asks for tab 2, counted from 0.
	tab_selected = 0x002;
	display_tab_stats();
	ASSERT_GE(tab_stats.window_id, 0);
	EXPECT_EQ(5, tab_group_count_tabs(tab_stats.window_id, 16));
	EXPECT_EQ(2, selected_of(tab_stats));
	EXPECT_EQ(questlog_win, tab_group_get_tab_window(tab_stats.window_id, 16)) << "Quest log";
	EXPECT_EQ(0, tab_group_find_tab(tab_stats.window_id, 16, stats_win)) << "each owner got its tab";
	EXPECT_EQ(4, tab_group_find_tab(tab_stats.window_id, 16, session_win));
	const window_record *win = get_window_record(tab_stats.window_id);
	EXPECT_STREQ("Statistics", win->name);
	EXPECT_EQ(590, win->width);
	EXPECT_EQ(1, win->shown);
}

TEST_F(Tabs, TheHelpWindowOnItsEncyclopediaTabPacksAs0x030)
{
	help_window_extra_tabs = 1;
	display_tab_stats();
	display_tab_help();
	display_tab_info();
	EXPECT_EQ(4, tab_group_count_tabs(tab_help.window_id, 17));
	EXPECT_EQ(-1, get_window_record(tab_help.window_id)->parent_id);
	// The help tab fills bits 4 to 7, so tab 3 gives 3 << 4, or 0x030; the other two windows stay
	// on tab 0 and add nothing.
	tab_group_select(tab_help.window_id, 17, 3);
	EXPECT_EQ(encyclopedia_win, tab_group_get_tab_window(tab_help.window_id, 17));
	EXPECT_EQ(0x030u, pack_selected_tabs());
}

TEST_F(Tabs, WithoutTheExtraTabsASavedEncyclopediaTabSelectsNothing)
{
	// Tab 3 is saved but only tabs 0 and 1 get built, so the selection stays on 0.
	tab_selected = 0x030;
	display_tab_help();
	EXPECT_EQ(2, tab_group_count_tabs(tab_help.window_id, 17));
	EXPECT_EQ(0, selected_of(tab_help));
	EXPECT_EQ(help_win, tab_group_get_tab_window(tab_help.window_id, 17));
	EXPECT_GE(rules_tab_window_id, 0);
}

TEST_F(Tabs, OpeningAgainShowsAndRaisesTheSameWindow)
{
	display_tab_info();
	int id = tab_info.window_id;
	// Created later, this window lies above the info window, so the z_order check fails unless
	// reopening raises it.
	int other = create_window("other", -1, 0, 0, 0, 100, 100, QVW_VISIBLE_AT_START);
	hide_window(id);
	display_tab_info();
	EXPECT_EQ(id, tab_info.window_id);
	EXPECT_EQ(1, get_show_window(id));
	EXPECT_GT(get_window_record(id)->z_order, get_window_record(other)->z_order);
}

} // namespace
