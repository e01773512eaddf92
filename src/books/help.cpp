/*
 * Gives the encyclopedia's shared home-page tab code a view, a home name and two handlers;
 * init_help_window registers the handlers, which pass their window on together with this tab's
 * state.
 */
#include "books/help.h"

#include "chat/server_text.h"
#include "gui/qvwindows.h"
#include "gui/tabs.h"
#include "hud/hud.h"

// Whole run.
int help_win = -1;
page_view help_view = {-1, 0, -1, -1, {}, 0, 0};

namespace
{

home_page_tab help_tab = {&help_view, "HelpPage", false};

int help_display(window_record *win)
{
	return draw_home_page_tab(&help_tab, win);
}

int help_click(window_record *win, int mx, int my, uint32_t flags)
{
	return click_page_view(&help_view, win, mx, my, flags);
}

} // namespace

void reset_help_history()
{
	forget_home_page(&help_tab, help_win);
}

void init_help_window()
{
	fill_home_page_tab(&help_tab, help_win, help_display, help_click);
}

// Returns 1 even when local help is off and nothing is toggled.
int cmd_help(char *, int)
{
	if (local_help_enabled)
		toggle_window_tab(&tab_help, 0);
	return 1;
}
