/*
 * Builds the three tabbed windows on demand and remembers which tab each one showed. An opening
 * first tries to show and raise the existing window; failing that, it creates the frame and tab
 * group, lets each owner fill its tab from a local table, and selects the tab stored in
 * tab_selected. Packing goes the other way, from the live groups back into that word, so both
 * directions must use the same field offsets.
 */
#include "gui/tabs.h"

#include <cstddef>

#include "books/encyclopedia.h"
#include "books/help.h"
#include "books/notepad.h"
#include "character/counters.h"
#include "character/knowledge.h"
#include "character/quest_log.h"
#include "character/session.h"
#include "character/skills_window.h"
#include "character/stats.h"
#include "chat/urls.h"
#include "client/dispatch.h"
#include "client/multiplayer.h"
#include "client/rules.h"
#include "text/translate.h"
#include "gui/qvwindows.h"
#include "gui/widgets.h"
#include "hud/gamewin.h"

// Whole run.
tabbed_window tab_stats = {-1, 16, 150, 70, 590, 385};
tabbed_window tab_help = {-1, 17, 150, 70, 510, 385};
tabbed_window tab_info = {-1, 18, 150, 70, 590, 385};
uint32_t tab_selected = 0;

namespace
{

const uint32_t tabbed_window_flags = QVW_HAS_TITLE | QVW_SHOW_NAME | QVW_HAS_CLOSE | QVW_VISIBLE_AT_START |
				     QVW_MOVABLE | QVW_FILL_BACKGROUND | QVW_DRAW_BORDER | QVW_ALPHA_BORDER |
				     QVW_OPAQUE_OPTION;
const int group_x = 5;
const int group_y = 5;
const int group_height = 375;
const float group_scale = 0.7f;
const int group_capacity = 3;
const int tag_row_height = 25;
const int stats_field = 0;
const int help_field = 4;
const int info_field = 8;
// Four bits hold a tab index from 0 to 15; three such fields at bits 0, 4 and 8 make up the 12
// bits of packed_mask.
const uint32_t field_mask = 0xf;
const uint32_t packed_mask = 0xfff;

// One tab: its label, the owner's variable that takes the tab's window,
// and the owner's filler.
struct tab_content {
	const char *label;
	int *window_id;
	void (*fill)();
};

int display_nothing(window_record *win)
{
	(void)win;
	return 1;
}

bool show_if_built(const tabbed_window &tw)
{
	// A window whose record is gone counts as not built, even if an id is left over, and the
	// caller then creates it afresh.
	if (tw.window_id < 0 || !get_window_record(tw.window_id))
		return false;
	show_window(tw.window_id);
	select_window(tw.window_id);
	return true;
}

void build(tabbed_window &tw, const char *name, int parent, int group_width, const tab_content *tabs, int count,
	   int field)
{
	tw.window_id = create_window(name, parent, 0, tw.x, tw.y, tw.width, tw.height, tabbed_window_flags);
	if (tw.window_id < 0)
		return;
	set_window_handler(tw.window_id, QVW_ON_DISPLAY, display_nothing);
	tab_group_add_full(tw.window_id, static_cast<uint32_t>(tw.group_id), NULL, group_x, group_y, group_width,
			   group_height, 0, group_scale, 0.77f, 0.57f, 0.39f, group_capacity, tag_row_height);
	for (int i = 0; i < count; i++) {
		*tabs[i].window_id = tab_group_add_tab(tw.window_id, static_cast<uint32_t>(tw.group_id), tabs[i].label, 0, 0, 0);
		// The id is stored before this call: fill takes no arguments, so the owner's variable is
		// how it can learn its window.
		tabs[i].fill();
	}
	// Follows the loop because the tabs must exist before one is selected. A tab_selected of 0x012
	// gives tab 2 for statistics and 1 for help.
	tab_group_select(tw.window_id, static_cast<uint32_t>(tw.group_id),
			 static_cast<int>((tab_selected >> field) & field_mask));
}

int game_windows_parent()
{
	return windows_on_top ? -1 : game_window_id;
}

void pack_field(uint32_t *word, const tabbed_window &tw, int field)
{
	// With help on tab 3, a word of 0x012 becomes 0x032: the old four bits are cleared before the
	// new ones go in.
	int selected = tab_group_get_selected(tw.window_id, static_cast<uint32_t>(tw.group_id));
	if (selected < 0)
		return;
	*word &= ~(field_mask << field);
	*word |= (static_cast<uint32_t>(selected) & field_mask) << field;
}

} // namespace

void display_tab_stats()
{
	if (show_if_built(tab_stats))
		return;
	// Row order is tab order and so gives the saved index its meaning; the quest log has to stay
	// at STATS_TAB_QUEST_LOG.
	const tab_content tabs[] = {
		{t_stats_str, &stats_win, fill_stats_window},
		{t_know_str, &knowledge_win, fill_knowledge_window},
		{t_qlog_str, &questlog_win, fill_quest_log_window},
		{t_kills_str, &counters_win, init_counters_window},
		{t_session_str, &session_win, fill_session_window},
	};
	build(tab_stats, w_stats_str, game_windows_parent(), 580, tabs, 5, stats_field);
}

void display_tab_help()
{
	if (show_if_built(tab_help))
		return;
	const tab_content tabs[] = {
		{t_help_str, &help_win, init_help_window},
		{t_rules_str, &rules_tab_window_id, fill_rules_tab},
		{t_skills_str, &skills_win, fill_skills_window},
		{t_ency_str, &encyclopedia_win, init_encyclopedia_window},
	};
	// The optional tabs come last, so leaving them out does not shift the indices of the first
	// two.
	build(tab_help, w_help_str, -1, 500, tabs, help_window_extra_tabs == 1 ? 4 : 2, help_field);
}

void display_tab_info()
{
	if (show_if_built(tab_info))
		return;
	const tab_content tabs[] = {
		{w_note_str, &notepad_window, show_notepad_window},
		{win_url_str, &url_win, init_url_window},
	};
	build(tab_info, tt_info, game_windows_parent(), 580, tabs, 2, info_field);
}

uint32_t pack_selected_tabs()
{
	uint32_t word = tab_selected;
	pack_field(&word, tab_stats, stats_field);
	pack_field(&word, tab_help, help_field);
	pack_field(&word, tab_info, info_field);
	tab_selected = word & packed_mask;
	return tab_selected;
}
