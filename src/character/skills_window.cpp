#include "character/skills_window.h"

#include "gui/qvwindows.h"

// Whole run.
int skills_win = -1;
page_view skills_view = {-1, 0, -1, -1, {}, 0, 0};

namespace
{

const char home_page_name[] = "newskills";

// Set when the pages were read again while the tab exists.
bool find_home_page = false;

void go_home()
{
	skills_view.home_page = skills_view.current_page = find_enc_page(home_page_name);
	skills_view.history[0].page = skills_view.home_page;
	skills_view.history[0].scroll = 0;
	skills_view.history_pos = skills_view.history_last = 0;
}

int skills_display(window_record *win)
{
	if (find_home_page) {
		find_home_page = false;
		go_home();
		show_page(&skills_view, skills_view.current_page);
	}
	return draw_page_view(&skills_view, win);
}

int skills_click(window_record *win, int mx, int my, uint32_t flags)
{
	return click_page_view(&skills_view, win, mx, my, flags);
}

} // namespace

void reset_skills_history()
{
	reset_page_view_history(&skills_view);
	skills_view.home_page = skills_view.current_page = -1;
	find_home_page = skills_win >= 0;
}

void fill_skills_window()
{
	window_record *win = get_window_record(skills_win);
	if (!win)
		return;
	skills_view.window_id = skills_win;
	find_home_page = false;
	go_home();
	set_window_handler(skills_win, QVW_ON_DISPLAY, skills_display);
	set_window_handler(skills_win, QVW_ON_CLICK, skills_click);
	add_page_scroll_bar(&skills_view, win);
}
