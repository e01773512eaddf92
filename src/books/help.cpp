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

// Set when the pages were read again: the help page is looked up anew
// when the tab is next drawn, so that a reload does not leave it empty.
bool find_help_page = false;

void go_home()
{
	help_view.home_page = help_view.current_page = find_enc_page("HelpPage");
	help_view.history[help_view.history_pos].page = help_view.home_page;
}

int help_display(window_record *win)
{
	if (find_help_page) {
		find_help_page = false;
		go_home();
		show_page(&help_view, help_view.current_page);
	}
	return draw_page_view(&help_view, win);
}

int help_click(window_record *win, int mx, int my, uint32_t flags)
{
	return click_page_view(&help_view, win, mx, my, flags);
}

} // namespace

void reset_help_history()
{
	reset_page_view_history(&help_view);
	help_view.home_page = help_view.current_page = -1;
	find_help_page = help_win >= 0;
}

void init_help_window()
{
	window_record *win = get_window_record(help_win);
	if (!win)
		return;
	help_view.window_id = help_win;
	find_help_page = false;
	go_home();
	set_window_handler(help_win, QVW_ON_DISPLAY, help_display);
	set_window_handler(help_win, QVW_ON_CLICK, help_click);
	add_page_scroll_bar(&help_view, win);
}

int cmd_help(char *, int)
{
	if (local_help_enabled)
		toggle_window_tab(&tab_help, 0);
	return 1;
}
